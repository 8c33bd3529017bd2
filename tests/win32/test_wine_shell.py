"""Glowbench.exe under Wine: the session's end, the keyboard, the test
window's activation, UTF-16 settings files and the panel's context menu."""

import codecs
import os
import subprocess
import unittest

import test_wine as base
from winehost import App, wait_until

# The Close button, the tab control, then the shown page's tab stops as
# they stand, top to bottom and left to right (a radio group by its checked
# button), for each tab.
PAGE_STOPS = [
    [1001, 1002, 1005, 1007, 1009, 1010],  # 箱体模块
    [1014, 1015, 1016, 1019, 1021, 1017],  # 灰度测试
    [1022, 1009, 1010, 1026, 1028],  # 线条测试
    [1028, 1030],  # 色彩测试
    # 接线检查: the port options are one group, entered at the checked one
    # (a new file counts by pixels); a radio button that gets the focus by
    # Tab would be chosen, so the two cannot be stops of their own.
    [2101, 2106, 2104, 2107, 2108, 2109, 2110, 2113, 2114, 2115, 2116, 2117, 2119, 2122],
    [2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211, 2220, 2212, 2222,
     2213, 2214, 2224, 2226, 2215, 2228, 2230, 2232, 2240, 2241],  # 更多图案
]
MAP_TAB, MORE_TAB = 4, 5
CLOSE, TAB = 1, 1000
PANEL_IDS = {CLOSE, TAB, *(i for stops in PAGE_STOPS for i in stops)}
MENU_CLASS = "#32768"


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


def host():
    return base.HOST


def gui(app):
    line = host().probe("gui", app.led.hwnd)[0]
    return dict(f.split("=") for f in line.split()[1:])


def focus_id(app):
    return int(gui(app)["focusid"])


def shown_text(app, control_id):
    """The text of the shown page's control, None while no page shows it."""
    try:
        return app.shown(control_id)[2]
    except AssertionError:
        return None


def shown_or_none(app, control_id):
    """The shown page's control (handle, screen rectangle, text), None while
    no page shows it."""
    try:
        return app.shown(control_id)
    except AssertionError:
        return None


def menus():
    return [w for w in host().windows() if w.cls == MENU_CLASS]


class ShellCase(base.GlowbenchCase):
    def assertPanelKeepsTheKeyboard(self, app, what):
        state = gui(app)
        self.assertEqual(state["active"], app.panel.hwnd, what + ": the active window")
        self.assertIn(int(state["focusid"]), PANEL_IDS, what + ": the focus on a panel control")

    def assertSavedEveryKey(self, app, rect):
        ini = app.ini()
        self.assertEqual(base.original_keys(ini), 30)
        self.assertEqual(ini["App"], {"Left": str(rect[0]), "Top": str(rect[1]),
                                      "Right": str(rect[2]), "Bottom": str(rect[3])})


