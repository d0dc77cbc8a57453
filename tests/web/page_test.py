"""The page (build-web/tarnwick.html) in a real browser: Debian's Chromium,
headless, driven by chromedriver, opened from file:// with the network cut
off (a proxy that does not exist). Every test also checks that the page
asked for nothing but its own file.

Environment: TARNWICK_HTML (the page), TARNWICK_CLI (the native tool),
TARNWICK_FIXTURES_DIR, TARNWICK_EXAMPLES_DIR, AXE_JS (axe-core's axe.min.js).
"""

import base64
import csv
import io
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
from selenium.common.exceptions import NoAlertPresentException, StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

PAGE = pathlib.Path(os.environ["TARNWICK_HTML"]).resolve()
CLI = os.environ.get("TARNWICK_CLI", "")
FIXTURES = pathlib.Path(os.environ["TARNWICK_FIXTURES_DIR"])
EXAMPLES = pathlib.Path(os.environ.get("TARNWICK_EXAMPLES_DIR", FIXTURES))
AXE_JS = os.environ.get("AXE_JS", "")

# The series' table's column of each case's status.
STATUS = 7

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
    # The browser's leave-page question is answered by the test that expects
    # it: chromedriver leaves it open only in a session that speaks BiDi too.
    options.set_capability("unhandledPromptBehavior", {"default": "ignore", "beforeUnload": "ignore"})
    options.set_capability("webSocketUrl", True)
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

    def reload_page(self, answer=None):
        """Reloads the page as F5 does. The browser's leave-page question,
        when `answer` expects it, is answered "leave" (the page reloads) or
        "stay" (it is kept); with no answer, the page must reload unasked."""
        self.driver.execute_script("window.reloading = true; setTimeout(() => location.reload())")

        def settled(d):
            try:
                return d.switch_to.alert
            except NoAlertPresentException:
                return d.execute_script("return !window.reloading && document.body.dataset.ready === 'true'")

        question = self.wait_for(settled)
        if answer is None:
            self.assertIs(question, True, "the browser asked before the page was left")
            return
        self.assertIsNot(question, True, "the browser did not ask before the page was left")
        if answer == "leave":
            question.accept()
            self.wait_for(lambda d: d.execute_script("return !window.reloading && document.body.dataset.ready === 'true'"))
        else:
            question.dismiss()
            self.assertTrue(self.driver.execute_script("return window.reloading === true"))

    def next_visit(self):
        """The page opened again in a new tab, the one before closed: what
        the browser kept for the next visit."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.open_page()
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)

    def wait_for(self, condition, timeout=WAIT):
        """Waits for condition(driver) to hold; on the deadline, fails saying what the page showed."""
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.05,
                                 ignored_exceptions=[StaleElementReferenceException]).until(condition)
        except TimeoutException:
            self.fail(f"waited {timeout} s in vain; the page: {self.page_state()}")

    def wait_for_value(self, read, expected, timeout=WAIT):
        """Waits until read() gives expected; on the deadline, fails saying what it gave last."""
        seen = []

        def arrived(_):
            seen[:] = [read()]
            return seen[0] == expected

        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.05,
                          ignored_exceptions=[StaleElementReferenceException]).until(arrived)
        except TimeoutException:
            self.fail(f"waited {timeout} s for {expected!r}, last saw {seen[0] if seen else None!r}; "
                      f"the page: {self.page_state()}")

    def page_state(self):
        return self.driver.execute_script(
            "const views = ['worksheet', 'matrix', 'results', 'series'].filter((id) => !document.getElementById(id).hidden);"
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

    def downloaded(self, pattern):
        """The finished download whose name matches `pattern`, or None."""
        found = [p for p in self.downloads.glob(pattern) if p.stat().st_size > 0]
        return found[0] if len(found) == 1 else None

    def wait_for_report(self):
        self.wait_for(lambda d: self.visible("results"), RUN_WAIT)
        return self.driver.execute_script("return document.getElementById('report').textContent")

    def fixture_report(self, name):
        """NAME.PRIOR.LIMIT.report.txt with the program's own reference lines for NAME.txt, which the
        fixtures hold as placeholders."""
        inputs, prior = name.split(".")[:2]
        lines = (FIXTURES / name).read_text().splitlines()
        lines[4:7] = self.tool_report(FIXTURES / f"{inputs}.txt", "--prior", prior)[4:7]
        return lines

    def tool_report(self, inputs, *options):
        return subprocess.run([CLI, *options, str(inputs)], check=True, capture_output=True,
                              text=True).stdout.splitlines()

    def task_choices(self):
        """The box of each task's test and the two tasks' boxes of a high score impaired, ticked or not."""
        return [self.by_id(i).is_selected() for i in ("dissociation", "high-is-impaired-1", "high-is-impaired-2")]

    # ---- tests -----------------------------------------------------------------------

    def test_worked_example_typed_by_keyboard_gives_the_fixture_report(self):
        self.wait_for_value(self.active_id, "field1")
        # Each task's test is asked for by the keyboard: Tab from the limit's choice, then Space.
        self.assertEqual(self.task_choices(), [False, False, False])
        self.driver.find_element(By.CSS_SELECTOR, "input[name=limit][value='0']").click()
        self.keys(Keys.TAB)
        self.wait_for_value(self.active_id, "dissociation")
        self.keys(Keys.SPACE)
        self.wait_for_value(self.task_choices, [True, False, False])
        self.by_id("field1").click()
        # Names are left as the grid offers them; Tab passes over them.
        self.keys("1", Keys.TAB, "20", Keys.TAB,
                  Keys.TAB, "100", Keys.TAB, "15", Keys.TAB, "85", Keys.TAB,
                  Keys.TAB, "50", Keys.TAB, "10", Keys.TAB, "55", Keys.TAB,
                  Keys.TAB, "30", Keys.TAB, "5", Keys.TAB, "28")
        self.wait_for_value(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#grid-body tr")), 3)
        self.by_id("notes").click()
        self.keys("seen on ward 3")
        # What is typed is kept as it is typed: a reload before any run keeps it.
        typed = [["Y1", "100", "15", "85"], ["Y2", "50", "10", "55"], ["Cov 1", "30", "5", "28"]]
        self.reload_page()
        self.wait_for_value(lambda: self.grid_values(3), typed)
        self.assertEqual([self.by_id(i).get_attribute("value") for i in ("field1", "field2", "notes")],
                         ["1", "20", "seen on ward 3"])
        self.assertEqual(self.task_choices(), [True, False, False])
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(self.active_id, "mat1x2")
        headers = [th.text for th in self.driver.find_elements(By.CSS_SELECTOR, "#matrix-table th")]
        self.assertEqual(headers, ["1 Y1", "2 Y2", "3 Cov 1", "1 Y1", "2 Y2", "3 Cov 1"])
        # Enter twice on a matrix left at 0.000: the question about the
        # default value takes no key pressed before it was shown; N answers No.
        self.keys(Keys.ENTER, Keys.ENTER)
        title, text = self.wait_for_message()
        self.assertEqual((title, text), ("Confirm", "Do you want continue with cell (2,1) set to the default value "
                                                    "of '0.000'?"))
        self.wait_for_value(self.active_id, "message-dialog")
        self.assertTrue(self.message_open())
        self.keys("n")
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "mat1x2")
        # A click into a cell showing 0.000 selects its text, whether it had
        # the focus or not: typing replaces it.
        self.by_id("mat1x2").click()
        self.keys("0.6")
        self.by_id("mat1x3").click()
        self.keys("0.4", Keys.TAB, "0.3", Keys.ENTER)
        report = self.wait_for_report()
        expected = self.fixture_report("example1.calibrated.two.report.txt")
        expected = expected[:9] + [" User's Notes: seen on ward 3", " "] + expected[9:]
        # The report of today, then each task's test and the verdict: the tool's, line for line.
        self.assertEqual(report.split("\n")[:len(expected)], expected)
        self.assertEqual(report.split("\n"), self.tool_report(FIXTURES / "example1.txt", "--dissociation",
                                                             "--notes", "seen on ward 3"))
        # The new report is announced and takes the focus at its start.
        self.wait_for_value(self.active_id, "report-latest")
        self.assertEqual(self.by_id("results-status").get_attribute("textContent"), "Report 1 is ready.")
        # Saved, the report leaves with the page without a question.
        self.alt("s")
        self.wait_for(lambda d: self.downloaded("tarnwick-results-*.txt"))
        self.reload_page()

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
        self.wait_for_value(lambda: self.by_id("grid-note").text, "Name of Y1abcdef: Maximum length of input is 6 characters.")
        # A name of six characters, then Tab: nothing is said, and the next keys reach the mean.
        self.by_id("cell-2-1").click()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
        self.keys("Naming", Keys.TAB, "50")
        self.wait_for_value(lambda: [self.by_id(f"cell-2-{c}").get_attribute("value") for c in (1, 2)], ["Naming", "50"])
        self.assertEqual(self.by_id("grid-note").text, "")
        # In a longer name, a key that adds nothing says nothing; one that adds a character is told, never cut.
        self.by_id("cell-0-1").click()
        self.keys(Keys.END, Keys.BACKSPACE, Keys.LEFT, Keys.DELETE)
        self.wait_for_value(lambda: self.by_id("cell-0-1").get_attribute("value"), "Y1abcd")
        self.assertEqual(self.by_id("grid-note").text, "")
        self.keys("xy")
        self.wait_for_value(lambda: self.by_id("cell-0-1").get_attribute("value"), "Y1abcdxy")
        self.wait_for_value(lambda: self.by_id("grid-note").text, "Name of Y1abcdxy: Maximum length of input is 6 characters.")
        self.by_id("cell-1-3").click()
        self.keys("1x2;-")
        self.wait_for_value(lambda: self.by_id("cell-1-3").get_attribute("value"), "12-")
        self.wait_for_value(lambda: self.by_id("grid-note").text, "SD of Y2: INPUT ERROR Enter numeric data only.")
        self.wait_for_value(self.active_id, "cell-1-3")
        # The note stays as the focus leaves: the button pressed does not move
        # away from the pointer, and the click is not lost.
        self.by_id("continue").click()
        self.wait_for_message()
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(lambda: self.by_id("grid-note").text, "SD of Y2: INPUT ERROR Enter numeric data only.")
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
        # The dialog has the focus, not Cancel: Tab reaches it, then Enter.
        self.wait_for_value(self.active_id, "progress-dialog")
        self.keys(Keys.TAB)
        self.wait_for_value(self.active_id, "progress-cancel")
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not d.execute_script("return document.getElementById('progress-dialog').open"))
        self.assertTrue(self.visible("worksheet"))
        self.assertFalse(self.visible("results"))
        self.wait_for_value(self.active_id, "field1")
        self.wait_for_value(lambda: self.by_id("report").text, "")
        # The worksheet, where the run was started, says it was stopped.
        self.assertEqual(self.by_id("run-status").text, "The analysis was stopped.")
        # A new run after a cancelled one completes.
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.by_id("matrix-continue").click()
        self.assertEqual(self.wait_for_report().split("\n"),
                         self.fixture_report("example1.calibrated.two.report.txt"))
        self.assertEqual(self.by_id("run-status").get_attribute("textContent"), "")

    def test_opened_inputs_save_output_downloads_the_report_and_storage_keeps_the_inputs(self):
        self.open_inputs(FIXTURES / "small_n3.txt")
        # Saved again, the opened inputs are the file's own, its correlations too.
        self.by_id("save-inputs").click()
        self.assertEqual(self.wait_for_download("tarnwick-inputs-*.txt").splitlines(),
                         (FIXTURES / "small_n3.txt").read_text().splitlines())
        self.driver.find_element(By.CSS_SELECTOR, "input[name=prior][value='1']").click()
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        report = self.wait_for_report()
        self.assertEqual(report.split("\n"), self.fixture_report("small_n3.standard.two.report.txt"))
        # A second report follows the first after the rule, as in the viewer;
        # it tests each task, a high score on Y1 being impaired.
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.by_id("dissociation").click()
        self.by_id("high-is-impaired-1").click()
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#figures figure")) == 2, RUN_WAIT)
        first = self.fixture_report("small_n3.standard.two.report.txt")
        second = self.tool_report(FIXTURES / "small_n3.txt", "--prior", "standard", "--dissociation",
                                  "--high-is-impaired", "1")
        self.assertEqual(second[:len(first)], first)
        report = self.by_id("report").get_attribute("textContent")
        self.assertEqual(report.split("\n"), first + ["_" * 102] + second)
        # Reports not saved: leaving asks first, and Stay keeps them.
        self.reload_page("stay")
        self.assertEqual(self.by_id("report").get_attribute("textContent"), report)
        self.by_id("save-output").click()
        # Downloads are named by what they are and when the analysis ran.
        self.wait_for(lambda d: self.downloaded("tarnwick-results-*.txt"))
        saved = self.downloaded("tarnwick-results-*.txt")
        self.assertRegex(saved.name, r"^tarnwick-results-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.txt$")
        self.assertEqual(saved.read_bytes(), "".join(line + "\r\n" for line in report.split("\n")).encode())
        # Each figure saves as SVG, with the core's texts, and as PNG.
        buttons = self.driver.find_elements(By.CSS_SELECTOR, "#figures button")
        self.assertEqual([b.text for b in buttons], ["Save figure 1 as SVG", "Save figure 1 as PNG",
                                                     "Save figure 2 as SVG", "Save figure 2 as PNG"])
        buttons[2].click()
        buttons[3].click()
        self.wait_for(lambda d: self.downloaded("tarnwick-figure-2-*.svg") and self.downloaded("tarnwick-figure-2-*.png"))
        svg, png = self.downloaded("tarnwick-figure-2-*.svg"), self.downloaded("tarnwick-figure-2-*.png")
        self.assertIn("How unusual is the case?", svg.read_text())
        self.assertIn("N = 3 controls; standard-theory prior", svg.read_text())
        self.assertEqual(png.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        self.by_id("clear-results").click()
        self.wait_for_value(lambda: self.by_id("report").get_attribute("textContent"), "")
        self.wait_for_value(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#figures figure"), [])
        # Cleared, they leave without a question; the next visit starts from
        # the last inputs and the choices of each task's test.
        self.reload_page()
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "3")
        self.wait_for_value(self.active_id, "field2")
        self.assertEqual(self.task_choices(), [True, True, False])

    def test_a_browser_that_keeps_nothing_is_said_so_and_keeps_no_older_inputs(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for_report()
        self.assertIsNotNone(self.driver.execute_script("return localStorage.getItem('tarnwick.worksheet')"))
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
            "This browser did not keep the inputs for the next visit, and the inputs it kept before are removed. "
            "Save inputs\u2026 keeps them in a file."))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#figures figure")) == 2, RUN_WAIT)
        self.assertIsNone(self.driver.execute_script("return localStorage.getItem('tarnwick.worksheet')"))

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
        # A series' cases file is refused as what it is.
        self.by_id("case-series-file").send_keys(str(large))
        self.assertEqual(self.wait_for_message(),
                         ("Error", '"large.csv" is too large for a file of cases\' scores.'))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "case-series")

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
        # The question has the focus, not Yes: Tab reaches Yes, and Enter presses it.
        self.wait_for_value(self.active_id, "message-dialog")
        self.keys(Keys.TAB)
        self.wait_for_value(self.active_id, "message-yes")
        self.keys(Keys.ENTER)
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
        # Each report starts a page of its own (after the viewer's rule).
        pages = printed.split("\f")
        starts = [k for k, page in enumerate(pages) if title in page]
        self.assertEqual(len(starts), 2)
        second = pages[starts[1]].lstrip().split("\n")
        self.assertEqual(second[:2], ["_" * 102, title], second[:3])

    # ---- pastes, keys pressed twice, what is kept ---------------------------------------

    def paste(self, element_id, text):
        """Pastes `text` into a field as a user does: copied with Ctrl+C from
        a scratch box (as from a spreadsheet), then Ctrl+V at the field's end."""
        self.driver.execute_script(
            "const box = document.createElement('textarea'); box.id = 'scratch'; box.value = arguments[0];"
            "document.body.appendChild(box); box.focus(); box.select();", text)
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
        self.driver.execute_script("document.getElementById('scratch').remove()")
        self.by_id(element_id).click()
        ActionChains(self.driver).send_keys(Keys.END).key_down(Keys.CONTROL).send_keys("v").key_up(Keys.CONTROL) \
            .perform()

    def grid_values(self, rows):
        """Reads the grid in one script, so a grid rebuilt between two cells' reads cannot mix two states."""
        return self.driver.execute_script(
            "const rows = arguments[0], values = [];"
            "for (let r = 0; r < rows; ++r) { const row = [];"
            "  for (let c = 1; c < 5; ++c) { const cell = document.getElementById(`cell-${r}-${c}`);"
            "    row.push(cell ? cell.value : null); }"
            "  values.push(row); }"
            "return values;", rows)

    def test_a_pasted_block_fills_the_grid_and_a_refused_paste_changes_nothing(self):
        self.by_id("field1").send_keys("1")
        self.paste("cell-0-1", "recall\t100\t15\t85\r\nnaming\t50\t10\t\u22125\r\n")
        self.wait_for_value(lambda: self.grid_values(3), [["recall", "100", "15", "85"], ["naming", "50", "10", "-5"],
                                                          ["Cov 1", "", "", ""]])
        self.wait_for_value(lambda: self.by_id("cell-1-3").get_attribute("aria-label"), "SD of naming")
        cases = [
            # (field, pasted, the note)
            ("cell-0-3", "100\t15\t85",
             "SD of recall: The pasted block of 1 row and 3 columns does not fit in the grid from the SD of "
             "recall (row 1): the grid has 3 rows and ends at the Score column. Nothing was pasted."),
            ("cell-2-2", "1e3", "Mean of Cov 1: INPUT ERROR Enter numeric data only. The pasted text \"1e3\" holds a "
                                "character that is not a digit, a minus or a decimal point. Nothing was pasted."),
            ("field2", "20\t30", "The pasted text holds 2 values; this field takes one number. Nothing was pasted."),
        ]
        for field, pasted, message in cases:
            with self.subTest(pasted=pasted):
                before = self.by_id(field).get_attribute("value")
                self.paste(field, pasted)
                note = "note2" if field == "field2" else "grid-note"
                self.wait_for_value(lambda: self.by_id(note).text, message)
                self.wait_for_value(lambda: self.by_id(field).get_attribute("value"), before)
                self.wait_for_value(self.active_id, field)
        self.paste("field2", " 20\n")
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "20")
        self.wait_for_value(lambda: self.grid_values(1), [["recall", "100", "15", "85"]])

    def test_a_score_without_a_digit_is_refused_as_not_entered(self):
        self.open_inputs(FIXTURES / "example1.txt")
        for text in ("-", ".", "-."):
            with self.subTest(text=text):
                self.by_id("cell-2-4").clear()
                self.by_id("cell-2-4").send_keys(text)
                self.by_id("continue").click()
                self.assertEqual(self.wait_for_message(), (
                    "Warning", "INPUT ERROR\n\n(  Var No.3  )\n\nData have not been entered in this field."))
                self.keys(Keys.ENTER)
                self.wait_for(lambda d: not self.message_open())
                self.wait_for_value(self.active_id, "cell-2-4")
                self.assertFalse(self.visible("matrix"))

    def progress_open(self):
        return self.driver.execute_script("return document.getElementById('progress-dialog').open")

    def test_enter_twice_in_the_matrix_and_escape_twice_in_the_progress(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        # The second Enter lands on the progress dialog, which takes no key
        # that it did not see begin: the run goes on.
        self.keys(Keys.ENTER, Keys.ENTER)
        self.assertEqual(self.wait_for_report().split("\n"),
                         self.fixture_report("example1.calibrated.two.report.txt"))
        # Escape is Cancel, once: the run stops and no result comes later.
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: self.progress_open())
        self.keys(Keys.ESCAPE, Keys.ESCAPE)
        self.wait_for(lambda d: not self.progress_open() and self.visible("worksheet"))
        self.wait_for_value(self.active_id, "field1")
        # A run after it gives the second figure; the cancelled one none.
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for_report()
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#figures figure")), 2)

    def test_the_matrix_of_this_session_comes_back_and_a_refused_one_is_shown_again(self):
        self.by_id("field1").send_keys("1")
        for row, values in enumerate((("100", "15", "85"), ("50", "10", "55"), ("30", "5", "28"))):
            for column, value in enumerate(values, start=2):
                self.by_id(f"cell-{row}-{column}").send_keys(value)
        self.by_id("field2").send_keys("20")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        # A correlation of four decimals is shown, used and kept as typed.
        self.keys("0.6", Keys.TAB, "0.4567", Keys.TAB, "0.3", Keys.ENTER)
        self.assertIn("   1.00000   0.60000   0.45670   ", self.wait_for_report().split("\n"))
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        matrix = ("mat1x2", "mat1x3", "mat2x3")
        typed = ["0.600", "0.4567", "0.300"]
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(lambda: [self.by_id(c).get_attribute("value") for c in matrix], typed)
        # Escape is Return to Worksheet; the matrix is still there after it,
        # in the saved inputs and after a reload too.
        self.keys(Keys.ESCAPE)
        self.wait_for(lambda d: self.visible("worksheet"))
        self.by_id("save-inputs").click()
        saved = self.wait_for_download("tarnwick-inputs-*.txt").splitlines()
        self.assertEqual(saved[14:], ["1.000", "0.600", "1.000", "0.4567", "0.300", "1.000"])
        self.reload_page("leave")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(lambda: [self.by_id(c).get_attribute("value") for c in matrix], typed)
        for cell, text in zip(matrix, ("0.9", "0.9", "-0.9")):
            self.by_id(cell).clear()
            self.by_id(cell).send_keys(text)
        self.keys(Keys.ENTER)
        title, text = self.wait_for_message()
        self.assertTrue(text.startswith("Analysis cannot proceed as the correlation matrix is not positive"), text)
        self.keys(Keys.ENTER)
        # Back to the matrix, as typed, where the fault is.
        self.wait_for(lambda d: not self.message_open() and self.visible("matrix"))
        self.wait_for_value(lambda: [self.by_id(c).get_attribute("value") for c in matrix], ["0.900", "0.900", "-0.900"])
        self.wait_for_value(self.active_id, "mat1x2")

    def another_local_page(self):
        """A page of another folder on this computer, in a new tab: what it
        finds in local storage (every key the page may have written)."""
        other = pathlib.Path(tempfile.mkdtemp(prefix="tarnwick-other-")) / "other.html"
        other.write_text("<!DOCTYPE html><title>other</title><p>other</p>")
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.driver.get(other.as_uri())
        kept = self.driver.execute_script("return {...localStorage}")
        self.driver.close()
        self.driver.switch_to.window(first)
        shutil.rmtree(other.parent, ignore_errors=True)
        return kept

    def kept_worksheet(self):
        """The worksheet another page finds kept: its fields, grid and notes."""
        kept = self.another_local_page()
        self.assertLessEqual(set(kept), {"tarnwick.worksheet", "tarnwick.keepCase", "tarnwick.taskChoices"})
        return json.loads(kept["tarnwick.worksheet"]) if "tarnwick.worksheet" in kept else None

    def test_the_case_is_kept_for_the_tab_alone_unless_the_user_chooses(self):
        self.open_inputs(FIXTURES / "example1.txt")
        # Settings, not patient data: the choices of each task's test stay for every visit.
        self.by_id("high-is-impaired-2").click()
        self.by_id("notes").send_keys("seen on ward 3")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.wait_for_report()
        kept = self.kept_worksheet()
        # The control sample stays for the next visit; no score, no note.
        self.assertEqual(kept["fields"], ["1", "20"])
        self.assertEqual(kept["grid"], [["Y1", "100", "15", ""], ["Y2", "50", "10", ""], ["Cov 1", "30", "5", ""]])
        self.assertEqual(kept["notes"], "")
        # This tab keeps the case across a reload, after the browser asked (the report is not saved).
        self.reload_page("leave")
        self.wait_for_value(lambda: self.by_id("cell-0-4").get_attribute("value"), "85")
        self.wait_for_value(lambda: self.by_id("notes").get_attribute("value"), "seen on ward 3")
        # Chosen: the case is kept on this computer too.
        self.by_id("keep-case").click()
        kept = self.kept_worksheet()
        self.assertEqual([row[3] for row in kept["grid"]], ["85", "55", "28"])
        self.assertEqual(kept["notes"], "seen on ward 3")
        # Unticked, it goes at once.
        self.by_id("keep-case").click()
        kept = self.kept_worksheet()
        self.assertEqual([row[3] for row in kept["grid"]], ["", "", ""])
        self.assertEqual(kept["notes"], "")
        # The next visit after that reload: the control sample, its correlations too.
        self.next_visit()
        self.wait_for_value(lambda: self.grid_values(3), [["Y1", "100", "15", ""], ["Y2", "50", "10", ""],
                                                          ["Cov 1", "30", "5", ""]])
        self.assertEqual(self.by_id("notes").get_attribute("value"), "")
        for row, score in enumerate(("85", "55", "28")):
            self.by_id(f"cell-{row}-4").send_keys(score)
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(lambda: [self.by_id(c).get_attribute("value") for c in ("mat1x2", "mat1x3", "mat2x3")],
                            ["0.600", "0.400", "0.300"])
        self.by_id("matrix-return").click()
        self.wait_for(lambda d: self.visible("worksheet"))
        # Clear Data asks first, then forgets both.
        self.by_id("clear-data").click()
        self.assertEqual(self.wait_for_message(), (
            "Confirm", "Clear the worksheet, and forget the control sample and the case's scores that this browser "
                       "keeps?"))
        self.by_id("message-no").click()
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "20")
        self.by_id("clear-data").click()
        self.wait_for_message()
        self.by_id("message-yes").click()
        self.wait_for(lambda d: self.by_id("field2").get_attribute("value") == "")
        self.assertIsNone(self.kept_worksheet())
        self.assertEqual(self.task_choices(), [False, False, True])
        self.open_page()
        self.wait_for_value(lambda: self.by_id("cell-0-4").get_attribute("value"), "")
        self.wait_for_value(lambda: self.by_id("cell-0-2").get_attribute("value"), "")
        self.assertEqual(self.task_choices(), [False, False, True])

    def test_the_page_runs_under_its_own_policy_without_eval(self):
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        self.assertIn("'wasm-unsafe-eval'", policy)
        self.assertNotIn("'unsafe-eval'", policy)
        self.assertIn("base-uri 'none'", policy)
        self.assertIn("form-action 'none'", policy)
        self.open_inputs(FIXTURES / "example1.txt")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        self.assertEqual(self.wait_for_report().split("\n"),
                         self.fixture_report("example1.calibrated.two.report.txt"))

    def test_alt_accelerators_take_the_key_as_a_mac_sends_it(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("field2").click()
        # Option+C on a Mac: the key is C, the character typed is a c cedilla.
        for kind in ("keyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "modifiers": 1, "key": "\u00e7", "code": "KeyC", "text": "\u00e7" if kind == "keyDown" else "",
                "windowsVirtualKeyCode": 67})
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "20")
        self.wait_for_value(lambda: self.by_id("note2").text, "")

    def test_a_file_that_is_not_text_is_refused_and_a_stray_quote_is_text(self):
        png = self.downloads / "scores.csv"
        png.write_bytes(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
        self.by_id("import-file").send_keys(str(png))
        title, text = self.wait_for_message()
        self.assertEqual(title, "Error")
        self.assertTrue(text.startswith('"scores.csv" is not a table of scores: it is not a text file'), text)
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.assertFalse(self.driver.execute_script("return document.getElementById('import-dialog').open"))
        self.wait_for_value(self.active_id, "import-controls")
        # A tab-separated file whose notes hold quotes that open no cell.
        tabbed = self.downloads / "tabbed.txt"
        rows = ["id\trecall\tnaming\tage\tnotes"] + [
            f"c{k}\t{20 + k}\t{40 - k}\t{60 + 2 * k}\t" + ('said "fine", tired' if k == 3 else "") for k in range(1, 7)]
        tabbed.write_text("\r\n".join(rows) + "\r\n")
        self.by_id("import-file").send_keys(str(tabbed))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('import-dialog').open"))
        self.wait_for_value(lambda: self.by_id("import-intro").text, "Columns of tabbed.txt for each variable (6 rows):")

    def test_the_method_document_is_one_link_away_and_offline(self):
        self.driver.find_element(By.CSS_SELECTOR, "#worksheet .method-link").click()
        self.wait_for(lambda d: self.visible("method"))
        self.wait_for_value(self.active_id, "method-heading")
        headings = [h.text for h in self.driver.find_elements(By.CSS_SELECTOR, "#method-text h3")]
        self.assertEqual(headings[:2], ["1. What the program does", "2. Inputs"])
        # Every link of its contents leads to a heading of the document.
        targets = self.driver.execute_script(
            "return [...document.querySelectorAll('#method-text a[href^=\"#\"]')]"
            ".map((a) => !!document.getElementById(a.getAttribute('href').slice(1)))")
        self.assertEqual(len(targets), 10)
        self.assertTrue(all(targets))
        self.by_id("method-return").click()
        self.wait_for(lambda d: self.visible("worksheet"))

    def test_a_phone_shows_the_figure_panels_one_above_the_other_in_the_pages_text_size(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        self.open_page()
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        self.by_id("matrix-continue").click()
        self.wait_for_report()
        shown = self.driver.execute_script(
            "const svg = [...document.querySelectorAll('#figures svg')].find((s) => getComputedStyle(s).display !== 'none');"
            "const texts = [...svg.querySelectorAll('text')];"
            "const panel = (title) => texts.find((t) => t.textContent === title).getBoundingClientRect();"
            "return {layout: svg.getAttribute('class'), width: svg.getBoundingClientRect().width,"
            "  smallest: Math.min(...texts.map((t) => parseFloat(getComputedStyle(t).fontSize) *"
            "    svg.getBoundingClientRect().width / svg.viewBox.baseVal.width)),"
            "  page: parseFloat(getComputedStyle(document.body).fontSize),"
            "  left: panel('How unusual is the case?'), right: panel('Uncertainty about the effect size'),"
            "  axes: texts.filter((t) => t.getAttribute('font-style') === 'italic').map((t) => t.textContent)};")
        self.assertEqual(shown["layout"], "figure-narrow")
        self.assertLessEqual(shown["width"], 390)
        self.assertGreaterEqual(shown["smallest"], shown["page"] * 0.99)
        self.assertGreater(shown["right"]["top"], shown["left"]["bottom"])
        self.assertEqual(shown["axes"], ["Standardized difference (controls)", "Effect size (Z-DCCC) over the trials"])

    def test_a_matrix_cell_takes_a_key_or_a_paste_whole_or_not_at_all(self):
        self.open_inputs(FIXTURES / "example1.txt")
        self.by_id("continue").click()
        self.wait_for(lambda d: self.visible("matrix"))
        # A key that would make the entry longer than six characters is refused, with the message.
        self.by_id("mat2x3").click()
        self.keys("-0.3219")
        self.assertEqual(self.wait_for_message(), ("Warning", "Maximum length of input is 6 characters."))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "mat2x3")
        self.assertEqual(self.driver.execute_script(
            "const e = document.getElementById('mat2x3'); return [e.value, e.selectionStart, e.selectionEnd]"),
            ["-0.321", 6, 6])
        self.driver.execute_script("document.getElementById('mat1x2').value = ''")
        self.paste("mat1x2", "0.12345")
        self.assertEqual(self.wait_for_message(), (
            "Warning", "Maximum length of input is 6 characters.\n\nWith the pasted text \"0.12345\" the entry would "
                       "be 7 characters long. Nothing was pasted."))
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "mat1x2")
        self.assertEqual(self.by_id("mat1x2").get_attribute("value"), "")
        self.paste("mat1x2", "\u22120.5")
        self.wait_for_value(lambda: self.by_id("mat1x2").get_attribute("value"), "-0.5")

    # ---- case series ---------------------------------------------------------------

    def import_controls_with_age(self):
        """examples/controls.csv into the worksheet, with age as its one covariate."""
        self.by_id("import-file").send_keys(str(EXAMPLES / "controls.csv"))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('import-dialog').open"))
        self.driver.execute_script("const s = document.getElementById('import-choice-3');"
                                   "s.value = ''; s.dispatchEvent(new Event('change'));")
        self.by_id("import-ok").click()
        self.wait_for_message()
        self.by_id("message-ok").click()
        self.wait_for(lambda d: not self.message_open())

    def series_rows(self):
        """Each row's cells' texts, without the columns a narrow screen shows under a row's "More"."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#series-table tbody tr')].map((r) => [...r.cells].map((c) => {"
            "  const cell = c.cloneNode(true); cell.querySelectorAll('details').forEach((d) => d.remove());"
            "  return cell.textContent; }))")

    def wait_for_series(self, rows):
        self.wait_for(lambda d: self.visible("series"), RUN_WAIT)
        self.wait_for_value(lambda: len(self.series_rows()), rows)

    def tool_series(self, cases_dir, cases, *options):
        """What the tool writes for the series in each format, run where the files are, as the page names them."""
        out = {}
        for form in ("csv", "json", "report"):
            run = subprocess.run([CLI, "--controls", "controls.csv", "--cases", cases, *options, "--format", form],
                                 cwd=cases_dir, capture_output=True, text=True)
            self.assertIn(run.returncode, (0, 1), run.stderr)
            out[form] = run.stdout
        return out

    def wait_for_download(self, pattern):
        self.wait_for(lambda d: self.downloaded(pattern) is not None)
        return self.downloaded(pattern).read_text()

    def assert_same_numbers(self, page, tool, where):
        """Equal, but for numbers, which may differ by 1e-9 relative (the page's trials run in double)."""
        if isinstance(tool, dict):
            self.assertEqual(sorted(page), sorted(tool), where)
            for key in tool:
                self.assert_same_numbers(page[key], tool[key], f"{where}.{key}")
        elif isinstance(tool, list):
            self.assertEqual(len(page), len(tool), where)
            for k, (p, t) in enumerate(zip(page, tool)):
                self.assert_same_numbers(p, t, f"{where}[{k}]")
        elif isinstance(tool, float) or (isinstance(tool, int) and isinstance(page, float)):
            self.assertLessEqual(abs(page - tool), 1e-9 * max(abs(tool), 1e-300), where)
        else:
            self.assertEqual(page, tool, where)

    def assert_same_csv(self, page, tool):
        def cells(text):
            return list(csv.reader(io.StringIO(text)))

        def value(cell):
            try:
                return float(cell)
            except ValueError:
                return cell

        page_rows, tool_rows = cells(page), cells(tool)
        self.assertEqual(len(page_rows), len(tool_rows))
        for p, t in zip(page_rows, tool_rows):
            self.assert_same_numbers([value(c) for c in p], [value(c) for c in t], ",".join(t))

    def axe_violations(self):
        self.driver.set_script_timeout(60)
        self.driver.execute_script(pathlib.Path(AXE_JS).read_text())
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})"
            ".then((r) => done(r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))))"
            ".catch((e) => done(['axe failed: ' + e]));")

    def test_a_case_series_gives_the_tools_table_json_and_reports(self):
        # The series tests each task, a high score on naming impaired.
        self.by_id("dissociation").click()
        self.by_id("high-is-impaired-2").click()
        self.import_controls_with_age()
        # The imported sample, its file and the row it left out, are kept across a reload.
        self.reload_page()
        self.wait_for_value(lambda: self.by_id("field2").get_attribute("value"), "29")
        self.wait_for_value(lambda: self.by_id("high-is-impaired-2-name").text, "naming")
        self.by_id("case-series-file").send_keys(str(EXAMPLES / "cases.csv"))
        self.wait_for_series(3)
        tool = self.tool_series(EXAMPLES, "cases.csv", "--y1", "recall", "--y2", "naming", "--covariate", "age",
                                "--id", "id", "--dissociation", "--high-is-impaired", "2")
        self.assertEqual([row[0] for row in self.series_rows()], ["patient A", "patient B", "patient C"])
        self.assertEqual(self.series_rows()[0][1:5], ["-3.415", "0.948", "0.00049", "0.00097"])
        # Every column, the dissociation's last, in view at 1280 px: the table fits its box.
        # Patient B's low naming is no deficit when a high score is impaired.
        tool_rows = list(csv.DictReader(io.StringIO(tool["csv"])))
        self.assertEqual([(row["y2_impaired_when"], row["dissociation"]) for row in tool_rows],
                         [("high", "classical"), ("high", "none"), ("high", "none")])
        self.assertEqual([row[-1] for row in self.series_rows()], ["classical (recall)", "none", "none"])
        self.assertTrue(self.driver.execute_script(
            "const box = document.querySelector('.series-box'); return box.scrollWidth <= box.clientWidth"))
        self.assertEqual(self.active_id(), "series-summary")
        self.assertEqual(self.by_id("series-summary").text, "cases.csv: 3 cases.")
        self.assertFalse(self.visible("series-pages"), "a series of one page has no previous and next")
        # The cases are patient data: the browser keeps nothing of them, for the tab or beyond.
        kept = self.driver.execute_script("return JSON.stringify(localStorage) + JSON.stringify(sessionStorage)")
        for trace in ("patient", "cases.csv"):
            self.assertNotIn(trace, kept)

        self.by_id("series-csv").click()
        self.assert_same_csv(self.wait_for_download("tarnwick-series-*.csv"), tool["csv"])
        self.by_id("series-json").click()
        self.assert_same_numbers(json.loads(self.wait_for_download("tarnwick-series-*.json")), json.loads(tool["json"]),
                                 "json")
        self.by_id("series-report").click()
        self.assertEqual(self.wait_for_download("tarnwick-series-reports-*.txt"), tool["report"])

        # A row opens its case's report and figure; the figure's file is named by the case's id.
        self.driver.find_element(By.CSS_SELECTOR, "#series-table tbody tr:nth-child(2) button").click()
        report = self.wait_for_report()
        second = tool["report"].split("_" * 102 + "\n")[1]
        self.assertEqual(report + "\n", second)
        self.driver.find_element(By.XPATH, "//button[text()='Save figure 1 as SVG']").click()
        svg = self.wait_for_download("tarnwick-figure-*_patient_B.svg")
        self.assertIn("patient B", svg)
        if AXE_JS:
            self.by_id("results-series").click()
            self.wait_for(lambda d: self.visible("series"))
            self.assertEqual(self.axe_violations(), [], "series")
        # Downloaded, the series leaves with the page without a question; so does a case's report.
        self.reload_page()

    def test_a_refused_case_keeps_its_reason_and_cancel_keeps_the_cases_finished(self):
        self.import_controls_with_age()
        shutil.copy(EXAMPLES / "controls.csv", self.downloads / "controls.csv")
        refused = self.downloads / "refused.csv"
        refused.write_text("id,recall,naming,age\nP1,12,44,70\nP2,NA,30,68\nP3,15,abc,74\n")
        self.by_id("case-series-file").send_keys(str(refused))
        self.wait_for_series(3)
        tool = self.tool_series(self.downloads, "refused.csv", "--y1", "recall", "--y2", "naming",
                                "--covariate", "age", "--id", "id")
        statuses = [row[-1] for row in csv.reader(io.StringIO(tool["csv"]))][1:]
        self.assertEqual(statuses, ["ok", 'refused.csv, row 3, column "recall": the score is missing',
                                    'refused.csv, row 4, column "naming": "abc" is not a number'])
        self.assertEqual([row[STATUS] for row in self.series_rows()], statuses)
        self.by_id("series-csv").click()
        self.assert_same_csv(self.wait_for_download("tarnwick-series-*.csv"), tool["csv"])
        self.assertEqual(self.by_id("series-summary").text, "refused.csv: 3 cases, 2 refused.")

        # Cancel in the middle: the cases finished stay, in the file's order; the others are left out.
        many = self.downloads / "many.csv"
        many.write_text("id,recall,naming,age\n" + "".join(f"M{k},{10 + k},{30 + k},{60 + k}\n" for k in range(12)))
        self.by_id("series-return").click()
        self.by_id("case-series-file").send_keys(str(many))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('progress-dialog').open"))
        self.wait_for(lambda d: int(self.by_id("progress-detail").text.split(" ")[0] or 0) >= 2, RUN_WAIT)
        self.keys(Keys.ESCAPE)
        self.wait_for(lambda d: self.visible("series"))
        self.wait_for(lambda d: "not run" in self.by_id("series-summary").text)
        ids = [row[0] for row in self.series_rows()]
        self.assertGreaterEqual(len(ids), 2)
        self.assertLess(len(ids), 12)
        self.assertEqual(ids, sorted(ids, key=lambda i: int(i[1:])))
        self.assertEqual(self.by_id("series-summary").text,
                         f"many.csv: 12 cases. Stopped: {12 - len(ids)} not run, left out of the table and the downloads.")

    def test_a_long_series_is_shown_a_hundred_cases_at_a_time(self):
        self.import_controls_with_age()
        long_series = self.downloads / "long.csv"
        long_series.write_text("id,recall,naming,age\n" + "".join(
            f"L{k},{'12' if k in (0, 104) else 'NA'},44,70\n" for k in range(105)))
        self.by_id("case-series-file").send_keys(str(long_series))
        self.wait_for_series(100)
        self.assertEqual(self.by_id("series-rows-shown").text, "Cases 1 to 100 of 105")
        self.assertEqual([self.series_rows()[k][0] for k in (0, 99)], ["L0", "L99"])
        self.assertFalse(self.by_id("series-previous").is_enabled())
        # The pager keeps the focus: Next cases, disabled on the last page, hands it to Previous cases.
        self.by_id("series-next").send_keys(Keys.ENTER)
        self.wait_for_value(lambda: [row[0] for row in self.series_rows()], [f"L{k}" for k in range(100, 105)])
        self.assertEqual(self.by_id("series-rows-shown").text, "Cases 101 to 105 of 105")
        self.assertEqual(self.series_rows()[-1][STATUS], "ok")
        self.assertFalse(self.by_id("series-next").is_enabled())
        self.wait_for_value(self.active_id, "series-previous")
        self.keys(Keys.ENTER)
        self.wait_for_value(lambda: len(self.series_rows()), 100)
        self.wait_for_value(self.active_id, "series-next")
        # Not downloaded, the series is not left unasked.
        self.reload_page("stay")
        # The downloads hold every case, not the rows shown.
        self.by_id("series-csv").click()
        self.assertEqual(len(self.wait_for_download("tarnwick-series-*.csv").splitlines()), 106)
        self.assert_narrow_series_keeps_the_key_columns_in_view()

    def assert_narrow_series_keeps_the_key_columns_in_view(self):
        """At 390 px: the case, the p, the effect size and the status in view; the other columns a tap away."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        def shown():
            return self.driver.execute_script(
                "const shown = (e) => getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().right <= innerWidth;"
                "return {headers: [...document.querySelectorAll('#series-table thead th')].filter(shown)"
                "  .map((th) => th.textContent), page: document.documentElement.scrollWidth <= innerWidth};")

        self.wait_for_value(shown, {"headers": ["Case", "Two-tailed p", "Effect size (Z-DCCC) (95% credible interval)",
                                                "Status"], "page": True})
        first = self.driver.find_element(By.CSS_SELECTOR, "#series-table tbody tr:first-child")
        self.assertFalse(first.find_element(By.CSS_SELECTOR, "dl").is_displayed())
        first.find_element(By.CSS_SELECTOR, "summary").click()
        more = first.find_element(By.CSS_SELECTOR, "dl")
        self.wait_for(lambda d: more.is_displayed())
        terms = [e.text for e in more.find_elements(By.CSS_SELECTOR, "dt")]
        values = [e.get_attribute("textContent") for e in more.find_elements(By.CSS_SELECTOR, "dd")]
        self.assertEqual(terms, ["Conditional z, Y1", "Conditional z, Y2", "One-tailed p",
                                 "Percentage of controls more extreme (95% credible interval)", "Dissociation"])
        self.assertEqual(values, [self.series_rows()[0][k] for k in (1, 2, 3, 6, 8)])
        self.assertLessEqual(more.rect["x"] + more.rect["width"], 390)
        if AXE_JS:
            self.assertEqual(self.axe_violations(), [], "series at 390 px")

    def test_a_worker_that_fails_ends_the_series_with_a_message(self):
        self.import_controls_with_age()
        # The workers' copy of the core fails to start, as one out of memory would.
        self.driver.execute_script(
            "document.getElementById('tarnwick-core').textContent += "
            "'\\nTarnwickModule = () => Promise.reject(new Error(\"no memory left\"));';")
        self.by_id("case-series-file").send_keys(str(EXAMPLES / "cases.csv"))
        title, text = self.wait_for_message()
        self.assertEqual(title, "Error")
        self.assertTrue(text.startswith("The analysis stopped before it finished. ("), text)
        self.assertIn("no memory left", text)
        self.by_id("message-ok").click()
        self.wait_for(lambda d: self.visible("series"))
        self.assertEqual(self.by_id("series-summary").text,
                         "cases.csv: 3 cases. Stopped: 3 not run, left out of the table and the downloads.")
        self.assertEqual(self.series_rows(), [])

    def test_a_cases_file_with_other_names_has_its_columns_matched_by_hand(self):
        self.import_controls_with_age()
        shutil.copy(EXAMPLES / "controls.csv", self.downloads / "controls.csv")
        other = self.downloads / "other.csv"
        other.write_text("Patient;Y1score;Y2score;Age\nA;12;44;70\nB;24;30;68\n")
        self.by_id("case-series-file").send_keys(str(other))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('import-dialog').open"))
        self.assertEqual(self.by_id("import-title").text, "Case Series")
        self.assertEqual(self.by_id("import-intro").text, "Columns of other.csv for the worksheet's variables (2 cases):")
        labels = self.driver.execute_script(
            "return [...document.querySelectorAll('#import-columns label')].map((l) => l.firstChild.textContent)")
        self.assertEqual(labels, ["Y1, recall:", "Y2, naming:", "Covariate 1, age:", "Each case named by:"])
        if AXE_JS:
            self.assertEqual(self.axe_violations(), [], "the column dialog")
        # A variable without a column keeps the dialog open.
        self.by_id("import-ok").click()
        self.assertTrue(self.driver.execute_script("return document.getElementById('import-dialog').open"))
        for k, column in enumerate(["Y1score", "Y2score", "Age", "Patient"]):
            Select(self.by_id(f"import-choice-{k}")).select_by_value(column)
        self.by_id("import-ok").click()
        self.wait_for_series(2)
        # The tool finds the cases' columns by the controls' names: the same cases under those names.
        (self.downloads / "renamed.csv").write_text("id;recall;naming;age\nA;12;44;70\nB;24;30;68\n")
        tool = self.tool_series(self.downloads, "renamed.csv", "--y1", "recall", "--y2", "naming",
                                "--covariate", "age", "--id", "id")
        self.by_id("series-csv").click()
        self.assert_same_csv(self.wait_for_download("tarnwick-series-*.csv"), tool["csv"])
        self.assertEqual([row[0] for row in self.series_rows()], ["A", "B"])

        # A variable's name heading two columns cannot be matched in the dialog either: refused, as by the tool.
        (self.downloads / "twice.csv").write_text("id,recall,recall,naming,age\nA,12,13,44,70\n")
        self.by_id("series-return").click()
        self.by_id("case-series-file").send_keys(str(self.downloads / "twice.csv"))
        refusal = ('The column "recall" appears 2 times in twice.csv; '
                   'its columns are "id", "recall", "recall", "naming", "age".')
        self.assertEqual(self.wait_for_message(), ("Error", refusal))
        tool = subprocess.run([CLI, "--controls", "controls.csv", "--cases", "twice.csv", "--y1", "recall", "--y2",
                               "naming", "--covariate", "age"], cwd=self.downloads, capture_output=True, text=True)
        self.assertIn("Error: " + refusal, tool.stderr)
        self.by_id("message-ok").click()
        self.wait_for(lambda d: self.active_id() == "case-series")

    # ---- no covariate ------------------------------------------------------------------

    NO_COVARIATE_GRID = [["Y1", "100", "15", "70"], ["Y2", "50", "10", "55"]]

    def grid_rows(self):
        return len(self.driver.find_elements(By.CSS_SELECTOR, "#grid-body tr"))

    def type_without_covariates(self, controls):
        """no_covariate.txt's worksheet typed by keyboard with `controls` as N: 0 covariates leave the grid
        two rows, Y1 and Y2, whose names Tab passes over."""
        self.by_id("field1").click()
        self.keys("0", Keys.TAB, controls, Keys.TAB,
                  Keys.TAB, "100", Keys.TAB, "15", Keys.TAB, "70", Keys.TAB,
                  Keys.TAB, "50", Keys.TAB, "10", Keys.TAB, "55")
        self.wait_for_value(lambda: self.grid_values(2), self.NO_COVARIATE_GRID)
        self.assertEqual(self.grid_rows(), 2)

    def test_a_worksheet_without_covariates_gives_the_tools_report(self):
        self.type_without_covariates("20")
        # The two rows are kept as typed: a reload brings back two.
        self.reload_page()
        self.wait_for_value(lambda: self.grid_values(2), self.NO_COVARIATE_GRID)
        self.assertEqual(self.grid_rows(), 2)
        self.assertEqual([self.by_id(i).get_attribute("value") for i in ("field1", "field2")], ["0", "20"])
        # The matrix is 2 x 2: one correlation to type, then Tab reaches Continue.
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.wait_for_value(self.active_id, "mat1x2")
        self.assertEqual([th.text for th in self.driver.find_elements(By.CSS_SELECTOR, "#matrix-table th")],
                         ["1 Y1", "2 Y2", "1 Y1", "2 Y2"])
        self.assertEqual([e.get_attribute("id") for e in self.driver.find_elements(By.CSS_SELECTOR, "#matrix-table input")],
                         ["mat1x1", "mat1x2", "mat2x2"])
        self.keys("0.6", Keys.TAB)
        self.wait_for_value(self.active_id, "matrix-continue")
        self.keys(Keys.ENTER)
        report = self.wait_for_report().split("\n")
        self.assertEqual(report, self.fixture_report("no_covariate.calibrated.two.report.txt"))
        self.assertEqual(report, self.tool_report(FIXTURES / "no_covariate.txt"))
        # The figure names the two tasks and nothing controlled for.
        caption = self.driver.execute_script(
            "return [...document.querySelector('#figures svg.figure-wide').querySelectorAll('text')]"
            ".map((t) => t.textContent).join(' ')")
        self.assertIn("Y1: Y1; Y2: Y2. N = 20 controls; calibrated prior; two-sided", caption)
        self.assertNotIn("controlling", caption)
        # Saved, the inputs are the fixture's: 0, the two rows, the 2 x 2 lower triangle.
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.by_id("save-inputs").click()
        self.assertEqual(self.wait_for_download("tarnwick-inputs-*.txt").splitlines(),
                         (FIXTURES / "no_covariate.txt").read_text().splitlines())
        # Clear Data leaves the two rows, named as the grid offers them; a block of two rows pasted fills
        # them, one of three does not fit.
        self.by_id("clear-data").click()
        self.wait_for_message()
        self.by_id("message-yes").click()
        self.wait_for_value(lambda: self.grid_values(2), [["Y1", "", "", ""], ["Y2", "", "", ""]])
        self.assertEqual(self.grid_rows(), 2)
        self.paste("cell-0-2", "100\t15\t70\r\n50\t10\t55\r\n")
        self.wait_for_value(lambda: self.grid_values(2), self.NO_COVARIATE_GRID)
        self.paste("cell-0-4", "70\n55\n1")
        self.wait_for_value(lambda: self.by_id("grid-note").text,
                            "Score of Y1: The pasted block of 3 rows and 1 column does not fit in the grid from the "
                            "Score of Y1 (row 1): the grid has 2 rows and ends at the Score column. Nothing was pasted.")
        self.assertEqual(self.grid_values(2), self.NO_COVARIATE_GRID)

    def test_without_covariates_the_calibrated_prior_refuses_three_controls_and_runs_four(self):
        self.type_without_covariates("3")
        self.alt("c")
        title, text = self.wait_for_message()
        self.assertEqual(title, "Warning")
        self.assertTrue(text.endswith("The value for sample size must be an integer greater than 3."), text)
        self.keys(Keys.ENTER)
        self.wait_for(lambda d: not self.message_open())
        self.wait_for_value(self.active_id, "field2")
        self.assertFalse(self.visible("matrix"))
        self.keys(Keys.END, Keys.BACKSPACE, "4")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys("0.6", Keys.ENTER)
        lines = (FIXTURES / "no_covariate.txt").read_text().splitlines()
        lines[1] = "4"
        four = self.downloads / "four.txt"
        four.write_text("\n".join(lines) + "\n")
        self.assertEqual(self.wait_for_report().split("\n"), self.tool_report(four))

    def test_imported_controls_without_a_covariate_give_the_tools_report_and_series(self):
        self.by_id("import-file").send_keys(str(EXAMPLES / "controls.csv"))
        self.wait_for(lambda d: d.execute_script("return document.getElementById('import-dialog').open"))
        # No column for any covariate: Y1 and Y2 alone.
        for k in range(2, 7):
            Select(self.by_id(f"import-choice-{k}")).select_by_value("")
        self.by_id("import-ok").click()
        self.wait_for_message()
        self.by_id("message-ok").click()
        self.wait_for_value(self.active_id, "cell-0-4")
        self.assertEqual([self.by_id(f"field{k}").get_attribute("value") for k in (1, 2)], ["0", "29"])
        self.assertEqual([row[0] for row in self.grid_values(2)], ["recall", "naming"])
        self.assertEqual(self.grid_rows(), 2)
        self.keys("20", Keys.TAB * 4, "40")
        self.alt("c")
        self.wait_for(lambda d: self.visible("matrix"))
        self.keys(Keys.ENTER)
        report = self.wait_for_report().split("\n")
        tool = subprocess.run([CLI, "--controls", "controls.csv", "--y1", "recall", "--y2", "naming", "--case", "20,40"],
                              cwd=EXAMPLES, check=True, capture_output=True, text=True).stdout.splitlines()
        self.assertEqual(report, tool)
        # A series whose cases have the two tasks' columns and no covariate's.
        shutil.copy(EXAMPLES / "controls.csv", self.downloads / "controls.csv")
        (self.downloads / "tasks.csv").write_text("id,recall,naming\npatient A,12,44\npatient B,24,30\n"
                                                  "patient C,15,33.5\n")
        self.alt("r")
        self.wait_for(lambda d: self.visible("worksheet"))
        self.by_id("case-series-file").send_keys(str(self.downloads / "tasks.csv"))
        self.wait_for_series(3)
        # Nothing is conditioned on: the table's z scores are plain ones.
        headers = self.driver.execute_script(
            "return [...document.querySelectorAll('#series-table thead th')].map((th) => th.textContent);")
        self.assertEqual(headers[1:3], ["z, Y1", "z, Y2"])
        tool = self.tool_series(self.downloads, "tasks.csv", "--y1", "recall", "--y2", "naming", "--id", "id")
        self.by_id("series-csv").click()
        self.assert_same_csv(self.wait_for_download("tarnwick-series-*.csv"), tool["csv"])
        self.by_id("series-json").click()
        self.assert_same_numbers(json.loads(self.wait_for_download("tarnwick-series-*.json")), json.loads(tool["json"]),
                                 "json")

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
        self.driver.find_element(By.CSS_SELECTOR, "#worksheet .method-link").click()
        self.wait_for(lambda d: self.visible("method"))
        self.assertEqual(violations(), [], "method")
        self.by_id("method-return").click()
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
