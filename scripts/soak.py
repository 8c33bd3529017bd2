#!/usr/bin/env python3
"""Soak: the grid page stepping on every tick over a 1920 x 1080 test window
on a private Xvfb, with the pointer wandering over the window (the tip
follows it) and the right button pressed now and then (the highlight), for
a number of minutes. Reports the program's resident memory and its late
ticks, and fails when

- resident memory after the first minute grows by 2 MB or more, or
- more than 1 tick in 1000 comes later than one period after it was due
  (an interval between two ticks above two periods, 40 ms).

    scripts/soak.py [--minutes 10] [--out build/soak] [--bin build/bin/glowbench]

The program reports its tick times through GLOWBENCH_TICK_LOG (the first
field of each line).
"""

import argparse
import os
import random
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import gbtest  # noqa: E402

PERIOD_US = 20000
MAX_GROWTH_KB = 2048
MAX_LATE_RATIO = 1.0 / 1000

# Where the controls sit in the panel (its top-left corner at 0, 0), in
# pixels of the dialog font the program uses on this system.
GRID_TAB = (190, 67)
STEP_INTERVAL_EDIT = (140, 163)


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "build", "soak"))
    parser.add_argument("--bin", default=os.environ.get(
        "GLOWBENCH_BIN", os.path.join(HERE, "..", "build", "bin", "glowbench")))
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    gbtest.BUILD_BIN = os.path.abspath(args.bin)
    gbtest.ARTIFACTS = out
    tick_log = os.path.join(out, "ticks.log")
    if os.path.exists(tick_log):
        os.remove(tick_log)

    # The INI holds the full-screen rectangle; the panel is placed up to stay
    # on the screen and stays above the test window where the two overlap.
    session = gbtest.Session(screen="1920x1080x24", ini_text=gbtest.ini(rect=(0, 0, 1920, 1080)),
                             env={"GLOWBENCH_TICK_LOG": tick_log})
    failures = []
    with session as s:
        s.start()
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + GRID_TAB[0], py + GRID_TAB[1])
        s.xdo("click", "1")
        time.sleep(0.3)  # a pause between a user's steps
        s.move_mouse(px + STEP_INTERVAL_EDIT[0], py + STEP_INTERVAL_EDIT[1])
        s.xdo("click", "1")
        s.xdo("key", "ctrl+a")
        s.xdo("type", "0")  # the field steps on every tick
        time.sleep(0.2)  # a pause between a user's steps
        geometry = s.geometry(s.led)
        if geometry != (0, 0, 1920, 1080):
            failures.append("test window is %s, not 1920 x 1080" % (geometry,))
        s.move_mouse(300, 200)
        time.sleep(0.5)  # a pause between a user's steps
        s.screenshot("soak_start")
        # The highlight, photographed before the measured part: a screenshot
        # of the whole screen keeps the X server busy for a while.
        s.xdo("mousedown", "3")
        time.sleep(0.3)  # a pause between a user's steps
        s.screenshot("soak_highlight")
        s.xdo("mouseup", "3")
        time.sleep(0.3)  # a pause between a user's steps

        rng = random.Random(1080)
        samples = []
        started = time.monotonic()
        end = started + args.minutes * 60
        next_sample = started
        next_button = started + 2
        button_down = False
        while time.monotonic() < end:
            now = time.monotonic()
            if now >= next_sample:
                samples.append((now - started, rss_kb(s.proc.pid)))
                next_sample += 5
            if now >= next_button:
                button_down = not button_down
                s.xdo("mousedown" if button_down else "mouseup", "3")
                next_button += 1.5 if button_down else 2.5
            s.xdo("mousemove", str(rng.randrange(0, 1900)), str(rng.randrange(0, 1060)))
            time.sleep(0.05)
            if s.proc.poll() is not None:
                failures.append("the program ended during the soak: %s" % s.proc.returncode)
                break
        if button_down:
            s.xdo("mouseup", "3")
        samples.append((time.monotonic() - started, rss_kb(s.proc.pid)))
        finished = time.monotonic()
        s.screenshot("soak_end")
        code = s.close_with(["Escape"])
        if code != 0:
            failures.append("the program ended with %s" % code)
        values = s.ini_values()
        saved = [values.get(("app", k)) for k in ("left", "top", "right", "bottom")]
        if values.get(("grid", "rollspan")) != "0" or saved != ["0", "0", "1920", "1080"]:
            failures.append("saved RollSpan %s and rectangle %s" % (values.get(("grid", "rollspan")), saved))
        shutil.copy(os.path.join(s.tmp, "program.log"), os.path.join(out, "program.log"))

    # Both clocks are the system's monotonic clock: only the ticks of the
    # soak itself count, not those of the set-up before it or of the last
    # screenshot and the closing after it.
    with open(tick_log) as f:
        # "<us> <n>" a line: the tick's time, then the remote requests it ran.
        ticks = [int(line.split()[0]) for line in f if line.strip()]
    ticks = [t for t in ticks if started * 1e6 <= t <= finished * 1e6]
    intervals = [b - a for a, b in zip(ticks, ticks[1:])]
    late = [d for d in intervals if d > 2 * PERIOD_US]
    after_minute = [kb for t, kb in samples if t >= 60] or [samples[-1][1]]
    base = after_minute[0]
    growth_end = samples[-1][1] - base
    growth_max = max(after_minute) - base
    ratio = len(late) / max(1, len(intervals))
    intervals.sort()
    report = [
        "soak: %.1f minutes, %d ticks (%.1f per second)" % (
            args.minutes, len(ticks), len(ticks) / max(1e-9, (ticks[-1] - ticks[0]) / 1e6) if len(ticks) > 1 else 0),
        "soak: tick interval median %.1f ms, 99.9th percentile %.1f ms, longest %.1f ms" % (
            intervals[len(intervals) // 2] / 1000, intervals[int(len(intervals) * 0.999)] / 1000,
            intervals[-1] / 1000) if intervals else "soak: no tick intervals",
        "soak: late by more than one period: %d of %d (1 in %s)" % (
            len(late), len(intervals), ("%.0f" % (1 / ratio)) if late else "none"),
        "soak: resident memory at start %d kB, after the first minute %d kB, at the end %d kB; "
        "growth after the first minute %d kB (largest %d kB)" % (
            samples[0][1], base, samples[-1][1], growth_end, growth_max),
    ]
    if max(growth_end, growth_max) >= MAX_GROWTH_KB:
        failures.append("resident memory grew by %d kB" % max(growth_end, growth_max))
    if ratio > MAX_LATE_RATIO:
        failures.append("%d late ticks of %d" % (len(late), len(intervals)))
    with open(os.path.join(out, "memory.csv"), "w") as f:
        f.write("seconds,rss_kb\n")
        f.writelines("%.1f,%d\n" % sample for sample in samples)
    report += ["soak: FAILED: " + x for x in failures] or ["soak: passed"]
    with open(os.path.join(out, "report.txt"), "w") as f:
        f.write("\n".join(report) + "\n")
    print("\n".join(report))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
