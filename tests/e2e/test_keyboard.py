"""The panel from the keyboard: Tab round every control, Enter that presses
the focused button and closes the panel only from 关闭, the focus after a
page switch, the boxes that take the keyboard and open over the panel (never
over a test window), the context menu from the Menu key and Shift+F10, an
inverted saved rectangle, UTF-16 files."""

import codecs
import socket
import time
import unittest

from gbtest import Session, ini
from remotetest import free_port, read_token, remote_ini, request, wait_server
from test_map import BOX_H, BOX_W, INK, MAP_TAB, PREV, SETTINGS as MAP_SETTINGS, START
from test_pages import select_tab

GRAY = {"Red": 1, "Green": 0, "Blue": 0, "Auto": 1, "Interval": 100, "Level": 0}


def focus_gray_tab(s):
    """The gray page shown and the tab row focused: a click on the first tab,
    then Right."""
    s.activate(s.panel)
    px, py, _, _ = s.geometry(s.panel)
    s.move_mouse(px + 40, py + 66)
    s.xdo("click", "1")
    s.xdo("key", "Right")


class TabOrder(unittest.TestCase):
    def test_tab_and_shift_tab_go_round_the_page_the_close_button_and_the_tab_row(self):
        # The stops from the tab row: 红 绿 蓝, level, 自动变化, interval,
        # 关闭, the tab row. Space toggles the check box that has the focus,
        # so the saved file tells where each run of keys ended.
        with Session(wm=True, ini_text=ini(rect=(0, 0, 480, 320), Gray=GRAY)) as s:
            s.start()
            focus_gray_tab(s)
            s.xdo("key", "--delay", "30", "Tab", "Tab", "space")  # 绿 on
            # Round the other five stops, 关闭 and the tab row to 红.
            s.xdo("key", "--delay", "30", *["Tab"] * 7, "space")  # 红 off
            # Back past the tab row and 关闭 to the interval, then 自动变化.
            s.xdo("key", "--delay", "30", *["shift+Tab"] * 4, "space")  # 自动变化 off
            s.xdo("key", "Escape")
            self.assertEqual(s.wait_exit(10), 0, s.program_log())
            values = s.ini_values()
            self.assertEqual({k: values[("gray", k)] for k in ("red", "green", "blue", "auto")},
                             {"red": "0", "green": "1", "blue": "0", "auto": "0"})


    def test_an_option_group_is_one_stop_entered_at_the_chosen_button(self):
        # 色彩测试: the width edit, then the direction group at 水平; Right
        # chooses 垂直, and the next Tab is 关闭, which space presses.
        with Session(wm=True, ini_text=ini(rect=(0, 0, 480, 320))) as s:
            s.start()
            focus_gray_tab(s)
            s.xdo("key", "--delay", "30", "Right", "Right", "Tab", "Tab", "Right", "Tab", "space")
            self.assertEqual(s.wait_exit(10), 0, s.program_log())
            self.assertEqual(s.ini_values()[("color", "ishori")], "0")


def overlaps(a, b):
    """Whether two (x, y, w, h) rectangles share a pixel."""
    return (max(a[0], b[0]) < min(a[0] + a[2], b[0] + b[2]) and
            max(a[1], b[1]) < min(a[1] + a[3], b[1] + b[3]))


