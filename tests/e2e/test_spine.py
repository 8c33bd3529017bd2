"""The program as a technician meets it: test window, panel, drag, tip,
highlight, closing and the INI file."""

import unittest

from gbtest import Session, ini

GRAY = (127, 127, 127)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def module_grid_pixel(x, y, mw=32, mh=16, bw=64, bh=32, bg=GRAY, line=BLACK):
    """The module grid: dotted module lines (3 on, 3 off from each line's
    start, gaps in the background), solid cabinet lines drawn over them;
    columns are drawn after rows."""
    if x % bw == 0 or y % bh == 0:
        return line
    if x % mw == 0:
        return line if y % 6 < 3 else bg
    if y % mh == 0:
        return line if x % 6 < 3 else bg
    return bg


def grid_mismatches(frame, left, top, width, height, **kw):
    bad = []
    for y in range(height):
        for x in range(width):
            want = module_grid_pixel(x, y, **kw)
            got = frame.pixel(left + x, top + y)
            if got != want:
                bad.append(((x, y), got, want))
                if len(bad) > 5:
                    return bad
    return bad


class FirstRun(unittest.TestCase):
    def test_defaults_window_panel_grid_and_saved_file(self):
        with Session() as s:
            s.start()
            self.assertEqual(s.geometry(s.led), (0, 0, 480, 320))
            px, py, _, _ = s.geometry(s.panel)
            self.assertEqual((px, py), (0, 320))
            state = s.out(["xprop", "-id", s.led, "_NET_WM_STATE"])
            self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
            self.assertIn("_NET_WM_STATE_SKIP_PAGER", state)
            s.move_mouse(1500, 1100)  # keep the tip away from the pattern
            frame = s.wait_shot(lambda f: not grid_mismatches(f, 0, 0, 480, 320), "first_run")
            self.assertEqual(grid_mismatches(frame, 0, 0, 480, 320), [])
            self.assertEqual(s.close_with(["Escape"]), 0)
            values = s.ini_values()
            original = ("module", "grid", "color", "gray", "app")
            self.assertEqual(len([k for k in values if k[0] in original]), 30)
            self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", "480", "320"])
            self.assertEqual(values[("module", "modulewidth")], "32")


class SavedRectangle(unittest.TestCase):
    def test_window_and_panel_follow_the_saved_rectangle(self):
        with Session(ini_text=ini(rect=(100, 50, 900, 650))) as s:
            s.start()
            self.assertEqual(s.geometry(s.led), (100, 50, 800, 600))
            self.assertEqual(s.geometry(s.panel)[:2], (0, 650))
            s.move_mouse(1500, 1100)
            frame = s.wait_shot(lambda f: not grid_mismatches(f, 100, 50, 800, 600), "saved_rect")
            self.assertEqual(grid_mismatches(frame, 100, 50, 800, 600), [])


class DragAndResize(unittest.TestCase):
    def test_drags_clamp_at_zero_and_the_minimum_and_are_saved(self):
        with Session(ini_text=ini(rect=(200, 100, 680, 420))) as s:
            s.start()
            # Interior: a move; far towards negative coordinates it stops at 0.
            # Each drag starts once the one before has moved the window.
            steps = [
                ((400, 250, 450, 280), (250, 130, 480, 320)),
                ((450, 280, 50, 20), (0, 0, 480, 320)),
                # Right edge band: a resize; it stops at the minimum width.
                ((478, 150, 600, 150), (0, 0, 602, 320)),
                ((600, 150, 5, 150), (0, 0, 48, 320)),
                # Bottom edge: down to the minimum height, then back.
                ((20, 318, 20, 2), (0, 0, 48, 32)),
                ((20, 30, 20, 398), (0, 0, 48, 400)),
                ((46, 200, 500, 200), (0, 0, 502, 400)),
                # Move away from the corner, then pull the left edge past 0:
                # it stops at 0 and the right edge stays.
                ((200, 200, 300, 250), (100, 50, 502, 400)),
                ((101, 200, 0, 200), (0, 50, 602, 400)),
            ]
            for points, want in steps:
                self.assertEqual(s.drag(*points, want=want), want, points)
            s.move_mouse(1500, 1100)
            frame = s.wait_shot(lambda f: not grid_mismatches(f, 0, 50, 602, 270), "after_drag")
            # The panel stays where it was placed at start (y = 320) and
            # covers the lower part of the grown window.
            self.assertEqual(grid_mismatches(frame, 0, 50, 602, 270), [])
            self.assertEqual(s.close_with(["Escape"]), 0)
            values = s.ini_values()
            self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "50", "602", "450"])


class TipAndHighlight(unittest.TestCase):
    def test_tip_follows_and_right_button_lights_the_module(self):
        with Session() as s:
            s.start()
            s.move_mouse(100, 40)

            def tips():
                shown = s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()
                return [w for w in shown if w not in (s.led, s.panel)]
            tip = s.wait_for(lambda: [w for w in tips() if (s.geometry(w) or ())[:2] == (116, 56)],
                             what="the tip at pointer + 16", quiet=True)
            self.assertTrue(tip, "no tip at pointer + 16")
            # Right button over module (4, 3) of a gray window: white.
            s.xdo("mousedown", "3")
            lit = ((97, 33), (126, 46), (110, 40))
            frame = s.wait_shot(lambda f: all(f.pixel(x, y) == WHITE for x, y in lit), "highlight")
            for x, y in lit:
                self.assertEqual(frame.pixel(x, y), WHITE, (x, y))
            self.assertEqual(frame.pixel(95, 40), module_grid_pixel(95, 40))
            # The highlight follows the pointer into the next module.
            s.move_mouse(140, 40)
            frame = s.wait_shot(lambda f: f.pixel(140, 40) == WHITE and f.pixel(110, 40) == GRAY)
            self.assertEqual(frame.pixel(140, 40), WHITE)
            self.assertEqual(frame.pixel(110, 40), GRAY)
            s.xdo("mouseup", "3")
            frame = s.wait_shot(lambda f: f.pixel(140, 40) == GRAY)
            self.assertEqual(frame.pixel(140, 40), GRAY)
            # Off the window the tip hides.
            s.move_mouse(700, 700)
            s.wait_for(lambda: tip[0] not in tips(), what="the tip to hide", quiet=True)
            self.assertNotIn(tip[0], tips())


class PhysicalPixels(unittest.TestCase):
    def test_scale_factor_does_not_stretch_the_test_window(self):
        with Session(env={"QT_SCALE_FACTOR": "2", "QT_SCREEN_SCALE_FACTORS": "2"},
                     ini_text=ini(rect=(0, 0, 480, 320))) as s:
            s.start()
            self.assertEqual(s.geometry(s.led), (0, 0, 480, 320))
            s.move_mouse(1500, 1100)
            frame = s.wait_shot(lambda f: not grid_mismatches(f, 0, 0, 480, 320), "scaled")
            self.assertEqual(grid_mismatches(frame, 0, 0, 480, 320), [])


if __name__ == "__main__":
    unittest.main()
