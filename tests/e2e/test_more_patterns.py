"""The "更多图案" tab on the screen: every pattern equals, byte for byte, the
PNG that `glowbench --render` writes for the same settings and size; the
moving bar's counter advances with the ticks; an aging run shows its status
and leaves its log; the export command itself needs no display."""

import os
import re
import subprocess
import tempfile
import time
import unittest

import gbtest
from gbtest import Session, ini, parse_ppm
from test_pages import select_tab

W, H = 320, 200
MORE_TAB = 5  # 箱体模块 灰度测试 线条测试 色彩测试 接线检查 更多图案

# (name, Patterns keys): what the tab is set to show at the start.
CASES = [
    ("solid-red", {"Kind": 0, "SolidColor": 0}),
    ("solid-custom", {"Kind": 0, "SolidColor": 8, "SolidLevel": 200, "CustomR": 10,
                      "CustomG": 200, "CustomB": 90}),
    ("solid-yellow", {"Kind": 0, "SolidColor": 5, "SolidLevel": 191}),
    ("checker", {"Kind": 1, "CheckerCell": 0, "CheckerSize": 7}),
    ("checker", {"Kind": 1, "CheckerCell": 1}),
    ("bars", {"Kind": 2, "BarsPercent": 75}),
    ("bars", {"Kind": 2, "BarsPercent": 100}),
    ("crosshatch", {"Kind": 3, "HatchSpace": 24}),
    ("wedges", {"Kind": 4, "WedgeSteps": 8, "WedgeChannel": 2}),
    ("wedges", {"Kind": 4, "WedgeSteps": 256}),
    ("pixel-check", {"Kind": 5, "PixelMode": 0}),
    # The walking light at its first step (it steps once a minute here).
    ("walk-pixel", {"Kind": 5, "PixelMode": 1, "WalkInterval": 60000}),
    ("walk-module", {"Kind": 5, "PixelMode": 2, "WalkInterval": 60000}),
]


