"""Several test windows and the snap list: the panel's menu snaps the
selected window to a screen or the whole desktop, opens a second window
and closes it; every window shows the page at its own size, the windows
come back after a restart, and a file without their sections opens with
one window."""

import os
import unittest

from gbtest import Session, ini
from test_geometry import big_grid_mismatches

SCREEN = (1920, 1080)


def test_windows(s):
    """The program's test windows (frameless tool windows), by position."""
    found = []
    for wid in s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split():
        if "_NET_WM_WINDOW_TYPE_UTILITY" in s.out(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"]):
            x, y, w, h = s.geometry(wid)
            if w >= 48 and h >= 32:
                found.append((x, y, w, h))
    return sorted(found)


def open_menu(s):
    s.activate(s.panel)
    px, py, pw, ph = s.geometry(s.panel)
    s.move_mouse(px + pw - 30, py + ph - 60)
    s.xdo("click", "3")
    s.wait_for(lambda: s.out(["xdotool", "search", "--onlyvisible", "--class",
                              "glowbench"]).split(), what="the menu")


def choose(s, keys):
    """Opens the panel's menu and walks it with the keys, Return last."""
    open_menu(s)
    s.xdo("key", "--delay", "60", *keys, "Return")


# In menu order after 关于本软件 and 远程控制: the snap submenu, 新建测试窗口,
# the window list, 关闭当前测试窗口.
SNAP = ["Down"] * 3 + ["Right"]
NEW_WINDOW = ["Down"] * 4
WINDOW_LIST = ["Down"] * 5 + ["Right"]
REMOVE_WINDOW = ["Down"] * 6


class WindowsTest(unittest.TestCase):
    def screen(self):
        return "%dx%dx24" % SCREEN

    def test_snap_to_the_screen_and_to_the_whole_desktop(self):
        with Session(screen=self.screen(), ini_text=ini(rect=(100, 80, 580, 400))) as s:
            s.start()
            s.wait_for(lambda: test_windows(s) == [(100, 80, 480, 320)], what="the saved window")
            choose(s, SNAP)  # the first screen
            full = (0, 0) + SCREEN
            s.wait_for(lambda: test_windows(s) == [full], what="the window over the screen")
            frame = s.screenshot("windows_snap_screen")
            self.assertEqual(big_grid_mismatches(frame, 0, 0, SCREEN[0], 200), [])
            s.close_with()
            v = s.ini_values()
            self.assertEqual([v[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])
            self.assertFalse(any(sec.startswith("window") for sec, _ in v))

    def test_whole_desktop_entry(self):
        with Session(screen=self.screen(), ini_text=ini(rect=(300, 200, 700, 500))) as s:
            s.start()
            choose(s, SNAP + ["Down"])  # 整个桌面, after the one screen
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN], what="the whole desktop")

    def test_second_window_its_picture_restart_and_removal(self):
        text = ini(rect=(0, 0, 640, 360), Window2={"Left": 1000, "Top": 100, "Right": 1400,
                                                    "Bottom": 420})
        with Session(screen=self.screen(), ini_text=text) as s:
            s.start()
            s.wait_for(lambda: test_windows(s) == [(0, 0, 640, 360), (1000, 100, 400, 320)],
                       what="both saved windows")
            # Each shows the module grid from its own top-left corner, at its size.
            def both_drawn():
                frame = s.screenshot()
                return (big_grid_mismatches(frame, 0, 0, 640, 360) == [] and
                        big_grid_mismatches(frame, 1000, 100, 400, 320) == [])
            s.wait_for(both_drawn, what="both windows drawn")
            s.screenshot("windows_two")
            # A third window from the menu: over the screen no window covers.
            choose(s, NEW_WINDOW)
            s.wait_for(lambda: len(test_windows(s)) == 3, what="a third window")
            self.assertIn((0, 0) + SCREEN, test_windows(s))
            # The new window is the selected one; the first, selected from
            # the list, snaps to the whole desktop.
            choose(s, WINDOW_LIST)  # 测试窗口 1
            choose(s, SNAP + ["Down"])
            s.wait_for(lambda: test_windows(s).count((0, 0) + SCREEN) == 2,
                       what="the first window snapped")
            s.close_with()
            v = s.ini_values()
            self.assertEqual([v[("window2", k)] for k in ("left", "top", "right", "bottom")],
                             ["1000", "100", "1400", "420"])
            self.assertEqual([v[("window3", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])
            self.assertEqual([v[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])

            # Both survive a restart; closing window 2 from the menu moves 3 up.
            s.start()
            s.wait_for(lambda: len(test_windows(s)) == 3, what="three windows again")
            choose(s, WINDOW_LIST + ["Down"])  # 测试窗口 2
            choose(s, REMOVE_WINDOW)
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN] * 2, what="window 2 closed")
            s.close_with()
            v = s.ini_values()
            self.assertEqual(v[("window2", "right")], str(SCREEN[0]))
            self.assertNotIn(("window3", "left"), v)

            # The section deleted by hand: one window again.
            with open(s.ini, encoding="utf-8") as f:
                lines = f.read().split("\n")
            cut = lines.index(next(l for l in lines if l.strip() == "[Window2]"))
            with open(s.ini, "w", encoding="utf-8") as f:
                f.write("\n".join(lines[:cut] + lines[cut + 5:]))
            s.start()
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN], what="one window")
            s.close_with()


if __name__ == "__main__":
    unittest.main()
