"""End-to-end harness: the real program on a private X server.

Each Session starts its own Xvfb (which picks a free display itself), an
optional window manager, and the program copied into a temporary folder so
that its INI file lies beside it. Screenshots come from `import -window
root` as PPM and are read into a Frame with pixel access.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_BIN = os.environ.get("GLOWBENCH_BIN", "")
ARTIFACTS = os.environ.get("GLOWBENCH_ARTIFACTS", "")
HELPER_NAME = "glowbench-banner"
START_TIMEOUT = 60
TOOL_TIMEOUT = 120  # one X tool's run (xwininfo, xprop, xdotool search)
# The control panel's caption in Chinese and in English.
PANEL_TITLES = ("ZarvexLED调试器", "ZarvexLED Tester")
LANGUAGE_VARS = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def language_env(base, extra):
    """The environment's language variables for the program: those a test
    gives, or else a Chinese user-interface language (the program's own,
    which every older test expects) with the machine's other locale
    categories left as they are. The zh_CN.UTF-8 locale comes with the
    locales-all package (scripts/packages/e2e.txt)."""
    env = dict(base)
    lc_all = env.pop("LC_ALL", None)
    if lc_all:
        env["LANG"] = lc_all  # every category but the messages stays as it was
    env.pop("LANGUAGE", None)
    env.pop("LC_MESSAGES", None)
    if not any(k in extra for k in LANGUAGE_VARS):
        env["LC_MESSAGES"] = "zh_CN.UTF-8"
    env.update(extra)
    return env


class Frame:
    """A screenshot: width, height and RGB bytes, top row first."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y, x0, x1):
        return [self.pixel(x, y) for x in range(x0, x1)]

    def column(self, x, y0, y1):
        return [self.pixel(x, y) for y in range(y0, y1)]


def parse_ppm(blob):
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", blob)
    if not m:
        raise ValueError("not a binary PPM")
    width, height = int(m.group(1)), int(m.group(2))
    if int(m.group(3)) != 255:
        raise ValueError("expected 8 bits per channel")
    data = blob[m.end():m.end() + width * height * 3]
    return Frame(width, height, data)


