"""The page in headless Chromium: how long build-web/tarnwick.html takes to
load from file:// (until the worksheet takes input) and to run one analysis
(from the matrix dialog's Continue until the report shows), the median of a
few runs, beside the file's size.

    /usr/bin/python3 bench/web_page_bench.py [INPUTS] [RUNS]

TARNWICK_HTML names the page (default build-web/tarnwick.html)."""

import os
import pathlib
import statistics
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "web"))
os.environ.setdefault("TARNWICK_HTML", str(ROOT / "build-web" / "tarnwick.html"))
os.environ.setdefault("TARNWICK_FIXTURES_DIR", str(ROOT / "tests" / "fixtures"))
import page_test  # noqa: E402  (the tests' browser set-up: no network, headless)
from selenium.webdriver.common.by import By  # noqa: E402

inputs = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "examples" / "one_covariate.txt").resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
page = page_test.PAGE


def until(driver, condition):
    while not condition(driver):
        time.sleep(0.005)


with tempfile.TemporaryDirectory() as downloads:
    driver = page_test.start_browser(downloads)
    try:
        loads, analyses = [], []
        for _ in range(runs):
            start = time.perf_counter()
            driver.get(page.as_uri())
            until(driver, lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            loads.append(time.perf_counter() - start)
            driver.find_element(By.ID, "open-inputs").send_keys(str(inputs))
            expected = inputs.read_text().splitlines()[1]
            until(driver, lambda d: d.find_element(By.ID, "field2").get_attribute("value") == expected)
            driver.find_element(By.ID, "continue").click()
            until(driver, lambda d: d.find_element(By.ID, "matrix").is_displayed())
            start = time.perf_counter()
            driver.find_element(By.ID, "matrix-continue").click()
            until(driver, lambda d: d.find_element(By.ID, "results").is_displayed())
            analyses.append(time.perf_counter() - start)
            driver.execute_script("localStorage.clear()")
        print(f"page: {page.stat().st_size / 1024:.0f} KiB; inputs: {inputs.name}; {runs} runs; median wall time")
        print(f"load (file://, until the worksheet takes input): {statistics.median(loads):.3f} s")
        print(f"one analysis in the page's worker (calibrated prior): {statistics.median(analyses):.3f} s")
    finally:
        driver.quit()
