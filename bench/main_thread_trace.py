"""A page's main thread in Chromium, traced through the DevTools protocol
while an action runs: its tasks over 50 ms, each with the time it spent on
style, layout and paint, and the page's performance marks, all on the
trace's clock.

The trace is read over the page's own DevTools socket (chromedriver keeps
the events of a trace it did not start to itself), with python3-selenium's
own dependencies, trio and trio-websocket."""

import json
import urllib.request

import trio
import trio_websocket

CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "blink.user_timing"]
# A series of 1,000 cases run in full takes minutes; the trace keeps all of it
# while it fits in this buffer (the browser's, not the page's memory).
BUFFER_KIB = 1024 * 1024
LONG_TASK_US = 50_000
# The events kept besides the tasks: the rendering steps a long task is made of.
RENDERING = {"UpdateLayoutTree": "style", "Layout": "layout", "PrePaint": "paint", "Paint": "paint"}


def trace_main_thread(driver, action, mark_prefix):
    """Runs action() (in another thread) while the page is traced. Returns
    action's result, the main thread's long tasks [{start (ms), duration,
    style, layout, paint (ms)}] and the marks {name: ms} whose names begin
    with mark_prefix. Raises RuntimeError when the trace lost events."""
    address = driver.capabilities["goog:chromeOptions"]["debuggerAddress"]
    with urllib.request.urlopen(f"http://{address}/json") as answer:
        targets = json.load(answer)
    url = next(t["webSocketDebuggerUrl"] for t in targets
               if t["type"] == "page" and t["url"] == driver.current_url)
    kept = []
    outcome = {}

    def keep(event):
        name = event.get("name", "")
        if event.get("ph") == "M" and name == "thread_name":
            kept.append(event)
        elif name.startswith(mark_prefix):
            kept.append(event)
        elif event.get("ph") == "X" and (name == "RunTask" and event.get("dur", 0) >= LONG_TASK_US
                                         or name in RENDERING):
            kept.append(event)

    async def traced():
        async with trio_websocket.open_websocket_url(url, max_message_size=1 << 30) as socket:
            await socket.send_message(json.dumps({"id": 1, "method": "Tracing.start", "params": {
                "traceConfig": {"recordMode": "recordUntilFull", "traceBufferSizeInKb": BUFFER_KIB,
                                "includedCategories": CATEGORIES},
                "transferMode": "ReportEvents"}}))
            outcome["result"] = await trio.to_thread.run_sync(action)
            await socket.send_message(json.dumps({"id": 2, "method": "Tracing.end"}))
            while True:
                message = json.loads(await socket.get_message())
                if message.get("method") == "Tracing.dataCollected":
                    for event in message["params"]["value"]:
                        keep(event)
                elif message.get("method") == "Tracing.tracingComplete":
                    outcome["lost"] = message["params"].get("dataLossOccurred", False)
                    return

    trio.run(traced)
    marks = [e for e in kept if e["name"].startswith(mark_prefix)]
    if outcome["lost"] or not marks:
        raise RuntimeError("the trace lost events: its buffer filled")
    thread = (marks[0]["pid"], marks[0]["tid"])
    on_main = [e for e in kept if (e["pid"], e["tid"]) == thread and e.get("ph") == "X"]
    # A step nested in another of its kind (Paint within Paint) is counted once.
    steps, reached = [], {}
    for e in sorted((e for e in on_main if e["name"] in RENDERING), key=lambda e: (e["ts"], -e["dur"])):
        kind = RENDERING[e["name"]]
        if e["ts"] >= reached.get(kind, 0):
            steps.append((e["ts"], kind, e["dur"] / 1000))
            reached[kind] = e["ts"] + e["dur"]
    tasks = []
    for task in (e for e in on_main if e["name"] == "RunTask"):
        spent = {"style": 0.0, "layout": 0.0, "paint": 0.0}
        for start, kind, duration in steps:
            if task["ts"] <= start < task["ts"] + task["dur"]:
                spent[kind] += duration
        tasks.append({"start": task["ts"] / 1000, "duration": task["dur"] / 1000, **spent})
    return outcome["result"], sorted(tasks, key=lambda t: t["start"]), {e["name"]: e["ts"] / 1000 for e in marks}
