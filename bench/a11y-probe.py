#!/usr/bin/env python3
"""Times what a screen reader waits for while the window runs a job.

Started by a11y-during-job.sh inside its own D-Bus session, accessibility bus and
X server: launches brindle with the given files, asks the window over AT-SPI
(its children, the Stop button's name and state) in a loop while idle, starts
the job through the toolbar button, and goes on asking until Stop is disabled
again; then a second job, which first sets every mark back to ready. Prints
the medians, the 95th percentile and the longest wait. With --listener,
another process listens to every object, focus and window event meanwhile, as
a screen reader does.
"""
import argparse
import statistics
import subprocess
import sys
import time

import pyatspi

LISTENER = """
import pyatspi
pyatspi.Registry.registerEventListener(lambda event: None, "object:", "focus:", "window:")
pyatspi.Registry.start()
"""

SKIPPED_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
                 pyatspi.ROLE_LIST_BOX}


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit(f"no application {name!r} on the accessibility bus")


def buttons(node, found):
    """The push buttons under node, not looking into tables and lists: a list
    of 10,000 files has 20,000 cells."""
    for child in node:
        if child is None:
            continue
        role = child.getRole()
        if role == pyatspi.ROLE_PUSH_BUTTON:
            found[child.name] = child
        elif role not in SKIPPED_ROLES:
            buttons(child, found)
    return found


def query(frame, stop):
    """One round a screen reader makes: the window's children, the button's
    name and whether it can be pressed. Answers the seconds it took."""
    started = time.perf_counter()
    _ = frame.childCount
    _ = stop.name
    enabled = stop.getState().contains(pyatspi.STATE_ENABLED)
    return time.perf_counter() - started, enabled


def summary(label, waits):
    waits = sorted(waits)
    p95 = waits[min(len(waits) - 1, int(len(waits) * 0.95))]
    print(f"{label}: {len(waits)} queries, median {statistics.median(waits) * 1000:.1f} ms, "
          f"95th percentile {p95 * 1000:.1f} ms, longest {waits[-1] * 1000:.1f} ms")


def run_job(frame, stop, process, arguments):
    """Starts a job through the button and asks until it has ended: the
    waits while it ran and how long it took."""
    process.queryAction().doAction(0)
    started = time.monotonic()
    waits = []
    seen_enabled = False
    while time.monotonic() - started < arguments.timeout:
        wait, enabled = query(frame, stop)
        if enabled:
            seen_enabled = True
            waits.append(wait)
        elif seen_enabled:
            return waits, time.monotonic() - started
        time.sleep(arguments.pause)
    sys.exit("the job did not end in time")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brindle", required=True)
    parser.add_argument("--files", required=True, help="a file listing the PDF files, one a line")
    parser.add_argument("--process-names", default="Processing,Stamp",
                        help="the names the toolbar button that starts the job may have")
    parser.add_argument("--pause", type=float, default=0.02, help="seconds between two queries")
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--jobs", type=int, default=2,
                        help="jobs one after the other; a later one first clears the marks of the one before")
    parser.add_argument("--listener", action="store_true",
                        help="have another process listen to the window's events, as a screen reader does")
    arguments = parser.parse_args()

    with open(arguments.files, encoding="utf-8") as listing:
        files = [line.rstrip("\n") for line in listing if line.strip()]
    # A stand-in for a screen reader: the window sends its events only to
    # whoever listens.
    listener = subprocess.Popen([sys.executable, "-c", LISTENER]) if arguments.listener else None
    if listener:
        time.sleep(1)
    window = subprocess.Popen([arguments.brindle, *files])
    try:
        app = find_application("Brindle", 60)
        frame = app[0]
        # Listed files show up as the window reads its arguments: wait for a quiet window.
        time.sleep(2)
        found = buttons(frame, {})
        stop = found.get("Stop")
        process = next((found[name] for name in arguments.process_names.split(",") if name in found), None)
        if stop is None or process is None:
            sys.exit(f"Stop or the start button not found among {sorted(found)}")

        idle = [query(frame, stop)[0] for _ in range(50)]
        summary("idle", idle)

        for job in range(1, arguments.jobs + 1):
            waits, took = run_job(frame, stop, process, arguments)
            print(f"job {job}: {len(files)} files in {took:.1f} s")
            summary(f"during job {job}", waits)
    finally:
        if listener:
            listener.terminate()
        window.terminate()
        try:
            window.wait(30)
        except subprocess.TimeoutExpired:
            window.kill()


if __name__ == "__main__":
    main()
