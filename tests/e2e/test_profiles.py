"""Named wall profiles on the real program: 保存为方案 keeps the wall under a
name that is stored safely whatever it holds, a click on the name in the
配置方案 submenu brings the wall's picture back exactly, the 管理方案 box
renames, exports, deletes and imports, and the remote control lists and
loads profiles, a profile with bad values taking the settings' fallbacks."""

import os
import unittest

from gbtest import Session, ini
from remotetest import free_port, read_token, request

RECT = (0, 0, 480, 320)
NAME = "../CON 大厅"
STORED = "%2E%2E%2FCON 大厅.ini"  # the file name both systems take


def wall_a(port):
    return ini(rect=RECT, Module={"ModuleWidth": 40, "ModuleHeight": 20, "BoxWidth": 80,
                                  "BoxHeight": 40, "BgColorR": 200, "BgColorG": 30, "BgColorB": 30},
               Gray={"Level": 10}, Remote={"Enabled": 1, "Port": port, "LoopbackOnly": 1})


def wall_b(port):
    return ini(rect=RECT, Gray={"Level": 77}, Remote={"Enabled": 1, "Port": port, "LoopbackOnly": 1})


def folder(s):
    return os.path.join(s.tmp, "glowbench-profiles")


def picture(s):
    return s.window_shot(s.led).data


def popups(s):
    return [w for w in s.out(["xdotool", "search", "--onlyvisible", "--class", "glowbench"]).split()
            if "Override Redirect State: yes" in s.out(["xwininfo", "-id", w])]


def profile_menu(s, keys):
    """The panel's menu, its 配置方案 submenu (the item above the language,
    which is the last), then keys in the submenu."""
    s.activate(s.panel)
    px, py, pw, ph = s.geometry(s.panel)
    s.move_mouse(px + pw - 30, py + ph - 60)
    s.xdo("click", "3")
    s.wait_for(lambda: len(popups(s)) >= 1, what="the panel's menu")
    s.xdo("key", "--delay", "60", "Up", "Up", "Right")
    s.wait_for(lambda: len(popups(s)) >= 2, what="the profile submenu")
    s.xdo("key", "--delay", "60", *keys)
    s.wait_for(lambda: not popups(s), what="the menus closed")


def answer(s, title, keys, text=None):
    """The box of that title, typed into and answered with the keys."""
    box = s.wait_window(title)
    s.activate(box)
    if text is not None:
        s.xdo("key", "ctrl+a")
        s.xdo("type", "--delay", "30", text)
    s.xdo("key", "--delay", "60", *keys)
    s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                  "^" + title + "$"]).strip(), what=title + " closed")


class ProfilesTest(unittest.TestCase):
    def test_save_load_manage_and_remote(self):
        port = free_port()
        with Session(wm=True, ini_text=wall_a(port), env={"LANG": "zh_CN.UTF-8"}) as s:
            s.start()
            pic_a = s.wait_for(lambda: picture(s), what="the wall's picture")
            profile_menu(s, ["Return"])  # 保存为方案...
            answer(s, "保存为方案", ["Return"], NAME)
            stored = os.path.join(folder(s), STORED)
            s.wait_for(lambda: os.path.exists(stored), what="the profile file")
            self.assertEqual(os.listdir(folder(s)), [STORED])
            with open(stored, encoding="utf-8") as f:
                text = f.read()
            self.assertIn('Name="%s"' % NAME, text)
            self.assertIn("ModuleWidth=40", text)
            self.assertNotIn("[Gray]", text)
            self.assertNotIn("[Remote]", text)
            self.assertEqual(s.close_with(), 0)

            # Another wall; the saved one comes back from the menu.
            with open(s.ini, "w", encoding="utf-8") as f:
                f.write(wall_b(port))
            s.start()
            s.wait_for(lambda: picture(s) != pic_a, what="the other wall's picture")
            profile_menu(s, ["Down", "Return"])  # the first profile
            s.wait_for(lambda: picture(s) == pic_a, what="the saved wall's picture again")
            s.screenshot("profile_loaded")

            # The remote control lists and loads; a bad profile takes the
            # fallbacks, a missing one is refused and changes nothing.
            token = s.wait_for(lambda: os.path.exists(os.path.join(s.tmp, "config", "glowbench",
                                                                   "remote-token"))
                               and read_token(s), what="the remote token")
            listed = s.wait_for(lambda: request(port, "GET", "/api/v1/profiles", token=token),
                                what="the profile list")
            self.assertEqual(listed.status, 200)
            self.assertEqual(listed.json(), {"profiles": [NAME]})
            with open(os.path.join(folder(s), "bad.ini"), "w", encoding="utf-8") as f:
                f.write("[Module]\nModuleWidth=99999\nBoxWidth=-3\nModuleHeight=24\n")
            r = request(port, "POST", "/api/v1/profiles/load", '{"name":"bad"}', token=token)
            self.assertEqual(r.status, 200, r.body)
            module = r.json()["Module"]
            self.assertEqual((module["ModuleWidth"], module["BoxWidth"], module["ModuleHeight"]),
                             (32, 64, 24))
            self.assertEqual(r.json()["Gray"]["Level"], 77)
            r = request(port, "POST", "/api/v1/profiles/load", '{"name":"none"}', token=token)
            self.assertEqual(r.status, 404)
            r = request(port, "POST", "/api/v1/profiles/load", '{"name":"%s"}' % NAME, token=token)
            self.assertEqual(r.status, 200, r.body)
            s.wait_for(lambda: picture(s) == pic_a, what="the saved wall from the remote control")

            # 管理方案: the list has the focus, its first profile chosen; the
            # buttons follow it: 加载, 重命名..., 删除, 导入..., 导出....
            out = os.path.join(s.tmp, "out")
            os.makedirs(out)
            exported = os.path.join(out, "hall.ini")
            profile_menu(s, ["Up", "Return"])  # 管理方案...
            box = s.wait_window("管理方案")
            s.activate(box)
            s.xdo("key", "--delay", "60", "Tab", "Tab", "space")  # 重命名...
            answer(s, "重命名方案", ["Return"], "Hall A")
            s.wait_for(lambda: sorted(os.listdir(folder(s))) == ["Hall A.ini", "bad.ini"],
                       what="the renamed profile")
            s.activate(box)
            s.xdo("key", "--delay", "60", "Tab", "Tab", "Tab", "space")  # 导出...
            answer(s, "导出方案", ["Return"], exported)
            s.wait_for(lambda: os.path.exists(exported), what="the exported file")
            with open(exported, encoding="utf-8") as f:
                self.assertIn('Name="Hall A"', f.read())
            s.activate(box)
            s.xdo("key", "--delay", "60", "shift+Tab", "shift+Tab", "space")  # 删除
            answer(s, "删除", ["Tab", "space"])  # the box asks; 确定
            s.wait_for(lambda: os.listdir(folder(s)) == ["bad.ini"], what="the profile deleted")
            s.activate(box)
            s.xdo("key", "--delay", "60", "Tab", "space")  # 导入...
            answer(s, "导入方案", ["Return"], exported)
            s.wait_for(lambda: sorted(os.listdir(folder(s))) == ["Hall A.ini", "bad.ini"],
                       what="the imported profile")
            s.activate(box)
            s.xdo("key", "Escape")
            self.assertEqual(s.close_with(), 0)
            # The last load is kept at close; the machine's own keys stay.
            values = s.ini_values()
            self.assertEqual(values[("module", "modulewidth")], "40")
            self.assertEqual(values[("gray", "level")], "77")
            self.assertEqual(values[("remote", "port")], str(port))


if __name__ == "__main__":
    unittest.main()
