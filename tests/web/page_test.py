"""The page (build-web/tarnwick.html) in a real browser: Debian's Chromium,
headless, driven by chromedriver, opened from file:// with the network cut
off (a proxy that does not exist). Every test also checks that the page
asked for nothing but its own file.

Environment: TARNWICK_HTML (the page), TARNWICK_CLI (the native tool),
TARNWICK_FIXTURES_DIR, TARNWICK_EXAMPLES_DIR, AXE_JS (axe-core's axe.min.js).
"""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import time
import unittest
from xml.etree import ElementTree

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(os.environ["TARNWICK_HTML"]).resolve()
CLI = os.environ.get("TARNWICK_CLI", "")
FIXTURES = pathlib.Path(os.environ["TARNWICK_FIXTURES_DIR"])
EXAMPLES = pathlib.Path(os.environ.get("TARNWICK_EXAMPLES_DIR", FIXTURES))
AXE_JS = os.environ.get("AXE_JS", "")

# Long enough for a million trials on a busy machine; no test depends on it.
RUN_WAIT = 120
# How long a test waits for any other state it expects: generous, for a busy
# machine with other suites running.
WAIT = 30


def start_browser(download_dir, width=1280, height=800):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--window-size={width},{height}",
                     # No network: every request would go to a proxy that is not there.
                     "--proxy-server=http://127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-default-apps", "--no-default-browser-check"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {
        "download.default_directory": str(download_dir),
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(download_dir)})
    return driver


