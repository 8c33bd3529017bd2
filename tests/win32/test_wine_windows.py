"""Glowbench.exe under Wine: the panel's menu snaps the selected test
window to a monitor or the whole desktop and opens more test windows; each
shows the page at its own size, they come back after a restart, and a file
without their sections opens with one window."""

import unittest

import test_wine as base
from winehost import SCREEN, wait_until

MENU_CLASS = "#32768"
TAB = 1000
DEFAULT_MODULE = base.DEFAULT_MODULE
FULL = (0, 0) + SCREEN

# In the context menu after the language submenu, 远程控制 and 关于本软件:
# the snap submenu, 新建测试窗口, the window list, 关闭当前测试窗口.
SNAP = ["Down"] * 4 + ["Right"]
NEW_WINDOW = ["Down"] * 5
WINDOW_LIST = ["Down"] * 6 + ["Right"]
REMOVE_WINDOW = ["Down"] * 7


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


def host():
    return base.HOST


def menus():
    return [w for w in host().windows() if w.cls == MENU_CLASS]


def test_windows():
    """The rectangles of the program's test windows, sorted."""
    return sorted(w.rect for w in host().windows()
                  if w.cls == "#32770" and w.title == "" and w.exstyle & 0x80 and w.owner == "0")


def rect_keys(section):
    return [int(section[k]) for k in ("Left", "Top", "Right", "Bottom")]


