"""Glowbench.exe under Wine: what a user sees and what the INI file keeps."""

import glob
import http.client
import json
import os
import shutil
import socket
import time
import unittest

from winehost import (App, ARTIFACTS, EXE, PROBE, SCREEN, WineHost, imported_dlls, wait_until)

HOST = None

# What every Windows installation has; the program imports nothing else.
SYSTEM_DLLS = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",
               "iphlpapi.dll", "kernel32.dll", "mswsock.dll", "ws2_32.dll",
               "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
               "user32.dll", "uxtheme.dll"}

# The five sections of the original 30 keys; the sections of later features
# ("Map", "Remote", "Patterns") follow them.
ORIGINAL_SECTIONS = ["Module", "Grid", "Color", "Gray", "App"]

# The panel's tabs: the four original ones, the wiring map, more patterns.
TAB_COUNT = 6


def original_keys(ini):
    return sum(len(keys) for name, keys in ini.items() if name in ORIGINAL_SECTIONS)


DEFAULT_MODULE = dict(mw=32, mh=16, bw=64, bh=32, bg=(127, 127, 127), line=(0, 0, 0))


def setUpModule():
    global HOST
    if not EXE or not PROBE:
        raise RuntimeError("GLOWBENCH_EXE and GLOWBENCH_PROBE must name the built programs")
    HOST = WineHost()
    try:
        HOST.start()
    except BaseException:
        HOST.stop()
        raise


def tearDownModule():
    if HOST:
        HOST.stop()


# The sections of the original 30 keys; later features add theirs after them.
ORIGINAL_SECTIONS = ["Module", "Grid", "Color", "Gray", "App"]

# The panel's tabs: the four original ones, the wiring map, more patterns.
TAB_COUNT = 6


def original_keys(ini):
    """How many keys the original sections of a parsed INI file hold."""
    return sum(len(ini.get(section, {})) for section in ORIGINAL_SECTIONS)


def ini_text(left, top, right, bottom, extra=""):
    return "[App]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n%s" % (left, top, right, bottom, extra)


class GlowbenchCase(unittest.TestCase):
    def setUp(self):
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.kill()

    def launch(self, ini=None, folder=None, browser=False, lang=None):
        app = App(HOST, ini, folder, browser, lang).start()
        self.apps.append(app)
        return app

    def assertPatternShown(self, rect, what, **module):
        """The screen inside rect equals the core's module grid of that size."""
        left, top, right, bottom = rect
        HOST.park_pointer()  # the tip hides once the pointer has left the window
        expected = HOST.render_module(right - left, bottom - top, **module)

        def shown():
            return HOST.frame().crop(left, top, right, bottom).first_difference(expected) is None

        try:
            wait_until(shown, what, timeout=10)
        except AssertionError:
            frame = HOST.frame()
            HOST.save_artifact(self.id(), frame)
            self.fail("%s: first difference %r" %
                      (what, frame.crop(left, top, right, bottom).first_difference(expected)))

    def assertShownAmong(self, rect, what, candidates):
        """The screen inside rect equals one of the candidate pictures (a
        moving pattern: any of its steps)."""
        left, top, right, bottom = rect
        HOST.park_pointer()

        def shown():
            crop = HOST.frame().crop(left, top, right, bottom)
            return any(crop.first_difference(c) is None for c in candidates)

        try:
            wait_until(shown, what, timeout=10)
        except AssertionError:
            frame = HOST.frame()
            HOST.save_artifact(self.id(), frame)
            self.fail("%s: first difference from the first candidate %r" %
                      (what, frame.crop(left, top, right, bottom).first_difference(candidates[0])))

    def drag(self, app, start, end, steps=8):
        """A left-button drag in steps (App.drag)."""
        return app.drag(start, end, steps)


class ImportsTest(unittest.TestCase):
    def test_only_system_dlls(self):
        # Statically linked: no libstdc++, libgcc or libwinpthread beside it.
        for exe in (EXE, os.environ.get("GLOWBENCH_EXE32", "")):
            if not exe:
                continue
            with self.subTest(exe=exe):
                dlls = imported_dlls(exe)
                self.assertTrue(dlls, "no import table read from " + exe)
                self.assertFalse(set(dlls) - SYSTEM_DLLS, dlls)


class StartUpTest(GlowbenchCase):
    def test_first_run_places_window_and_panel_and_saves_every_key(self):
        app = self.launch()
        self.assertEqual(app.led.rect, (0, 0, 480, 320))
        self.assertEqual(app.panel.rect[:2], (0, 320))
        self.assertPatternShown(app.led.rect, "the module grid", **DEFAULT_MODULE)
        self.assertFalse(os.path.exists(app.ini_path), "Load must not create the file")
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(list(ini),
                         ORIGINAL_SECTIONS + ["Map", "Remote", "Osc", "Patterns", "UI", "Banner"])
        self.assertEqual(original_keys(ini), 30)
        self.assertEqual(ini["Banner"], {"Remote": "1"})
        self.assertEqual(ini["App"], {"Left": "0", "Top": "0", "Right": "480", "Bottom": "320"})

    def test_saved_rectangle_and_panel_on_screen(self):
        # (saved rectangle, expected panel top-left): the panel sits below the
        # test window, raised just enough to stay on the screen.
        cases = [
            ((100, 50, 900, 650), (0, 650)),
            ((200, 700, 520, 1000), None),
        ]
        for rect, panel_at in cases:
            with self.subTest(rect=rect):
                app = self.launch(ini_text(*rect))
                self.assertEqual(app.led.rect, rect)
                l, t, r, b = app.panel.rect
                if panel_at is not None:
                    self.assertEqual((l, t), panel_at)
                else:
                    self.assertEqual(l, 0)
                    self.assertLess(t, rect[3])
                    self.assertEqual(b, SCREEN[1])
                cl, ct, cr, cb = app.control_rect(1)
                self.assertTrue(0 <= cl < cr <= SCREEN[0] and 0 <= ct < cb <= SCREEN[1],
                                "Close button off the screen")
                self.assertEqual(app.click_close(), 0)


