"""Case Series on the page in headless Chromium, beside the native tool.

1. A series of 40 cases (one covariate, calibrated prior) in the page with W
   workers and with `tarnwick-cli --cases ... --jobs W` on the same files, for
   W = 1 and W = all cores: the wall times and their ratio page/tool.
2. The page's memory for that series: the main thread's JavaScript heap
   before the upload and when the table is complete, and the resident memory
   of the page's renderer process (its main thread and its workers) and of
   all the browser's processes, before, at the end and at the peak.
3. A series of 1,000 cases at all cores: the longest task on the page's main
   thread and how many took over 100 ms, from the upload until the table is
   complete, and during the series' CSV and JSON downloads; as the page's
   own PerformanceObserver of long tasks reports them, and as a trace of the
   main thread shows them (with what each spent on style, layout and paint).

    /usr/bin/python3 bench/web_series_bench.py [--workers 1,2] [--runs N]
        [--thousand refused|all|none] [--cases N, 0 for none]

--thousand refused (the default) gives 980 of the 1,000 cases a missing
score, which the page's workers refuse at once, so that the table's 1,000
rows come quickly; --thousand all runs every case (about 1000 x 0.7 s / W).

TARNWICK_HTML names the page (default build-web/tarnwick.html), TARNWICK_CLI
the native tool (default build/src/cli/tarnwick-cli)."""

import argparse
import csv
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, str(ROOT / "tests" / "web"))
os.environ.setdefault("TARNWICK_HTML", str(ROOT / "build-web" / "tarnwick.html"))
os.environ.setdefault("TARNWICK_FIXTURES_DIR", str(ROOT / "tests" / "fixtures"))
import page_test  # noqa: E402  (the tests' browser set-up: no network, headless)
from main_thread_trace import trace_main_thread  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

PAGE = page_test.PAGE
CLI = pathlib.Path(os.environ.get("TARNWICK_CLI", ROOT / "build" / "src" / "cli" / "tarnwick-cli")).resolve()
CONTROLS = ROOT / "examples" / "controls.csv"
CASES_EXAMPLE = ROOT / "examples" / "cases.csv"
MiB = 1024 * 1024

# ---- the cases -------------------------------------------------------------------

def write_cases(path, count, refused_except_every=0):
    """`count` cases around examples/cases.csv's, each moved by fixed steps;
    with refused_except_every = k, all but every k-th case miss their recall."""
    with open(CASES_EXAMPLE, newline="") as f:
        bases = [(float(r["recall"]), float(r["naming"]), float(r["age"])) for r in csv.DictReader(f)]
    width = len(str(count))
    with open(path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["id", "recall", "naming", "age"])
        for k in range(count):
            recall, naming, age = bases[k % len(bases)]
            recall += (k % 5 - 2) * 0.5
            naming += (k % 7 - 3) * 0.25
            age += k % 3 - 1
            missing = refused_except_every and k % refused_except_every != 0
            out.writerow([f"case {k + 1:0{width}d}", "NA" if missing else f"{recall:g}", f"{naming:g}", f"{age:g}"])


# ---- the native tool ---------------------------------------------------------------

