"""Glowbench.exe under Wine on a large desktop: a 4K test window beside a
1440p screen, a rectangle off every screen, the tip under a still pointer
and at the screen's edges, the panel over the test window, Enter in an
edit, typed and widened sizes."""

import unittest

from winehost import App, EXE, PROBE, WineHost, wait_until

SCREEN = (6400, 2500)
RECT_4K = (2560, 0, 6400, 2160)  # 3840 x 2160 right of a 2560 x 1440 screen
HOST = None
DEFAULT_MODULE = dict(mw=32, mh=16, bw=64, bh=32, bg=(127, 127, 127), line=(0, 0, 0))


def setUpModule():
    global HOST
    if not EXE or not PROBE:
        raise RuntimeError("GLOWBENCH_EXE and GLOWBENCH_PROBE must name the built programs")
    HOST = WineHost(screen=SCREEN)
    try:
        HOST.start()
    except BaseException:
        HOST.stop()
        raise


def tearDownModule():
    if HOST:
        HOST.stop()


def ini_text(rect, extra=""):
    return "[App]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n%s" % (*rect, extra)


def saved_rect(app):
    keys = app.ini()["App"]
    return tuple(int(keys[k]) for k in ("Left", "Top", "Right", "Bottom"))


def tip_lines(cells):
    """The tip's lines for (cabinet col, row, module col, row) with modules
    of 32 x 16 in cabinets of 64 x 32 (whole modules: 2 x 2 a cabinet)."""
    bc, br, mc, mr = cells
    return ["箱体：%02d行%02d列" % (br, bc),
            "模块：%02d行%02d列" % ((mr - 1) - (br - 1) * 2 + 1, (mc - 1) - (bc - 1) * 2 + 1),
            "绝对：%02d行%02d列" % (mr, mc)]


class GeometryCase(unittest.TestCase):
    def setUp(self):
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.kill()

    def launch(self, ini=None, folder=None):
        app = App(HOST, ini, folder).start()
        self.apps.append(app)
        return app

    def assertGridShown(self, rect, what, **module):
        left, top, right, bottom = rect
        HOST.park_pointer()
        expected = HOST.render_module(right - left, bottom - top, **dict(DEFAULT_MODULE, **module))
        try:
            wait_until(lambda: HOST.frame().crop(left, top, right, bottom).rgb == expected.rgb,
                       what, timeout=20)
        except AssertionError:
            frame = HOST.frame()
            HOST.save_artifact(self.id(), frame)
            self.fail("%s: first difference %r" %
                      (what, frame.crop(left, top, right, bottom).first_difference(expected)))

    def z_order(self):
        return [w.hwnd for w in HOST.windows()]