class MoveAndResizeTest(GlowbenchCase):
    def test_drags_and_edge_resizes(self):
        # Each step starts where the one before ended: (what, press, release,
        # rectangle after it). Bands: 4 px left, right and bottom, 5 px top.
        # The control panel stays at (0, 320)-(431, 611): no press lands on it.
        steps = [
            ("interior drag moves", (200, 150), (700, 250), (500, 100, 980, 420)),
            ("left edge stops at 0, right edge stays", (501, 200), (0, 200), (0, 100, 980, 420)),
            ("top edge stops at 0, bottom edge stays", (700, 101), (700, 0), (0, 0, 980, 420)),
            ("bottom edge resizes", (700, 418), (700, 300), (0, 0, 980, 302)),
            ("right edge stops at the minimum width", (978, 150), (10, 150), (0, 0, 48, 302)),
            ("bottom-right corner resizes", (46, 300), (298, 198), (0, 0, 300, 200)),
            ("bottom edge stops at the minimum height", (150, 198), (150, 0), (0, 0, 300, 32)),
            ("drag beyond the top-left stops at 0", (150, 20), (50, 5), (0, 0, 300, 32)),
        ]
        app = self.launch()
        for what, press, release, rect in steps:
            with self.subTest(what):
                self.drag(app, press, release)
                try:
                    wait_until(lambda: app.refresh().led.rect == rect, what, timeout=10)
                except AssertionError:
                    self.fail("%s: the window is at %r" % (what, app.led.rect))
                if what.startswith("drag beyond"):
                    # Wine moves its X window with the pointer although the
                    # window stays at 0: only the window's own rectangle and
                    # the INI file can be checked here (a Wine difference).
                    continue
                # Where the window reaches under the panel the panel stays
                # above it: the pattern is checked down to the panel's top.
                l, t, r, b = rect
                pl, pt, pr, pb = app.refresh().panel.rect
                if l < pr and b > pt:
                    b = max(t + 1, pt)
                self.assertPatternShown((l, t, r, b), what + ": pattern at the new size",
                                        **DEFAULT_MODULE)
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["App"],
                         {"Left": "0", "Top": "0", "Right": "300", "Bottom": "32"})

    def test_two_runs_save_in_a_row(self):
        first = self.launch()
        self.drag(first, (200, 150), (300, 200))
        wait_until(lambda: first.refresh().led.rect == (100, 50, 580, 370), "the first move")
        self.assertEqual(first.click_close(), 0)
        self.assertEqual(first.ini()["App"]["Left"], "100")

        second = self.launch(folder=first.folder)
        self.assertEqual(second.led.rect, (100, 50, 580, 370))
        self.assertEqual(second.panel.rect[:2], (0, 370))
        self.drag(second, (300, 200), (350, 260))
        wait_until(lambda: second.refresh().led.rect == (150, 110, 630, 430), "the second move")
        self.assertEqual(second.click_close(), 0)
        # The second save replaced the first file and left nothing beside it.
        self.assertEqual(second.ini()["App"],
                         {"Left": "150", "Top": "110", "Right": "630", "Bottom": "430"})
        self.assertEqual(sorted(os.listdir(first.folder)), ["Glowbench.exe", "Glowbench.exe.ini"])


class TipAndHighlightTest(GlowbenchCase):
    def test_tip_follows_the_pointer_with_the_cells(self):
        app = self.launch()
        # (client point, tip lines) with modules 32 x 16 and cabinets 64 x 32.
        cases = [
            ((100, 40), ["箱体：02行02列", "模块：01行02列", "绝对：03行04列"]),
            ((63, 31), ["箱体：01行01列", "模块：02行02列", "绝对：02行02列"]),
            ((64, 32), ["箱体：02行02列", "模块：01行01列", "绝对：03行03列"]),
        ]
        for point, lines in cases:
            with self.subTest(point=point):
                HOST.xdo("mousemove", *point)
                tip = wait_until(lambda: (t := app.tip()) and t.rect[:2] == (point[0] + 16,
                                                                           point[1] + 16) and t,
                                 "the tip beside the pointer")
                self.assertEqual(wait_until(lambda: app.tip_text(tip) == lines and lines,
                                            "the tip text"), lines)
        # On the right edge's last column the tip shows; one further it hides.
        HOST.xdo("mousemove", 479, 100)
        wait_until(lambda: (t := app.tip()) and t.rect[:2] == (495, 116), "the tip at x = 479")
        HOST.xdo("mousemove", 480, 100)
        wait_until(lambda: app.tip() is None, "the tip hidden at x = 480")
        self.assertEqual(app.click_close(), 0)

    def test_right_button_lights_the_module_under_the_pointer(self):
        app = self.launch()
        HOST.xdo("mousemove", 100, 40)
        wait_until(lambda: app.tip() is not None, "the tip")
        expected = HOST.render_module(480, 320, **DEFAULT_MODULE)

        def plain(rect):
            return HOST.frame().crop(*rect).first_difference(expected.crop(*rect)) is None

        HOST.xdo("mousedown", 3)
        try:
            # Module column 4, row 3 on the gray background: lit white.
            wait_until(lambda: self.is_filled(HOST.frame(), (96, 32, 128, 48), (255, 255, 255)),
                       "the white highlight")
            # Crossing into the next module with the button held moves it.
            HOST.xdo("mousemove", 140, 40)
            wait_until(lambda: self.is_filled(HOST.frame(), (128, 32, 160, 48), (255, 255, 255)),
                       "the highlight on the next module")
            self.assertTrue(plain((96, 32, 128, 48)), "the module left behind shows its pattern")
        finally:
            HOST.xdo("mouseup", 3)
        # Released: the module shows its pattern again.
        wait_until(lambda: plain((128, 32, 160, 48)), "the highlight gone after the release")
        self.assertEqual(app.click_close(), 0)

    @staticmethod
    def is_filled(frame, rect, rgb):
        l, t, r, b = rect
        return all(frame.pixel(x, y) == rgb for y in range(t, b) for x in range(l, r))


# Settings for the pages that differ from the defaults, so a page that
# ignored its settings would show the wrong picture. The gray level stands
# still (Auto=0); the line field moves, so any of its steps counts.
PAGE_SETTINGS = ("[Gray]\nAuto=0\nLevel=200\nRed=1\nGreen=1\nBlue=0\n"
                 "[Grid]\nLineSpace=8\nBgColorR=0\nBgColorG=0\nBgColorB=64\n"
                 "LineColorR=255\nLineColorG=255\nLineColorB=0\n"
                 "[Color]\nWidth=10\nIsHori=0\n")


MAP_SETTINGS = ("[Module]\nBoxWidth=160\nBoxHeight=120\n"
                "[Map]\nPortByCount=1\nPortBoxes=5\nWalkInterval=300\n")
MAP_TAB = 4


