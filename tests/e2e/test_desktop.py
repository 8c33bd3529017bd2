"""The program under a window manager: taskbar entries, minimizing, the
panel kept on the screen, the About box and the close box."""

import time
import unittest

from gbtest import Session, ini
from test_spine import grid_mismatches


def visible_windows(s):
    return s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()


class UnderAWindowManager(unittest.TestCase):
    def test_taskbar_entries_and_minimizing_the_panel(self):
        with Session(wm=True, ini_text=ini(rect=(100, 50, 580, 370))) as s:
            s.start()
            self.assertNotIn("SKIP_TASKBAR", s.out(["xprop", "-id", s.panel, "_NET_WM_STATE"]))
            self.assertIn("SKIP_TASKBAR", s.out(["xprop", "-id", s.led, "_NET_WM_STATE"]))
            actions = s.out(["xprop", "-id", s.panel, "_NET_WM_ALLOWED_ACTIONS"])
            self.assertIn("_NET_WM_ACTION_MINIMIZE", actions)
            self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)
            # Openbox placed the frameless test window exactly where it was saved.
            self.assertEqual(s.geometry(s.led), (100, 50, 480, 320))
            s.xdo("windowminimize", "--sync", s.panel)
            s.move_mouse(1500, 1100)
            s.settle(0.5)
            self.assertIn(s.led, visible_windows(s))
            self.assertEqual(grid_mismatches(s.screenshot("minimized"), 100, 50, 480, 320), [])

    def test_panel_moves_up_to_stay_on_the_screen(self):
        with Session(wm=True, screen="1280x1024x24", ini_text=ini(rect=(0, 600, 640, 1000))) as s:
            s.start()
            s.settle(0.5)
            x, y, w, h = s.geometry(s.panel)
            frame = s.out(["xprop", "-id", s.panel, "_NET_FRAME_EXTENTS"])
            left, right, top, bottom = (int(v) for v in frame.split("=")[1].split(","))
            self.assertEqual(x - left, 0)
            self.assertEqual(y + h + bottom, 1024)  # the frame's bottom edge on the screen's
            self.assertLess(y - top, 1000)

    def test_about_box_from_the_panel_menu_while_patterns_move(self):
        with Session(wm=True, ini_text=ini(rect=(0, 0, 480, 320),
                                           Grid={"RollSpan": 50})) as s:
            s.start()
            s.activate(s.panel)
            px, py, pw, ph = s.geometry(s.panel)
            # Switch to the moving lines, then open the menu on the free area
            # at the panel's right edge, above the tabs.
            s.move_mouse(px + 40, py + 66)
            s.xdo("click", "1")
            s.xdo("key", "Right", "Right")
            s.move_mouse(px + pw - 6, py + 4)
            s.xdo("click", "3")
            s.settle(0.3)
            s.xdo("key", "Down", "Return")
            about = s.wait_window("关于")
            before = s.screenshot("about").data
            time.sleep(0.3)
            after = s.screenshot().data
            self.assertNotEqual(before, after, "the lines stopped while the About box was open")
            # The test window still moves under the mouse meanwhile.
            s.drag(200, 150, 260, 190)
            self.assertEqual(s.geometry(s.led)[:2], (60, 40))
            s.activate(about)
            s.xdo("key", "Return")
            s.wait_for(lambda: about not in visible_windows(s), what="the About box to close")

    def test_close_box_saves_the_settings(self):
        with Session(wm=True, ini_text=ini(rect=(10, 20, 490, 340))) as s:
            s.start()
            s.drag(200, 150, 230, 170)
            s.activate(s.panel)
            s.xdo("key", "alt+F4")
            self.assertEqual(s.wait_exit(), 0)
            values = s.ini_values()
            self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["40", "40", "520", "360"])


if __name__ == "__main__":
    unittest.main()
