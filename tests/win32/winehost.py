"""The Wine suite's harness: the real Glowbench.exe under Wine on a private X server.

One WineHost per run: its own Xvfb (it picks a free display itself and keeps
its framebuffer in a file, read here for screenshots: an X client's capture
would miss the topmost popups), openbox, and a Wine prefix made once in a
temporary folder with a persistent wineserver. Each App is one run of the
program, copied into a folder of its own so that its INI file lies beside it.

gb_probe.exe, built with the program, runs in the same prefix and reports
what the window system knows (rectangles, texts, DPI) and what the core
renders, so that the suite compares against the core instead of against
numbers of its own.
"""

import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import tempfile
import time

EXE = os.environ.get("GLOWBENCH_EXE", "")
PROBE = os.environ.get("GLOWBENCH_PROBE", "")
OBJDUMP = os.environ.get("GLOWBENCH_OBJDUMP", "x86_64-w64-mingw32-objdump")
ARTIFACTS = os.environ.get("GLOWBENCH_ARTIFACTS", "")

PANEL_TITLE = "ZarvexLED调试器"
# The panel's caption in each language it speaks.
PANEL_TITLES = (PANEL_TITLE, "ZarvexLED Tester")
LANGUAGE_VARS = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def language_env(base, lang=None):
    """The language variables for a run: a user-interface language of lang
    (a locale name, which Wine reads from LC_MESSAGES) or else Chinese, the
    program's own, which every older test expects; the other locale
    categories (Wine's code page, its fonts) stay the machine's. The locales
    come with the locales-all package (scripts/packages/e2e.txt)."""
    env = dict(base)
    lc_all = env.pop("LC_ALL", None)
    if lc_all:
        env["LANG"] = lc_all
    env.pop("LANGUAGE", None)
    env["LC_MESSAGES"] = lang or "zh_CN.UTF-8"
    return env
SCREEN = (1280, 1024)
WAIT_S = 30.0


def wait_until(fn, what, timeout=WAIT_S):
    """Polls fn until it returns something true and returns that; fails the
    test after timeout. Only a bound on a wait: no check depends on time."""
    deadline = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def launch_failed(*outputs):
    """True when Wine's start.exe could not start the program (it never ran).
    start.exe says so on the standard output or the standard error."""
    for text in outputs:
        if isinstance(text, bytes):
            text = text.decode("utf-8", "replace")
        if "ShellExecuteEx failed" in (text or ""):
            return True
    return False


_X = None


def _xlib():
    """libX11 through ctypes: the suite asks the window manager itself."""
    global _X
    if _X is None:
        _X = _load_xlib()
    return _X


def _load_xlib():
    X = ctypes.CDLL(ctypes.util.find_library("X11"))
    X.XOpenDisplay.restype = ctypes.c_void_p
    X.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.XDefaultRootWindow.restype = ctypes.c_ulong
    X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    X.XCreateSimpleWindow.restype = ctypes.c_ulong
    X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                      ctypes.c_ulong]
    X.XInternAtom.restype = ctypes.c_ulong
    X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    X.XPending.argtypes = [ctypes.c_void_p]
    X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    X.XFlush.argtypes = [ctypes.c_void_p]
    X.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    X.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return X


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


ClientMessage, PropertyNotify = 33, 28
PropertyChangeMask = 1 << 22
SubstructureNotifyMask, SubstructureRedirectMask = 1 << 19, 1 << 20