class MapTest(GlowbenchCase):
    """The wiring map tab: the core's picture on the wall, the walk, the
    settings kept over a restart."""

    def map_picture(self, order=0, walk=0, step=0):
        return HOST.render_map(640, 360, 32, 16, 160, 120, order, 1, 5, 655360, walk, step)

    def click_control(self, app, control_id):
        app.click_center(app.shown(control_id)[1])

    def test_map_walk_and_restart(self):
        rect = (20, 10, 660, 370)
        app = self.launch(ini_text(*rect, MAP_SETTINGS))
        app.click_center(app.tab_rect(MAP_TAB))
        plan = self.map_picture()
        self.assertShownAmong(rect, "the wiring map, 5 cabinets a port", [plan])
        # At a known point: cabinet 3 of row 2 is "2-01", port 2's first:
        # its fill (port 2's green), its mark, and the '2' of its label (a
        # 128 x 64 box at scale 4: the top bar of the '2' at font columns 2-4).
        frame = HOST.frame()
        x0, y0 = rect[0] + 320, rect[1] + 120
        self.assertEqual(frame.pixel(x0 + 150, y0 + 110), (0, 110, 0))
        self.assertEqual(frame.pixel(x0 + 3, y0 + 3), (255, 255, 255))
        self.assertEqual(frame.pixel(x0 + 16 + 2 * 4 + 1, y0 + 28 + 4 + 1), (255, 255, 255))
        self.assertEqual(frame.pixel(x0 + 16 + 1, y0 + 28 + 4 + 1), (0, 110, 0))

        # The tip's fourth line on this tab: the cabinet of row 2, column 4
        # is the fifth on port 1; the tip is one line taller than on tab 0.
        point = (rect[0] + 3 * 160 + 20, rect[1] + 120 + 20)
        lines = ["箱体：02行04列", "模块：01行01列", "绝对：09行16列", "接线：1口第05个"]
        HOST.xdo("mousemove", *point)
        tip = wait_until(lambda: (t := app.tip()) and app.tip_text(t) == lines and t,
                         "the tip's four lines")
        four_lines_height = tip.rect[3] - tip.rect[1]
        app.click_center(app.tab_rect(0))
        HOST.xdo("mousemove", *point)
        tip = wait_until(lambda: (t := app.tip()) and app.tip_text(t) == lines[:3] and t,
                         "three lines on the module tab")
        self.assertLess(tip.rect[3] - tip.rect[1], four_lines_height)
        app.click_center(app.tab_rect(MAP_TAB))
        self.assertShownAmong(rect, "the map again", [plan])

        # The walk starts at the first cabinet and steps on by itself.
        self.click_control(app, 2113)
        walk = [self.map_picture(walk=1, step=n) for n in range(12)]
        self.assertShownAmong(rect, "the walk at its second cabinet", [walk[1]])
        self.assertShownAmong(rect, "the walk at its third cabinet", [walk[2]])
        # Paused it stays; next and previous still step.
        self.click_control(app, 2113)
        crop = HOST.frame().crop(*rect)
        paused = [n for n in range(12) if crop.first_difference(walk[n]) is None]
        self.assertEqual(len(paused), 1)
        for _ in range(4):  # well over three intervals
            HOST.park_pointer()
            crop = HOST.frame().crop(*rect)
            self.assertIsNone(crop.first_difference(walk[paused[0]]))
        self.click_control(app, 2115)
        self.assertShownAmong(rect, "next while paused", [walk[(paused[0] + 1) % 12]])
        self.click_control(app, 2114)
        self.click_control(app, 2114)
        self.assertShownAmong(rect, "previous twice", [walk[(paused[0] - 1) % 12]])
        self.click_control(app, 2116)
        self.assertShownAmong(rect, "the map after stop", [plan])

        # Another order from the list, kept over a restart.
        app.choose(2101, 1)
        self.assertShownAmong(rect, "rows from the top-right", [self.map_picture(order=1)])
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(ini["Map"]["Order"], "1")
        self.assertEqual(ini["Map"]["PortBoxes"], "5")
        self.assertEqual(ini["Map"]["WalkInterval"], "300")
        self.assertEqual(original_keys(ini), 30)
        again = self.launch(folder=app.folder)
        again.click_center(again.tab_rect(MAP_TAB))
        self.assertShownAmong(rect, "the saved order after a restart", [self.map_picture(order=1)])
        self.assertEqual(again.click_close(), 0)
MORE_SETTINGS = ("[Patterns]\nKind=2\nBarsPercent=75\nHatchSpace=24\nWedgeSteps=8\n"
                 "CheckerCell=1\nCustomR=10\nCustomG=200\nCustomB=90\nSolidLevel=200\n"
                 "BarWidth=40\nBarStep=1\nWalkInterval=60000\n"
                 "[Module]\nModuleWidth=16\nModuleHeight=8\n")