def tool_series(cases, workers, output):
    """The tool's wall time (s) and peak resident memory (MiB) for the series."""
    command = [str(CLI), "--controls", str(CONTROLS), "--y1", "recall", "--y2", "naming",
               "--covariate", "age", "--cases", str(cases), "--id", "id",
               "--jobs", str(workers), "--format", "csv", "--output", str(output)]
    start = time.perf_counter()
    process = subprocess.Popen(command, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{CLI.name} exited with {process.returncode}")
    return wall, usage.ru_maxrss / 1024


# ---- the browser's processes -------------------------------------------------------

def descendants(root):
    """The pids of all processes under `root` (chromedriver: the browser and
    every process it started)."""
    children = {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            with open(f"/proc/{entry.name}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry.name))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            found.append(child)
            todo.append(child)
    return found


def status_kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def pss_kib(pid):
    """Proportional set size: the process's resident memory with each shared
    page divided among the processes that share it, so that a sum over
    processes counts each page once."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def is_page_renderer(pid):
    """A renderer of a page, not of the browser's own interface."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read()
    except OSError:
        return False
    return b"--type=renderer" in command and b"--top-chrome-webui" not in command


def worker_threads(pid):
    count = 0
    try:
        for task in os.scandir(f"/proc/{pid}/task"):
            try:
                with open(f"{task.path}/comm") as f:
                    count += f.read().startswith("DedicatedWorker")
            except OSError:
                pass
    except OSError:
        pass
    return count


class Processes:
    """Samples the browser's processes every 50 ms: the resident memory (RSS)
    of the page's renderer (the renderer whose threads include the page's
    workers: the page's main thread and its workers live in it), the
    proportional set size summed over all the browser's processes, and the
    renderer's worker threads."""

    def __init__(self, driver_pid):
        self.root = driver_pid
        self.peak_renderer = self.peak_total = self.peak_workers = 0
        self.renderer = None
        self._stop = threading.Event()
        self._thread = None

    def sample(self):
        pids = descendants(self.root)
        threads = {pid: worker_threads(pid) for pid in pids if is_page_renderer(pid)}
        if self.renderer not in threads:
            with_workers = [pid for pid, count in threads.items() if count > 0]
            if len(with_workers) == 1:
                self.renderer = with_workers[0]
        renderer = status_kib(self.renderer, "VmRSS") if self.renderer else 0
        total = sum(pss_kib(pid) for pid in pids)
        workers = threads.get(self.renderer, 0)
        self.peak_renderer = max(self.peak_renderer, renderer)
        self.peak_total = max(self.peak_total, total)
        self.peak_workers = max(self.peak_workers, workers)
        return {"renderer": renderer / 1024, "total": total / 1024, "workers": workers,
                "renderer_hwm": status_kib(self.renderer, "VmHWM") / 1024 if self.renderer else 0}

    def start(self):
        def loop():
            while not self._stop.wait(0.05):
                self.sample()
        self._thread = threading.Thread(target=loop, daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.sample()


# ---- the page ----------------------------------------------------------------------

# Registered after the page has loaded and the controls are imported, before
# the upload: the long tasks, the upload's change event (on the window, in
# the capture phase: before the page's own listener), the moments the series'
# view shows and its table holds all its rows, the next frame after that, and
# the downloads' clicks; each moment also a performance mark, for the trace.
PROBES = """
const expected = arguments[0];
const bench = window.tarnwickBench = { longTasks: [] };
const mark = (name) => { bench[name] = performance.now(); performance.mark('tarnwick-bench-' + name); };
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) bench.longTasks.push({ start: e.startTime, duration: e.duration });
}).observe({ type: 'longtask' });
window.addEventListener('change', (event) => {
  if (event.target.id === 'case-series-file') mark('upload');
}, true);
window.addEventListener('click', (event) => {
  if (event.target.id === 'series-csv' || event.target.id === 'series-json') mark(event.target.id);
}, true);
const view = document.getElementById('series');
new MutationObserver((_, observer) => {
  if (view.hidden) return;
  mark('shown');
  observer.disconnect();
}).observe(view, { attributes: true, attributeFilter: ['hidden'] });
const body = document.getElementById('series-table').tBodies[0];
new MutationObserver((_, observer) => {
  if (body.rows.length !== expected || view.hidden) return;
  mark('complete');
  observer.disconnect();
  requestAnimationFrame(() => mark('painted'));
}).observe(body, { childList: true });
"""


TABLE_ROWS_SHOWN = 100


def until(condition, deadline, what, pause=0.05):
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            sys.exit(f"waited {deadline:.0f} s in vain for {what}")
        time.sleep(pause)


def open_page(driver, workers):
    driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": workers})
    driver.get(PAGE.as_uri())
    until(lambda: driver.execute_script("return document.body.dataset.ready === 'true'"), 30, "the page")
    reported = driver.execute_script("return navigator.hardwareConcurrency")
    if reported != workers:
        sys.exit(f"the page reports {reported} cores, not {workers}")


def import_controls(driver):
    """examples/controls.csv with recall and naming, age the one covariate."""
    driver.find_element(By.ID, "import-file").send_keys(str(CONTROLS))
    until(lambda: driver.execute_script("return document.getElementById('import-dialog').open"), 30,
          "the import dialog")
    driver.execute_script("const s = document.getElementById('import-choice-3');"
                          "s.value = ''; s.dispatchEvent(new Event('change'));")
    driver.find_element(By.ID, "import-ok").click()
    until(lambda: driver.execute_script("return document.getElementById('message-dialog').open"), 30,
          "the import's message")
    driver.find_element(By.ID, "message-ok").click()
    until(lambda: driver.execute_script("return !document.querySelector('dialog[open]')"), 30,
          "the dialogs to close")
    prior = driver.execute_script(
        "const c = document.querySelector('#prior-group input:checked'); return c && c.labels[0].textContent")
    names = driver.execute_script(
        "return [...document.querySelectorAll('#grid-body tr')].map((r) => r.querySelector('input').value)")
    return prior, names


def heap_mib(driver):
    """The main thread's JavaScript heap and Blink's heap of DOM objects, in use."""
    usage = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    return usage["usedSize"] / MiB, usage["embedderHeapUsedSize"] / MiB


def downloaded(directory, extension):
    found = [p for p in pathlib.Path(directory).glob(f"tarnwick-series-*.{extension}") if p.stat().st_size > 0]
    return found[0] if found else None


def page_series(cases, count, workers, deadline, downloads=False, trace=False):
    """One series in a fresh browser, and with `downloads` its CSV and JSON
    downloads after it; with `trace`, the main thread traced meanwhile."""
    with tempfile.TemporaryDirectory() as directory:
        driver = page_test.start_browser(directory)
        try:
            open_page(driver, workers)
            prior, names = import_controls(driver)
            # The table shows its first 100 rows; the others are a button away.
            driver.execute_script(PROBES, min(count, TABLE_ROWS_SHOWN))
            processes = Processes(driver.service.process.pid)
            before = processes.sample()
            heap_before = heap_mib(driver)
            result = {"prior": prior, "names": names, "before": before, "heap_before": heap_before}

            def series():
                processes.start()
                start = time.perf_counter()
                driver.find_element(By.ID, "case-series-file").send_keys(str(cases))
                until(lambda: driver.execute_script("return window.tarnwickBench.painted !== undefined"),
                      deadline, f"the table's {count} rows", pause=0.2)
                result["observed"] = time.perf_counter() - start
                result["end"] = processes.stop()
                result["heap_end"] = heap_mib(driver)
                if downloads:
                    for button, extension in (("series-csv", "csv"), ("series-json", "json")):
                        driver.find_element(By.ID, button).click()
                        found = until(lambda: downloaded(directory, extension), 60, f"the {extension} download")
                        result[extension + "_bytes"] = found.stat().st_size
                # Long tasks are reported after they end; the page is given a moment.
                driver.execute_async_script("setTimeout(arguments[0], 500)")

            if trace:
                _, tasks, marks = trace_main_thread(driver, series, "tarnwick-bench-")
                marks = {name[len("tarnwick-bench-"):]: at for name, at in marks.items()}
                result["traced"] = tasks_by_phase(tasks, marks, downloads)
            else:
                series()
            driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            result.update({
                "peak_renderer": processes.peak_renderer / 1024, "peak_total": processes.peak_total / 1024,
                "series_workers": processes.peak_workers - before["workers"],
                "heap_kept": heap_mib(driver),
                "refused": driver.execute_script(
                    "return document.querySelectorAll('#series-table tbody tr.refused').length"),
            })
            bench = driver.execute_script("return window.tarnwickBench")
            result["page"] = (bench["complete"] - bench["upload"]) / 1000
            result["frame"] = (bench["painted"] - bench["complete"]) / 1000
            result["rows"] = (bench["complete"] - bench["shown"]) / 1000
            result["phases"] = tasks_by_phase(bench["longTasks"], bench, downloads)
            return result
        finally:
            driver.quit()


def tasks_by_phase(tasks, moments, downloads):
    """The tasks that ran in each phase: the series (from the upload until
    the next frame after the table is complete), then each download (from
    its click until the next phase or the end). Each task's start is made
    relative to its phase's (in s)."""
    bounds = [("series", moments["upload"], moments["painted"] + 1)]
    if downloads:
        csv_click, json_click = moments["series-csv"], moments["series-json"]
        bounds += [("CSV download", csv_click, json_click), ("JSON download", json_click, float("inf"))]
    phases = {}
    for name, start, end in bounds:
        phases[name] = [{**t, "at": (t["start"] - start) / 1000}
                        for t in tasks if start <= t["start"] + t["duration"] and t["start"] < end]
    return phases


# ---- the report ----------------------------------------------------------------------

def print_memory(result, indent="        ", traced=False):
    before, end = result["before"], result["end"]
    heaps = " / ".join(f"{js:.1f} + {dom:.1f}" for js, dom in
                       (result["heap_before"], result["heap_end"], result["heap_kept"]))
    print(f"{indent}main thread's JS + DOM heaps in use (MiB), before the upload / with the table complete / "
          f"after a GC at the end: {heaps}")
    print(f"{indent}page's renderer RSS: {before['renderer']:.0f} MiB before, peak sampled "
          f"{result['peak_renderer']:.0f} (kernel's high-water mark {end['renderer_hwm']:.0f}), "
          f"{end['renderer']:.0f} at the end")
    # A trace's buffer is the browser process's: the sum over the processes
    # means nothing while the page is traced.
    if not traced:
        print(f"{indent}all the browser's processes (PSS): {before['total']:.0f} MiB before, peak sampled "
              f"{result['peak_total']:.0f}, {end['total']:.0f} at the end")


def describe_tasks(tasks):
    """The longest task, the counts, and the five longest with when they began
    (seconds after the phase began)."""
    if not tasks:
        return "no task over 50 ms"
    durations = [t["duration"] for t in tasks]
    longest = sorted(tasks, key=lambda t: t["duration"])[-5:]

    def one(t):
        text = f"{t['duration']:.0f} ms at {t['at']:+.2f} s"
        if t.get("style", 0) + t.get("layout", 0) + t.get("paint", 0) >= 1:
            text += f" (style {t['style']:.0f}, layout {t['layout']:.0f}, paint {t['paint']:.0f} ms)"
        return text
    return (f"longest {max(durations):.0f} ms; {len(durations)} over 50 ms, "
            f"{sum(d > 100 for d in durations)} over 100 ms; longest: " + ", ".join(one(t) for t in longest))


def main():
    cores = os.cpu_count() or 1
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--workers", default=",".join(str(w) for w in sorted({1, cores})),
                        help="comma-separated worker counts (default: 1 and all cores)")
    parser.add_argument("--cases", type=int, default=40,
                        help="cases in the timed series (default 40; 0 leaves it out)")
    parser.add_argument("--runs", type=int, default=1, help="runs of each timed series; medians are shown")
    parser.add_argument("--thousand", choices=("refused", "all", "none"), default="refused",
                        help="the 1,000-case series: 980 refused at once (default), all run, or none")
    args = parser.parse_args()
    workers = [int(w) for w in args.workers.split(",")]

    print(f"page: {PAGE} ({PAGE.stat().st_size / 1024:.0f} KiB); tool: {CLI}")
    print(f"{cores} cores; load average {os.getloadavg()[0]:.1f} at the start")
    with tempfile.TemporaryDirectory() as directory:
        directory = pathlib.Path(directory)
        cases = directory / "cases.csv"
        write_cases(cases, args.cases)
        if args.cases:
            print(f"\n1. A series of {args.cases} cases, one covariate (age), {args.runs} run(s) each, "
                  "median wall time")
        for w in workers if args.cases else []:
            tool, page, observed, tool_rss = [], [], [], []
            for _ in range(args.runs):
                wall, rss = tool_series(cases, w, directory / "tool.csv")
                tool.append(wall)
                tool_rss.append(rss)
                result = page_series(cases, args.cases, w, deadline=args.cases * 5 / w + 60)
                page.append(result["page"])
                observed.append(result["observed"])
            rows = sum(1 for _ in open(directory / "tool.csv")) - 1
            tool_time, page_time = statistics.median(tool), statistics.median(page)
            print(f"  W={w}: page {page_time:.2f} s (seen from the driver: {statistics.median(observed):.2f} s), "
                  f"tool {tool_time:.2f} s ({rows} rows), page/tool {page_time / tool_time:.2f}")
            if args.runs > 1:
                print(f"        runs: page {', '.join(f'{t:.2f}' for t in page)} s; "
                      f"tool {', '.join(f'{t:.2f}' for t in tool)} s")
            print(f"        prior {result['prior'].strip()!r}, worksheet {result['names']}; "
                  f"workers seen running the series: {result['series_workers']}; "
                  f"the next frame came {result['frame'] * 1000:.0f} ms after the table was complete")
            print(f"        main thread, the series (last run): {describe_tasks(result['phases']['series'])}")
            print_memory(result)
            print(f"        the tool's peak RSS: {max(tool_rss):.0f} MiB")

        if args.thousand != "none":
            every = 50 if args.thousand == "refused" else 0
            thousand = directory / "thousand.csv"
            write_cases(thousand, 1000, every)
            ran = 1000 // every if every else 1000
            w = cores
            print(f"\n3. A series of 1,000 cases with W={w}: {ran} run, {1000 - ran} refused for a missing score")
            result = page_series(thousand, 1000, w, deadline=ran * 5 / w + 120, downloads=True, trace=True)
            print(f"  upload to complete table: {result['page']:.1f} s (the table's rows: {result['rows']:.2f} s); "
                  f"rows refused {result['refused']}; "
                  f"CSV {result['csv_bytes'] / 1024:.0f} KiB, JSON {result['json_bytes'] / 1024:.0f} KiB")
            print("  the main thread's long tasks, as the page's PerformanceObserver saw them:")
            for name, tasks in result["phases"].items():
                print(f"    {name}: {describe_tasks(tasks)}")
            print("  and as the trace of the main thread saw them (each task over 50 ms):")
            for name, tasks in result["traced"].items():
                print(f"    {name}: {describe_tasks(tasks)}")
            print_memory(result, "  ", traced=True)


if __name__ == "__main__":
    main()