def render_png(name, ini_path, size=(W, H), step=None, env=None):
    """The export command's picture, as a Frame."""
    out = os.path.join(tempfile.mkdtemp(prefix="gb-render-"), name + ".png")
    args = [gbtest.BUILD_BIN, "--render", name, "--size", "%dx%d" % size, "--out", out,
            "--ini", ini_path]
    if step is not None:
        args += ["--step", str(step)]
    subprocess.run(args, check=True, env=env)
    ppm = subprocess.run(["convert", out, "-depth", "8", "ppm:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    return parse_ppm(ppm)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def window_bytes(frame, w=W, h=H):
    return b"".join(frame.data[(y * frame.width) * 3:(y * frame.width + w) * 3] for y in range(h))


def open_more_tab(s, matches):
    """Opens the more patterns tab (the first tab clicked, then Right to
    it); the first screenshot that shows what the tab must show, or the
    last one at the timeout."""
    return select_tab(s, MORE_TAB, matches)


class MorePatterns(unittest.TestCase):
    def test_each_pattern_on_screen_equals_its_png(self):
        for name, keys in CASES:
            with self.subTest(name=name, keys=keys), \
                    Session(ini_text=ini(rect=(0, 0, W, H), Patterns=keys)) as s:
                want = window_bytes(render_png(name, s.ini))
                s.start()
                s.activate(s.panel)
                frame = open_more_tab(s, lambda f: window_bytes(f) == want)
                self.assertEqual(window_bytes(frame), want)
                s.screenshot("more_" + name + "_" + "_".join("%s%s" % kv for kv in keys.items()))

    def test_moving_bar_counter_follows_the_ticks(self):
        bw, bh = 1000, 120
        with Session(ini_text=ini(rect=(0, 0, bw, bh),
                                  Patterns={"Kind": 6, "BarWidth": 120, "BarStep": 1})) as s:
            s.start()
            s.activate(s.panel)

            def frame_number(f):
                # One pixel a frame: the bar's left edge is the frame number
                # (for the first 20 s; the bar is cut at the right edge).
                lit = [x for x, px in enumerate(f.row(2, 0, bw)) if px == (255, 255, 255)]
                if lit and lit == list(range(lit[0], min(lit[0] + 120, bw))):
                    return lit[0]
                return None

            open_more_tab(s, lambda f: frame_number(f) is not None)
            # The clock starts before the screenshot that gives the first
            # frame number: the frame was on screen at some moment of it.
            t0 = time.monotonic()
            first = s.screenshot()
            n0 = frame_number(first)
            self.assertIsNotNone(n0, "the bar left the screen")
            # The screen equals the export of the same frame number, the
            # counter included.
            want = window_bytes(render_png("moving-bar", s.ini, (bw, bh), n0), bw, bh)
            self.assertEqual(window_bytes(first, bw, bh), want, n0)
            later = s.wait_for(lambda: (lambda f: f if (frame_number(f) or 0) >= n0 + 10 else None)(
                s.screenshot()), what="the bar to move")
            n1 = frame_number(later)
            elapsed_ms = (time.monotonic() - t0) * 1000
            want = window_bytes(render_png("moving-bar", s.ini, (bw, bh), n1), bw, bh)
            self.assertEqual(window_bytes(later, bw, bh), want, n1)
            # One frame per 20 ms tick: never ahead of the clock.
            self.assertLessEqual(n1 - n0, elapsed_ms / 20 + 2, (n0, n1, elapsed_ms))
            s.screenshot("more_moving_bar")

    def test_solid_buttons_and_aging_run(self):
        keys = {"Kind": 2, "AgingPattern1": 8, "AgingSeconds1": 1, "AgingPattern2": 14,
                "AgingSeconds2": 1, "AgingPattern3": 0, "AgingPattern4": 0}
        with Session(ini_text=ini(rect=(0, 0, W, H), Patterns=keys)) as s:
            bars = window_bytes(render_png("bars", s.ini))
            s.start()
            s.activate(s.panel)
            open_more_tab(s, lambda f: window_bytes(f) == bars)
            px, py, _, _ = s.geometry(s.panel)
            # The blue button (third of the row of colours).
            s.move_mouse(px + 120, py + 96)
            s.xdo("click", "1")
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: s.screenshot().pixel(W // 2, H // 2) == (0, 0, 255), what="blue")
            # Start aging: red one second, white one second, over and over.
            s.move_mouse(px + 50, py + 198)
            s.xdo("click", "1")
            s.move_mouse(1500, 1100)
            # (Each lasts a second: sampled from the test window alone, a
            # small grab, not from the whole screen.)
            s.wait_for(lambda: s.window_shot(s.led).pixel(W // 2, H // 2) == (255, 0, 0), what="red")
            s.wait_for(lambda: s.window_shot(s.led).pixel(W // 2, H // 2) == (255, 255, 255),
                       what="white")
            s.screenshot("more_aging")
            log = os.path.join(s.tmp, "glowbench-aging.log")
            s.wait_for(lambda: " cycle " in read_text(log),
                       timeout=10, what="a cycle in the log")
            s.close_with()
            text = read_text(log)
            lines = text.splitlines()
            self.assertRegex(lines[0], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d start start=")
            self.assertIn(" cycle ", text)
            self.assertRegex(lines[-1], r" stop start=.* cycles=\d+ elapsed=\d\d:\d\d:\d\d "
                                        r"late_ticks=\d+ longest_gap_ms=\d+$")
            # The solid chosen by its button is saved.
            values = s.ini_values()
            self.assertEqual(values[("patterns", "kind")], "0")
            self.assertEqual(values[("patterns", "solidcolor")], "2")


class Export(unittest.TestCase):
    def run_export(self, *args):
        env = dict(os.environ)
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
            env.pop(key, None)
        env["QT_QPA_PLATFORM"] = "xcb"  # would fail at once if Qt were started
        return subprocess.run([gbtest.BUILD_BIN, *args], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)

    def test_writes_pngs_with_no_display(self):
        tmp = tempfile.mkdtemp(prefix="gb-export-")
        listed = self.run_export("--list")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        names = [line.split("\t")[0] for line in listed.stdout.splitlines()]
        self.assertIn("crosshatch", names)
        self.assertIn("module", names)
        for name in names:
            out = os.path.join(tmp, name + ".png")
            r = self.run_export("--render", name, "--size", "64x48", "--out", out, "--step", "3")
            self.assertEqual(r.returncode, 0, (name, r.stderr))
            ident = subprocess.run(["identify", "-format", "%w %h %m", out], check=True,
                                   stdout=subprocess.PIPE, text=True).stdout
            self.assertEqual(ident, "64 48 PNG", name)
        self.assertEqual(sorted(os.listdir(tmp)), sorted(n + ".png" for n in names))

    def test_bad_arguments_and_unwritable_paths_fail_cleanly(self):
        tmp = tempfile.mkdtemp(prefix="gb-export-")
        locked = os.path.join(tmp, "locked")
        os.mkdir(locked)
        os.chmod(locked, 0o500)
        existing = os.path.join(tmp, "kept.png")
        with open(existing, "wb") as f:
            f.write(b"old")
        cases = [
            (["--render", "nope", "--size", "8x8", "--out", existing], 2, "unknown pattern: nope"),
            (["--render", "bars", "--size", "8", "--out", existing], 2, "bad size: 8"),
            (["--render", "bars", "--out", existing], 2, "--size WIDTHxHEIGHT is missing"),
            (["--render", "bars", "--size", "8x8", "--out", existing, "--step", "x"], 2,
             "bad step: x"),
            (["--render", "bars", "--size", "8x8", "--out", existing, "--ini",
              os.path.join(tmp, "none.ini")], 1, "cannot read settings file"),
            (["--render", "bars", "--size", "8x8", "--out", os.path.join(tmp, "no", "a.png")], 1,
             "cannot write"),
            (["--render", "bars", "--size", "8x8", "--out", tmp], 1, "cannot write"),
        ]
        if os.geteuid() != 0:  # root writes into a read-only folder all the same
            cases.append((["--render", "bars", "--size", "8x8", "--out",
                           os.path.join(locked, "a.png")], 1, "cannot write"))
        for args, code, message in cases:
            with self.subTest(args=args):
                r = self.run_export(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertTrue(r.stderr.startswith("glowbench: "), r.stderr)
        os.chmod(locked, 0o700)
        # Nothing half written anywhere, and the old file untouched.
        self.assertEqual(sorted(os.listdir(tmp)), ["kept.png", "locked"])
        self.assertEqual(os.listdir(locked), [])
        with open(existing, "rb") as f:
            self.assertEqual(f.read(), b"old")


if __name__ == "__main__":
    unittest.main()