class MorePatternsTest(GlowbenchCase):
    def test_more_tab_shows_every_pattern_as_the_core_paints_it(self):
        rect = (20, 10, 340, 250)
        app = self.launch(ini_text(*rect, MORE_SETTINGS))
        w, h = rect[2] - rect[0], rect[3] - rect[1]

        def picture(name, step=0):
            return HOST.render_catalog(name, w, h, app.ini_path, step)

        # The tab after the four original ones (and any added before it):
        # the first whose picture is the 75 % colour bars.
        bars = picture("bars")
        HOST.park_pointer()
        for index in range(4, 8):
            app.click_center(app.tab_rect(index))
            try:
                self.assertShownAmong(rect, "the 75 % colour bars", [bars])
                break
            except AssertionError:
                continue
        else:
            self.fail("no tab shows the colour bars")

        # One click per solid colour; the custom one at the level 200.
        for control, name in ((2201, "solid-red"), (2207, "solid-white"), (2209, "solid-custom")):
            with self.subTest(name):
                app.click_center(app.shown(control)[1])
                self.assertShownAmong(rect, name, [picture(name)])

        # The kind list: Home, then Down to the kind, as the keyboard walks it.
        for downs, name in ((1, "checker"), (3, "crosshatch"), (4, "wedges"), (5, "pixel-check")):
            with self.subTest(name):
                app.choose(2211, downs)
                self.assertShownAmong(rect, name + " (module-sized cells for the checker)",
                                      [picture(name)])

        # The pixel check's list: the walking module at its first step (it
        # steps once a minute here).
        app.choose(2212, 2)
        self.assertShownAmong(rect, "the walking module", [picture("walk-module")])

        # The moving bar: its left edge is its frame number (one pixel a
        # frame), and the whole picture, counter included, is that frame's.
        app.choose(2211, 6)
        HOST.park_pointer()

        def bar_frame():
            crop = HOST.frame().crop(*rect)
            lit = [x for x in range(w) if crop.pixel(x, 1) == (255, 255, 255)]
            if lit and lit == list(range(lit[0], min(lit[0] + 40, w))):
                return crop, lit[0]
            return None

        def whole_bar_frame():
            # A screenshot taken while a frame is being presented holds parts
            # of two frames: the picture is checked on a whole one.
            found = bar_frame()
            if found and found[0].first_difference(picture("moving-bar", found[1])) is None:
                return found
            return None

        crop, n = wait_until(whole_bar_frame,
                             "a whole frame of the moving bar, as the core paints it")
        _, later = wait_until(lambda: (f := bar_frame()) and f[1] > n and f, "the bar to move")
        self.assertGreater(later, n)
        HOST.save_artifact("more_tab_moving_bar", HOST.frame())

        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["Patterns"]["Kind"], "6")
        self.assertEqual(app.ini()["Patterns"]["SolidColor"], "8")


    def test_aging_run_steps_and_logs_beside_the_settings(self):
        rect = (20, 10, 340, 250)
        aging = ("[Patterns]\nKind=2\nAgingPattern1=8\nAgingSeconds1=1\nAgingPattern2=14\n"
                 "AgingSeconds2=1\nAgingPattern3=0\nAgingPattern4=0\n")
        app = self.launch(ini_text(*rect, aging))
        w, h = rect[2] - rect[0], rect[3] - rect[1]
        bars = HOST.render_catalog("bars", w, h, app.ini_path)
        HOST.park_pointer()
        for index in range(4, 8):
            app.click_center(app.tab_rect(index))
            try:
                self.assertShownAmong(rect, "the colour bars", [bars])
                break
            except AssertionError:
                continue
        else:
            self.fail("no tab shows the colour bars")
        app.click_center(app.shown(2240)[1])
        HOST.park_pointer()
        centre = ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        wait_until(lambda: HOST.frame().pixel(*centre) == (255, 0, 0), "red")
        wait_until(lambda: HOST.frame().pixel(*centre) == (255, 255, 255), "white")
        log = os.path.join(app.folder, "Glowbench.exe-aging.log")

        def log_text():
            try:
                with open(log, encoding="utf-8") as f:
                    return f.read()
            except OSError:
                return ""

        wait_until(lambda: " cycle " in log_text(), "a cycle in the log")
        self.assertIn("老化：", app.shown(2242)[2])
        self.assertEqual(app.click_close(), 0)
        lines = log_text().splitlines()
        self.assertRegex(lines[0], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d start ")
        self.assertRegex(lines[-1], r" stop start=.* cycles=\d+ elapsed=\d\d:\d\d:\d\d "
                                    r"late_ticks=\d+ longest_gap_ms=\d+$")


class PagesTest(GlowbenchCase):
    def test_each_tab_shows_its_pattern(self):
        rect = (20, 10, 340, 250)
        app = self.launch(ini_text(*rect, PAGE_SETTINGS))
        w, h = rect[2] - rect[0], rect[3] - rect[1]
        # (tab, what, the pictures that count), in the order clicked; the
        # last step comes back to the first tab.
        module = [HOST.render_module(w, h, **DEFAULT_MODULE)]
        cases = [
            # The label's box is in the module page's background colour.
            (1, "the gray field at 200 in red and green",
             [HOST.render_gray(w, h, 200, 1, 1, 0, DEFAULT_MODULE["bg"])]),
            (2, "the left diagonals 8 apart, yellow on dark blue",
             HOST.render_grid_steps(w, h, 8, (0, 0, 64), (255, 255, 0), 1)),
            (3, "the vertical colour ramps 10 wide", [HOST.render_color(w, h, 10, False)]),
            (0, "the module grid again", module),
        ]
        self.assertShownAmong(rect, "the module grid at start", module)
        for index, what, pictures in cases:
            with self.subTest(what):
                app.click_center(app.tab_rect(index))
                self.assertShownAmong(rect, what, pictures)
        self.assertEqual(app.click_close(), 0)

    def test_up_down_steps_redraw_the_module_grid(self):
        app = self.launch()
        # (up-down, edit, upper half?, text after the click, the module
        # parameters after it); each step starts from the one before.
        steps = [
            (1003, 1001, True, "40", dict(DEFAULT_MODULE, mw=40)),
            (1003, 1001, True, "48", dict(DEFAULT_MODULE, mw=48)),
            (1008, 1007, False, "24", dict(DEFAULT_MODULE, mw=48, bh=24)),
        ]
        for spin, edit, up, text, module in steps:
            with self.subTest(spin=spin, text=text):
                l, t, r, b = app.shown(spin)[1]
                app.click((l + r) // 2, t + (b - t) // 4 if up else b - 1 - (b - t) // 4)
                wait_until(lambda: app.shown(edit)[2] == text, "the edit showing " + text)
                self.assertPatternShown(app.led.rect, "the grid after the step to " + text,
                                        **module)
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["Module"]["ModuleWidth"], "48")
        self.assertEqual(app.ini()["Module"]["BoxHeight"], "24")


class AboutTest(GlowbenchCase):
    def test_about_box_from_the_system_menu(self):
        app = self.launch()
        # A click on the caption's icon opens Wine's own system menu (Alt+Space
        # belongs to the X window manager); the About command is its last item.
        l, t, _, _ = app.panel.rect
        app.click(l + 10, t + 11)
        menu = wait_until(lambda: [w for w in HOST.windows() if w.cls == "#32768"],
                          "the system menu")[0]
        ml, _, mr, mb = menu.rect
        app.click((ml + mr) // 2, mb - 12)
        about = wait_until(lambda: [w for w in HOST.windows() if w.title == "关于" and
                                    w.owner == app.panel.hwnd], "the About box")[0]
        self.assertEqual(HOST.probe("text", about.hwnd, 1), ["text 确定"])
        line = HOST.probe("child", about.hwnd, 1)[0]
        app.click_center(tuple(int(v) for v in line.split()[1].split(",")))
        wait_until(lambda: not [w for w in HOST.windows() if w.title == "关于"],
                   "the About box closed")
        # The panel goes on: its Close button still ends the program.
        self.assertEqual(app.refresh().panel.rect, (0, 320, 431, 611))
        self.assertEqual(app.click_close(), 0)


class CloseTest(GlowbenchCase):
    def test_esc_and_close_box_save_every_key_and_the_last_rectangle(self):
        # The drag leaves the test window active: a click on the selected tab
        # gives the panel the keyboard back first.
        def press_esc(app):
            app.click_center(app.tab_rect(0))
            wait_until(lambda: app.active_window() == app.panel.hwnd, "the panel active")
            HOST.xdo("key", "Escape")

        def click_close_box(app):
            _, t, r, _ = app.panel.rect
            app.click(r - 15, t + 11)

        for what, close in [("Esc", press_esc), ("the close box", click_close_box)]:
            with self.subTest(what):
                app = self.launch(ini_text(100, 50, 580, 370))
                # Moved clear of the panel, whose caption it would cover.
                self.drag(app, (300, 200), (800, 160))
                wait_until(lambda: app.refresh().led.rect == (600, 10, 1080, 330), "the move")
                close(app)
                self.assertEqual(app.wait_exit(), 0)
                ini = app.ini()
                self.assertEqual(original_keys(ini), 30)
                self.assertEqual(ini["App"],
                                 {"Left": "600", "Top": "10", "Right": "1080", "Bottom": "330"})


class SaveTest(GlowbenchCase):
    def test_save_among_planted_temporary_names(self):
        # Leftovers beside the INI file under its temporary names, one of ten
        # digits (more than a 32-bit unsigned long holds as a decimal): the
        # save goes through, the rest of the shutdown runs (the program ends
        # with 0), and only the abandoned leftover is removed.
        app = App(HOST, ini_text(100, 50, 580, 370))
        self.apps.append(app)
        hour_ago = time.time() - 3600
        planted = [  # name, seconds old, kept by the save
            ("Glowbench.exe.ini.tmp.9999999999", 3600, False),
            ("Glowbench.exe.ini.tmp.99999999999999999999", 3600, True),  # not a temporary name
            ("Glowbench.exe.ini.tmp.0000000000000abc", 0, True),  # may be a live save
        ]
        for name, age, _ in planted:
            path = os.path.join(app.folder, name)
            with open(path, "w") as f:
                f.write("planted")
            if age:
                os.utime(path, (hour_ago, hour_ago))
        app.start()
        self.assertEqual(app.click_close(), 0)
        ini = app.ini()
        self.assertEqual(original_keys(ini), 30)
        self.assertEqual(ini["App"], {"Left": "100", "Top": "50", "Right": "580", "Bottom": "370"})
        self.assertEqual(sorted(os.listdir(app.folder)),
                         sorted(["Glowbench.exe", "Glowbench.exe.ini"] +
                                [name for name, _, kept in planted if kept]))


    def test_settings_in_a_folder_named_in_chinese_are_read_and_saved_there(self):
        # The program and its settings copied into a folder named in
        # Chinese: the window opens where the file says, and the close
        # saves into that file, not into a folder of a garbled name.
        parent = os.path.join(HOST.root, "chinese%d" % os.getpid())
        folder = os.path.join(parent, "LED调试")
        os.makedirs(folder)
        shutil.copy2(EXE, os.path.join(folder, "Glowbench.exe"))
        app = self.launch(ini_text(100, 50, 580, 370), folder=folder)
        self.assertEqual(app.led.rect, (100, 50, 580, 370))
        self.drag(app, (300, 200), (350, 260))
        wait_until(lambda: app.refresh().led.rect == (150, 110, 630, 430), "the move")
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["App"],
                         {"Left": "150", "Top": "110", "Right": "630", "Bottom": "430"})
        folders = [n for n in os.listdir(parent) if os.path.isdir(os.path.join(parent, n))]
        self.assertEqual(folders, ["LED调试"])
        self.assertEqual(sorted(os.listdir(folder)), ["Glowbench.exe", "Glowbench.exe.ini"])


class BannerTest(GlowbenchCase):
    def test_panes_degrade_quietly_without_a_browser_engine(self):
        # Wine here has the browser control without an engine (it creates,
        # and its navigations fail) and, as a system without the control,
        # none at all. Either way the program runs as without the panes: no
        # window of its own beyond the panel and the test window, empty
        # panes of one colour, the top one at its fixed 400 x 40 pixels.
        for browser in (True, False):
            with self.subTest(browser_control=browser):
                app = self.launch(browser=browser)
                self.assertEqual(sorted(w.hwnd for w in HOST.windows()),
                                 sorted([app.panel.hwnd, app.led.hwnd]))
                tl, _, _, _ = app.control_rect(1000)
                l, t, r, b = app.control_rect(1035)
                self.assertEqual((l, r - l, b - t), (tl, 400, 40), "the top pane's rectangle")
                bl, bt, br, bb = app.control_rect(1034)
                self.assertEqual(bl, tl, "the bottom pane beside the Close button")
                self.assertLess(br, app.control_rect(1)[0])
                for rect in ((l, t, r, b), (bl, bt, br, bb)):
                    wait_until(lambda: self.colours(HOST.frame().crop(*rect)) == 1,
                               "a blank pane at %r" % (rect,))
                # The rest works: the pages, and the close that saves.
                self.assertPatternShown(app.led.rect, "the module grid", **DEFAULT_MODULE)
                app.click_center(app.tab_rect(3))
                self.assertShownAmong(app.led.rect, "the colour ramps",
                                      [HOST.render_color(480, 320, 16, True)])
                self.assertEqual(app.click_close(), 0)
                self.assertEqual(original_keys(app.ini()), 30)

    @staticmethod
    def colours(frame):
        return len({frame.rgb[i:i + 3] for i in range(0, len(frame.rgb), 3)})


class DpiTest(GlowbenchCase):
    def test_120_dpi_keeps_window_size_and_pixels(self):
        HOST.set_dpi(120)
        try:
            self.assertEqual(HOST.probe("dpi"), ["dpi 120"])
            app = self.launch(ini_text(10, 20, 330, 260))
            self.assertEqual(app.led.rect, (10, 20, 330, 260))
            self.assertPatternShown(app.led.rect, "the 1-pixel grid at 120 DPI", **DEFAULT_MODULE)
            self.assertEqual(app.click_close(), 0)
            self.assertEqual(app.ini()["App"],
                             {"Left": "10", "Top": "20", "Right": "330", "Bottom": "260"})
        finally:
            HOST.set_dpi(96)


class KeysTest(GlowbenchCase):
    """The panel's keys (the core's key table): tab switching both ways, the
    gray page's + and -, the key list, and Esc still closing and saving."""

    def test_keys_switch_tabs_step_the_level_and_list_themselves(self):
        rect = (20, 10, 340, 250)
        app = self.launch(ini_text(*rect, PAGE_SETTINGS))
        # A point far from the gray page's label: module background, the gray
        # level in red and green, the lines' dark blue or yellow, a ramp.
        x, y = rect[0] + 3, rect[1] + 3

        def page():
            p = HOST.frame().pixel(x, y)
            if p == (127, 127, 127) or p == (0, 0, 0):
                return 0
            if p[0] == p[1] and p[2] == 0 and p[0] >= 150:
                return 1
            if p in ((0, 0, 64), (255, 255, 0)):
                return 2
            return 3

        HOST.park_pointer()
        app.click_center(app.tab_rect(0))  # the keyboard focus on the tabs, off every edit
        HOST.park_pointer()
        # Steps back from the first tab pass the tabs after the four original
        # ones and land on the colour ramp; as many steps on wrap back to the
        # first.
        later = TAB_COUNT - 4
        for keys, want in [(["ctrl+Tab"], 1), (["ctrl+Tab"], 2), (["ctrl+shift+Tab"], 1),
                           (["ctrl+Prior"], 0), (["ctrl+Prior"] * (later + 1), 3),
                           (["ctrl+Next"] * (later + 1), 0),
                           (["ctrl+Next"], 1)]:
            key = " ".join(keys)
            with self.subTest(key=key):
                HOST.xdo("key", *keys)
                wait_until(lambda: page() == want, "page %d after %s" % (want, key), timeout=10)
        for key, level in [("plus", 201), ("KP_Add", 202), ("minus", 201)]:
            with self.subTest(key=key):
                HOST.xdo("key", key)
                wait_until(lambda: HOST.frame().pixel(x, y) == (level, level, 0),
                           "level %d after %s" % (level, key), timeout=10)
        HOST.xdo("key", "F1")
        box = wait_until(lambda: [w for w in HOST.windows() if w.title == "键盘操作"],
                         "the key list")[0]
        HOST.save_artifact(self.id() + "_keys", HOST.frame())
        self.assertEqual(box.owner, app.panel.hwnd)
        HOST.xdo("key", "Return")
        wait_until(lambda: not [w for w in HOST.windows() if w.title == "键盘操作"],
                   "the key list closed")
        HOST.xdo("key", "Escape")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(app.ini()["Gray"]["Level"], "201")


# How long a socket waits for the program's answer at most (a bound, not a
# measure: the checks are on what arrives).
WAIT_LIMIT_S = 15


def free_port():
    """A TCP port on the loopback that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def port_open(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) == 0


def request(port, method, path, token=None, body=None, headers=None):
    """(status, parsed JSON or text) of one request to the program."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    h = dict(headers or {})
    if token is not None:
        h["Authorization"] = "Bearer " + token
    data = json.dumps(body).encode() if body is not None else None
    conn.request(method, path, body=data, headers=h)
    r = conn.getresponse()
    text = r.read().decode("utf-8")
    conn.close()
    ctype = r.getheader("Content-Type", "")
    return r.status, json.loads(text) if ctype.startswith("application/json") else text


class RemoteTest(GlowbenchCase):
    """The remote control of the Windows program: the server started from
    the INI file, the token file under the user's APPDATA, commands that
    change the test window, refusals, and the dialog that switches it off."""

    @staticmethod
    def token_files():
        return glob.glob(os.path.join(HOST.env["WINEPREFIX"], "drive_c", "users", "*",
                                      "AppData", "Roaming", "Glowbench", "remote-token"))

    def remote_dialog(self, app):
        wins = [w for w in HOST.windows() if w.title == "远程控制" and w.owner == app.panel.hwnd]
        return wins[0] if wins else None

    def open_remote_dialog(self, app):
        # Wine's own system menu from the caption's icon; the command is the
        # item before the About command (Up selects the last item first).
        l, t, _, _ = app.refresh().panel.rect
        app.click(l + 10, t + 11)
        wait_until(lambda: [w for w in HOST.windows() if w.cls == "#32768"], "the system menu")
        HOST.xdo("key", "Up", "Up", "Return")
        return wait_until(lambda: self.remote_dialog(app), "the remote control dialog")

    def test_commands_refusals_and_the_switch_in_the_dialog(self):
        port = free_port()
        rect = (20, 10, 340, 250)
        app = self.launch(ini_text(*rect, PAGE_SETTINGS +
                                   "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port))
        files = wait_until(self.token_files, "the token file")
        self.assertEqual(len(files), 1)
        with open(files[0], "rb") as f:
            line = f.read()
        self.assertRegex(line, rb"^[0-9a-f]{32}\n$")
        token = line.decode().strip()
        wait_until(lambda: port_open(port), "the server on port %d" % port)

        status, state = request(port, "GET", "/api/v1/state", token)
        self.assertEqual(status, 200, state)
        self.assertEqual(state["tab"], 0)
        self.assertEqual(state["window"], dict(zip(("left", "top", "right", "bottom"), rect)))
        self.assertEqual(state["Gray"]["Level"], 200)
        self.assertEqual(state["Remote"], {"Enabled": 1, "Port": port, "LoopbackOnly": 1})
        # The query parameter serves as well as the header; the page is built in.
        status, page = request(port, "GET", "/?token=" + token)
        self.assertEqual(status, 200)
        self.assertIn("远程控制", page)

        # A point far from the gray page's label.
        x, y = rect[0] + 3, rect[1] + 3
        self.assertPatternShown(rect, "the module grid", **DEFAULT_MODULE)
        for path, body, pixel in [("/api/v1/tab", {"tab": 1}, (200, 200, 0)),
                                  ("/api/v1/gray/level", {"level": 90}, (90, 90, 0)),
                                  ("/api/v1/gray/channels", {"red": False}, (0, 90, 0))]:
            with self.subTest(path=path, body=body):
                status, state = request(port, "POST", path, token, body)
                self.assertEqual(status, 200, state)
                wait_until(lambda: HOST.frame().pixel(x, y) == pixel,
                           "%r on the test window after %s" % (pixel, path), timeout=10)
        HOST.save_artifact(self.id() + "_gray", HOST.frame())
        self.assertEqual((state["tab"], state["Gray"]["Level"], state["Gray"]["Red"]), (1, 90, 0))

        # Refusals change nothing.
        for what, token_sent, headers, want in [
                ("a wrong token", "0" * 32, None, 401),
                ("no token", None, None, 401),
                ("the old token's neighbour", token[:-1] + ("0" if token[-1] != "0" else "1"),
                 None, 401),
                ("a foreign Host", token, {"Host": "glowbench.example"}, 403),
                ("a foreign Origin", token, {"Origin": "http://glowbench.example"}, 403)]:
            with self.subTest(what=what):
                status, doc = request(port, "POST", "/api/v1/tab", token_sent, {"tab": 3},
                                      headers)
                self.assertEqual(status, want, doc)
                self.assertIn("error", doc)
        status, state = request(port, "GET", "/api/v1/state", token)
        self.assertEqual(state["tab"], 1)
        self.assertEqual(HOST.frame().pixel(x, y), (0, 90, 0))

        # The lines page: its tab, the pause and the type, each through the
        # page's own controls.
        w, h = rect[2] - rect[0], rect[3] - rect[1]
        for path, body, lines, kind in [("/api/v1/tab", {"tab": 2}, None, 1),
                                        ("/api/v1/lines/pause", {"paused": True},
                                         {"type": "left", "paused": True}, 1),
                                        ("/api/v1/lines/type", {"type": "vertical"},
                                         {"type": "vertical", "paused": True}, 4),
                                        ("/api/v1/lines/pause", {"paused": False},
                                         {"type": "vertical", "paused": False}, 4)]:
            with self.subTest(path=path, body=body):
                status, state = request(port, "POST", path, token, body)
                self.assertEqual(status, 200, state)
                if lines:
                    self.assertEqual(state["lines"], lines)
                self.assertShownAmong(rect, "the lines of type %d after %s" % (kind, path),
                                      HOST.render_grid_steps(w, h, 8, (0, 0, 64), (255, 255, 0),
                                                             kind))
        self.assertEqual(state["tab"], 2)

        # The dialog shows the address with the token; switching off frees
        # the port at once.
        dlg = self.open_remote_dialog(app)
        address = HOST.probe("text", dlg.hwnd, 2313)[0][len("text "):]
        self.assertTrue(address.startswith("http://127.0.0.1:%d/?token=" % port), address)
        self.assertTrue(address.endswith(token), address)
        self.assertEqual(HOST.probe("text", dlg.hwnd, 2314), ["text " + token])
        HOST.save_artifact(self.id() + "_dialog", HOST.frame().crop(*dlg.rect))
        # The keyboard in the dialog: Tab from the switch into the port's edit
        # (its text selected), a new port typed, Tab again: the server moves.
        new_port = free_port()
        HOST.xdo("key", "Tab")
        # Below the key's range (1024 to 65535): the edit shows the port in
        # use again and the server stays.
        HOST.xdo("type", "80")
        wait_until(lambda: HOST.probe("text", dlg.hwnd, 2311) == ["text 80"], "80 typed")
        HOST.xdo("key", "Tab")
        wait_until(lambda: HOST.probe("text", dlg.hwnd, 2311) == ["text %d" % port],
                   "the port in use shown again")
        self.assertTrue(port_open(port))
        HOST.xdo("key", "shift+Tab")
        HOST.xdo("type", str(new_port))
        HOST.xdo("key", "Tab")
        wait_until(lambda: port_open(new_port) and not port_open(port), "the server moved")
        status, state = request(new_port, "GET", "/api/v1/state", token)
        self.assertEqual((status, state["Remote"]["Port"]), (200, new_port))
        self.assertEqual(HOST.probe("text", dlg.hwnd, 2313),
                         ["text http://127.0.0.1:%d/?token=%s" % (new_port, token)])
        # Esc closes the dialog, not the panel; the menu opens it again.
        HOST.xdo("key", "Escape")
        wait_until(lambda: not self.remote_dialog(app), "the dialog closed")
        self.assertIsNone(app.proc.poll())
        dlg = self.open_remote_dialog(app)
        port = new_port
        switch = HOST.probe("child", dlg.hwnd, 2310)[0]
        app.click_center(tuple(int(v) for v in switch.split()[1].split(",")))
        try:
            wait_until(lambda: not port_open(port), "the port closed")
        except AssertionError:
            # Which it was: the click missed the switch (the address still
            # shows) or the server did not let go of its port.
            HOST.save_artifact(self.id() + "_switch", HOST.frame())
            self.fail("the port stayed open; switch at %s, the dialog's address %r" % (
                switch, HOST.probe("text", dlg.hwnd, 2313)))
        with socket.socket() as s:
            # Free for a new listener (the closed connections' TIME_WAIT
            # aside, which a listener may reuse): nothing listens there.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", port))
            s.listen()
        self.assertEqual(HOST.probe("text", dlg.hwnd, 2313), ["text （未启用）"])

        # The close saves the remote settings with the others (the dialog,
        # which stands over the panel, closed first).
        HOST.xdo("key", "Escape")
        wait_until(lambda: not self.remote_dialog(app), "the dialog closed")
        self.assertEqual(app.refresh().click_close(), 0)
        ini = app.ini()
        self.assertEqual(ini["Remote"], {"Enabled": "0", "Port": str(port), "LoopbackOnly": "1"})
        self.assertEqual((ini["Gray"]["Level"], ini["Gray"]["Red"]), ("90", "0"))

    def test_token_file_kept_replaced_and_renewed(self):
        port = free_port()
        ini = ini_text(20, 10, 340, 250, "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port)
        users = os.path.join(HOST.env["WINEPREFIX"], "drive_c", "users")
        user = [d for d in os.listdir(users) if d != "Public"]
        self.assertEqual(len(user), 1, user)
        folder = os.path.join(users, user[0], "AppData", "Roaming", "Glowbench")
        path = os.path.join(folder, "remote-token")
        planted = "0123456789abcdef0123456789abcdef"
        # (what lies in the file before the start and its mode, the notice
        # the dialog shows at the start or None, whether the token it held
        # stays). Wine gives a file of mode 0644 an access entry for everyone:
        # one written by another program with the default access.
        cases = [("missing", None, 0, None, False),
                 ("kept", "same", 0, None, True),
                 ("malformed", "not a token\n", 0o600, "令牌文件内容不对", False),
                 ("exposed", planted + "\n", 0o644, "可被其他用户读取", False)]
        before = None
        for name, content, mode, notice, kept in cases:
            with self.subTest(case=name):
                if content is None and os.path.exists(path):
                    os.remove(path)
                elif content not in (None, "same"):
                    os.makedirs(folder, exist_ok=True)
                    if os.path.exists(path):
                        os.remove(path)
                    with open(path, "w") as f:
                        f.write(content)
                    os.chmod(path, mode)
                old = before if content == "same" else content.strip() if content else None
                app = self.launch(ini)
                # A failed case leaves no program holding the port.
                self.addCleanup(app.kill)
                wait_until(lambda: port_open(port), "the server on port %d" % port)
                token = read_text(path)
                self.assertRegex(token, r"^[0-9a-f]{32}\n$")
                token = token.strip()
                self.assertEqual(request(port, "GET", "/api/v1/state", token)[0], 200)
                if old:
                    self.assertEqual(token == old, kept)
                    self.assertEqual(request(port, "GET", "/api/v1/state", old)[0],
                                     200 if kept else 401)
                dlg = self.remote_dialog(app)
                if notice is None:
                    self.assertIsNone(dlg)
                else:
                    self.assertIsNotNone(dlg, "the dialog tells of the replaced file")
                    self.assertIn(notice, HOST.probe("text", dlg.hwnd, 2315)[0])
                    # Over the panel, never over the test window (the wall).
                    l, t, r, b = dlg.rect
                    pl, pt, pr, pb = app.refresh().panel.rect
                    self.assertTrue(l < pr and pl < r and t < pb and pt < b, (dlg.rect, pl))
                    self.assertFalse(l < 340 and 20 < r and t < 250 and 10 < b, dlg.rect)
                before = token
                if name == "exposed":
                    # 新令牌: the file gets a new token, the old one is refused.
                    HOST.save_artifact(self.id() + "_notice", HOST.frame())
                    button = HOST.probe("child", dlg.hwnd, 2316)[0]
                    app.click_center(tuple(int(v) for v in button.split()[1].split(",")))
                    wait_until(lambda: read_text(path).strip() != token, "a new token")
                    renewed = read_text(path).strip()
                    self.assertEqual(HOST.probe("text", dlg.hwnd, 2314), ["text " + renewed])
                    self.assertEqual(request(port, "GET", "/api/v1/state", token)[0], 401)
                    self.assertEqual(request(port, "GET", "/api/v1/state", renewed)[0], 200)
                if dlg is not None:
                    # The dialog has the keyboard: Esc closes it, then 关闭 is free.
                    HOST.xdo("key", "Escape")
                    wait_until(lambda: not self.remote_dialog(app), "the dialog closed")
                self.assertEqual(app.refresh().click_close(), 0)

    def test_idle_and_surplus_connections_are_cut_off(self):
        port = free_port()
        app = self.launch(ini_text(20, 10, 340, 250,
                                   "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port))
        wait_until(lambda: port_open(port), "the server on port %d" % port)
        token = read_text(wait_until(self.token_files, "the token file")[0]).strip()

        def closed_by_server(sock):
            # Closed by the server, after at most its answer for a connection
            # it does not serve: 408 for one idle past its deadline, 503 for
            # one that got no slot.
            sock.settimeout(WAIT_LIMIT_S)  # a bound only: the server cuts first
            data = b""
            try:
                while True:
                    chunk = sock.recv(4096)
                    if not chunk:
                        break
                    data += chunk
            except ConnectionResetError:
                pass
            except socket.timeout:
                return False
            return data == b"" or data.split(b" ", 2)[1] in (b"408", b"503")

        # Eight clients that send nothing fill the server; a ninth takes the
        # slot of the oldest of them or is turned away, and every idle one is
        # cut at its deadline; then the server serves again.
        idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(8)]
        try:
            with socket.create_connection(("127.0.0.1", port)) as extra:
                self.assertTrue(closed_by_server(extra), "the ninth connection")
                for sock in idle:
                    self.assertTrue(closed_by_server(sock), "an idle connection")
        finally:
            for sock in idle:
                sock.close()
        self.assertEqual(request(port, "GET", "/api/v1/state", token)[0], 200)
        self.assertEqual(app.click_close(), 0)

    def test_port_in_use_at_start_is_told_and_the_program_runs_on(self):
        with socket.socket() as blocker:
            blocker.bind(("127.0.0.1", 0))
            blocker.listen()
            port = blocker.getsockname()[1]
            rect = (20, 10, 340, 250)
            app = self.launch(ini_text(*rect, "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n"
                                       % port))
            dlg = wait_until(lambda: self.remote_dialog(app), "the dialog with the notice")
            self.assertIn("端口 %d 无法使用" % port, HOST.probe("text", dlg.hwnd, 2315)[0])
            self.assertEqual(HOST.probe("text", dlg.hwnd, 2313), ["text （未启用）"])
            self.assertPatternShown(rect, "the module grid", **DEFAULT_MODULE)
            # The notice's dialog stands over the panel: closed first.
            HOST.xdo("key", "Escape")
            wait_until(lambda: not self.remote_dialog(app), "the dialog closed")
            self.assertEqual(app.refresh().click_close(), 0)
            self.assertEqual(app.ini()["Remote"]["Enabled"], "1")


class RemoteWalkTest(GlowbenchCase):
    """The wiring map's walk and the more-patterns tab from the remote
    control, and the walk's keys on the panel: the test window shows the
    core's pictures, the state document tells the walk."""

    def test_walk_commands_keys_and_a_pattern_by_name(self):
        port = free_port()
        rect = (20, 10, 660, 370)
        # The longest interval: a running walk stays where it is meanwhile.
        app = self.launch(ini_text(*rect, "[Module]\nBoxWidth=160\nBoxHeight=120\n"
                                   "[Map]\nPortByCount=1\nPortBoxes=5\nWalkInterval=10000\n"
                                   "[Patterns]\nKind=0\nSolidColor=2\n"
                                   "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port))
        files = wait_until(RemoteTest.token_files, "the token file")
        token = read_text(files[0]).strip()
        wait_until(lambda: port_open(port), "the server on port %d" % port)

        def picture(walk=0, step=0):
            return HOST.render_map(640, 360, 32, 16, 160, 120, 0, 1, 5, 655360, walk, step)

        status, state = request(port, "GET", "/api/v1/state", token)
        self.assertEqual(status, 200, state)
        self.assertEqual((state["Map"]["PortBoxes"], state["Patterns"]["SolidColor"]), (5, 2))
        status, state = request(port, "POST", "/api/v1/tab", token, {"tab": MAP_TAB})
        self.assertShownAmong(rect, "the map", [picture()])
        for path, step, label in [("walk/next", 0, "1-01"), ("walk/next", 1, "1-02"),
                                  ("walk/next", 2, "1-03"), ("walk/prev", 1, "1-02")]:
            with self.subTest(path=path, step=step):
                status, state = request(port, "POST", "/api/v1/" + path, token, {})
                self.assertEqual(status, 200, state)
                self.assertEqual(state["walk"], {"active": True, "paused": True, "step": step,
                                                 "label": label})
                self.assertShownAmong(rect, "%s at %s" % (path, label), [picture(1, step)])

        # The keys, with the focus on a button of the page (>, one step on).
        app.click_center(app.shown(2115)[1])
        self.assertShownAmong(rect, "> clicked", [picture(1, 2)])
        for key, step in [("Right", 3), ("Left", 2), ("Left", 1)]:
            with self.subTest(key=key):
                HOST.xdo("key", key)
                self.assertShownAmong(rect, "%s to step %d" % (key, step), [picture(1, step)])
        HOST.xdo("key", "space")
        wait_until(lambda: request(port, "GET", "/api/v1/state", token)[1]["walk"]["paused"]
                   is False, "the walk running after Space")
        HOST.xdo("key", "space")
        wait_until(lambda: request(port, "GET", "/api/v1/state", token)[1]["walk"]
                   == {"active": True, "paused": True, "step": 1, "label": "1-02"},
                   "the walk paused again after Space")
        # The tab row keeps its arrows: Right there shows the next tab and
        # leaves the walk where it is.
        app.click_center(app.tab_rect(MAP_TAB))
        HOST.xdo("key", "Right")
        x, y = rect[0] + 37, rect[1] + 3
        wait_until(lambda: HOST.frame().pixel(x, y) == (0, 0, 255), "solid blue on the next tab")
        status, state = request(port, "GET", "/api/v1/state", token)
        self.assertEqual((state["tab"], state["walk"]["step"]), (TAB_COUNT - 1, 1))
        request(port, "POST", "/api/v1/tab", token, {"tab": MAP_TAB})
        status, state = request(port, "POST", "/api/v1/walk/stop", token, {})
        self.assertFalse(state["walk"]["active"])
        self.assertShownAmong(rect, "the map after stop", [picture()])

        # The more-patterns tab: a name of another tab's pattern is refused,
        # one of its own is shown, its tab brought forward from the map.
        status, doc = request(port, "POST", "/api/v1/patterns/select", token, {"pattern": "gray"})
        self.assertEqual(status, 422, doc)
        self.assertEqual(request(port, "GET", "/api/v1/state", token)[1]["tab"], MAP_TAB)
        status, state = request(port, "POST", "/api/v1/patterns/select", token,
                                {"pattern": "solid-green"})
        self.assertEqual(state["more"]["pattern"], "solid-green")
        wait_until(lambda: HOST.frame().pixel(x, y) == (0, 255, 0), "solid green")
        self.assertEqual(request(port, "GET", "/api/v1/state", token)[1]["tab"], TAB_COUNT - 1)
        HOST.save_artifact(self.id() + "_green", HOST.frame())
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["Patterns"]["SolidColor"], "1")


class PhoneTest(GlowbenchCase):
    """The phone page served by the Windows program, in Debian's Chromium
    (headless, at a phone's size, driven through its driver): a tap changes
    the test window's pixels; a change on the panel shows on the page."""

    def phone(self):
        try:
            from selenium import webdriver
        except ImportError:  # Debian's module beside another interpreter
            import sys
            sys.path.append("/usr/lib/python3/dist-packages")
            from selenium import webdriver
        opts = webdriver.ChromeOptions()
        opts.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--disable-dev-shm-usage", "--lang=zh-CN",
                    "--user-data-dir=" + os.path.join(HOST.root, "chromium")):
            opts.add_argument(arg)
        opts.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1.0, "touch": True}})
        service = webdriver.chrome.service.Service(shutil.which("chromedriver") or
                                                   "/usr/bin/chromedriver")
        return webdriver.Chrome(service=service, options=opts)

    def test_taps_drive_the_wall_and_the_page_follows_the_panel(self):
        port = free_port()
        rect = (20, 10, 340, 250)
        app = self.launch(ini_text(*rect, PAGE_SETTINGS +
                                   "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port))
        wait_until(lambda: port_open(port), "the server on port %d" % port)
        token = read_text(wait_until(RemoteTest.token_files, "the token file")[0]).strip()
        x, y = rect[0] + 3, rect[1] + 3
        driver = self.phone()
        try:
            from selenium.webdriver.common.by import By
            driver.get("http://127.0.0.1:%d/?token=%s" % (port, token))

            def element(css):
                return driver.find_element(By.CSS_SELECTOR, css)

            wait_until(lambda: element("#status").text == "已连接", "the page connecting")
            wait_until(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#tabs button")) ==
                       TAB_COUNT,
                       "the tab buttons")
            for css, pixel in [('#tabs button[data-tab="1"]', (200, 200, 0)),
                               ('[data-step="16"]', (216, 216, 0)),
                               ("#green", (216, 0, 0))]:
                with self.subTest(tap=css):
                    element(css).click()
                    wait_until(lambda: HOST.frame().pixel(x, y) == pixel,
                               "%r on the test window after %s" % (pixel, css), timeout=10)
            wait_until(lambda: element("#level").text == "216", "the page showing 216")
            shot = os.path.join(HOST.root, "phone.png")
            driver.save_screenshot(shot)
            if ARTIFACTS:
                os.makedirs(ARTIFACTS, exist_ok=True)
                shutil.copy(shot, os.path.join(ARTIFACTS, self.id() + "_phone.png"))
            # A change on the panel: its red box cleared with the mouse.
            app.click_center(app.shown(1014)[1])
            wait_until(lambda: "on" not in (element("#red").get_attribute("class") or ""),
                       "the page following the panel")
            wait_until(lambda: HOST.frame().pixel(x, y) == (0, 0, 0), "no channel left on")
            element("#home").click()
            self.assertPatternShown(rect, "the module grid after 回到箱体模块", **DEFAULT_MODULE)
        finally:
            driver.quit()
        self.assertEqual(app.click_close(), 0)
        gray = app.ini()["Gray"]
        self.assertEqual((gray["Level"], gray["Red"], gray["Green"]), ("216", "0", "0"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
