"""Presenting through shared memory and through Qt gives the same screen:
the pattern, the highlight and a repaint after the window was covered."""

import unittest

from gbtest import Session, ini
from test_spine import WHITE, grid_mismatches

# The test window's rectangle: away from the screen's corner, so that a
# stray offset of either path would show.
LEFT, TOP, RIGHT, BOTTOM = 40, 30, 680, 510
WIDTH, HEIGHT = RIGHT - LEFT, BOTTOM - TOP
LOG_RULES = {"QT_LOGGING_RULES": "glowbench.shm.info=true"}


def window_pixels(frame):
    """The test window's part of a screenshot, as bytes."""
    rows = []
    for y in range(TOP, BOTTOM):
        i = (y * frame.width + LEFT) * 3
        rows.append(frame.data[i:i + WIDTH * 3])
    return b"".join(rows)


def first_difference(a, b):
    for i, (pa, pb) in enumerate(zip(a, b)):
        if pa != pb:
            px = i // 3
            return (px % WIDTH, px // WIDTH)
    return None


def capture(tag, env):
    """Screenshots of the pattern, of the highlight and after an expose,
    and the program's log."""
    shots = {}
    def grid_shown(f):
        return not grid_mismatches(f, LEFT, TOP, WIDTH, HEIGHT)

    with Session(ini_text=ini(rect=(LEFT, TOP, RIGHT, BOTTOM)), env={**LOG_RULES, **env}) as s:
        s.start()
        s.move_mouse(1500, 1100)  # no tip over the pattern
        shots["pattern"] = s.wait_shot(grid_shown, "present_" + tag + "_pattern")
        # Cover most of the test window with the panel, then uncover it: the
        # window repaints what was hidden from its back buffer.
        panel_x, panel_y, pw, ph = s.geometry(s.panel)
        s.xdo("windowmove", "--sync", s.panel, str(LEFT + 20), str(TOP + 20))
        s.wait_for(lambda: s.geometry(s.panel)[:2] == (LEFT + 20, TOP + 20), what="the panel over the window")
        # The panel's picture at its new place: the test window is covered.
        s.wait_shot(lambda f: f.row(TOP + 20 + ph // 2, LEFT + 20, LEFT + 20 + pw)
                    == s.window_shot(s.panel).row(ph // 2, 0, pw))
        s.xdo("windowmove", "--sync", s.panel, str(panel_x), str(panel_y))
        s.wait_for(lambda: s.geometry(s.panel)[:2] == (panel_x, panel_y), what="the panel back")
        shots["exposed"] = s.wait_shot(grid_shown, "present_" + tag + "_exposed")
        # The right button lights the module under the pointer; the tip
        # shows beside the pointer in both runs.
        s.move_mouse(LEFT + 170, TOP + 120)
        s.xdo("mousedown", "3")
        tip_place = (LEFT + 170 + 16, TOP + 120 + 16)

        def tip():
            for wid in s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split():
                if wid not in (s.led, s.panel):
                    g = s.geometry(wid)
                    if g[:2] == tip_place:
                        return g
            return None

        def highlight_and_tip(f):
            g = tip()
            if f.pixel(LEFT + 170, TOP + 120) != WHITE or not g:
                return False
            x, y, w, h = g
            return len({f.pixel(x + i, y + j) for j in range(h) for i in range(0, w, 2)}) > 2

        shots["highlight"] = s.wait_shot(highlight_and_tip, "present_" + tag + "_highlight")
        s.xdo("mouseup", "3")
        log = s.program_log()
    return shots, log


class SharedMemoryPresent(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shared, cls.shared_log = capture("shared", {})
        cls.qt, cls.qt_log = capture("qt", {"GLOWBENCH_NO_SHM": "1"})

    def test_each_run_took_the_path_it_was_given(self):
        self.assertIn("present: shared memory", self.shared_log)
        self.assertIn("present: through Qt (GLOWBENCH_NO_SHM is set)", self.qt_log)

    def test_both_paths_show_the_module_grid(self):
        for name, shots in (("shared", self.shared), ("qt", self.qt)):
            for shot in ("pattern", "exposed"):
                with self.subTest(path=name, shot=shot):
                    self.assertEqual(
                        grid_mismatches(shots[shot], LEFT, TOP, WIDTH, HEIGHT), [])

    def test_the_highlight_is_on_the_screen(self):
        for name, shots in (("shared", self.shared), ("qt", self.qt)):
            with self.subTest(path=name):
                self.assertEqual(shots["highlight"].pixel(LEFT + 170, TOP + 120), WHITE)

    def test_screens_are_identical_pixel_for_pixel(self):
        for shot in ("pattern", "exposed", "highlight"):
            with self.subTest(shot=shot):
                a = window_pixels(self.shared[shot])
                b = window_pixels(self.qt[shot])
                self.assertEqual(len(a), WIDTH * HEIGHT * 3)
                self.assertIsNone(first_difference(a, b))


if __name__ == "__main__":
    unittest.main()