class WindowManager:
    """A connection of the suite's own to the X server, to ask the window
    manager. Under Wine the window manager runs a move of the test window
    (Wine hands it over at the press), so a move's steps wait on it:
    sync() returns once the window manager has handled every event sent
    before the call (it answers a frame-extents request of a window of
    ours, and handles its events in order). Nothing here grabs: a grab of
    the suite's own would make the window manager refuse a drag."""

    def __init__(self, display):
        X = _xlib()
        self.x = X
        self.dpy = X.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("no display " + display)
        self.root = X.XDefaultRootWindow(self.dpy)
        self.win = X.XCreateSimpleWindow(self.dpy, self.root, 0, 0, 1, 1, 0, 0, 0)
        X.XSelectInput(self.dpy, self.win, PropertyChangeMask)
        self.request = X.XInternAtom(self.dpy, b"_NET_REQUEST_FRAME_EXTENTS", 0)
        self.extents = X.XInternAtom(self.dpy, b"_NET_FRAME_EXTENTS", 0)

    def sync(self, timeout=WAIT_S):
        if not self._ask(timeout):
            raise AssertionError("timed out waiting for the window manager's answer")

    def wait_running(self):
        """Until the window manager answers: asked again while it is not
        yet listening (a request sent before then reaches nobody)."""
        deadline = time.monotonic() + WAIT_S
        while not self._ask(0.5):
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for the window manager")

    def _ask(self, timeout):
        X = self.x
        X.XDeleteProperty(self.dpy, self.win, self.extents)
        ev = XClientMessageEvent(type=ClientMessage, send_event=1, display=self.dpy,
                                 window=self.win, message_type=self.request, format=32)
        X.XSendEvent(self.dpy, self.root, 0, SubstructureNotifyMask | SubstructureRedirectMask,
                     ctypes.byref(ev))
        X.XFlush(self.dpy)
        buf = ctypes.create_string_buffer(192)
        deadline = time.monotonic() + timeout
        while True:
            while X.XPending(self.dpy):
                X.XNextEvent(self.dpy, buf)
                p = XPropertyEvent.from_buffer(buf)
                if p.type == PropertyNotify and p.atom == self.extents and p.state == 0:
                    return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.01)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None


