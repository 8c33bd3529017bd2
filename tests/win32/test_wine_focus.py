"""Glowbench.exe under Wine: where the keyboard goes. Enter presses the
focused button and closes the panel only from 关闭; a page switch leaves the
focus on the tab row, never in the hidden page; new test windows and their
tips leave the keyboard with the panel, which stays above every test window;
the system menu's test-window items follow the windows; every box the panel
opens takes the keyboard and lies over the panel, off every test window."""

import socket
import unittest

import test_wine as base
from winehost import SCREEN, wait_until

MENU_CLASS = "#32768"
TAB = 1000
START, PREV = 2113, 2114  # the walk's 开始走位 / 暂停 / 继续 and <
MODULE_WIDTH = 1001
# In the context menu after the language submenu, 远程控制 and 关于本软件.
NEW_WINDOW = ["Down"] * 5
WINDOW_LIST = ["Down"] * 6 + ["Right"]


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


def host():
    return base.HOST


def menus():
    return [w for w in host().windows() if w.cls == MENU_CLASS]


def test_windows():
    return [w for w in host().windows()
            if w.cls == "#32770" and w.title == "" and w.exstyle & 0x80 and w.owner == "0"]


def overlaps(a, b):
    """Whether two (left, top, right, bottom) rectangles share a pixel."""
    return max(a[0], b[0]) < min(a[2], b[2]) and max(a[1], b[1]) < min(a[3], b[3])


def window_rect(section, rect):
    return "[%s]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n" % ((section,) + tuple(rect))


