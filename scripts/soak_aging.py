#!/usr/bin/env python3
"""Aging soak: an aging run of a short sequence (solid red, the moving bar,
the walking pixel, the crosshatch and the gray wedges, 2 s each) over a
1920 x 1000 test window on a private Xvfb, for a number of minutes.
Reports the program's resident memory and the run's log beside the INI file,
and fails when

- resident memory after the first minute grows by 2 MB or more,
- a cycle of the log reports late ticks (a tick more than 100 ms after the
  one before it), or
- the log holds fewer cycles than the time allows (a cycle is 10 s).

    scripts/soak_aging.py [--minutes 10] [--out build/soak-aging] [--bin build/bin/glowbench]
"""

import argparse
import os
import re
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import gbtest  # noqa: E402

MAX_GROWTH_KB = 2048
CYCLE_S = 10
# Where the start button sits in the panel (its top-left corner at 0, 0),
# in pixels of the dialog font the program uses on this system.
AGING_BUTTON = (50, 198)
# The sequence: catalog index + 1 and seconds.
SEQUENCE = [("solid-red", 8), ("moving-bar", 24), ("walk-pixel", 22), ("crosshatch", 19),
            ("wedges", 20)]


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "build", "soak-aging"))
    parser.add_argument("--bin", default=os.environ.get(
        "GLOWBENCH_BIN", os.path.join(HERE, "..", "build", "bin", "glowbench")))
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    gbtest.BUILD_BIN = os.path.abspath(args.bin)
    gbtest.ARTIFACTS = out

    keys = {"Kind": 0, "SolidColor": 3, "WalkInterval": 20, "BarStep": 8}
    for i, (_, index) in enumerate(SEQUENCE, 1):
        keys["AgingPattern%d" % i] = index
        keys["AgingSeconds%d" % i] = 2
    for i in range(len(SEQUENCE) + 1, 9):
        keys["AgingPattern%d" % i] = 0
    session = gbtest.Session(screen="1920x1200x24",
                             ini_text=gbtest.ini(rect=(0, 0, 1920, 1000), Patterns=keys))
    failures = []
    with session as s:
        s.start()
        s.activate(s.panel)
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + 40, py + 66)
        s.xdo("click", "1")
        s.move_mouse(1900, 1190)
        cyan = (0, 255, 255)
        for _ in range(8):
            s.xdo("key", "Right")
            try:
                s.wait_for(lambda: s.screenshot().pixel(960, 500) == cyan, timeout=2,
                           what="the 更多图案 tab")
                break
            except AssertionError:
                continue
        else:
            failures.append("no tab shows the solid cyan")
        s.move_mouse(px + AGING_BUTTON[0], py + AGING_BUTTON[1])
        s.xdo("click", "1")
        s.move_mouse(1900, 1190)
        log = os.path.join(s.tmp, "glowbench-aging.log")
        s.wait_for(lambda: os.path.exists(log), what="the aging log")
        s.screenshot("soak_aging_start")

        samples = []
        started = time.monotonic()
        end = started + args.minutes * 60
        while time.monotonic() < end and s.proc.poll() is None:
            samples.append((time.monotonic() - started, rss_kb(s.proc.pid)))
            time.sleep(5)
        if s.proc.poll() is not None:
            failures.append("the program ended during the soak: %s" % s.proc.returncode)
        samples.append((time.monotonic() - started, rss_kb(s.proc.pid)))
        s.screenshot("soak_aging_end")
        code = s.close_with(["Escape"])
        if code != 0:
            failures.append("the program ended with %s" % code)
        shutil.copy(log, os.path.join(out, "aging.log"))

    with open(os.path.join(out, "aging.log")) as f:
        lines = f.read().splitlines()
    cycles = [l for l in lines if " cycle " in l]
    late = [int(re.search(r"late_ticks=(\d+)", l).group(1)) for l in cycles]
    late_cycles = sum(1 for a, b in zip([0] + late, late) if b > a)
    expected = int(args.minutes * 60 // CYCLE_S)
    after_minute = [kb for t, kb in samples if t >= 60] or [samples[-1][1]]
    base = after_minute[0]
    growth = max(max(after_minute), samples[-1][1]) - base
    report = [
        "soak-aging: %.1f minutes, %d cycles logged (%d expected), %d late ticks in all, "
        "%d cycles with late ticks" % (args.minutes, len(cycles), expected,
                                       late[-1] if late else 0, late_cycles),
        "soak-aging: " + (lines[-1] if lines else "no log"),
        "soak-aging: resident memory at start %d kB, after the first minute %d kB, at the end "
        "%d kB; largest growth after the first minute %d kB" % (
            samples[0][1], base, samples[-1][1], growth),
    ]
    if growth >= MAX_GROWTH_KB:
        failures.append("resident memory grew by %d kB" % growth)
    if late_cycles:
        failures.append("%d cycles with late ticks" % late_cycles)
    if len(cycles) < expected - 1:
        failures.append("only %d cycles of %d" % (len(cycles), expected))
    if not lines or " stop " not in lines[-1]:
        failures.append("the log does not end with the run's stop")
    with open(os.path.join(out, "memory.csv"), "w") as f:
        f.write("seconds,rss_kb\n")
        f.writelines("%.1f,%d\n" % sample for sample in samples)
    report += ["soak-aging: FAILED: " + x for x in failures] or ["soak-aging: passed"]
    with open(os.path.join(out, "report.txt"), "w") as f:
        f.write("\n".join(report) + "\n")
    print("\n".join(report))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