class WindowsTest(base.GlowbenchCase):
    def choose(self, app, keys):
        """Opens the context menu on the panel's free area and walks it."""
        app.refresh()
        tl, tt, tr, tb = app.control_rect(TAB)
        host().xdo("mousemove", tr + 4, tt + 20, "click", 3)
        wait_until(menus, "the context menu")
        host().xdo("key", "--delay", "80", *keys, "Return")
        wait_until(lambda: not menus(), "the menu closed")

    def test_snap_to_the_monitor_and_to_the_whole_desktop(self):
        app = self.launch(base.ini_text(100, 80, 580, 400))
        self.choose(app, SNAP)  # the one monitor
        wait_until(lambda: test_windows() == [FULL], "the window over the monitor")
        # The top band, above the panel: the module grid at the new size.
        self.assertPatternShown((0, 0, SCREEN[0], 200), "the snapped window", **DEFAULT_MODULE)
        app.refresh()
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(rect_keys(ini["App"]), list(FULL))
        self.assertFalse([name for name in ini if name.startswith("Window")])

        app = self.launch(base.ini_text(300, 200, 700, 500))
        self.choose(app, SNAP + ["Down"])  # 整个桌面
        wait_until(lambda: test_windows() == [FULL], "the window over the whole desktop")
        app.refresh()
        self.assertEqual(app.click_close(), 0)

    def test_second_window_its_picture_restart_and_removal(self):
        app = self.launch(base.ini_text(0, 0, 480, 320,
                                        "[Window2]\nLeft=700\nTop=100\nRight=1100\nBottom=420\n"))
        wait_until(lambda: test_windows() == [(0, 0, 480, 320), (700, 100, 1100, 420)],
                   "both saved windows")
        self.assertPatternShown((0, 0, 480, 320), "the first window", **DEFAULT_MODULE)
        self.assertPatternShown((700, 100, 1100, 420), "the second window", **DEFAULT_MODULE)
        host().save_artifact("wine_two_windows", host().frame())
        # A third one from the menu: over the monitor no window covers.
        self.choose(app, NEW_WINDOW)
        wait_until(lambda: len(test_windows()) == 3, "a third window")
        self.assertIn(FULL, test_windows())
        app.refresh()
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(rect_keys(ini["Window2"]), [700, 100, 1100, 420])
        self.assertEqual(rect_keys(ini["Window3"]), list(FULL))
        self.assertEqual(rect_keys(ini["App"]), [0, 0, 480, 320])

        # Back after a restart; closing window 2 from the menu moves 3 up.
        again = self.launch(folder=app.folder)
        wait_until(lambda: len(test_windows()) == 3, "three windows again")
        self.choose(again, WINDOW_LIST + ["Down"])  # 测试窗口 2
        self.choose(again, REMOVE_WINDOW)
        wait_until(lambda: test_windows() == [(0, 0, 480, 320), FULL], "window 2 closed")
        again.refresh()
        self.assertEqual(again.click_close(), 0)
        ini = again.ini()
        self.assertEqual(rect_keys(ini["Window2"]), list(FULL))
        self.assertNotIn("Window3", ini)

        # The section deleted by hand: one window again.
        with open(again.ini_path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        cut = [i for i, line in enumerate(lines) if line.strip() == "[Window2]"][0]
        with open(again.ini_path, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines[:cut] + lines[cut + 5:]))
        third = self.launch(folder=app.folder)
        wait_until(lambda: test_windows() == [(0, 0, 480, 320)], "one window")
        third.refresh()
        self.assertEqual(third.click_close(), 0)

    def test_every_window_shows_the_wiring_map_of_its_own_size(self):
        # 640 x 360 and 400 x 320 windows: 4 x 3 and 3 x 3 cabinets, each
        # numbered and cut on its own, as the core draws each size.
        first, second = (0, 0, 640, 360), (700, 100, 1100, 420)
        app = self.launch(base.ini_text(*first, base.MAP_SETTINGS +
                                        "[Window2]\nLeft=700\nTop=100\nRight=1100\nBottom=420\n"))
        wait_until(lambda: test_windows() == [first, second], "both saved windows")
        app.click_center(app.tab_rect(base.MAP_TAB))
        for rect, what in ((first, "the first window's map"), (second, "the second window's map")):
            w, h = rect[2] - rect[0], rect[3] - rect[1]
            self.assertShownAmong(rect, what, [host().render_map(w, h, 32, 16, 160, 120, 0, 1, 5,
                                                                  655360)])
        host().save_artifact("wine_two_maps", host().frame())
        self.assertEqual(app.click_close(), 0)

    def test_snap_from_the_system_menu(self):
        app = self.launch(base.ini_text(100, 80, 580, 400))
        # Wine's own system menu from the caption's icon: from its end (Up
        # wraps round to the last item) 关于本软件, 远程控制, the language
        # submenu, then the test windows' four commands backwards, the snap
        # list the fourth.
        l, t, _, _ = app.panel.rect
        app.click(l + 10, t + 11)
        wait_until(menus, "the system menu")
        host().xdo("key", "--delay", "80", *(["Up"] * 7), "Right", "Return")
        wait_until(lambda: test_windows() == [FULL], "the window over the monitor")
        app.refresh()
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(rect_keys(app.ini()["App"]), list(FULL))

    def test_snap_from_the_system_menu_after_a_language_switch(self):
        # The switch makes the system menu again in the other language: the
        # test windows' commands are in it as before, in their place.
        app = self.launch(base.ini_text(100, 80, 580, 400))
        self.choose(app, ["Down", "Right", "Down", "Down"])  # 语言 / Language → English
        wait_until(lambda: app.refresh().panel.title == "ZarvexLED Tester", "the English caption")
        l, t, _, _ = app.panel.rect
        app.click(l + 10, t + 11)
        wait_until(menus, "the system menu")
        host().xdo("key", "--delay", "80", *(["Up"] * 7), "Right", "Return")
        wait_until(lambda: test_windows() == [FULL], "the window over the monitor")
        app.refresh()
        self.assertEqual(app.click_close(), 0)

    def test_tip_and_highlight_in_the_second_window(self):
        second = (700, 100, 1100, 420)
        app = self.launch(base.ini_text(0, 0, 480, 320,
                                        "[Window2]\nLeft=700\nTop=100\nRight=1100\nBottom=420\n"))
        wait_until(lambda: test_windows() == [(0, 0, 480, 320), second], "both saved windows")
        wnd = [w for w in host().windows() if w.rect == second][0]
        # Client point (100, 40) of the second window, as in the first
        # window's own case: its tip, with its own cells.
        x, y = second[0] + 100, second[1] + 40
        host().xdo("mousemove", x, y)
        tip = wait_until(lambda: [w for w in host().windows() if w.owner == wnd.hwnd and
                                  w.cls == "#32770" and w.rect[:2] == (x + 16, y + 16)],
                         "the second window's tip beside the pointer")[0]
        lines = ["箱体：02行02列", "模块：01行02列", "绝对：03行04列"]
        wait_until(lambda: app.tip_text(tip) == lines, "the tip's cells in the second window")
        expected = host().render_module(400, 320, **DEFAULT_MODULE)
        module = (96, 32, 128, 48)  # module column 4, row 3, in window coordinates

        def shows(rgb):
            frame = host().frame()
            return all(frame.pixel(second[0] + cx, second[1] + cy) == rgb
                       for cy in range(module[1], module[3]) for cx in range(module[0], module[2]))

        host().xdo("mousedown", 3)
        try:
            wait_until(lambda: shows((255, 255, 255)), "the white highlight in the second window")
            # The first window's module at the same place shows its pattern.
            self.assertIsNone(host().frame().crop(96, 32, 128, 48).first_difference(
                host().render_module(480, 320, **DEFAULT_MODULE).crop(96, 32, 128, 48)))
        finally:
            host().xdo("mouseup", 3)
        wait_until(lambda: host().frame().crop(second[0] + 96, second[1] + 32, second[0] + 128,
                                               second[1] + 48).first_difference(
                                                   expected.crop(*module)) is None,
                   "the highlight gone after the release")
        app.refresh()
        self.assertEqual(app.click_close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
