"""Each tab's pattern on the screen, at once and moving where it should."""

import unittest

from gbtest import Session, ini

W, H = 512, 288


def select_tab(s, index, shows=None, name=None):
    """Clicks the first tab, then walks right with the arrow key. shows: a
    test of a screenshot that tells the page is on the screen; with it, the
    first screenshot that passes it (or the last one at the timeout) is
    returned."""
    px, py, _, _ = s.geometry(s.panel)
    s.move_mouse(px + 40, py + 66)
    s.xdo("click", "1")
    for _ in range(index):
        s.xdo("key", "Right")
    s.move_mouse(1500, 1100)  # pointer and tip away from the pattern
    return s.wait_shot(shows, name) if shows else None


def lit_offsets(f):
    """The left diagonals' offsets: (x + y) % 16 of every white pixel."""
    return {(x + y) % 16 for y in range(0, H, 7) for x in range(0, W, 5)
            if f.pixel(x, y) == (255, 255, 255)}


def only_black_and_white(f):
    return all(f.pixel(x, y) in ((0, 0, 0), (255, 255, 255))
               for y in range(0, H, 23) for x in range(0, W, 17))


class Pages(unittest.TestCase):
    def start(self, s):
        s.start()
        s.activate(s.panel)

    def test_gray_level_rises_by_itself_in_red_only(self):
        with Session(ini_text=ini(rect=(0, 0, W, H),
                                  Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 1,
                                        "Interval": 50, "Level": 10})) as s:
            self.start(s)
            first = select_tab(s, 1, lambda f: f.pixel(20, 20)[1:] == (0, 0), "gray_1").pixel(20, 20)
            self.assertEqual(first[1:], (0, 0))
            # It goes on rising in red only (how soon is the stepper's own
            # test, on its clock): wait for nine levels more.
            second = s.wait_shot(lambda f: (f.pixel(20, 20)[0] - first[0]) % 256 > 8
                                 or f.pixel(20, 20)[1:] != (0, 0), "gray_2").pixel(20, 20)
            self.assertEqual(second[1:], (0, 0))
            self.assertGreater((second[0] - first[0]) % 256, 8, (first, second))

    def test_lines_move_and_match_their_family(self):
        with Session(ini_text=ini(rect=(0, 0, W, H), Grid={"RollSpan": 100, "LineSpace": 16})) as s:
            self.start(s)
            frames = [select_tab(s, 2, only_black_and_white, "grid_1")]
            first = lit_offsets(frames[0])
            # The next picture with the lines elsewhere (or anything but a
            # single offset, which the checks below reject).
            frames.append(s.wait_shot(lambda f: lit_offsets(f) != first, "grid_2"))
            offsets = []
            for f in frames:
                # Left diagonals from (c, 0) to (0, c): white exactly where
                # (x + y) % 16 == step, but for each line's end point at x = 0.
                lit = lit_offsets(f)
                self.assertEqual(len(lit), 1, lit)
                for y in range(0, H, 11):
                    for x in range(0, W, 3):
                        want = (255, 255, 255) if (x + y) % 16 in lit and x > 0 else (0, 0, 0)
                        self.assertEqual(f.pixel(x, y), want, (x, y))
                offsets.append(lit.pop())
            self.assertNotEqual(offsets[0], offsets[1])

    def test_colour_ramps(self):
        with Session(ini_text=ini(rect=(0, 0, W, H), Color={"Width": 16, "IsHori": 1})) as s:
            self.start(s)
            f = select_tab(s, 3, lambda f: f.pixel(37, 3) == (37, 0, 0), "colour")
            for y in range(0, H, 5):
                for x in range(0, W, 7):
                    channel = (y % 48) // 16
                    want = [0, 0, 0]
                    want[channel] = x % 256
                    self.assertEqual(f.pixel(x, y), tuple(want), (x, y))


if __name__ == "__main__":
    unittest.main()


class LiveEdit(unittest.TestCase):
    def test_stepping_the_module_width_redraws_the_grid_at_once(self):
        with Session(ini_text=ini(rect=(0, 0, W, H))) as s:
            s.start()
            s.activate(s.panel)
            px, py, _, _ = s.geometry(s.panel)
            # The module width's edit: first field of the first tab; its
            # up-down answers the arrow keys.
            s.move_mouse(px + 120, py + 106)
            s.xdo("click", "1")
            s.xdo("key", "Up")
            s.move_mouse(1500, 1100)
            f = s.wait_shot(lambda f: f.column(32, 1, 9) == [(127, 127, 127)] * 8, "module_width_40")
            # Module columns now every 40 pixels: dotted at x = 40 and 80,
            # none at 32 any more; cabinet columns stay at 0 and 64.
            # (Dots: rows 0-2 on, 3-5 off; row 0 is a cabinet row.)
            dotted = [(0, 0, 0)] * 2 + [(127, 127, 127)] * 3 + [(0, 0, 0)] * 3
            for x in (40, 80, 120):
                self.assertEqual(f.column(x, 1, 9), dotted, x)
            self.assertEqual(f.column(32, 1, 9), [(127, 127, 127)] * 8)
            self.assertEqual(f.column(64, 1, 9), [(0, 0, 0)] * 8)