class PageTest(unittest.TestCase):
    def setUp(self):
        self.downloads = pathlib.Path(tempfile.mkdtemp(prefix="tarnwick-page-"))
        self.driver = start_browser(self.downloads)
        self.open_page()

    def tearDown(self):
        try:
            self.assertEqual(self.requests_beyond_the_page(), [])
            errors = [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
            self.assertEqual(errors, [])
        finally:
            self.driver.quit()
            shutil.rmtree(self.downloads, ignore_errors=True)

    # ---- helpers -------------------------------------------------------------------

    def open_page(self):
        self.driver.get(PAGE.as_uri())
        self.wait_for(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    def wait_for(self, condition, timeout=WAIT):
        """Waits for condition(driver) to hold; on the deadline, fails saying what the page showed."""
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(condition)
        except TimeoutException:
            self.fail(f"waited {timeout} s in vain; the page: {self.page_state()}")

    def wait_for_value(self, read, expected, timeout=WAIT):
        """Waits until read() gives expected; on the deadline, fails saying what it gave last."""
        seen = []

        def arrived(_):
            seen[:] = [read()]
            return seen[0] == expected

        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(arrived)
        except TimeoutException:
            self.fail(f"waited {timeout} s for {expected!r}, last saw {seen[0] if seen else None!r}; "
                      f"the page: {self.page_state()}")

    def page_state(self):
        return self.driver.execute_script(
            "const views = ['worksheet', 'matrix', 'results'].filter((id) => !document.getElementById(id).hidden);"
            "const dialogs = [...document.querySelectorAll('dialog[open]')].map((d) => d.id + ': ' + d.textContent.trim());"
            "return 'views ' + JSON.stringify(views) + ', open dialogs ' + JSON.stringify(dialogs)"
            " + ', focus ' + (document.activeElement && document.activeElement.id);")

    def requests_beyond_the_page(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if not url.startswith(("file:", "data:", "blob:")):
                    urls.append(url)
        return urls

    def by_id(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def active_id(self):
        return self.driver.execute_script("return document.activeElement && document.activeElement.id")

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def alt(self, key):
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(key).key_up(Keys.ALT).perform()

    def visible(self, element_id):
        return self.by_id(element_id).is_displayed()

    def message_open(self):
        return self.driver.execute_script("return document.getElementById('message-dialog').open")

    def wait_for_message(self):
        self.wait_for(lambda d: self.message_open())
        return (self.by_id("message-title").text, self.driver.execute_script(
            "return document.getElementById('message-text').textContent"))

    def open_inputs(self, path):
        self.by_id("open-inputs").send_keys(str(path))
        expected = path.read_text().splitlines()
        self.wait_for(lambda d: self.by_id("field2").get_attribute("value") == expected[1])

    def wait_for_report(self):
        self.wait_for(lambda d: self.visible("results"), RUN_WAIT)
        return self.driver.execute_script("return document.getElementById('report').textContent")

    def reference_lines(self):
        """The program's own reference lines, which the fixtures hold as placeholders."""
        report = subprocess.run([CLI, str(FIXTURES / "example1.txt")], check=True, capture_output=True,
                                text=True).stdout.splitlines()
        return report[4:7]

    def fixture_report(self, name):
        lines = (FIXTURES / name).read_text().splitlines()
        lines[4:7] = self.reference_lines()
        return lines

    # ---- tests -----------------------------------------------------------------------

    def test_worked_example_typed_by_keyboard_gives_the_fixture_report(self):
        self.wait_for_value(self.active_id, "field1")
        # Names are left as the grid offers them; Tab passes over them.
        self.keys("1", Keys.TAB, "20", Keys.TAB,
                  Keys.TAB, "100", Keys.TAB, "15", Keys.TAB, "85", Keys.TAB,
                  Keys.TAB, "50", Keys.TAB, "10", Keys.TAB, "55", Keys.TAB,
                  Keys.TAB, "30", Keys.TAB, "5", Keys.TAB, "28")
        self.wait_for_value(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#grid-body tr")), 3)
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(self.active_id, "mat1x2")
        headers = [th.text for th in self.driver.find_elements(By.CSS_SELECTOR, "#matrix-table th")]
        self.assertEqual(headers, ["1 Y1", "2 Y2", "3 Cov 1", "1 Y1", "2 Y2", "3 Cov 1"])
        self.keys("0.6", Keys.TAB, "0.4", Keys.TAB, "0.3", Keys.ENTER)
        report = self.wait_for_report()
        self.assertEqual(report.split("\n"), self.fixture_report("example1.calibrated.two.report.txt"))
        self.wait_for_value(self.active_id, "results-return")

    def test_refused_inputs_show_the_message_and_focus_the_field(self):
        cases = [
            # (field texts, grid edits {(row, column): text}, title, the text's end, focused element)
            (("", "20"), {}, "Warning",
             "INPUT ERROR\n\n(  Number of covariates :   )\n\nData have not been entered in this field.", "field1"),
            (("1", "4"), {}, "Warning", "integer greater than 4.", "field2"),
            (("1", "20"), {(1, 3): "0"}, "Warning", "Standard deviations must have a positive value.", "cell-1-3"),
        ]
        self.open_inputs(FIXTURES / "example1.txt")
        for fields, cells, title, text, focused in cases:
            with self.subTest(focused=focused):
                self.driver.execute_script(
                    "document.getElementById('field1').value = arguments[0];"
                    "document.getElementById('field2').value = arguments[1];", *fields)
                for (row, column), value in cells.items():
                    self.driver.execute_script("arguments[0].value = arguments[1]",
                                               self.by_id(f"cell-{row}-{column}"), value)
                self.by_id("continue").click()
                shown_title, shown_text = self.wait_for_message()
                self.assertEqual(shown_title, title)
                self.assertTrue(shown_text.endswith(text), shown_text)
                self.wait_for_value(self.active_id, "message-ok")
                self.keys(Keys.ENTER)
                self.wait_for(lambda d: not self.message_open())
                self.wait_for_value(self.active_id, focused)
                self.assertTrue(self.visible("worksheet"))
                self.open_inputs(FIXTURES / "example1.txt")

    def test_an_opened_file_that_is_refused_leaves_the_worksheet_as_typed(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("cell-0-2").clear()
        self.by_id("cell-0-2").send_keys("101")
        cut = self.downloads / "cut.txt"
        cut.write_text("\r\n".join((FIXTURES / "example1.txt").read_text().splitlines()[:4]) + "\r\n")
        empty = self.downloads / "empty.txt"
        empty.write_text("")
        cases = [
            (cut, "the grid in cut.txt is incomplete: expected 12 lines, found 2"),
            (empty, "the inputs file empty.txt is empty"),
            # The controls' scores picked in place of an inputs file.
            (EXAMPLES / "controls.csv",
             "Invalid numeric input\n\nWhere: controls.csv line 1: the number of covariates"),
        ]
        for path, message in cases:
            with self.subTest(file=path.name):
                self.by_id("open-inputs").send_keys(str(path))
                title, text = self.wait_for_message()
                self.assertEqual((title, text), ("Error", message))
                self.keys(Keys.ENTER)
                self.wait_for(lambda d: not self.message_open())
                values = [self.by_id(i).get_attribute("value") for i in ("field1", "field2", "cell-0-2", "cell-2-4")]
                self.assertEqual(values, ["1", "20", "101", "28"])

    def test_per_key_rules_are_shown_beside_the_field_without_taking_the_focus(self):
        self.by_id("field2").click()
        self.keys("2a0,5")
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "20.5")
        self.wait_for_value(lambda: self.by_id("note2").text, "INPUT ERROR Enter numeric data only.")
        self.wait_for_value(self.active_id, "field2")
        self.assertFalse(self.message_open())
        self.keys("1234")
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "20.512")
        self.wait_for_value(lambda: self.by_id("note2").text, "Maximum length of input is 6 characters.")
        self.by_id("cell-0-1").click()
        self.keys(Keys.END, "abcdef")
        self.wait_for_value(lambda: self.by_id("cell-0-1").get_attribute("value"), "Y1abcdef")
        self.wait_for_value(lambda: self.by_id("grid-note").text, "Maximum length of input is 6 characters.")
        self.by_id("cell-1-3").click()
        self.keys("1x2;-")
        self.wait_for_value(lambda: self.by_id("cell-1-3").get_attribute("value"), "12-")
        self.wait_for_value(lambda: self.by_id("grid-note").text, "INPUT ERROR Enter numeric data only.")
        self.wait_for_value(self.active_id, "cell-1-3")
        # The note stays as the focus leaves: the button pressed does not move
        # away from the pointer, and the click is not lost.
        self.by_id("continue").click()
        self.wait_for_message()
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(lambda: self.by_id("grid-note").text, "INPUT ERROR Enter numeric data only.")
        # The number of covariates sizes the grid, up to its limit.
        self.by_id("field1").click()
        self.keys("3")
        self.wait_for_value(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#grid-body tr")), 5)
        self.wait_for_value(lambda: self.by_id("cell-4-1").get_attribute("value"), "Cov 3")
        self.keys(Keys.BACKSPACE, "13")
        self.wait_for_value(lambda: self.by_id("field1").get_attribute("value"), "12")
        self.wait_for_value(lambda: self.by_id("note1").text, "Maximum size of grid is 12 rows.")
        self.wait_for_value(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#grid-body tr")), 14)
        self.wait_for_value(self.active_id, "field1")

    def test_cancel_stops_the_run(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.by_id("matrix-continue").click()
        self.wait_for(lambda d: d.execute_script("return document.getElementById('progress-dialog').open"))
        self.wait_for_value(self.active_id, "progress-cancel")
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not d.execute_script("return document.getElementById('progress-dialog').open"))
        self.assertTrue(self.visible("worksheet"))
        self.assertFalse(self.visible("results"))
        self.wait_for_value(self.active_id, "field1")
        self.wait_for_value(lambda: self.by_id("report").text, "")
        # A new run after a cancelled one completes.
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.by_id("matrix-continue").click()
        self.assertEqual(self.wait_for_report().split("\n"),
                         self.fixture_report("example1.calibrated.two.report.txt"))

    def test_opened_inputs_save_output_downloads_the_report_and_storage_keeps_the_inputs(self):
        self.open_inputs(FIXTURES / "small_n3.txt")
        self.driver.find_element(By.CSS_SELECTOR, "input[name=prior][value='1']").click()
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        report = self.wait_for_report()
        self.assertEqual(report.split("\n"), self.fixture_report("small_n3.standard.two.report.txt"))
        # A second report follows the first after the rule, as in the viewer.
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#figures figure")) == 2, RUN_WAIT)
        first = self.fixture_report("small_n3.standard.two.report.txt")
        report = self.by_id("report").get_attribute("textContent")
        self.assertEqual(report.split("\n"), first + ["_" * 102] + first)
        self.by_id("save-output").click()
        saved = self.downloads / "results.txt"
        self.wait_for(lambda d: saved.exists() and saved.stat().st_size > 0)
        self.assertEqual(saved.read_bytes(), "".join(line + "\r\n" for line in report.split("\n")).encode())
        # Each figure saves as SVG, with the core's texts, and as PNG.
        buttons = self.driver.find_elements(By.CSS_SELECTOR, "#figures button")
        self.assertEqual([b.text for b in buttons], ["Save figure 1 as SVG", "Save figure 1 as PNG",
                                                     "Save figure 2 as SVG", "Save figure 2 as PNG"])
        buttons[2].click()
        buttons[3].click()
        svg, png = self.downloads / "figure2.svg", self.downloads / "figure2.png"
        self.wait_for(lambda d: svg.exists() and png.exists() and png.stat().st_size > 0)
        self.assertIn("How unusual is the case?", svg.read_text())
        self.assertIn("N = 3 controls; standard-theory prior", svg.read_text())
        self.assertEqual(png.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        self.by_id("clear-results").click()
        self.wait_for_value(lambda: self.by_id("report").get_attribute("textContent"), "")
        self.wait_for_value(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#figures figure"), [])
        # The next visit starts from the last inputs.
        self.open_page()
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "3")
        self.wait_for_value(self.active_id, "field2")

    def test_a_browser_that_keeps_nothing_is_said_so_and_keeps_no_older_inputs(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for_report()
        self.assertIsNotNone(self.driver.execute_script("return localStorage.getItem('tarnwick.savedInputs')"))
        # Storage full, or refused by the browser's settings, from now on.
        self.driver.execute_script(
            "Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };")
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.assertEqual(self.wait_for_message(), (
            "Information",
            "This browser did not keep the inputs for the next visit, and the inputs it kept before are removed."))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#figures figure")) == 2, RUN_WAIT)
        self.assertIsNone(self.driver.execute_script("return localStorage.getItem('tarnwick.savedInputs')"))

    def test_a_file_of_scores_too_large_is_refused_before_it_is_read(self):
        large = self.downloads / "large.csv"
        with open(large, "wb") as f:
            f.truncate((64 << 20) + 1)  # sparse: nothing is written
        self.by_id("import-file").send_keys(str(large))
        self.assertEqual(self.wait_for_message(),
                         ("Error", '"large.csv" is too large for a file of controls\' scores.'))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "import-controls")

    def test_imported_controls_give_the_tools_report(self):
        self.by_id("import-file").send_keys(str(EXAMPLES / "controls.csv"))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('import-dialog').open"))
        self.wait_for_value(lambda: self.by_id("import-intro").text, "Columns of controls.csv for each variable (30 rows):")
        chosen = self.driver.execute_script(
            "return [...document.querySelectorAll('#import-columns select')].map((s) => s.value)")
        self.assertEqual(chosen, ["recall", "naming", "age", "education", "", "", ""])
        self.keys(Keys.ENTER)
        title, text = self.wait_for_message()
        self.assertEqual(title, "Information")
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "cell-0-4")
        self.assertEqual([self.by_id(f"field{k}").get_attribute("value") for k in (1, 2)], ["2", "29"])
        self.keys("20", Keys.TAB * 4, "40", Keys.TAB * 4, "70", Keys.TAB * 4, "12")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        report = self.wait_for_report().split("\n")
        tool = subprocess.run([CLI, "--controls", "controls.csv", "--y1", "recall", "--y2", "naming",
                               "--covariate", "age", "--covariate", "education", "--case", "20,40,70,12"],
                              cwd=EXAMPLES, check=True, capture_output=True, text=True).stdout.splitlines()
        self.assertEqual(report, tool)

    def test_a_cleared_matrix_cell_retyped_takes_the_typed_value(self):
        # A correlation known to full precision, shown as 0.612.
        lines = (FIXTURES / "example1.txt").read_text().splitlines()
        lines[15] = "0.6123724356957945"
        exact = self.downloads / "exact.txt"
        exact.write_text("\r\n".join(lines) + "\r\n")
        self.open_inputs(exact)
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(lambda: self.by_id("mat1x2").get_attribute("value"), "0.612")
        self.by_id("matrix-clear").click()
        self.wait_for_message()
        self.keys(Keys.ENTER)  # Yes
        self.wait_for(lambda d: not self.message_open())
        for cell, text in (("mat1x2", "0.612"), ("mat1x3", "0.4"), ("mat2x3", "0.3")):
            self.by_id(cell).clear()
            self.by_id(cell).send_keys(text)
        self.by_id("matrix-continue").click()
        report = self.wait_for_report().split("\n")
        self.assertIn("   1.00000   0.61200   0.40000   ", report)

    def test_the_figure_of_a_case_far_out_widens_its_axis_and_stays_within_it(self):
        self.open_inputs(FIXTURES / "extreme" / "far_case.txt")
        self.driver.find_element(By.CSS_SELECTOR, "input[name=prior][value='1']").click()
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for_report()
        svg = ElementTree.fromstring(self.driver.execute_script(
            "return document.querySelector('#figures svg').outerHTML"))
        ns = "{http://www.w3.org/2000/svg}"
        base = 310  # the panels' axis line
        labels = [t.text for t in svg.iter(ns + "text") if float(t.get("y")) == base + 18]
        # The left axis spans the core's widest range, -10 to 10; the right
        # one the trials' effect sizes (the case's is 76581.582).
        self.assertEqual(labels[:11], [str(v) for v in range(-10, 11, 2)])
        self.assertEqual(labels[11:], ["40000", "60000", "80000", "100000", "120000"])
        # Every red line of the left panel (the case and its limits' bracket)
        # lies on its axis, at the end the values lie beyond.
        red = [line for line in svg.iter(ns + "line") if line.get("stroke") == "#b00000"]
        left = [line for line in red if float(line.get("x1")) < 500]
        self.assertTrue(left)
        for line in left:
            self.assertEqual((float(line.get("x1")), float(line.get("x2"))), (440.0, 440.0))

    def test_print_shows_each_report_followed_by_its_figure(self):
        self.open_inputs(FIXTURES / "example1.txt")
        for _ in range(2):
            self.alt("c")
            self.wait_for(lambda d: self.visible("matrix"))
            self.keys(Keys.ENTER)
            self.wait_for_report()
            self.alt("r")
            self.wait_for(lambda d: self.visible("worksheet"))
        pdf = self.downloads / "print.pdf"
        pdf.write_bytes(base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {})["data"]))
        printed = subprocess.run(["pdftotext", str(pdf), "-"], check=True, capture_output=True, text=True).stdout
        title = self.fixture_report("example1.calibrated.two.report.txt")[1]
        reports = [i for i in range(len(printed)) if printed.startswith(title, i)]
        figures = [i for i in range(len(printed)) if printed.startswith("How unusual is the case?", i)]
        self.assertEqual(len(reports), 2)
        self.assertEqual(len(figures), 2)
        self.assertTrue(reports[0] < figures[0] < reports[1] < figures[1])
        self.assertNotIn("Everything runs on this computer", printed)

    def test_accessibility_of_each_view(self):
        if not AXE_JS:
            self.skipTest("axe-core is not installed (make deps)")
        axe = pathlib.Path(AXE_JS).read_text()

        def violations():
            self.driver.execute_script(axe)
            result = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})"
                ".then((r) => done(r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))))"
                ".catch((e) => done(['axe failed: ' + e]));")
            return result

        self.driver.set_script_timeout(60)
        self.assertEqual(violations(), [], "worksheet")
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.assertEqual(violations(), [], "matrix")
        self.by_id("matrix-clear").click()
        self.wait_for_message()
        self.assertEqual(violations(), [], "message")
        self.by_id("message-no").click()
        self.by_id("matrix-continue").click()
        self.wait_for_report()
        self.assertEqual(violations(), [], "results")


if __name__ == "__main__":
    unittest.main()