class Frame:
    """A screenshot: RGB tuples by (x, y)."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, left, top, right, bottom):
        rows = []
        for y in range(top, bottom):
            i = (y * self.width + left) * 3
            rows.append(self.rgb[i:i + (right - left) * 3])
        return Frame(right - left, bottom - top, b"".join(rows))

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)

    def first_difference(self, other):
        """(x, y, mine, theirs) of the first differing pixel, or None."""
        if (self.width, self.height) != (other.width, other.height):
            return ("size", (self.width, self.height), (other.width, other.height))
        if self.rgb == other.rgb:
            return None
        for i in range(0, len(self.rgb), 3):
            if self.rgb[i:i + 3] != other.rgb[i:i + 3]:
                n = i // 3
                return (n % self.width, n // self.width, tuple(self.rgb[i:i + 3]),
                        tuple(other.rgb[i:i + 3]))
        return None


def read_ppm(path):
    with open(path, "rb") as f:
        blob = f.read()
    parts = blob.split(b"\n", 3)
    width, height = (int(v) for v in parts[1].split())
    return Frame(width, height, parts[3][:width * height * 3])


def read_xwd(path):
    """The framebuffer file that Xvfb -fbdir keeps: an XWD dump, header in
    network byte order, 32-bit pixels in the order the header names."""
    with open(path, "rb") as f:
        blob = f.read()
    h = struct.unpack(">25I", blob[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bpp, stride, ncolors = h[7], h[11], h[12], h[19]
    if bpp != 32:
        raise ValueError("expected a 32-bit framebuffer")
    data = memoryview(blob)[header_size + ncolors * 12:]
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        if byte_order == 0:  # LSBFirst: B, G, R, X
            rgb[y * width * 3 + 0:(y + 1) * width * 3:3] = row[2::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3:3] = row[1::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = row[0::4]
        else:  # MSBFirst: X, R, G, B
            rgb[y * width * 3 + 0:(y + 1) * width * 3:3] = row[1::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3:3] = row[2::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = row[3::4]
    return Frame(width, height, bytes(rgb))


class Window:
    """One line of `gb_probe windows`."""

    def __init__(self, line):
        head, self.title = line.split(" title=", 1)
        fields = head.split()
        self.hwnd = fields[1]
        kv = dict(f.split("=", 1) for f in fields[2:])
        self.cls = kv["class"]
        self.rect = tuple(int(v) for v in kv["rect"].split(","))
        self.style = int(kv["style"], 16)
        self.exstyle = int(kv["exstyle"], 16)
        self.owner = kv["owner"]


class WineHost:
    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.root = tempfile.mkdtemp(prefix="gb-wine-")
        self.fbdir = os.path.join(self.root, "fb")
        os.mkdir(self.fbdir)
        self.xvfb = self.openbox = self.wm = None
        self.runs = 0

    # -- lifecycle -------------------------------------------------------
    def start(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.screen, "-fbdir",
             self.fbdir, "-nolisten", "tcp", "-noreset", "-dpi", "96", "-nocursor"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + number,
            "WINEPREFIX": os.path.join(self.root, "prefix"),
            "WINEDEBUG": os.environ.get("GB_WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=d",
            "HOME": self.root,
        })
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wm = WindowManager(self.env["DISPLAY"])
        self.wm.wait_running()
        # A server that stays between the runs, then the prefix.
        os.mkdir(self.env["WINEPREFIX"])
        self.quiet(["wineserver", "-p"])
        self.quiet(["wineboot", "-i"])
        # Without a replacement for SimSun the Chinese texts are boxes;
        # undecorated windows get Wine's own frame, as on Windows.
        self.reg_set(r"HKCU\Software\Wine\Fonts\Replacements", "SimSun", "REG_SZ",
                     "WenQuanYi Micro Hei")
        self.reg_set(r"HKCU\Software\Wine\X11 Driver", "Decorated", "REG_SZ", "N")
        # Windows' default: a window follows the pointer while it is dragged
        # (Wine's default is an outline that moves the window at the end).
        self.reg_set(r"HKCU\Control Panel\Desktop", "DragFullWindows", "REG_SZ", "1")
        self.set_dpi(96)
        return self

    def stop(self):
        if self.wm:
            self.wm.close()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for p in (self.openbox, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- helpers ---------------------------------------------------------
    def quiet(self, cmd, check=True):
        r = subprocess.run(cmd, env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if check and r.returncode != 0:
            raise RuntimeError("%s failed with %d" % (" ".join(cmd), r.returncode))
        return r.returncode

    def reg_set(self, key, name, kind, value):
        self.quiet(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", str(value), "/f"])

    def set_dpi(self, dpi):
        # Read by each program at its start.
        self.reg_set(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)

    def wine_run(self, cmd, **kw):
        """Runs a program under Wine as subprocess.run does. `wine` with a
        Unix path starts the program through Wine's start.exe; under load
        its ShellExecuteEx now and then fails ("Internal error") before the
        program runs at all: such a start is made again, a few times."""
        env = kw.pop("env", self.env)
        for _ in range(4):
            r = subprocess.run(["wine", *cmd], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, **kw)
            if not launch_failed(r.stdout, r.stderr):
                return r
        return r

    def probe(self, *args):
        """Runs gb_probe.exe; its last line proves that it really ran."""
        r = self.wine_run([PROBE, *[str(a) for a in args]], text=True, encoding="utf-8",
                          errors="replace", timeout=60)
        lines = r.stdout.splitlines()
        if not lines or lines[-1] != "probe-done 0" or r.returncode != 0:
            raise AssertionError("gb_probe %s did not run: %r %r" % (
                " ".join(map(str, args)), r.stdout[-300:], r.stderr[-300:]))
        return lines[:-1]

    def windows(self):
        return [Window(l) for l in self.probe("windows") if l.startswith("window ")]

    def frame(self):
        return read_xwd(os.path.join(self.fbdir, "Xvfb_screen0"))

    def xdo(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def park_pointer(self):
        """Moves the pointer to the screen's last pixel, off every window."""
        self.xdo("mousemove", self.screen[0] - 1, self.screen[1] - 1)

    def save_artifact(self, name, frame):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            frame.save_ppm(os.path.join(ARTIFACTS, name + ".ppm"))

    def render_module(self, width, height, mw, mh, bw, bh, bg, line):
        out = os.path.join(self.root, "expected.ppm")
        self.probe("module", width, height, mw, mh, bw, bh, "%d,%d,%d" % bg, "%d,%d,%d" % line,
                   out)
        return read_ppm(out)


    def render_gray(self, width, height, level, red, green, blue, label_bg):
        out = os.path.join(self.root, "expected.ppm")
        self.probe("gray", width, height, level, red, green, blue, out, "%d,%d,%d" % label_bg)
        return read_ppm(out)

    def render_grid_steps(self, width, height, space, bg, line, kind):
        """The line field at every step 0..space, as a list of frames."""
        out = os.path.join(self.root, "expected.ppm")
        self.probe("grid", width, height, space, "%d,%d,%d" % bg, "%d,%d,%d" % line, kind, out)
        tall = read_ppm(out)
        return [tall.crop(0, s * height, width, (s + 1) * height) for s in range(space + 1)]

    def render_map(self, width, height, mw, mh, bw, bh, order, by_count, boxes, pixels,
                   walk=0, step=0):
        """The wiring map (walk 0), or the walk's picture at step (walk 1 by
        cabinets, 2 by modules), lit in white."""
        out = os.path.join(self.root, "expected.ppm")
        self.probe("map", width, height, mw, mh, bw, bh, order, by_count, boxes, pixels, walk, step,
                   out)
        return read_ppm(out)

    def render_catalog(self, name, width, height, ini_path, step=0):
        """A pattern of the catalog, by name, from the settings of an INI file."""
        out = os.path.join(self.root, "expected.ppm")
        self.probe("catalog", name, width, height, step, ini_path, out)
        return read_ppm(out)

    def render_color(self, width, height, bar, horizontal):
        out = os.path.join(self.root, "expected.ppm")
        self.probe("color", width, height, bar, int(horizontal), out)
        return read_ppm(out)


