"""The program under a window manager: taskbar entries, minimizing, the
panel kept on the screen, the About box and the close box."""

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
            # Openbox has taken the panel off the screen (iconic): the test
            # window stays, its grid whole.
            s.wait_for(lambda: "Iconic" in s.out(["xprop", "-id", s.panel, "WM_STATE"]),
                       what="the panel minimized")
            s.wait_for(lambda: s.panel not in visible_windows(s), what="the panel hidden")
            self.assertIn(s.led, visible_windows(s))
            frame = s.wait_shot(lambda f: not grid_mismatches(f, 100, 50, 480, 320), "minimized")
            self.assertEqual(grid_mismatches(frame, 100, 50, 480, 320), [])

    def test_panel_moves_up_to_stay_on_the_screen(self):
        with Session(wm=True, screen="1280x1024x24", ini_text=ini(rect=(0, 600, 640, 1000))) as s:
            s.start()

            def place():
                x, y, w, h = s.geometry(s.panel)
                frame = s.out(["xprop", "-id", s.panel, "_NET_FRAME_EXTENTS"])
                left, right, top, bottom = (int(v) for v in frame.split("=")[1].split(","))
                return x - left, y + h + bottom, y - top

            # The program places the panel again once openbox has framed it.
            s.wait_for(lambda: place()[1] == 1024, what="the panel's frame on the screen", quiet=True)
            frame_left, frame_bottom, frame_top = place()
            self.assertEqual(frame_left, 0)
            self.assertEqual(frame_bottom, 1024)  # the frame's bottom edge on the screen's
            self.assertLess(frame_top, 1000)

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
            s.wait_menu()
            s.xdo("key", "Down", "Return")
            about = s.wait_window("关于")
            before = s.screenshot("about").data
            s.wait_for(lambda: s.screenshot().data != before, quiet=True,
                       what="the lines to move while the About box is open")
            self.assertNotEqual(s.screenshot().data, before, "the lines stopped while the About box was open")
            # The test window still moves under the mouse meanwhile.
            want = (60, 40, 480, 320)
            self.assertEqual(s.drag(200, 150, 260, 190, want=want), want)
            s.activate(about)
            s.xdo("key", "Return")
            s.wait_for(lambda: about not in visible_windows(s), what="the About box to close")

    def test_close_box_saves_the_settings(self):
        with Session(wm=True, ini_text=ini(rect=(10, 20, 490, 340))) as s:
            s.start()
            want = (40, 40, 480, 320)
            self.assertEqual(s.drag(200, 150, 230, 170, want=want), want)
            # The close box at the right end of openbox's title bar. (Not
            # Alt+F4: openbox at times misses its binding for the first key
            # the X server gets from xdotool; the panel then gets Alt and F4
            # itself, as the program's own log of the keys showed.)
            x, y, w, _ = s.geometry(s.panel)
            frame = s.out(["xprop", "-id", s.panel, "_NET_FRAME_EXTENTS"])
            _, right, top, _ = (int(v) for v in frame.split("=")[1].split(","))
            s.move_mouse(x + w + right - 12, y - top // 2)
            s.xdo("click", "1")
            self.assertEqual(s.wait_exit(), 0)
            values = s.ini_values()
            self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["40", "40", "520", "360"])


if __name__ == "__main__":
    unittest.main()
