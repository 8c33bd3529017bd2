"""A saved rectangle that is empty or inverted (right not beyond left, or
bottom not below top) opens the test window at its saved left and top
with the minimum size, 48 x 32, in the affected direction; the panel goes
below that window and the size actually shown is what is saved."""

import unittest

from gbtest import Session, ini
from test_spine import grid_mismatches

# Saved (left, top, right, bottom) -> window (x, y, width, height).
CASES = [
    ("inverted width", (500, 100, 100, 400), (500, 100, 48, 300)),
    ("empty", (300, 200, 300, 200), (300, 200, 48, 32)),
    ("inverted height", (100, 600, 400, 300), (100, 600, 300, 32)),
    ("both inverted", (1000, 900, 200, 100), (1000, 900, 48, 32)),
]


class EmptyOrInvertedRectangle(unittest.TestCase):
    def test_window_takes_the_minimum_size_at_its_saved_corner(self):
        for name, saved, want in CASES:
            with self.subTest(name), Session(ini_text=ini(rect=saved)) as s:
                s.start()
                self.assertEqual(s.geometry(s.led), want)
                x, y, w, h = want
                self.assertEqual(s.geometry(s.panel)[:2], (0, y + h))
                s.move_mouse(1590, 1190)
                frame = s.wait_shot(lambda f: not grid_mismatches(f, x, y, w, h),
                                    "rect_" + name.replace(" ", "_"))
                self.assertEqual(grid_mismatches(frame, x, y, w, h), [])
                self.assertEqual(s.close_with(["Escape"]), 0)
                values = s.ini_values()
                self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                                 [str(v) for v in (x, y, x + w, y + h)])


if __name__ == "__main__":
    unittest.main()