class EnterKey(unittest.TestCase):
    def lit(self, s):
        """The lit cabinets of the walk on the 640 x 360 wiring map."""
        f = s.window_shot(s.led)
        return [(c, r) for r in range(3) for c in range(4)
                if f.pixel(c * BOX_W + 4, r * BOX_H + 4) == INK]

    def button_ink(self, s):
        """The dark (text) pixels of the walk's start button: its label."""
        shot = s.window_shot(s.panel)
        cx, cy = START
        return frozenset((x, y) for y in range(cy - 6, cy + 7) for x in range(cx - 28, cx + 29)
                         if sum(shot.pixel(x, y)) < 200)

    def click_panel(self, s, offset):
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + offset[0], py + offset[1])
        s.xdo("click", "1")
        s.move_mouse(1500, 1100)

    def test_enter_presses_the_focused_button_and_closes_only_from_close(self):
        with Session(ini_text=ini(rect=(0, 0, 640, 360), **MAP_SETTINGS)) as s:
            s.start()
            s.activate(s.panel)
            select_tab(s, MAP_TAB)
            self.click_panel(s, START)  # the walk runs, the button reads 暂停
            first = s.wait_for(lambda: len(self.lit(s)) == 1 and self.lit(s), what="the walk")
            s.wait_for(lambda: self.lit(s) not in ([], first), what="the walk stepping")
            # Enter on 暂停 presses it: the button reads 继续, the walk holds
            # its cabinet, the program runs on.
            pause_ink = self.button_ink(s)
            s.xdo("key", "Return")
            s.wait_for(lambda: self.button_ink(s) != pause_ink, what="继续 after Enter")
            self.assertIsNone(s.proc.poll(), "Enter on a page's button closed the panel")
            held = self.lit(s)
            self.assertEqual(len(held), 1)
            # Enter again: 继续 pressed, the walk goes on.
            s.xdo("key", "Return")
            s.wait_for(lambda: self.button_ink(s) == pause_ink, what="暂停 after Enter")
            s.wait_for(lambda: self.lit(s) not in ([], held), what="the walk going on")
            # Enter on < steps back; the walk still runs afterwards.
            self.click_panel(s, PREV)
            s.xdo("key", "Return")
            now = self.lit(s)
            s.wait_for(lambda: self.lit(s) not in ([], now), what="the walk after Enter on <")
            self.assertIsNone(s.proc.poll(), "Enter on < closed the panel")
            s.screenshot("enter_walk_runs")
            # From the tab row Shift+Tab reaches 关闭, and Enter there closes.
            select_tab(s, MAP_TAB)
            s.xdo("key", "shift+Tab", "Return")
            self.assertEqual(s.wait_exit(10), 0, s.program_log())

    def test_enter_on_a_check_box_or_the_tab_row_does_nothing(self):
        with Session(ini_text=ini(rect=(0, 0, 480, 320), Gray=GRAY)) as s:
            s.start()
            focus_gray_tab(s)
            # On the tab row, then on 红 (a check box): Enter changes nothing.
            s.xdo("key", "Return", "Tab", "Return")
            # Handled once the next key is: Space on 红 turns it off.
            s.xdo("key", "space")
            s.wait_for(lambda: s.screenshot().pixel(40, 40)[0] == 0, timeout=10,
                       what="red off after the keys")
            self.assertIsNone(s.proc.poll(), "Enter closed the panel")
            self.assertEqual(s.close_with(), 0)
            self.assertEqual(s.ini_values()[("gray", "red")], "0")


class PageSwitchFocus(unittest.TestCase):
    def test_keys_after_ctrl_tab_reach_the_page_shown_not_the_hidden_edit(self):
        # The module width edit has the focus; Ctrl+Tab shows the gray page.
        # A digit typed then must not change the hidden width, and + steps
        # the gray level.
        with Session(ini_text=ini(rect=(0, 0, 480, 320), Gray=dict(GRAY, Auto=0, Level=100),
                                  Module={"ModuleWidth": 32})) as s:
            s.start()
            s.activate(s.panel)
            px, py, _, _ = s.geometry(s.panel)
            s.move_mouse(px + 120, py + 106)  # 模块宽度
            s.xdo("click", "1")
            s.xdo("key", "End", "ctrl+Tab")
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (100, 0, 0), timeout=10,
                       what="the gray page")
            s.xdo("key", "5", "plus")
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (101, 0, 0), timeout=10,
                       what="+ on the gray page")
            self.assertEqual(s.close_with(), 0)
            values = s.ini_values()
            self.assertEqual(values[("module", "modulewidth")], "32")
            self.assertEqual(values[("gray", "level")], "101")

    def test_after_a_remote_tab_change_typed_keys_reach_the_page_shown(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, rect=(0, 0, 480, 320),
                                         Gray=dict(GRAY, Auto=0, Level=100),
                                         Module={"ModuleWidth": 32})) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            s.activate(s.panel)
            px, py, _, _ = s.geometry(s.panel)
            s.move_mouse(px + 120, py + 106)  # 模块宽度
            s.xdo("click", "1")
            s.xdo("key", "End")
            self.assertEqual(request(port, "POST", "/api/v1/tab", {"tab": 1}, token=token).status,
                             200)
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (100, 0, 0), timeout=10,
                       what="the gray page")
            s.xdo("key", "5", "plus")
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (101, 0, 0), timeout=10,
                       what="+ on the gray page")
            self.assertEqual(s.close_with(), 0)
            self.assertEqual(s.ini_values()[("module", "modulewidth")], "32")


