"""The command line of the real program: --help and a bad argument answer
without a display, --list speaks the panel's language, --out writes only a
regular file or a new name, an interrupted export leaves nothing behind,
and every tab's pattern exports (the wiring map as the wall shows it)."""

import os
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import gbtest
from gbtest import Session, ini
from png_read import read_png
from test_more_patterns import render_png, window_bytes
from test_pages import select_tab

MAP_TAB = 4


def no_display_env(**extra):
    """The environment of a terminal without any display."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def run(args, env=None, cwd=None, exe=None):
    return subprocess.run([exe or gbtest.BUILD_BIN, *args], env=env or no_display_env(), cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


class CommandLine(unittest.TestCase):
    def test_help_and_bad_arguments_without_a_display(self):
        for args in (["--help"], ["-h"]):
            r = run(args)
            self.assertEqual(r.returncode, 0, r.stderr)
            out = r.stdout.decode()
            self.assertTrue(out.startswith("usage: glowbench --render NAME"), out)
            self.assertIn("32767", out)
            self.assertEqual(r.stderr, b"")
        # A mistyped option, a word, a missing value: status 2 with the
        # usage, never the windows (which abort without a display).
        for args in (["--fast"], ["render"], ["-x"], ["--render"], ["--list", "--size", "2x2"],
                     ["--render", "bars", "--size", "32768x1", "--out", "a.png"]):
            with self.subTest(args=args):
                r = run(args)
                self.assertEqual(r.returncode, 2, (args, r.returncode, r.stderr))
                err = r.stderr.decode()
                self.assertTrue(err.startswith("glowbench: "), err)
                self.assertIn("usage: glowbench --render", err)
                self.assertEqual(r.stdout, b"")

    def test_the_windows_without_a_display_say_so(self):
        # Not Qt's abort (status 134): a message and status 1.
        for env, why in ((no_display_env(), "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"),
                         (no_display_env(DISPLAY=":4077"), 'cannot open the display ":4077"')):
            with self.subTest(why=why):
                r = run([], env=env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.decode(), "glowbench: %s: the windows need one; the command "
                                 "line (glowbench --help) does not\n" % why)

    def test_the_size_cap_lets_every_side_of_a_test_window_through(self):
        tmp = tempfile.mkdtemp(prefix="gb-export-")
        for size in ("32767x1", "1x32767"):
            out = os.path.join(tmp, size + ".png")
            r = run(["--render", "bars", "--size", size, "--out", out])
            self.assertEqual(r.returncode, 0, r.stderr)
            w, h, rows = read_png(out)
            self.assertEqual("%dx%d" % (w, h), size)
            # The eight bars across: white first, black last; one pixel
            # wide, one bar all the way down.
            if h == 1:
                self.assertEqual((rows[0][:3], rows[0][-3:]), (b"\xff\xff\xff", b"\x00\x00\x00"))
            else:
                self.assertEqual(len(set(rows)), 1)
        shutil.rmtree(tmp)

    def test_list_speaks_the_panels_language(self):
        tmp = tempfile.mkdtemp(prefix="gb-list-")
        # The program's own settings file lies beside it, as the panel's does.
        exe = os.path.join(tmp, "glowbench")
        shutil.copy2(gbtest.BUILD_BIN, exe)
        chinese = {"LC_MESSAGES": "zh_CN.UTF-8"}
        english = {"LC_MESSAGES": "en_US.UTF-8"}

        def listing(env, *args):
            r = run(["--list", *args], env=no_display_env(**env), exe=exe)
            self.assertEqual(r.returncode, 0, r.stderr)
            return dict(line.split("\t") for line in r.stdout.decode("utf-8").splitlines())

        # No choice in the file: the system's language.
        self.assertEqual(listing(chinese)["map"], "接线检查")
        self.assertEqual(listing(chinese)["bars"], "彩条")
        self.assertEqual(listing(english)["map"], "Wiring")
        self.assertEqual(listing(english)["bars"], "Bars")
        names = list(listing(english))
        for name in ("module", "gray", "lines-left", "ramps", "map", "map-walk", "solid-red",
                     "checker", "bars", "crosshatch", "wedges", "pixel-check", "walk-pixel",
                     "walk-module", "moving-bar"):
            self.assertIn(name, names)
        # The panel menu's choice in the program's file wins, as in the panel.
        with open(exe + ".ini", "w", encoding="utf-8") as f:
            f.write(ini(UI={"Language": 2}))
        self.assertEqual(listing(chinese)["map"], "Wiring")
        # --ini names the file that decides.
        other = os.path.join(tmp, "zh.ini")
        with open(other, "w", encoding="utf-8") as f:
            f.write(ini(UI={"Language": 1}))
        self.assertEqual(listing(english, "--ini", other)["map"], "接线检查")
        shutil.rmtree(tmp)

    def test_out_refuses_a_folder_a_fifo_and_a_device(self):
        tmp = tempfile.mkdtemp(prefix="gb-out-")
        fifo = os.path.join(tmp, "fifo")
        os.mkfifo(fifo)
        folder = os.path.join(tmp, "folder")
        os.mkdir(folder)
        # A device node of the test's own where it may make one (never one
        # of the system's); an ordinary user cannot replace /dev/null.
        device = os.path.join(tmp, "null")
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        except PermissionError:
            device = "/dev/null"
        link = os.path.join(tmp, "link")
        os.symlink(fifo, link)
        before = sorted(os.listdir(tmp))
        for path, kind, is_type in ((fifo, "a FIFO", stat.S_ISFIFO), (folder, "a folder", stat.S_ISDIR),
                                    (device, "a device", stat.S_ISCHR), (link, "a FIFO", stat.S_ISFIFO)):
            with self.subTest(path=path):
                r = run(["--render", "bars", "--size", "16x8", "--out", path])
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.decode(), "glowbench: cannot write %s: it is %s, not a regular file\n"
                                 % (path, kind))
                self.assertTrue(is_type(os.stat(path).st_mode), path)
        self.assertEqual(sorted(os.listdir(tmp)), before)
        self.assertEqual(os.listdir(folder), [])
        # A regular file is replaced whole.
        target = os.path.join(tmp, "bars.png")
        with open(target, "wb") as f:
            f.write(b"old")
        r = run(["--render", "bars", "--size", "16x8", "--out", target])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(target, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertEqual(sorted(os.listdir(tmp)), sorted(before + ["bars.png"]))
        shutil.rmtree(tmp)

    def test_an_interrupted_large_export_leaves_nothing_behind(self):
        # 8192 x 8192: a surface of 256 MiB, long enough to encode that each
        # interruption lands while the picture is made.
        w, h = 8192, 8192
        surface = w * h * 4
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
            for moment in ("drawn", "encoding"):
                with self.subTest(signal=sig.name, moment=moment):
                    tmp = tempfile.mkdtemp(prefix="gb-kill-")
                    target = os.path.join(tmp, "big.png")
                    with open(target, "wb") as f:
                        f.write(b"the picture before")
                    p = subprocess.Popen([gbtest.BUILD_BIN, "--render", "wedges", "--size",
                                          "%dx%d" % (w, h), "--out", target], env=no_display_env(),
                                         stderr=subprocess.DEVNULL)
                    stat_path = "/proc/%d/stat" % p.pid

                    def cpu_ticks():
                        with open(stat_path) as f:
                            fields = f.read().rsplit(")", 1)[1].split()
                        return int(fields[11]) + int(fields[12])

                    def rss():
                        with open("/proc/%d/status" % p.pid) as f:
                            for line in f:
                                if line.startswith("VmRSS:"):
                                    return int(line.split()[1]) * 1024
                        return 0

                    def temp_named():
                        return [n for n in os.listdir(tmp) if n != "big.png"]

                    # "drawn": the surface is all there (it is being painted
                    # or encoded); "encoding": half a second of work later,
                    # or as soon as any other name appears in the folder.
                    try:
                        deadline = time.monotonic() + 120
                        while rss() < surface and p.poll() is None:
                            self.assertLess(time.monotonic(), deadline)
                            time.sleep(0.01)
                        if moment == "encoding" and p.poll() is None:
                            t0 = cpu_ticks()
                            hz = os.sysconf("SC_CLK_TCK")
                            while cpu_ticks() < t0 + hz // 2 and not temp_named() and p.poll() is None:
                                self.assertLess(time.monotonic(), deadline)
                                time.sleep(0.005)
                    except (FileNotFoundError, ProcessLookupError):
                        pass  # ended meanwhile
                    finished = p.poll() is not None
                    if not finished:
                        p.send_signal(sig)
                    status = p.wait(timeout=120)
                    if finished or status == 0:
                        # Done before the signal: the picture is complete.
                        self.assertEqual(status, 0)
                        with open(target, "rb") as f:
                            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                        self.skipTest("the export ended before the signal")
                    self.assertEqual(status, -sig)
                    self.assertEqual(os.listdir(tmp), ["big.png"])
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), b"the picture before")
                    shutil.rmtree(tmp)

    def test_the_map_exports_as_the_wall_shows_it(self):
        W, H = 320, 200
        # Small cabinets, so that the 320 x 200 window holds a chain of them
        # on two ports (a capacity of 12 cabinets each).
        keys = {"Module": {"ModuleWidth": 16, "ModuleHeight": 16, "BoxWidth": 64, "BoxHeight": 40},
                "Map": {"PortByCount": 1, "PortBoxes": 12, "Order": 2}}
        with Session(ini_text=ini(rect=(0, 0, W, H), **keys)) as s:
            want = window_bytes(render_png("map", s.ini))
            s.start()
            s.activate(s.panel)
            frame = select_tab(s, MAP_TAB, lambda f: window_bytes(f) == want, name="export_map")
            self.assertEqual(window_bytes(frame), want)


if __name__ == "__main__":
    unittest.main()