class FocusTest(base.GlowbenchCase):
    def alive(self, app):
        self.assertIsNone(app.proc.poll(), "the program ended")

    def focus_id(self, app):
        line = host().probe("gui", app.panel.hwnd)[0]
        return int(dict(f.split("=") for f in line.split()[1:])["focusid"])

    def context_menu(self, app, keys):
        app.refresh()
        tl, tt, tr, tb = app.control_rect(TAB)
        host().xdo("mousemove", tr + 4, tt + 20, "click", 3)
        wait_until(menus, "the context menu")
        host().xdo("key", "--delay", "80", *keys, "Return")
        wait_until(lambda: not menus(), "the menu closed")

    def test_enter_presses_the_focused_button_and_closes_only_from_close(self):
        rect = (20, 10, 660, 370)
        app = self.launch(base.ini_text(*rect, base.MAP_SETTINGS))
        app.click_center(app.tab_rect(base.MAP_TAB))
        app.click_center(app.shown(START)[1])  # the walk runs, the button reads 暂停
        wait_until(lambda: app.shown(START)[2] == "暂停", "the walk running")
        host().park_pointer()
        # Enter on 暂停 presses it: 继续, and the program runs on.
        host().xdo("key", "Return")
        wait_until(lambda: app.shown(START)[2] == "继续", "继续 after Enter")
        self.alive(app)
        host().xdo("key", "Return")
        wait_until(lambda: app.shown(START)[2] == "暂停", "暂停 after Enter again")
        walk = [host().render_map(640, 360, 32, 16, 160, 120, 0, 1, 5, 655360, 1, n)
                for n in range(12)]
        crop = host().frame().crop(*rect)
        now = [n for n in range(12) if crop.first_difference(walk[n]) is None]
        self.assertShownAmong(rect, "the walk going on",
                              [walk[n] for n in range(12) if n not in now])
        # Enter on < steps back and leaves the walk running.
        app.click_center(app.shown(PREV)[1])
        host().xdo("key", "Return")
        self.alive(app)
        self.assertEqual(app.shown(START)[2], "暂停")
        # On a check box or the tab row Enter does nothing; from 关闭 it closes.
        host().xdo("key", "ctrl+Tab")
        wait_until(lambda: self.focus_id(app) == TAB, "the tab row focused")
        host().xdo("key", "Return")
        host().xdo("key", "shift+Tab")
        wait_until(lambda: self.focus_id(app) == 1, "关闭 focused")
        self.alive(app)
        host().xdo("key", "Return")
        self.assertEqual(app.wait_exit(), 0)

    def test_keys_after_a_page_switch_reach_the_page_shown(self):
        rect = (20, 10, 340, 250)
        app = self.launch(base.ini_text(*rect, base.PAGE_SETTINGS))
        x, y = rect[0] + 3, rect[1] + 3
        app.click_center(app.shown(MODULE_WIDTH)[1])
        host().park_pointer()
        host().xdo("key", "End", "ctrl+Tab")
        wait_until(lambda: host().frame().pixel(x, y) == (200, 200, 0), "the gray page")
        self.assertEqual(self.focus_id(app), TAB)
        # A digit for the hidden module width and + for the gray level.
        host().xdo("key", "5", "plus")
        wait_until(lambda: host().frame().pixel(x, y) == (201, 201, 0), "+ on the gray page")
        # After the walk's button, Ctrl+Tab and a letter: the panel answers.
        app.click_center(app.tab_rect(base.MAP_TAB))
        app.click_center(app.shown(START)[1])
        host().xdo("key", "ctrl+Tab", "a", "b", "ctrl+shift+Tab")
        wait_until(lambda: self.focus_id(app) == TAB, "the tab row after the letters")
        wait_until(lambda: app.shown(START)[2] == "暂停", "the map page back, its walk on")
        host().xdo("key", "Escape")
        self.assertEqual(app.wait_exit(), 0)
        ini = app.ini()
        self.assertEqual(ini["Module"]["ModuleWidth"], "32")
        self.assertEqual(ini["Gray"]["Level"], "201")

    def test_keys_after_a_remote_tab_change_reach_the_page_shown(self):
        port = base.free_port()
        rect = (20, 10, 340, 250)
        app = self.launch(base.ini_text(*rect, base.PAGE_SETTINGS + base.MAP_SETTINGS +
                                        "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port))
        token = base.read_text(wait_until(base.RemoteTest.token_files, "the token file")[0]).strip()
        x, y = rect[0] + 3, rect[1] + 3
        # The walk's button has the focus, the tab changes remotely, and a
        # letter follows: the panel still answers, the focus is on the tab row.
        app.click_center(app.tab_rect(base.MAP_TAB))
        app.click_center(app.shown(START)[1])
        self.assertEqual(base.request(port, "POST", "/api/v1/tab", token, {"tab": 1})[0], 200)
        wait_until(lambda: host().frame().pixel(x, y) == (200, 200, 0), "the gray page")
        host().xdo("key", "a", "plus")
        wait_until(lambda: host().frame().pixel(x, y) == (201, 201, 0), "+ on the gray page")
        self.assertEqual(self.focus_id(app), TAB)
        host().xdo("key", "Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_new_windows_and_their_tips_leave_the_keyboard_with_the_panel(self):
        app = self.launch(base.ini_text(0, 0, 480, 320))
        for n in range(2, 6):
            self.context_menu(app, NEW_WINDOW)
            wait_until(lambda: len(test_windows()) == n, "window %d" % n)
            wait_until(lambda: app.active_window() == app.panel.hwnd,
                       "the panel active after window %d" % n)
        # The keys still reach the panel: Ctrl+Tab focuses the tab row.
        host().xdo("key", "ctrl+Tab")
        wait_until(lambda: self.focus_id(app) == TAB, "the tab row after Ctrl+Tab")
        host().xdo("key", "Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_the_panel_stays_above_a_second_window_also_after_a_drag(self):
        # A second window over the panel's place, opened before the panel.
        second = (0, 200, 700, 700)
        app = self.launch(base.ini_text(0, 0, 480, 320, window_rect("Window2", second)))
        wait_until(lambda: len(test_windows()) == 2, "both saved windows")

        def panel_shown():
            # The panel's own pixels, not the second window's grid, where
            # the two overlap.
            l, t, r, b = app.refresh().panel.rect
            w = [w for w in test_windows() if w.hwnd != app.led.hwnd][0]
            wl, wt, wr, wb = w.rect
            grid = host().render_module(wr - wl, wb - wt, **base.DEFAULT_MODULE)
            return host().frame().crop(l, t, r, b).first_difference(
                grid.crop(l - wl, t - wt, r - wl, b - wt)) is not None

        host().park_pointer()
        wait_until(panel_shown, "the panel above the second window")
        # Dragged by its free part, the window moves; the panel stays above.
        host().xdo("mousemove", 650, 680)
        host().wm.sync()
        host().xdo("mousedown", 1)
        try:
            for x, y in ((655, 683), (660, 685), (665, 688), (670, 690)):
                host().xdo("mousemove", x, y)
                host().wm.sync()
        finally:
            host().xdo("mouseup", 1)
        wait_until(lambda: [w.rect for w in test_windows() if w.hwnd != app.led.hwnd] ==
                   [(20, 210, 720, 710)], "the second window moved")
        host().park_pointer()
        wait_until(panel_shown, "the panel above the second window after the drag")
        host().save_artifact(self.id(), host().frame())
        self.assertEqual(app.active_window(), app.panel.hwnd)
        self.assertEqual(app.refresh().click_close(), 0)

    def test_system_menu_items_follow_the_windows(self):
        app = self.launch(base.ini_text(0, 0, 480, 320,
                                        window_rect("Window2", (700, 100, 1100, 420))))
        wait_until(lambda: len(test_windows()) == 2, "both saved windows")

        def remove_from_system_menu():
            # 关闭当前测试窗口: the fourth item from the system menu's end.
            l, t, _, _ = app.refresh().panel.rect
            app.click(l + 10, t + 11)
            wait_until(menus, "the system menu")
            host().xdo("key", "--delay", "80", *(["Up"] * 4), "Return")
            wait_until(lambda: not menus(), "the system menu closed")

        # A window added from the context menu is the selected one: the
        # system menu's command closes it, then window 2, selected after it.
        self.context_menu(app, NEW_WINDOW)
        wait_until(lambda: len(test_windows()) == 3, "a third window")
        remove_from_system_menu()
        wait_until(lambda: len(test_windows()) == 2, "window 3 closed from the system menu")
        remove_from_system_menu()
        wait_until(lambda: len(test_windows()) == 1, "window 2 closed from the system menu")
        app.refresh()
        self.assertEqual(app.click_close(), 0)
        self.assertNotIn("Window2", app.ini())


class BoxTest(base.GlowbenchCase):
    def remote_dialog(self, app):
        wins = [w for w in host().windows() if w.title == "远程控制" and w.owner == app.panel.hwnd]
        return wins[0] if wins else None

    def test_the_port_in_use_box_takes_the_keyboard_and_enter_answers_it(self):
        with socket.socket() as blocker:
            blocker.bind(("127.0.0.1", 0))
            blocker.listen()
            port = blocker.getsockname()[1]
            app = self.launch(base.ini_text(20, 10, 340, 250, "[Remote]\nEnabled=1\nPort=%d\n"
                                            "LoopbackOnly=1\n" % port))
            dlg = wait_until(lambda: self.remote_dialog(app), "the dialog with the notice")
            wait_until(lambda: app.active_window() == dlg.hwnd, "the dialog active")
            self.assertTrue(overlaps(dlg.rect, app.refresh().panel.rect), (dlg.rect, app.panel.rect))
            host().xdo("key", "Return")
            wait_until(lambda: not self.remote_dialog(app), "the dialog answered")
            self.assertIsNone(app.proc.poll(), "Enter for the dialog closed the panel")
            self.assertEqual(app.refresh().click_close(), 0)

    def test_the_remote_dialog_and_the_key_list_never_open_over_a_test_window(self):
        # A wide first window over the upper screen and a second one right
        # of the panel, where the dialog used to go.
        first, second = (0, 0, SCREEN[0], 520), (420, 520, 900, 700)
        app = self.launch(base.ini_text(*first, window_rect("Window2", second)))
        wait_until(lambda: len(test_windows()) == 2, "both saved windows")
        l, t, _, _ = app.refresh().panel.rect
        app.click(l + 10, t + 11)
        wait_until(menus, "the system menu")
        host().xdo("key", "Up", "Up", "Return")
        dlg = wait_until(lambda: self.remote_dialog(app), "the remote control dialog")
        host().save_artifact(self.id() + "_remote", host().frame())
        for rect in (first, second):
            self.assertFalse(overlaps(dlg.rect, rect), (dlg.rect, rect))
        self.assertTrue(overlaps(dlg.rect, app.refresh().panel.rect), dlg.rect)
        wait_until(lambda: app.active_window() == dlg.hwnd, "the dialog active")
        host().xdo("key", "Escape")
        wait_until(lambda: not self.remote_dialog(app), "the dialog closed")
        app.click_center(app.tab_rect(0))
        host().xdo("key", "F1")
        box = wait_until(lambda: [w for w in host().windows() if w.title == "键盘操作"],
                         "the key list")[0]
        for rect in (first, second):
            self.assertFalse(overlaps(box.rect, rect), (box.rect, rect))
        host().xdo("key", "Return")
        wait_until(lambda: not [w for w in host().windows() if w.title == "键盘操作"],
                   "the key list closed")
        self.assertEqual(app.refresh().click_close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
