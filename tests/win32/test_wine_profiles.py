"""Glowbench.exe under Wine: named wall profiles. 保存为方案 from the
context menu keeps the wall under a name stored safely whatever it holds, a
click on the name brings the wall's picture back, and the 管理方案 box
renames, exports, deletes and imports profiles."""

import os
import unittest

import test_wine as base
from winehost import wait_until

MENU_CLASS = "#32768"
TAB = 1000
RECT = (0, 0, 480, 320)
LIST, IMPORT = 2601, 2605  # the 管理方案 box's controls
WALL_A = dict(mw=40, mh=20, bw=80, bh=40, bg=(200, 30, 30), line=(0, 0, 0))
WALL_A_INI = ("[Module]\nModuleWidth=40\nModuleHeight=20\nBoxWidth=80\nBoxHeight=40\n"
              "BgColorR=200\nBgColorG=30\nBgColorB=30\n[Gray]\nLevel=10\n")
NAME = "../CON wall"
STORED = "%2E%2E%2FCON wall.ini"


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


def host():
    return base.HOST


def menus():
    return [w for w in host().windows() if w.cls == MENU_CLASS]


def focus_id(app):
    """The control id of the keyboard focus (0 for none)."""
    line = host().probe("gui", app.led.hwnd)[0]
    return int(dict(f.split("=") for f in line.split()[1:])["focusid"])


def box(title):
    found = [w for w in host().windows() if w.cls == "#32770" and w.title == title]
    return found[0] if found else None


class ProfilesTest(base.GlowbenchCase):
    def profile_menu(self, app, keys):
        """The context menu's last item (配置方案), then keys in it."""
        app.refresh()
        tl, tt, tr, tb = app.control_rect(TAB)
        host().xdo("mousemove", tr + 4, tt + 20, "click", 3)
        wait_until(lambda: len(menus()) == 1, "the context menu")
        host().xdo("key", "--delay", "80", "Up", "Right")
        wait_until(lambda: len(menus()) == 2, "the profile submenu")
        host().xdo("key", "--delay", "80", *keys)
        wait_until(lambda: not menus(), "the menus closed")

    def answer(self, title, keys, text=None):
        wait_until(lambda: box(title), title)
        if text is not None:
            host().xdo("key", "ctrl+a")
            host().xdo("type", "--delay", "40", text)
        host().xdo("key", "--delay", "80", *keys)
        wait_until(lambda: box(title) is None, title + " closed")

    def test_save_load_and_manage(self):
        app = self.launch(base.ini_text(*RECT, WALL_A_INI))
        self.assertPatternShown(RECT, "wall A", **WALL_A)
        self.profile_menu(app, ["Return"])  # 保存为方案...
        self.answer("保存为方案", ["Return"], NAME)
        folder = os.path.join(app.folder, "glowbench-profiles")
        wait_until(lambda: os.path.isdir(folder) and os.listdir(folder) == [STORED],
                   "the profile stored under its safe name")
        app.refresh()
        self.assertEqual(app.click_close(), 0)

        app = self.launch(base.ini_text(*RECT, "[Gray]\nLevel=77\n"), folder=app.folder)
        self.assertPatternShown(RECT, "the default wall", **base.DEFAULT_MODULE)
        self.profile_menu(app, ["Down", "Return"])  # the first profile
        self.assertPatternShown(RECT, "wall A loaded", **WALL_A)

        # 管理方案: the list first, then 加载, 重命名..., 删除, 导入..., 导出....
        exported = os.path.join(app.folder, "hall.ini")
        self.profile_menu(app, ["Up", "Return"])
        wait_until(lambda: box("管理方案"), "the 管理方案 box")
        host().xdo("key", "--delay", "80", "Tab", "Tab", "space")
        self.answer("重命名方案", ["Return"], "Hall A")
        wait_until(lambda: os.listdir(folder) == ["Hall A.ini"], "the renamed profile")
        host().xdo("key", "--delay", "80", "Tab", "Tab", "Tab", "space")
        self.answer("导出方案", ["Return"], "Z:" + exported.replace("/", "\\"))
        wait_until(lambda: os.path.exists(exported), "the exported file")
        host().xdo("key", "--delay", "80", "shift+Tab", "shift+Tab", "space")
        self.answer("删除", ["Tab", "space"])
        wait_until(lambda: os.listdir(folder) == [], "the profile deleted")
        # The list is empty: the buttons for a profile are off, the focus is
        # on the list, and Tab reaches 导入... first.
        wait_until(lambda: focus_id(app) == LIST, "the focus on the emptied list")
        host().xdo("key", "--delay", "80", "Tab")
        wait_until(lambda: focus_id(app) == IMPORT, "the focus on 导入...")
        host().xdo("key", "space")
        self.answer("导入方案", ["Return"], "Z:" + exported.replace("/", "\\"))
        wait_until(lambda: os.listdir(folder) == ["Hall A.ini"], "the imported profile")
        host().xdo("key", "Escape")
        wait_until(lambda: box("管理方案") is None, "the 管理方案 box closed")
        app.refresh()
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(ini["Module"]["ModuleWidth"], "40")
        self.assertEqual(ini["Gray"]["Level"], "77")


if __name__ == "__main__":
    unittest.main()