class Session:
    def __init__(self, screen="1600x1200x24", wm=False, ini_text=None, env=None,
                 exe_name="glowbench"):
        self.tmp = tempfile.mkdtemp(prefix="gb-e2e-")
        self.exe = os.path.join(self.tmp, exe_name)
        shutil.copy2(BUILD_BIN, self.exe)
        # The banner panes' helper lies beside the program.
        helper = os.path.join(os.path.dirname(BUILD_BIN), HELPER_NAME)
        if os.path.exists(helper):
            shutil.copy2(helper, os.path.join(self.tmp, HELPER_NAME))
        self.ini = self.exe + ".ini"
        if ini_text is not None:
            with open(self.ini, "w", encoding="utf-8") as f:
                f.write(ini_text)
        self.screen = screen
        self.wm = wm
        self.extra_env = env or {}
        self.xvfb = self.openbox = self.proc = None
        self.display = None

    # -- lifecycle -------------------------------------------------------
    def __enter__(self):
        self.start_x()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start_x(self):
        # Xvfb picks a free display itself. A server that dies before it
        # answers (another one raced it to the display) is replaced; a test
        # never runs against a display it cannot reach.
        for _ in range(3):
            r, w = os.pipe()
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset",
                 "-dpi", "96", "+extension", "MIT-SHM"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            with os.fdopen(r) as f:
                number = f.readline().strip()
            if number and self.display_answers(":" + number):
                self.display = ":" + number
                break
            if self.xvfb.poll() is None:
                self.xvfb.kill()
            self.xvfb.wait()
            sys.stderr.write("gbtest: Xvfb on :%s did not answer; starting another\n" % number)
        else:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb",
                         "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
                         "HOME": self.tmp})
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env = language_env(self.env, self.extra_env)
        if self.wm:
            self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Openbox is up once it announces itself on the root window. On
            # a busy small machine that takes long: the wait ends on the
            # condition, or when openbox has died, not after a guess.
            def openbox_up():
                if self.openbox.poll() is not None:
                    raise AssertionError("openbox ended (%s) before it was up" % self.openbox.returncode)
                return "window id" in self.out(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
            self.wait_for(openbox_up, timeout=120, what="openbox")

    def start(self, args=(), wait=True):
        if getattr(self, "log", None):
            self.log.close()  # a restart in the same session
        self.log = open(os.path.join(self.tmp, "program.log"), "w")
        self.proc = subprocess.Popen([self.exe, *args], env=self.env, cwd=self.tmp,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        if wait:
            # A start beside other work on a small machine may take long:
            # each wait ends on its condition.
            self.panel = self.wait_window_any(PANEL_TITLES, timeout=START_TIMEOUT)
            self.led = self.wait_window_class_geometry(timeout=START_TIMEOUT)
            self.wait_for(self.panel_painted, timeout=START_TIMEOUT, what="the panel's first picture")
        return self

    def panel_painted(self):
        """The panel shows its controls: the program opens the test window
        and renders its first picture before it shows the panel, so from
        here on both windows are up and the event loop runs. Under a window
        manager the panel is also framed (the program places it again then)."""
        if self.wm and "=" not in self.out(["xprop", "-id", self.panel, "_NET_FRAME_EXTENTS"]):
            return False
        return self.painted(self.panel)

    def painted(self, wid):
        """The window shows a drawing of its own (text, controls): more than
        a few colours, where a window not yet drawn shows one or two."""
        try:
            shot = self.window_shot(wid)
        except subprocess.CalledProcessError:
            return False  # not viewable yet
        colours = set()
        for y in range(0, shot.height, 4):
            colours.update(shot.row(y, 0, shot.width))
            if len(colours) > 8:
                return True
        return False

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()
        for p in (self.openbox, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def close_with(self, keys=("Escape",), timeout=10):
        self.activate(self.panel)
        for k in keys:
            self.xdo("key", k)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end:\n" + self.program_log())

    def display_answers(self, display, timeout=5):
        env = dict(os.environ, DISPLAY=display)
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.xvfb.poll() is None:
            if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return True
            time.sleep(0.05)
        return False

    # -- X helpers -------------------------------------------------------
    def run_ok(self, cmd):
        return subprocess.run(cmd, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def out(self, cmd):
        # A window search walks every window; one that goes away meanwhile
        # (the banner engine makes and drops short-lived windows) ends it
        # with an X error and no list at all: such a search is made again.
        for _ in range(50):
            try:
                r = subprocess.run(cmd, env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, timeout=TOOL_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise AssertionError("%s did not answer" % " ".join(cmd))
            if cmd[:2] != ["xdotool", "search"] or "X Error" not in r.stderr:
                return r.stdout
        raise AssertionError("%s: %s" % (" ".join(cmd), r.stderr.strip()))

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for(self, cond, timeout=15, what="condition", quiet=False):
        """cond() until it is true (returned); quiet: False at the timeout
        instead of a failure."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            v = cond()
            if v:
                return v
            if self.proc and self.proc.poll() is not None:
                raise AssertionError("the program ended early (%s) waiting for %s:\n%s"
                                     % (self.proc.returncode, what, self.program_log()))
            time.sleep(0.05)
        if quiet:
            return False
        raise AssertionError("timed out waiting for " + what)

    def program_log(self):
        try:
            with open(os.path.join(self.tmp, "program.log")) as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def wait_window(self, name, timeout=15):
        def find():
            ids = self.out(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(name) + "$"]).split()
            return ids[0] if ids else None
        return self.wait_for(find, timeout=timeout, what="window " + name)

    def wait_window_any(self, names, timeout=15):
        pattern = "^(" + "|".join(re.escape(n) for n in names) + ")$"
        def find():
            ids = self.out(["xdotool", "search", "--onlyvisible", "--name", pattern]).split()
            return ids[0] if ids else None
        return self.wait_for(find, timeout=timeout, what="window " + " or ".join(names))

    def wait_window_class_geometry(self, timeout=15):
        # The test window carries no title; it is the program's frameless tool window.
        def find():
            for wid in self.out(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]).split():
                if "_NET_WM_WINDOW_TYPE_UTILITY" in self.out(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"]):
                    return wid
            return None
        return self.wait_for(find, timeout=timeout, what="the test window")

    def menu(self):
        """The program's open pop-up menu window, or None: the one window of
        its own that no window manager places (override-redirect) and that
        is not the tip."""
        for wid in self.out(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]).split():
            if ("Override Redirect State: yes" in self.out(["xwininfo", "-id", wid])
                    and "TOOLTIP" not in self.out(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"])):
                return wid
        return None

    def wait_menu(self):
        return self.wait_for(self.menu, what="the menu")

    def geometry(self, wid):
        """Outer geometry (x, y, w, h) of a window in root coordinates; None
        once the window is gone (a tip or menu closes any time)."""
        if not wid:
            # xwininfo without a window would wait for a click on one.
            raise AssertionError("no window to measure")
        info = self.out(["xwininfo", "-id", str(wid)])
        found = [re.search(key + r":\s+(-?\d+)", info)
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        if not all(found):
            return None
        return tuple(int(m.group(1)) for m in found)

    def screenshot(self, name=None):
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        if name and ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            subprocess.run(["convert", "ppm:-", os.path.join(ARTIFACTS, name + ".png")],
                           input=blob, check=False)
        return parse_ppm(blob)

    def window_shot(self, wid):
        """One window's pixels (window coordinates): a small request to the
        X server, unlike a screenshot of the whole screen."""
        blob = subprocess.run(["import", "-window", str(wid), "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        return parse_ppm(blob)

    def activate(self, wid):
        if self.wm:
            # Active once the window manager says so; a request it dropped
            # (it was busy with the window's own raise) is made again.
            def active():
                self.run_ok(["xdotool", "windowactivate", str(wid)])
                return self.out(["xdotool", "getactivewindow"]).strip() == str(wid)
            self.wait_for(active, what="window %s active" % wid)
        else:
            self.run_ok(["xdotool", "windowfocus", "--sync", str(wid)])

    def move_mouse(self, x, y):
        self.xdo("mousemove", "--sync", str(x), str(y))

    def drag(self, x0, y0, x1, y1, want=None, wid=None, steps=8):
        """A left-button drag from (x0, y0) to (x1, y1), each step once the
        pointer is there. want: the (x, y, w, h) the dragged window (the
        test window unless wid) should take; the drag returns once it has it,
        or after the timeout with the geometry it has then, for the test to
        compare. Without want it returns at once after the release."""
        self.move_mouse(x0, y0)
        self.xdo("mousedown", "1")
        for i in range(1, steps + 1):
            self.move_mouse(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self.xdo("mouseup", "1")
        if want is None:
            return None
        return self.wait_geometry(wid or self.led, want)

    def wait_geometry(self, wid, want, timeout=15):
        """The window's geometry once it equals want (x, y, w, h), or the
        one it has at the timeout."""
        want = tuple(want)
        got = self.wait_for(lambda: self.geometry(wid) == want, timeout=timeout,
                            what="geometry %s" % (want,), quiet=True)
        return want if got else self.geometry(wid)

    def wait_shot(self, cond, name=None, timeout=15):
        """Screenshots until cond(frame) holds; the frame that met it, or
        the last one at the timeout, for the test to check. name: the last
        screenshot is kept under that name."""
        end = time.monotonic() + timeout
        while True:
            frame = self.screenshot()
            done = cond(frame)
            if done or time.monotonic() > end:
                break
            if self.proc and self.proc.poll() is not None:
                raise AssertionError("the program ended early (%s):\n%s"
                                     % (self.proc.returncode, self.program_log()))
            time.sleep(0.05)
        if name and ARTIFACTS:
            self.save_shot(frame, name)
        return frame

    def save_shot(self, frame, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        header = b"P6\n%d %d\n255\n" % (frame.width, frame.height)
        subprocess.run(["convert", "ppm:-", os.path.join(ARTIFACTS, name + ".png")],
                       input=header + frame.data, check=False)

    def ini_values(self):
        """The INI file as {(section, key): value} with names lower-cased."""
        values, section = {}, None
        with open(self.ini, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = line[1:-1].strip().lower()
                elif "=" in line and section:
                    k, v = line.split("=", 1)
                    values.setdefault((section, k.strip().lower()), v.strip())
        return values


def ini(rect=None, **sections):
    """An INI text: ini(rect=(l, t, r, b), Module={"ModuleWidth": 16})."""
    parts = []
    if rect:
        sections.setdefault("App", {})
        sections["App"].update(dict(zip(("Left", "Top", "Right", "Bottom"), rect)))
    for name, keys in sections.items():
        parts.append("[%s]" % name)
        parts.extend("%s=%s" % kv for kv in keys.items())
    return "\r\n".join(parts) + "\r\n"