class App:
    """One run of Glowbench.exe in a folder of its own.

    Wine's browser control (ieframe) has no engine here, and every start
    that creates it waits about 13 s for an RPC service that this prefix
    does not start; so only the runs that test the banner panes get it
    (browser=True), the others run as on a system without the control."""

    def __init__(self, host, ini_text=None, folder=None, browser=False, lang=None):
        self.host = host
        self.env = language_env(host.env, lang)
        if not browser:
            self.env["WINEDLLOVERRIDES"] = "ieframe," + self.env["WINEDLLOVERRIDES"]
        if folder is None:
            host.runs += 1
            folder = os.path.join(host.root, "run%d" % host.runs)
            os.mkdir(folder)
            shutil.copy2(EXE, os.path.join(folder, "Glowbench.exe"))
        self.folder = folder
        self.ini_path = os.path.join(folder, "Glowbench.exe.ini")
        if ini_text is not None:
            with open(self.ini_path, "w", newline="\r\n") as f:
                f.write(ini_text)
        self.proc = None

    def start(self):
        for _ in range(4):
            # Wine's messages (start.exe's on either stream) go to a file
            # outside the program's folder (the suite checks what the folder
            # holds).
            log_path = self.folder + ".wine-stderr"
            with open(log_path, "wb") as log:
                self.proc = subprocess.Popen(["wine", "Glowbench.exe"], cwd=self.folder,
                                             env=self.env, stdout=log, stderr=subprocess.STDOUT)
            # Wine may exit 0 after failing to load a program: it ran only
            # when its panel and its test window are there.
            wait_until(lambda: self.proc.poll() is not None or self.find_windows(),
                       "the control panel and the test window")
            if self.proc.poll() is None:
                return self
            with open(log_path, "rb") as log:
                if not launch_failed(log.read()):
                    break
        raise AssertionError("Glowbench.exe ended at start with %d" % self.proc.returncode)

    def find_windows(self):
        ws = self.host.windows()
        panel = [w for w in ws if w.title in PANEL_TITLES]
        led = [w for w in ws if w.cls == "#32770" and w.title == "" and
               w.exstyle & 0x80 and w.owner == "0"]
        # With more test windows open, the first is the one owning the panel.
        if len(panel) == 1 and len(led) > 1:
            led = [w for w in led if w.hwnd == panel[0].owner]
        if len(panel) == 1 and len(led) == 1:
            self.panel, self.led = panel[0], led[0]
            return True
        return False

    def refresh(self):
        self.find_windows()
        return self

    def tip(self):
        """The tip window when it is shown, else None."""
        for w in self.host.windows():
            # The panel is owned by the test window too (it stays above it).
            if w.owner == self.led.hwnd and w.cls == "#32770" and w.title not in PANEL_TITLES:
                return w
        return None

    def active_window(self):
        line = self.host.probe("gui", self.led.hwnd)[0]
        return dict(f.split("=") for f in line.split()[1:])["active"]

    def tip_text(self, tip):
        line = self.host.probe("text", tip.hwnd, 1013)[0]
        return line[len("text "):].split("|")

    def control_rect(self, control_id):
        line = self.host.probe("child", self.panel.hwnd, control_id)[0]
        return tuple(int(v) for v in line.split()[1].split(","))

    def shown(self, control_id):
        """(handle, screen rectangle, text) of the visible control with the id
        anywhere in the panel (the pages share ids; only the shown one counts)."""
        fields = self.host.probe("shown", self.panel.hwnd, control_id)[0].split(" ", 3)
        return (fields[1], tuple(int(v) for v in fields[2].split(",")),
                fields[3] if len(fields) > 3 else "")

    def tab_text(self, index):
        line = self.host.probe("tabtext", self.panel.hwnd, 1000, index)[0]
        return line[len("tabtext "):]

    def tab_rect(self, index):
        line = self.host.probe("tab", self.panel.hwnd, 1000, index)[0]
        return tuple(int(v) for v in line.split()[1].split(","))

    def click(self, x, y):
        self.host.xdo("mousemove", x, y, "click", 1)

    def click_center(self, rect):
        l, t, r, b = rect
        self.click((l + r) // 2, (t + b) // 2)

    def click_close(self):
        l, t, r, b = self.control_rect(1)
        self.host.xdo("mousemove", (l + r) // 2, (t + b) // 2, "click", 1)
        return self.wait_exit()

    def wait_exit(self):
        try:
            return self.proc.wait(WAIT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("Glowbench.exe did not end")

    def movesize(self):
        """True while the test window's thread runs Wine's own move or size
        loop."""
        line = self.host.probe("gui", self.led.hwnd)[0]
        return dict(f.split("=") for f in line.split()[1:])["movesize"] == "1"

    def drag(self, start, end, steps=8):
        """A left-button drag in steps, as a hand makes it: pressed once the
        program has seen the pointer there (its tip shows beside it), each
        move made once the one before has been handled. Under Wine a move
        of the window (a press on the interior) is run by the window
        manager (Wine hands it over at the press; the window's own
        rectangle changes only at the end): each move waits until the
        window manager has handled it. A resize (a press on an edge band)
        runs in Wine's own loop: the moves begin once that loop runs, each
        waits until the window has the rectangle the core's drag rule gives
        for that point, and the drag is done when the loop has ended. The
        callers wait for the window's rectangle after the release."""
        (x0, y0), (x1, y1) = start, end
        rect = self.refresh().led.rect

        def core_rect(x, y):
            fields = self.host.probe("drag", *rect, x0, y0, x, y)[0].split()
            return tuple(int(v) for v in fields[1].split(",")), int(fields[2].split("=")[1])

        points = [(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
                  for i in range(1, steps + 1)]
        _, hit = core_rect(x0, y0)
        by_wine = hit != 2  # not the interior (the caption code)
        expected = [core_rect(x, y)[0] for x, y in points] if by_wine else []
        self.host.xdo("mousemove", x0, y0)
        wait_until(lambda: (t := self.tip()) and t.rect[:2] == (x0 + 16, y0 + 16),
                   "the tip at the press point")
        self.host.xdo("mousedown", 1)
        try:
            if by_wine:
                wait_until(self.movesize, "the size loop of the press at %r" % (start,))
            for i, (x, y) in enumerate(points):
                self.host.xdo("mousemove", x, y)
                if not by_wine:
                    self.host.wm.sync()
                    continue
                try:
                    wait_until(lambda: self.refresh().led.rect == expected[i], "the drag step")
                except AssertionError:
                    raise AssertionError("the drag from %r to %r: at (%d, %d) the window is at "
                                         "%r, not %r" % (start, end, x, y, self.led.rect,
                                                         expected[i]))
        finally:
            self.host.xdo("mouseup", 1)
        if by_wine:
            wait_until(lambda: not self.movesize(), "the end of the size loop")

    def choose(self, control_id, index):
        """Picks an item of a drop-down list as the keyboard walks it: a
        click opens the list, Home goes to the first item and Down on to
        the item, Return takes it; each key is sent once the one before has
        shown (the list open, the item reached, the list closed)."""
        handle, rect, _ = self.shown(control_id)

        def state():
            line = self.host.probe("combo", handle)[0]
            return {k: int(v) for k, v in (f.split("=") for f in line.split()[1:])}

        self.click_center(rect)
        wait_until(lambda: state()["dropped"] == 1, "the list of control %d open" % control_id)
        self.host.xdo("key", "Home")
        wait_until(lambda: state()["sel"] == 0, "the first item of control %d" % control_id)
        for n in range(1, index + 1):
            self.host.xdo("key", "Down")
            wait_until(lambda: state()["sel"] == n, "item %d of control %d" % (n, control_id))
        self.host.xdo("key", "Return")
        wait_until(lambda: state() == {"dropped": 0, "sel": index},
                   "item %d of control %d chosen, its list closed" % (index, control_id))

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def ini(self):
        """The INI file as {section: {key: value}}."""
        sections, current = {}, None
        with open(self.ini_path, encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if line.startswith("[") and line.endswith("]"):
                    current = sections.setdefault(line[1:-1], {})
                elif "=" in line and current is not None:
                    k, v = line.split("=", 1)
                    current[k.strip()] = v.strip()
        return sections


def imported_dlls(path):
    out = subprocess.run([OBJDUMP, "-p", path], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    return sorted(l.split("DLL Name:")[1].strip().lower() for l in out.splitlines()
                  if "DLL Name:" in l)
