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
    with Session(ini_text=ini(rect=(LEFT, TOP, RIGHT, BOTTOM)), env={**LOG_RULES, **env}) as s:
        s.start()
        s.move_mouse(1500, 1100)  # no tip over the pattern
        s.settle()
        shots["pattern"] = s.screenshot("present_" + tag + "_pattern")
        # Cover most of the test window with the panel, then uncover it: the
        # window repaints what was hidden from its back buffer.
        panel_x, panel_y, _, _ = s.geometry(s.panel)
        s.xdo("windowmove", "--sync", s.panel, str(LEFT + 20), str(TOP + 20))
        s.settle()
        s.xdo("windowmove", "--sync", s.panel, str(panel_x), str(panel_y))
        s.settle(0.4)
        shots["exposed"] = s.screenshot("present_" + tag + "_exposed")
        # The right button lights the module under the pointer.
        s.move_mouse(LEFT + 170, TOP + 120)
        s.settle(0.3)
        s.xdo("mousedown", "3")
        s.settle(0.4)
        shots["highlight"] = s.screenshot("present_" + tag + "_highlight")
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
