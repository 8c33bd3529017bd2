"""The panel from the keyboard: Tab round every control, the context menu
from the Menu key and Shift+F10, an inverted saved rectangle, UTF-16 files."""

import codecs
import unittest

from gbtest import Session, ini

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
