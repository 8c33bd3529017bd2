"""Glowbench.exe under Wine: what a user sees and what the INI file keeps."""

import os
import unittest

from winehost import (App, EXE, PROBE, SCREEN, WineHost, imported_dlls, wait_until)

HOST = None

# What every Windows installation has; the program imports nothing else.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
               "user32.dll", "uxtheme.dll"}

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


def ini_text(left, top, right, bottom, extra=""):
    return "[App]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n%s" % (left, top, right, bottom, extra)


class GlowbenchCase(unittest.TestCase):
    def setUp(self):
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.kill()

    def launch(self, ini=None, folder=None):
        app = App(HOST, ini, folder).start()
        self.apps.append(app)
        return app

    def assertPatternShown(self, rect, what, **module):
        """The screen inside rect equals the core's module grid of that size."""
        left, top, right, bottom = rect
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

    def drag(self, start, end, steps=8):
        """A left-button drag in steps, as a hand makes it."""
        (x0, y0), (x1, y1) = start, end
        HOST.xdo("mousemove", x0, y0)
        HOST.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            HOST.xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        HOST.xdo("mouseup", 1)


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
        self.assertEqual(list(ini), ["Module", "Grid", "Color", "Gray", "App"])
        self.assertEqual(sum(len(keys) for keys in ini.values()), 30)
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