class Boxes(unittest.TestCase):
    def test_the_port_in_use_box_takes_the_keyboard_and_enter_answers_it(self):
        blocker = socket.socket()
        blocker.bind(("127.0.0.1", 0))
        blocker.listen(1)
        port = blocker.getsockname()[1]
        try:
            with Session(ini_text=remote_ini(port, rect=(0, 0, 480, 320)), wm=True) as s:
                s.start()
                box = s.wait_window("远程控制")
                s.wait_for(lambda: s.out(["xdotool", "getactivewindow"]).strip() == box,
                           what="the box active")
                px, py, pw, ph = s.geometry(s.panel)
                self.assertTrue(overlaps(s.geometry(box), (px, py, pw, ph)),
                                "the box is not over the panel")
                s.screenshot("port_in_use_box")
                s.xdo("key", "Return")
                s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                              "^远程控制$"]).split(), what="the box answered")
                self.assertIsNone(s.proc.poll(), "Enter for the box closed the panel")
                self.assertEqual(s.close_with(), 0, s.program_log())
        finally:
            blocker.close()

    def open_remote_dialog(self, s):
        s.activate(s.panel)
        px, py, pw, ph = s.geometry(s.panel)
        s.move_mouse(px + pw - 30, py + ph - 60)
        s.xdo("click", "3")
        s.wait_menu()
        s.xdo("key", "Down", "Down", "Return")
        return s.wait_window("远程控制")

    def test_the_remote_dialog_and_the_key_list_never_open_over_a_test_window(self):
        # Both without a window manager (nothing else places them) and with
        # one; a wide first window over the upper screen and a second one to
        # the right of the panel, where the dialog would otherwise go.
        second = (700, 560, 900, 620)
        for wm in (False, True):
            with self.subTest(wm=wm), Session(
                    wm=wm, ini_text=remote_ini(free_port(), rect=(0, 0, 1600, 560),
                                               Window2=dict(zip(("Left", "Top", "Right", "Bottom"),
                                                                second)))) as s:
                s.start()
                windows = [(0, 0, 1600, 560), (700, 560, 200, 60)]
                dlg = self.open_remote_dialog(s)
                s.wait_for(lambda: s.geometry(dlg)[3] > 300, what="the dialog with its QR code")
                rect = s.geometry(dlg)
                s.screenshot("remote_dialog_placed_wm%d" % wm)
                for w in windows:
                    self.assertFalse(overlaps(rect, w), (rect, w))
                self.assertTrue(overlaps(rect, s.geometry(s.panel)), rect)
                s.activate(dlg)
                s.xdo("key", "Escape")
                s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                              "^远程控制$"]).split(), what="the dialog closed")
                s.activate(s.panel)
                s.xdo("key", "F1")
                box = s.wait_window("键盘操作")
                rect = s.geometry(box)
                for w in windows:
                    self.assertFalse(overlaps(rect, w), ("key list", rect, w))
                s.xdo("key", "Return")
                s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                              "^键盘操作$"]).split(), what="the key list closed")
                self.assertEqual(s.close_with(), 0, s.program_log())


class KeyboardContextMenu(unittest.TestCase):
    def test_the_menu_key_and_shift_f10_open_the_menu_with_the_about_command(self):
        for key in ("Menu", "shift+F10"):
            with self.subTest(key), Session(wm=True, ini_text=ini(rect=(0, 0, 480, 320))) as s:
                s.start()
                focus_gray_tab(s)
                s.xdo("key", key)
                s.wait_menu()
                s.xdo("key", "Down", "Return")
                about = s.wait_window("关于")
                self.assertTrue(about)
                s.screenshot("about_from_" + key.replace("+", "_"))
                s.xdo("key", "Escape")
                s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                               "^关于$"]).split(), what="the About box closed")
                self.assertEqual(s.close_with(), 0, s.program_log())


class SavedRectangle(unittest.TestCase):
    def test_an_inverted_rectangle_opens_at_its_corner_with_the_minimum_size(self):
        with Session(ini_text=ini(rect=(600, 400, 200, 100))) as s:
            s.start()
            self.assertEqual(s.geometry(s.led), (600, 400, 48, 32))
            self.assertEqual(s.close_with(), 0, s.program_log())
            values = s.ini_values()
            self.assertEqual([values[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["600", "400", "648", "432"])


class Utf16File(unittest.TestCase):
    def test_a_utf16_file_is_read_and_written_back_in_utf16(self):
        text = "; 备注\r\n[App]\r\nLeft=100\r\nTop=50\r\nRight=580\r\nBottom=370\r\n[墙]\r\n号=3\r\n"
        with Session() as s:
            with open(s.ini, "wb") as f:
                f.write(codecs.BOM_UTF16_LE + text.encode("utf-16-le"))
            s.start()
            self.assertEqual(s.geometry(s.led), (100, 50, 480, 320))
            self.assertEqual(s.close_with(), 0, s.program_log())
            with open(s.ini, "rb") as f:
                raw = f.read()
            self.assertEqual(raw[:2], codecs.BOM_UTF16_LE)
            saved = raw[2:].decode("utf-16-le")
            self.assertTrue(saved.startswith(text), saved)
            # The 30 keys of the five original sections, and the unknown one
            # kept; the sections of later features follow.
            section, keys = None, 0
            for line in saved.split("\r\n"):
                if line.startswith("["):
                    section = line
                elif "=" in line and section in ("[Module]", "[Grid]", "[Color]", "[Gray]",
                                                 "[App]"):
                    keys += 1
            self.assertEqual(keys, 30, saved)


if __name__ == "__main__":
    unittest.main()