class LargeDesktopTest(GeometryCase):
    def test_4k_window_opens_pixel_exact_survives_a_drag_and_a_restart(self):
        app = self.launch(ini_text(RECT_4K))
        self.assertEqual(app.led.rect, RECT_4K)
        self.assertEqual(app.panel.rect[:2], (0, 2160))
        self.assertGridShown(RECT_4K, "the grid over the whole 4K window")
        HOST.xdo("mousemove", 4000, 1000)
        wait_until(lambda: (t := app.tip()) and t.rect[:2] == (4016, 1016), "the tip")
        HOST.xdo("mousedown", 1)
        for i in range(1, 9):
            HOST.xdo("mousemove", 4000 - 100 * i // 8, 1000)
        HOST.xdo("mouseup", 1)
        moved = (2460, 0, 6300, 2160)
        wait_until(lambda: app.refresh().led.rect == moved, "the dragged window")
        self.assertGridShown(moved, "the grid after the drag")
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(saved_rect(app), moved)

        again = self.launch(folder=app.folder)
        self.assertEqual(again.led.rect, moved)
        self.assertGridShown(moved, "the grid after the restart")
        self.assertEqual(again.click_close(), 0)
        self.assertEqual(saved_rect(again), moved)

    def test_rectangle_off_every_screen_stays_with_a_notice(self):
        plain = self.launch()
        plain_height = plain.panel.rect[3] - plain.panel.rect[1]
        self.assertEqual(plain.click_close(), 0)

        off = (7000, 100, 7480, 420)
        app = self.launch(ini_text(off))
        _, _, text = app.shown(2500)
        self.assertEqual(text, "提示：调试窗口不在任何屏幕上，位置已按保存的原样保留。")
        self.assertGreater(app.panel.rect[3] - app.panel.rect[1], plain_height)
        HOST.save_artifact(self.id(), HOST.frame().crop(0, 0, 700, 900))
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(saved_rect(app), off)


class SizesTest(GeometryCase):
    def test_heights_from_the_arrows_survive_a_restart(self):
        app = self.launch(ini_text((0, 0, 480, 600), "[Module]\nModuleHeight=264\nBoxHeight=520\n"))
        for spin, edit, text in ((1004, 1002, "272"), (1008, 1007, "528")):
            l, t, r, b = app.shown(spin)[1]
            app.click((l + r) // 2, t + (b - t) // 4)
            wait_until(lambda: app.shown(edit)[2] == text, "the edit showing " + text)
        self.assertGridShown((0, 0, 480, 600), "modules 272 high", mh=272, bh=528)
        self.assertEqual(app.click_close(), 0)
        self.assertEqual((app.ini()["Module"]["ModuleHeight"], app.ini()["Module"]["BoxHeight"]),
                         ("272", "528"))
        again = self.launch(folder=app.folder)
        self.assertEqual((again.shown(1002)[2], again.shown(1007)[2]), ("272", "528"))
        self.assertGridShown((0, 0, 480, 600), "modules 272 high after a restart", mh=272, bh=528)
        self.assertEqual(again.click_close(), 0)

    def test_52_typed_into_the_module_width_then_an_arrow(self):
        app = self.launch(ini_text((0, 0, 480, 320)))
        app.click_center(app.shown(1001)[1])
        HOST.xdo("key", "ctrl+a")
        HOST.xdo("type", "52")
        wait_until(lambda: app.shown(1001)[2] == "52", "52 in the edit")
        self.assertGridShown((0, 0, 480, 320), "dotted lines every 52 pixels", mw=52)
        l, t, r, b = app.shown(1003)[1]
        app.click((l + r) // 2, t + (b - t) // 4)
        wait_until(lambda: app.shown(1001)[2] == "60", "one step up from 52")
        self.assertGridShown((0, 0, 480, 320), "modules 60 wide", mw=60)
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["Module"]["ModuleWidth"], "60")


class TipTest(GeometryCase):
    def test_text_of_the_cell_under_a_still_pointer(self):
        HOST.xdo("mousemove", 300, 100)  # resting over the window before it opens
        app = self.launch(ini_text((0, 0, 1200, 900)))
        tip = wait_until(lambda: app.tip(), "the tip at start")
        self.assertEqual(tip.rect[:2], (316, 116))
        want = tip_lines((5, 4, 10, 7))
        wait_until(lambda: app.tip_text(tip) == want, "the cell's numbers at start")
        # The module width changes under the still pointer: typed in its edit.
        app.click_center(app.shown(1001)[1])
        HOST.xdo("mousemove", 300, 100)
        wait_until(lambda: (t := app.tip()) and app.tip_text(t) == want, "the tip back")
        HOST.xdo("key", "ctrl+a")
        HOST.xdo("type", "40")
        wait_until(lambda: app.shown(1001)[2] == "40", "modules 40 wide")
        # 300 / 40 + 1 = 8 over the window; (7 * 40 - 4 * 64) / 40 + 1 = 1 in cabinet 5.
        wait_until(lambda: (t := app.tip()) and app.tip_text(t)[1:] == ["模块：01行01列", "绝对：07行08列"],
                   "the numbers for modules 40 wide")
        self.assertEqual(app.click_close(), 0)

    def test_whole_on_the_screen_at_each_edge_and_corner(self):
        rect = (3200, 1000, 6400, 2500)
        app = self.launch(ini_text(rect))
        HOST.xdo("mousemove", 4000, 1500)
        tip = wait_until(lambda: (t := app.tip()) and t.rect[:2] == (4016, 1516) and t, "the tip")
        w, h = tip.rect[2] - tip.rect[0], tip.rect[3] - tip.rect[1]
        cases = [
            ((6399, 1500), (6399 - 16 - w, 1516)),
            ((4000, 2499), (4016, 2499 - 16 - h)),
            ((6399, 2499), (6399 - 16 - w, 2499 - 16 - h)),
            ((6399, 1000), (6399 - 16 - w, 1016)),
            ((3200, 2499), (3216, 2499 - 16 - h)),
            ((6400 - 16 - w, 1500), (6400 - w, 1516)),
        ]
        for pointer, want in cases:
            with self.subTest(pointer=pointer):
                HOST.xdo("mousemove", *pointer)
                t = wait_until(lambda: (t := app.tip()) and t.rect[:2] == want and t,
                               "the tip at %s" % (want,))
                l, tp, r, b = t.rect
                self.assertTrue(0 <= l and r <= SCREEN[0] and 0 <= tp and b <= SCREEN[1])
        self.assertEqual(app.click_close(), 0)


class PanelTest(GeometryCase):
    def test_panel_above_an_overlapping_test_window_and_no_tip_over_it(self):
        app = self.launch(ini_text((0, 0, 1200, 2400)))
        pl, pt, pr, pb = app.panel.rect
        self.assertLess(pt, 2400, "the panel was not moved up over the window")

        def panel_above():
            order = self.z_order()
            return app.panel.hwnd in order and order.index(app.panel.hwnd) < order.index(
                app.led.hwnd)

        wait_until(panel_above, "the panel above the test window")
        # A drag brings the test window forward; the panel stays over it.
        HOST.xdo("mousemove", 800, 300)
        wait_until(lambda: (t := app.tip()) and t.rect[:2] == (816, 316), "the tip")
        app.drag((800, 300), (820, 300), steps=4)
        wait_until(lambda: app.refresh().led.rect[0] == 20, "the drag")
        wait_until(panel_above, "the panel above the test window after a drag")
        app.click(pr - 30, pt + 5)  # the panel's caption: it is activated
        wait_until(panel_above, "the panel above the test window once active")
        # Over the panel where it covers the test window: no tip.
        HOST.xdo("mousemove", (pl + pr) // 2, pt + 60)
        wait_until(lambda: app.tip() is None, "no tip over the panel")
        HOST.save_artifact(self.id(), HOST.frame().crop(0, 1800, 1300, 2500))
        self.assertEqual(app.click_close(), 0)


class EnterTest(GeometryCase):
    def test_enter_in_the_gray_level_confirms_and_keeps_running(self):
        app = self.launch(ini_text((0, 0, 480, 320), "[Gray]\nAuto=0\nLevel=3\n"))
        app.click_center(app.tab_rect(1))
        edit = 1019
        wait_until(lambda: app.shown(edit), "the gray level's edit")
        app.click_center(app.shown(edit)[1])
        HOST.xdo("key", "ctrl+a")
        HOST.xdo("type", "128")
        HOST.xdo("key", "Return")
        HOST.park_pointer()
        wait_until(lambda: HOST.frame().pixel(200, 200) == (128, 0, 0), "level 128 on the screen")
        # The text is selected: typing replaces it.
        HOST.xdo("type", "64")
        wait_until(lambda: HOST.frame().pixel(200, 200) == (64, 0, 0), "level 64 on the screen")
        self.assertIsNone(app.proc.poll(), "Enter ended the program")
        self.assertEqual(app.click_close(), 0)
        self.assertEqual(app.ini()["Gray"]["Level"], "64")


if __name__ == "__main__":
    unittest.main(verbosity=2)
