"""The Windows program's command line under Wine: Glowbench.exe with
arguments and its console twin Glowbench.com export a pattern, list the
patterns and print the usage as the Linux program does; the picture equals
the core's own, and byte for byte the Linux export where that program is
at hand (GLOWBENCH_LINUX_BIN); --out refuses a folder and a device name."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import test_wine as base
from winehost import EXE, PANEL_TITLES, App, wait_until

LINUX_BIN = os.environ.get("GLOWBENCH_LINUX_BIN", "")
COM = os.path.splitext(EXE)[0] + ".com"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from png_read import read_png  # noqa: E402  (the e2e suite's PNG reader)


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


def host():
    return base.HOST


def run(program, args, cwd, env=None):
    """The program under Wine with its standard handles as pipes, as a script
    or a shell with redirection starts it."""
    return host().wine_run([program, *args], cwd=cwd, env=env or host().env, timeout=300)


class WineCommandLine(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="gb-wine-export-", dir=host().root)
        # The programs in a folder of their own, as a user unpacks them.
        for program in (EXE, COM):
            shutil.copy2(program, self.tmp)
        self.exe = os.path.join(self.tmp, os.path.basename(EXE))
        self.com = os.path.join(self.tmp, os.path.basename(COM))

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_export_equals_the_core_and_the_linux_picture(self):
        ini = os.path.join(self.tmp, "wall.ini")
        with open(ini, "w", encoding="utf-8") as f:
            f.write("[Module]\r\nBoxWidth=80\r\nBoxHeight=50\r\n[Map]\r\nPortByCount=1\r\n"
                    "PortBoxes=5\r\n[Patterns]\r\nWedgeSteps=12\r\n")
        cases = [("map", 400, 250, 0), ("map-walk", 400, 250, 7), ("wedges", 300, 40, 0),
                 ("module", 333, 77, 0), ("moving-bar", 500, 60, 33)]
        for program in (self.exe, self.com):
            for name, w, h, step in cases:
                with self.subTest(program=os.path.basename(program), name=name):
                    out = os.path.join(self.tmp, "%s-%s.png" % (os.path.basename(program), name))
                    r = run(program, ["--render", name, "--size", "%dx%d" % (w, h), "--out",
                                      os.path.basename(out), "--ini", "wall.ini", "--step",
                                      str(step)], self.tmp)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    pw, ph, rows = read_png(out)
                    self.assertEqual((pw, ph), (w, h))
                    want = host().render_catalog(name, w, h, ini, step)
                    self.assertEqual(b"".join(rows), want.rgb, name)
                    if LINUX_BIN:
                        linux = out + ".linux.png"
                        subprocess.run([LINUX_BIN, "--render", name, "--size", "%dx%d" % (w, h),
                                        "--out", linux, "--ini", ini, "--step", str(step)],
                                       check=True)
                        with open(out, "rb") as a, open(linux, "rb") as b:
                            self.assertEqual(a.read(), b.read(), name)

    def test_export_into_a_folder_named_in_chinese(self):
        folder = os.path.join(self.tmp, "LED调试")
        os.mkdir(folder)
        for program in (self.exe, self.com):
            with self.subTest(program=os.path.basename(program)):
                out = os.path.join(folder, "彩条.png")
                r = run(program, ["--render", "bars", "--size", "64x16", "--out", "LED调试\\彩条.png"],
                        self.tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(read_png(out)[:2], (64, 16))
                self.assertEqual(os.listdir(folder), ["彩条.png"])
                os.remove(out)
        # Settings read from that folder too: the same picture as from a
        # folder named in ASCII.
        ini_text = "[Module]\r\nBoxWidth=40\r\nBoxHeight=20\r\n"
        for name in (os.path.join(folder, "墙.ini"), os.path.join(self.tmp, "wall.ini")):
            with open(name, "w", encoding="utf-8") as f:
                f.write(ini_text)
        for program in (self.exe, self.com):
            with self.subTest(program=os.path.basename(program), settings="LED调试"):
                pictures = []
                for ini in ("LED调试\\墙.ini", "wall.ini"):
                    r = run(program, ["--render", "module", "--size", "96x48", "--out", "m.png",
                                      "--ini", ini], self.tmp)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    pictures.append(read_png(os.path.join(self.tmp, "m.png")))
                self.assertEqual(pictures[0], pictures[1])
                want = host().render_catalog("module", 96, 48, os.path.join(self.tmp, "wall.ini"), 0)
                self.assertEqual(b"".join(pictures[0][2]), want.rgb)

    def test_list_help_and_bad_arguments(self):
        for program in (self.exe, self.com):
            name = os.path.basename(program)
            with self.subTest(program=name):
                r = run(program, ["--help"], self.tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.decode().startswith("usage: %s --render NAME" % name),
                                r.stdout[:200])
                self.assertIn(b"32767", r.stdout)
                r = run(program, ["--bogus"], self.tmp)
                self.assertEqual(r.returncode, 2)
                self.assertIn(b"unknown argument: --bogus", r.stderr)
                self.assertIn(b"usage: ", r.stderr)
                # The list in the panel's language: the system's (Wine's
                # from LC_MESSAGES), then the choice in the program's file.
                for lang, want in (("en_US.UTF-8", "Wiring"), ("zh_CN.UTF-8", "接线检查")):
                    env = dict(host().env, LC_MESSAGES=lang)
                    r = run(program, ["--list"], self.tmp, env)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    listing = dict(l.split("\t") for l in r.stdout.decode("utf-8").splitlines())
                    self.assertEqual(listing["map"], want, lang)
                with open(os.path.splitext(program)[0] + ".exe.ini", "w", encoding="utf-8") as f:
                    f.write("[UI]\r\nLanguage=2\r\n")
                r = run(program, ["--list"], self.tmp, dict(host().env, LC_MESSAGES="zh_CN.UTF-8"))
                listing = dict(l.split("\t") for l in r.stdout.decode("utf-8").splitlines())
                self.assertEqual(listing["map"], "Wiring")
                os.remove(os.path.splitext(program)[0] + ".exe.ini")

    def test_cmd_finds_the_console_twin_and_its_status(self):
        # Typed without an extension, the name is Glowbench.com's (.COM
        # comes before .EXE); cmd.exe waits for it and gets its status.
        r = run("cmd", ["/c", "Glowbench --help & Glowbench --bogus 2>nul & call echo status=%^ERRORLEVEL%"],
                self.tmp)
        out = r.stdout.decode("utf-8", "replace")
        self.assertTrue(out.startswith("usage: Glowbench.com --render NAME"), out[:300])
        self.assertEqual(out.splitlines()[-1].strip(), "status=2", out[-300:])

    def test_out_refuses_a_folder_and_a_device_name(self):
        os.mkdir(os.path.join(self.tmp, "folder"))
        for program in (self.exe, self.com):
            for target, kind in (("folder", "a folder"), ("NUL", "a device"), ("con.png", "a device"),
                                 ("COM1", "a device")):
                with self.subTest(program=os.path.basename(program), target=target):
                    r = run(program, ["--render", "bars", "--size", "8x8", "--out", target], self.tmp)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(("cannot write %s: it is %s, not a regular file"
                                   % (target, kind)).encode(), r.stderr)
        self.assertEqual(sorted(os.listdir(self.tmp)),
                         sorted([os.path.basename(EXE), os.path.basename(COM), "folder"]))
        self.assertEqual(os.listdir(os.path.join(self.tmp, "folder")), [])

    def test_the_console_twin_alone_opens_the_windows(self):
        app = App(host())
        shutil.copy2(COM, app.folder)
        # Not through pipes: the window program it starts would hold them
        # open under Wine, so a reader would wait for the windows to close.
        r = subprocess.run(["wine", os.path.join(app.folder, os.path.basename(COM))], cwd=app.folder,
                           env=app.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=120)
        self.assertEqual(r.returncode, 0)
        wait_until(app.find_windows, "the panel and the test window of Glowbench.exe")
        l, t, r_, b = app.control_rect(1)  # 关闭
        host().xdo("mousemove", (l + r_) // 2, (t + b) // 2, "click", 1)
        wait_until(lambda: not [w for w in host().windows() if w.title in PANEL_TITLES],
                   "the panel to close")


if __name__ == "__main__":
    unittest.main()