class EndSessionTest(ShellCase):
    def test_a_logout_saves_every_key_with_the_moved_rectangle(self):
        app = self.launch(base.ini_text(100, 50, 580, 370))
        self.drag(app, (300, 200), (400, 260))
        wait_until(lambda: app.refresh().led.rect == (200, 110, 680, 430), "the move")
        # Wine's emulation of a logout: the query and the end of the
        # session to every window, then the processes end.
        subprocess.run(["wineboot", "-e"], env=host().env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        app.wait_exit()
        self.assertSavedEveryKey(app, (200, 110, 680, 430))


class InvertedRectangleTest(ShellCase):
    def test_an_inverted_rectangle_opens_at_its_corner_with_the_minimum_size(self):
        # (saved Left, Top, Right, Bottom; the rectangle the window opens at)
        cases = [
            ((600, 100, 200, 400), (600, 100, 648, 400)),
            ((600, 400, 200, 100), (600, 400, 648, 432)),
            ((300, 300, 300, 300), (300, 300, 348, 332)),
        ]
        for saved, opened in cases:
            with self.subTest(saved=saved):
                app = self.launch(base.ini_text(*saved))
                self.assertEqual(app.led.rect, opened)
                self.assertEqual(app.panel.rect[:2], (0, opened[3]))
                self.assertPatternShown(opened, "the module grid at 48 pixels wide",
                                        **base.DEFAULT_MODULE)
                self.assertEqual(app.click_close(), 0)
                self.assertSavedEveryKey(app, opened)


class KeyboardTest(ShellCase):
    def press_until(self, app, key, expected, what):
        host().xdo("key", key)
        try:
            wait_until(lambda: focus_id(app) == expected, what, timeout=10)
        except AssertionError:
            self.fail("%s: the focus is on %d" % (what, focus_id(app)))

    def test_tab_and_shift_tab_go_round_the_panel_the_tab_control_and_the_page(self):
        app = self.launch(base.ini_text(0, 0, 480, 320))
        for index, stops in enumerate(PAGE_STOPS):
            with self.subTest(tab=index):
                # The last tab by the arrow key from the one before (the
                # tab row may hold it behind its arrows).
                app.click_center(app.tab_rect(min(index, MAP_TAB)))
                wait_until(lambda: focus_id(app) == TAB, "the tab control focused by its click")
                if index > MAP_TAB:
                    host().xdo("key", "Right")
                    wait_until(lambda: app.shown(stops[0])[0], "tab %d shown" % index)
                # Forward from the tab control through the page to the Close
                # button and round to the tab control again; then back.
                cycle = stops + [CLOSE, TAB]
                for n, expected in enumerate(cycle):
                    self.press_until(app, "Tab", expected, "Tab %d on tab %d" % (n + 1, index))
                for n, expected in enumerate(list(reversed(cycle))[1:] + [TAB]):
                    self.press_until(app, "shift+Tab", expected,
                                     "Shift+Tab %d on tab %d" % (n + 1, index))
        # The keyboard alone switches the tab: from the tab control, Left
        # (from the last tab, three times to the grid page).
        for _ in range(len(PAGE_STOPS) - 3):
            self.press_until(app, "Left", TAB, "the tab control")
        wait_until(lambda: app.shown(1026)[0], "the grid page shown after Left")
        self.assertEqual(app.click_close(), 0)


class FieldsTest(ShellCase):
    def type_into(self, app, control_id, text, leave):
        app.click_center(app.shown(control_id)[1])
        host().xdo("key", "ctrl+a")
        host().xdo("type", text)
        host().xdo("key", leave)

    def open_more_tab(self, app):
        app.click_center(app.tab_rect(MAP_TAB))
        wait_until(lambda: focus_id(app) == TAB, "the tab control focused by its click")
        host().xdo("key", "Right")
        wait_until(lambda: app.shown(2220)[0], "the more tab")

    def test_a_field_left_shows_the_value_in_use_and_the_aging_dialog_names_a_bad_value(self):
        app = self.launch(base.ini_text(0, 0, 320, 200, "[Patterns]\nKind=0\nSolidColor=0\n"
                                        "SolidLevel=255\n"))
        self.open_more_tab(app)

        def centre():
            host().park_pointer()
            return host().frame().pixel(160, 100)
        # 亮度 300, left by Tab: the field shows 255 and the wall is full red
        # (the last number inside the range while typing was 30).
        self.type_into(app, 2220, "300", "Tab")
        wait_until(lambda: app.shown(2220)[2] == "255", "255 in the level's edit")
        wait_until(lambda: centre() == (255, 0, 0), "full red")
        # 条宽 2000, confirmed with Enter: the top of its range.
        self.type_into(app, 2230, "2000", "Return")
        wait_until(lambda: app.shown(2230)[2] == "1024", "1024 in the bar width's edit")
        self.assertTrue(app.panel.hwnd in [w.hwnd for w in host().windows()], "the panel open")

        # The aging dialog: a step of 0 s is named with its range and the
        # dialog stays open on the field; a good value then closes it.
        titles = ("老化设置", "Aging run")

        def dialogs():
            return [w for w in host().windows() if w.title in titles]
        app.click_center(app.shown(2241)[1])
        wait_until(lambda: len(dialogs()) == 1, "the aging dialog")
        host().xdo("key", "Tab")  # from step 1's pattern to its seconds
        host().xdo("key", "ctrl+a")
        host().xdo("type", "0")
        host().xdo("key", "Return")
        wait_until(lambda: len(dialogs()) == 2, "the message over the dialog")
        host().save_artifact(self.id() + "_message", host().frame())
        host().xdo("key", "Return")
        wait_until(lambda: len(dialogs()) == 1, "the message gone, the dialog open")
        host().xdo("key", "ctrl+a")
        host().xdo("type", "86400")
        host().xdo("key", "Return")
        wait_until(lambda: not dialogs(), "the dialog closed")
        self.assertEqual(app.click_close(), 0)
        patterns = app.ini()["Patterns"]
        self.assertEqual((patterns["SolidLevel"], patterns["BarWidth"], patterns["AgingSeconds1"]),
                         ("255", "1024", "86400"))

    def test_the_walk_keeps_its_cabinet_when_switched_to_modules(self):
        app = self.launch(base.ini_text(0, 0, 640, 300, "[Module]\nModuleWidth=32\n"
                                        "ModuleHeight=20\nBoxWidth=160\nBoxHeight=100\n"
                                        "[Map]\nWalkInterval=10000\n"))
        app.click_center(app.tab_rect(MAP_TAB))
        wait_until(lambda: app.shown(2113)[0], "the map tab")

        def lit(x, y):
            host().park_pointer()
            return host().frame().pixel(x, y) == (255, 255, 255)
        # The interval: 10001 typed and left shows 10000.
        self.type_into(app, 2119, "10001", "Tab")
        wait_until(lambda: app.shown(2119)[2] == "10000", "10000 in the interval's edit")
        for control_id in (2113, 2113, 2115):  # start, pause, one cabinet on
            app.click_center(app.shown(control_id)[1])
        wait_until(lambda: lit(164, 4) and not lit(4, 4), "the second cabinet lit")
        app.click_center(app.shown(2118)[1])  # 模块
        wait_until(lambda: lit(164, 4) and not lit(200, 4) and not lit(4, 4),
                   "the second cabinet's first module lit")
        host().save_artifact(self.id(), host().frame())
        app.click_center(app.shown(2117)[1])  # 箱体
        wait_until(lambda: lit(164, 4) and lit(310, 94) and not lit(4, 4),
                   "the second cabinet lit again")
        self.assertEqual(app.click_close(), 0)


class ActivationTest(ShellCase):
    def test_the_test_window_never_becomes_active_and_esc_closes_right_after_a_drag(self):
        app = self.launch(base.ini_text(100, 50, 580, 370))
        self.assertPanelKeepsTheKeyboard(app, "at start")
        # (what, a press and release on the test window, the rectangle after it)
        steps = [
            ("a click", (300, 200), (300, 200), (100, 50, 580, 370)),
            ("a drag", (300, 200), (800, 160), (600, 10, 1080, 330)),
            ("a resize", (1078, 200), (1000, 200), (600, 10, 1002, 330)),
        ]
        for what, press, release, rect in steps:
            with self.subTest(what):
                self.drag(app, press, release)
                wait_until(lambda: app.refresh().led.rect == rect, what)
                self.assertPanelKeepsTheKeyboard(app, "after " + what)
        host().xdo("mousemove", 700, 100)
        host().xdo("mousedown", 3)
        try:
            wait_until(lambda: host().probe("keys")[0].startswith("rbutton 1"), "the right button")
            self.assertPanelKeepsTheKeyboard(app, "with the right button held")
        finally:
            host().xdo("mouseup", 3)
        self.assertPanelKeepsTheKeyboard(app, "after the right button")
        # Esc at once: the panel has had the keyboard all along.
        self.drag(app, (700, 100), (650, 120))
        wait_until(lambda: app.refresh().led.rect == (550, 30, 952, 350), "the last drag")
        host().xdo("key", "Escape")
        self.assertEqual(app.wait_exit(), 0)
        self.assertSavedEveryKey(app, (550, 30, 952, 350))


class Utf16FileTest(ShellCase):
    def test_a_utf16_file_opens_with_its_settings_and_is_saved_back_in_utf16(self):
        text = ("; 三号墙的设置\r\n"
                "[App]\r\nLeft=100\r\nTop=50\r\nRight=580\r\nBottom=370\r\n"
                "[备注]\r\n墙=三号\r\n"
                "[Module]\r\nModuleWidth=40\r\n")
        for encoding, bom in (("utf-16-le", codecs.BOM_UTF16_LE),
                              ("utf-16-be", codecs.BOM_UTF16_BE)):
            with self.subTest(encoding):
                app = App(host(), None)
                with open(app.ini_path, "wb") as f:
                    f.write(bom + text.encode(encoding))
                app.start()
                self.apps.append(app)
                self.assertEqual(app.led.rect, (100, 50, 580, 370))
                self.assertPatternShown(app.led.rect, "the grid of 40-pixel modules",
                                        **dict(base.DEFAULT_MODULE, mw=40))
                self.drag(app, (300, 200), (350, 220))
                wait_until(lambda: app.refresh().led.rect == (150, 70, 630, 390), "the move")
                self.assertEqual(app.click_close(), 0)
                with open(app.ini_path, "rb") as f:
                    raw = f.read()
                self.assertEqual(raw[:2], bom, "saved in its own encoding")
                saved = raw[2:].decode(encoding)
                self.assertTrue(saved.startswith("; 三号墙的设置\r\n[App]\r\nLeft=150\r\nTop=70\r\n"
                                                 "Right=630\r\nBottom=390\r\n[备注]\r\n墙=三号\r\n"
                                                 "[Module]\r\nModuleWidth=40\r\n"), saved)
                ini = {}
                section = None
                for line in saved.split("\r\n"):
                    if line.startswith("["):
                        section = ini.setdefault(line.strip("[]"), {})
                    elif "=" in line and section is not None:
                        key, value = line.split("=", 1)
                        section[key] = value
                self.assertEqual(base.original_keys(ini), 30)
                self.assertEqual(ini["备注"], {"墙": "三号"}, "the unknown section kept")


class ContextMenuTest(ShellCase):
    def open_about_from(self, app, open_menu, what):
        open_menu()
        menu = wait_until(menus, "the context menu after " + what)[0]
        # The menu's one command, by its mnemonic: 关于本软件(&A)...
        self.assertEqual(len(menus()), 1)
        host().xdo("key", "a")
        about = wait_until(lambda: [w for w in host().windows() if w.title == "关于" and
                                    w.owner == app.panel.hwnd], "the About box from " + what)[0]
        self.assertFalse(menus(), "the menu closed")
        host().xdo("key", "Return")
        wait_until(lambda: not [w for w in host().windows() if w.hwnd == about.hwnd],
                   "the About box closed")
        return menu

    def test_right_click_menu_key_and_shift_f10_open_the_menu_with_about(self):
        app = self.launch()
        tl, tt, tr, tb = app.control_rect(TAB)
        pl, pt, pr, pb = app.shown(1001)[1]  # the module page's first edit

        def right_click(x, y):
            return lambda: host().xdo("mousemove", x, y, "click", 3)

        cases = [
            ("a right click on the panel's free area", right_click(tr + 4, tt + 20)),
            ("a right click on the page's free area", right_click(pl, tb - 14)),
            ("the Menu key", lambda: host().xdo("key", "Menu")),
            ("Shift+F10", lambda: host().xdo("key", "shift+F10")),
        ]
        for what, open_menu in cases:
            with self.subTest(what):
                self.open_about_from(app, open_menu, what)
        # The menu opens where the pointer is.
        right_click(tr + 4, tt + 20)()
        menu = wait_until(menus, "the menu at the pointer")[0]
        self.assertEqual(menu.rect[:2], (tr + 4, tt + 20))
        host().xdo("key", "Escape")
        wait_until(lambda: not menus(), "the menu closed by Esc")
        # Esc closed only the menu: the panel still answers and saves.
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(base.original_keys(app.ini()), 30)



class LanguageTest(ShellCase):
    """The panel's language: the system's at start (Wine's from
    LC_MESSAGES), the saved choice over it, and the switch from the menu."""

    TABS = {
        "zh": ["箱体模块", "灰度测试", "线条测试", "色彩测试", "接线检查", "更多图案"],
        "en": ["Cabinets", "Gray", "Lines", "Colour", "Wiring", "More"],
    }
    TIP = {
        "zh": ["箱体：03行02列", "模块：02行02列", "绝对：06行04列"],
        "en": ["Cabinet: row 03, col 02", "Module: row 02, col 02", "Absolute: row 06, col 04"],
    }
    TITLE = {"zh": "ZarvexLED调试器", "en": "ZarvexLED Tester"}
    POINTER = (100, 80)  # over module (4, 6) of cabinet (2, 3)

    def assertLanguage(self, app, lang):
        wait_until(lambda: app.refresh().panel.title == self.TITLE[lang], "the caption in " + lang)
        self.assertEqual([app.tab_text(i) for i in range(6)], self.TABS[lang])
        host().xdo("mousemove", *self.POINTER)
        tip = wait_until(app.tip, "the tip")
        wait_until(lambda: app.tip_text(tip) == self.TIP[lang], "the tip's lines in " + lang)
        host().park_pointer()
        wait_until(lambda: app.tip() is None, "the tip hidden")
        return tip

    def choose(self, app, downs):
        """The context menu's language submenu (its first item), then the
        item `downs` below the submenu's first."""
        tl, tt, tr, tb = app.control_rect(TAB)
        host().xdo("mousemove", tr + 4, tt + 20, "click", 3)
        wait_until(lambda: len(menus()) == 1, "the context menu")
        host().xdo("key", "Down", "Right")
        wait_until(lambda: len(menus()) == 2, "the language submenu")
        host().xdo("key", *(["Down"] * downs), "Return")
        wait_until(lambda: not menus(), "the menus closed")

    def test_the_system_language_and_the_saved_choice(self):
        rect = base.ini_text(0, 0, 480, 320)
        cases = [
            ("zh_CN.UTF-8", "", "zh"),
            ("zh_TW.UTF-8", "", "zh"),
            ("en_US.UTF-8", "", "en"),
            ("de_DE.UTF-8", "", "en"),
            ("en_US.UTF-8", "[UI]\nLanguage=1\n", "zh"),
            ("zh_CN.UTF-8", "[UI]\nLanguage=2\n", "en"),
        ]
        for lang, extra, expected in cases:
            with self.subTest(lang=lang, extra=extra):
                app = self.launch(rect + extra, lang=lang)
                self.assertLanguage(app, expected)
                app.click_close()
                app.wait_exit()

    def test_the_menu_switches_at_once_and_changes_nothing_else(self):
        app = self.launch(base.ini_text(0, 0, 480, 320), lang="zh_CN.UTF-8")
        zh_tip = self.assertLanguage(app, "zh")
        host().park_pointer()
        before = host().frame().crop(0, 0, 480, 320)
        self.choose(app, 2)  # English
        en_tip = self.assertLanguage(app, "en")
        # The English tip's lines are longer: the tip is wider.
        self.assertGreater(en_tip.rect[2] - en_tip.rect[0], zh_tip.rect[2] - zh_tip.rect[0])
        self.assertIsNone(host().frame().crop(0, 0, 480, 320).first_difference(before),
                          "the test window's picture changed")
        host().save_artifact("language_english", host().frame())
        self.choose(app, 1)  # 中文
        self.assertLanguage(app, "zh")
        self.choose(app, 2)
        self.assertLanguage(app, "en")
        app.click_close()
        app.wait_exit()
        switched = app.ini()
        self.assertEqual(switched.pop("UI"), {"Language": "2"})
        plain = self.launch(base.ini_text(0, 0, 480, 320), lang="zh_CN.UTF-8")
        plain.click_close()
        plain.wait_exit()
        unswitched = plain.ini()
        self.assertEqual(unswitched.pop("UI"), {"Language": "0"})
        self.assertEqual(switched, unswitched)

    def assertEveryTextFits(self, app, what):
        """GDI's extent of every text of every page in the pages' font fits
        its control, and the six tabs stand in one row without arrows."""
        lines = host().probe("fit", app.panel.hwnd)
        self.assertEqual([l for l in lines if l.startswith("misfit")], [], what)
        measured = int(next(l for l in lines if l.startswith("fit ")).split()[1])
        self.assertGreater(measured, 80, what + ": the texts measured")
        tabs = dict(f.split("=") for f in next(l for l in lines if l.startswith("tabs")).split()[1:])
        self.assertEqual(tabs["arrows"], "0", what + ": the tab row's scroll arrows")
        self.assertLessEqual(int(tabs["last_right"]), int(tabs["width"]), what + ": the last tab")
        # The wiring order's 16-pixel pictures stand apart: 3 pixels above
        # and below each (core/ui/text_fit.h).
        rows = [l for l in lines if l.startswith("listrow")]
        self.assertTrue(rows, what + ": the order list")
        for row in rows:
            self.assertGreaterEqual(int(row.split("height=")[1]), 22, what + ": " + row)

    def test_the_key_lists_second_column_stands_in_line_in_both_languages(self):
        for lang, key in (("zh_CN.UTF-8", "zh"), ("en_US.UTF-8", "en")):
            with self.subTest(lang=lang):
                app = self.launch(base.ini_text(0, 0, 480, 320), lang=lang)
                wait_until(lambda: app.refresh().panel.title == self.TITLE[key], "the caption")
                app.click_center(app.control_rect(TAB))
                host().xdo("key", "F1")
                titles = ("键盘操作", "Keyboard")
                box = wait_until(lambda: next((w for w in host().windows() if w.title in titles),
                                              None), "the key list")
                lines = host().probe("columns", box.hwnd)
                columns = [int(l.split()[1]) for l in lines if l.startswith("column")]
                blank = int(next(l for l in lines if l.startswith("blank")).split()[1])
                self.assertGreaterEqual(len(columns), 12, lines)
                # Every description starts within a blank's width of the others.
                self.assertLessEqual(max(columns) - min(columns), blank, lines)
                host().xdo("key", "Return")
                wait_until(lambda: not [w for w in host().windows() if w.title in titles],
                           "the key list closed")
                app.click_close()
                app.wait_exit()

    def test_every_text_fits_its_control_in_both_languages(self):
        error = base.ini_text(0, 0, 480, 320, "[Module]\nBoxWidth=320\nBoxHeight=320\n"
                                              "[Map]\nPortPixels=99999\n")
        # Twelve ports of 22 cabinets of 64 modules: the walk's last module
        # reads 12-14 module 64/64.
        walk = base.ini_text(0, 0, 1024, 1024, "[Module]\nBoxWidth=64\nBoxHeight=64\n"
                                               "ModuleWidth=8\nModuleHeight=8\n[Map]\n"
                                               "PortByCount=1\nPortBoxes=22\nWalkModule=1\n")
        for lang, key in (("zh_CN.UTF-8", "zh"), ("en_US.UTF-8", "en")):
            with self.subTest(lang=lang):
                app = self.launch(error, lang=lang)
                wait_until(lambda: app.refresh().panel.title == self.TITLE[key], "the caption")
                app.click_center(app.tab_rect(4))
                wait_until(lambda: "102400" in (shown_text(app, 2111) or ""), "the capacity error")
                self.assertEveryTextFits(app, key + ", the capacity error")
                app.click_close()
                app.wait_exit()
                app = self.launch(walk, lang=lang)
                wait_until(lambda: app.refresh().panel.title == self.TITLE[key], "the caption")
                app.click_center(app.tab_rect(4))
                wait_until(lambda: shown_text(app, 2114) is not None, "the wiring page")
                app.click_center(app.shown(2114)[1])
                wait_until(lambda: "12-14" in (shown_text(app, 2112) or ""), "the walk's last module")
                host().save_artifact("fit_" + key, host().frame())
                self.assertEveryTextFits(app, key + ", the walk")
                app.click_close()
                app.wait_exit()


class SwatchTest(ShellCase):
    def test_a_white_swatch_shows_its_border_on_the_panels_gray(self):
        # 线条测试's line colour is white by default.
        app = self.launch(base.ini_text(0, 0, 480, 320))
        app.click_center(app.tab_rect(2))
        _, (l, t, r, b), _ = wait_until(lambda: shown_or_none(app, 1012), "the line swatch")
        host().park_pointer()

        def bordered():
            f = host().frame()
            inside = f.pixel(l + 4, t + 4)
            return inside == (255, 255, 255) and f.pixel(l, t + 4) == (0, 0, 0) \
                and f.pixel(l + 4, t) == (0, 0, 0)

        wait_until(bordered, "a black border round the white swatch")
        app.click_close()
        app.wait_exit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
