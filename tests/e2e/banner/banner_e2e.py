#!/usr/bin/env python3
"""End-to-end tests of the two banner panes, on a private Xvfb.

Runs the stand-in panel host with the panes, a local web server that plays
the advert server (answering 200, 404, 500, or never), and a recording
stand-in for the system's browser (an xdg-open script on PATH). Each
scenario checks the panes' states and addresses, what the pages report of
their styling, and the pixels of a screenshot.

    banner_e2e.py --host PATH --out DIR SCENARIO
"""

import argparse
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

TOP_ID = "glowbench_top"
BOTTOM_ID = "glowbench_bottom"
SENTENCE = "为LED显示屏行业量身定制专业软件，欢迎洽谈合作！"
NIMBA_HREF = "https://www.glowbench.example/nimba/?from=glowbench_top"
VESTRA_HREF = "https://www.glowbench.example/vestra/?from=glowbench_top"
CUSTOM_HREF = "https://www.glowbench.example/custom/?from=glowbench_bottom"

# Colours of the built-in art and of the remote test pages.
NIMBA_BG = (27, 58, 107)
NIMBA_ACCENT = (254, 200, 61)
VESTRA_BG = (15, 123, 95)
BOTTOM_BG = (250, 255, 255)
REMOTE_TOP = (224, 16, 16)
REMOTE_BOTTOM = (16, 96, 224)
PANEL_BG = (212, 208, 200)

FALLBACK = {"top": "res://glowbench.exe/23/142", "bottom": "res://glowbench.exe/23/140"}
DEADLINE_S = 20.0


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print("ok:", what)


# ---------------------------------------------------------------- server


def remote_page(rgb, extra=""):
    # White root, coloured body with default margins: only a body styled to
    # margin 0 reaches the pane's corners. Taller and wider than the pane,
    # so a scroll bar would show if one were allowed.
    return ("<html style='background:#ffffff'><head>%s</head>"
            "<body style='background:rgb(%d,%d,%d)'>"
            "<div style='width:1200px;height:400px'>remote banner</div></body></html>"
            % (extra, rgb[0], rgb[1], rgb[2])).encode()


class Server:
    """The advert server. mode: ok, 404, 500, hang, later."""

    def __init__(self, mode):
        self.mode = mode
        self.hits = {}
        self.lock = threading.Lock()
        self.release = threading.Event()
        # "later": the page the remote page goes on to is answered once the
        # test has seen the remote page (set), not before.
        self.missing_gate = threading.Event()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with owner.lock:
                    owner.hits[self.path] = owner.hits.get(self.path, 0) + 1
                code, body = owner.answer(self.path)
                if owner.mode == "later" and self.path == "/missing":
                    owner.missing_gate.wait(60)
                if code is None:
                    owner.release.wait(60)
                    return
                self.send_response(code)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def answer(self, path):
        top = path == "/softAD.aspx?id=" + TOP_ID
        bottom = path == "/softAD.aspx?id=" + BOTTOM_ID
        if not (top or bottom):
            return 404, b"<html><body>not here</body></html>"
        if self.mode == "hang":
            return None, b""
        if self.mode in ("404", "500"):
            return int(self.mode), b"<html><body>server error page</body></html>"
        if self.mode == "later" and top:
            # The remote page itself goes on to a missing page a moment later.
            return 200, remote_page(REMOTE_TOP, "<meta http-equiv='refresh' content='1;url=/missing'>")
        if bottom:
            # A pop-up the page opens by itself, without the user's click.
            return 200, remote_page(REMOTE_BOTTOM, "<script>window.open('/popup', '_blank');</script>")
        return 200, remote_page(REMOTE_TOP)

    def count(self, path):
        with self.lock:
            return self.hits.get(path, 0)

    def stop(self):
        self.release.set()
        self.missing_gate.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def closed_port_base():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return "http://127.0.0.1:%d" % port


# ---------------------------------------------------------------- display


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.name = ":" + f.readline().strip()

    def run(self, *args):
        env = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(list(args), env=env, check=True, capture_output=True).stdout

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
        return Image(ppm)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


class Image:
    def __init__(self, ppm):
        # Binary PPM: "P6\n<w> <h>\n<max>\n" then RGB bytes.
        parts = ppm.split(b"\n", 3)
        self.w, self.h = (int(v) for v in parts[1].split())
        self.data = parts[3]

    def pixel(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, x, y, w, h):
        return [self.pixel(x + i, y + j) for j in range(h) for i in range(w)]


def near(a, b, tol=6):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


# ---------------------------------------------------------------- host


class Host:
    def __init__(self, exe, display, base, work, extra=()):
        self.status_path = os.path.join(work, "status.json")
        self.quit_path = os.path.join(work, "quit")
        self.opened_path = os.path.join(work, "opened.txt")
        bindir = os.path.join(work, "bin")
        os.makedirs(bindir, exist_ok=True)
        # The system's browser, as QDesktopServices finds it on this platform.
        opener = os.path.join(bindir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened_path)
        os.chmod(opener, 0o755)
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                            "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID")}
        env.update(DISPLAY=display.name, GLOWBENCH_BANNER_BASE=base,
                   PATH=bindir + os.pathsep + env.get("PATH", ""),
                   XDG_RUNTIME_DIR=runtime, HOME=work,
                   QT_LOGGING_RULES="qt.webenginecontext.info=false")
        self.log = open(os.path.join(work, "host.log"), "w")
        # The host's clock ("t_ms" in its reports) starts after this moment.
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            [exe, "--status", self.status_path, "--quit-file", self.quit_path] + list(extra),
            env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def status(self):
        try:
            with open(self.status_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def wait(self, pred, what, timeout=DEADLINE_S):
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                raise Failure("host exited (%s) while waiting for: %s" % (self.proc.returncode, what))
            last = self.status()
            if last and pred(last):
                print("ok:", what)
                return last
            time.sleep(0.1)
        raise Failure("timed out waiting for: %s\nlast status: %s" % (what, json.dumps(last)))

    def fresh(self, ms=0, what=None):
        """A report the host wrote at least ms after this call: its clock
        starts after the harness started it, so a report stamped that late
        on its clock is at least that late on the harness's."""
        t = (time.monotonic() - self.started) * 1000 + ms
        return self.wait(lambda s: s.get("t_ms", -1) >= t, what or "a report %d ms on" % ms)

    def page_wait(self, name, pred, what, timeout=DEADLINE_S):
        """A report whose read-back of the pane's document meets pred."""
        return self.wait(lambda s: pred(pane(s, name).get("js") or {}), what, timeout)

    def opened(self):
        try:
            with open(self.opened_path) as f:
                return [l.strip() for l in f if l.strip()]
        except OSError:
            return []

    def quit(self):
        open(self.quit_path, "w").close()
        try:
            rc = self.proc.wait(15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("host did not close")
        check(rc == 0, "host closed cleanly (exit code %s)" % rc)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def pane(st, name):
    return st.get(name) or {}


def styled(p):
    js = p.get("js") or {}
    return (js.get("margin") == "0px" and js.get("padding") == "0px"
            and js.get("overflow") == "hidden" and js.get("scroll") == "no "
            and js.get("border") == "none")


def settled(st, name, state, url):
    # The page report comes from the document the pane shows now, not an
    # earlier one (the engine's error page is styled too).
    p = pane(st, name)
    return (p.get("state") == state and p.get("url") == url
            and (p.get("js") or {}).get("href") == url and styled(p))


# ---------------------------------------------------------------- scenarios


def check_builtin_geometry(st):
    top, bottom, panel = pane(st, "top"), pane(st, "bottom"), st["panel"]
    check(top["local"][2:] == [400, 40], "top pane is 400 x 40 px: %s" % top["local"])
    check(top["local"][:2] == [12, 2], "top pane keeps its place's corner: %s" % top["local"])
    check(bottom["local"] == [12, 229, 308, 25], "bottom pane fills its place: %s" % bottom["local"])
    check(panel[2:] == [425, 266], "panel size %s" % panel)


def builtin_pixels(st):
    tx, ty = pane(st, "top")["geom"][:2]
    bx, by = pane(st, "bottom")["geom"][:2]
    return [
        ((tx + 2, ty + 20), NIMBA_ACCENT, "NIMBA's accent bar at the pane's left edge (no margin)"),
        ((tx + 190, ty + 3), NIMBA_BG, "NIMBA image in the left half"),
        ((tx + 203, ty + 20), (184, 245, 216), "VESTRA's accent bar right after NIMBA (no gap)"),
        ((tx + 390, ty + 3), VESTRA_BG, "VESTRA image in the right half"),
        ((tx + 399, ty + 39), VESTRA_BG, "VESTRA reaches the pane's last pixel"),
        ((tx + 401, ty + 10), PANEL_BG, "panel right of the top pane"),
        ((bx + 2, by + 2), BOTTOM_BG, "bottom page background #faffff"),
        ((bx + 305, by + 22), BOTTOM_BG, "bottom page reaches its corner (no scroll bar)"),
    ]


def scenario_offline(ctx, base=None):
    """No server: built-in page, one remote try, built-in page for good."""
    exe = os.path.realpath(ctx.host_exe)
    probes = [
        ("res://glowbench.exe/IMG/NIMBA", "load"),
        ("res://GLOWBENCH.EXE/img/vestra", "load"),
        ("res://%s/IMG/NIMBA" % exe, "load"),
        ("res://%s/IMG/VESTRA" % os.path.basename(exe), "load"),
        ("res://other.exe/IMG/NIMBA", "error"),
        ("res://other.dll/IMG/NIMBA", "error"),
        ("res:///etc/passwd/IMG/NIMBA", "error"),
        ("res://%s/IMG/NIMBA" % os.path.join(os.path.dirname(exe), "..", "bin", os.path.basename(exe)), "error"),
        ("res://glowbench.exe/IMG/NOPE", "error"),
        ("file://%s" % os.path.join(ctx.source_dir, "res", "banner", "nimba.gif"), "error"),
    ]
    extra = []
    for url, _ in probes:
        extra += ["--probe", url]
    host = ctx.start_host(base or closed_port_base(), extra)
    st = host.wait(lambda s: settled(s, "top", 3, FALLBACK["top"]) and settled(s, "bottom", 3, FALLBACK["bottom"]),
                   "both panes fall back to their built-in pages, styled")
    check(pane(st, "top")["loads"] == 3 and pane(st, "bottom")["loads"] == 3,
          "three loads per pane: built-in, remote, built-in again")
    check_builtin_geometry(st)
    top_js, bottom_js = pane(st, "top")["js"], pane(st, "bottom")["js"]
    check(top_js["images"] == [200, 200], "both images of the top page load: %s" % top_js["images"])
    check(top_js["linkHref"] == NIMBA_HREF, "top link target")
    check(bottom_js["charset"] == "GBK" and bottom_js["linkText"] == SENTENCE,
          "bottom page decoded from GBK: %r" % bottom_js["linkText"])
    check(bottom_js["linkHref"] == CUSTOM_HREF, "bottom link target")
    st = host.wait(lambda s: all(v != "pending" for v in s["probes"].values()) and len(s["probes"]) == len(probes),
                   "res: probes finished")
    for url, want in probes:
        check(st["probes"].get(url) == want, "%s -> %s (%s)" % (url, want, st["probes"].get(url)))
    ctx.expect_pixels("offline", builtin_pixels(st))
    # For good: nothing more happens in the next second.
    st = host.fresh(1000)
    check(pane(st, "top")["loads"] == 3 and pane(st, "bottom")["loads"] == 3, "no further navigation")
    check(host.opened() == [], "nothing handed to the system browser")
    host.quit()


def scenario_dns(ctx):
    """An advert server whose name does not resolve."""
    scenario_offline(ctx, "http://ads.glowbench.invalid")


def scenario_remote(ctx):
    """The server answers: each pane ends on its remote page, styled."""
    server = ctx.start_server("ok")
    host = ctx.start_host(server.base)
    urls = {n: server.base + "/softAD.aspx?id=" + i for n, i in (("top", TOP_ID), ("bottom", BOTTOM_ID))}
    st = host.wait(lambda s: settled(s, "top", 1, urls["top"]) and settled(s, "bottom", 1, urls["bottom"]),
                   "both panes show their remote pages, styled")
    expected = []
    for name, rgb in (("top", REMOTE_TOP), ("bottom", REMOTE_BOTTOM)):
        x, y, w, h = pane(st, name)["geom"]
        for px, py, what in ((x, y, "top-left corner"), (x + w - 1, y + h // 2, "right edge (no scroll bar)"),
                             (x + w // 2, y + h - 1, "bottom edge (no scroll bar)")):
            expected.append(((px, py), rgb, "%s remote page at its %s" % (name, what)))
    ctx.expect_pixels("remote", expected)
    st = host.fresh(1000)
    for pid in (TOP_ID, BOTTOM_ID):
        check(server.count("/softAD.aspx?id=" + pid) == 1, "remote page %s asked for once" % pid)
    check(pane(st, "top")["state"] == 1 and pane(st, "bottom")["state"] == 1, "panes stay on the remote pages")
    check(server.count("/popup") == 0 and host.opened() == [] and st["top_levels"] == 1,
          "the page's own pop-up is refused")
    host.quit()
    server.stop()


def scenario_status(ctx, code):
    server = ctx.start_server(code)
    host = ctx.start_host(server.base)
    host.wait(lambda s: settled(s, "top", 3, FALLBACK["top"]) and settled(s, "bottom", 3, FALLBACK["bottom"]),
              "HTTP %s: both panes fall back" % code)
    for pid in (TOP_ID, BOTTOM_ID):
        check(server.count("/softAD.aspx?id=" + pid) == 1, "remote page %s asked for once" % pid)
    ctx.expect_pixels("status" + code, builtin_pixels(host.status()))
    host.quit()
    server.stop()


def scenario_hang(ctx):
    """A server that never answers: the timeout counts as an error."""
    server = ctx.start_server("hang")
    host = ctx.start_host(server.base, ["--timeout-ms", "1500"])
    st = host.wait(lambda s: settled(s, "top", 3, FALLBACK["top"]) and settled(s, "bottom", 3, FALLBACK["bottom"]),
                   "after the timeout both panes fall back")
    # The wait for the remote page came first (it lasts the 1.5 s timeout
    # only: the host's record of its states tells it, not a sample in time).
    for name in ("top", "bottom"):
        states = pane(st, name).get("states") or []
        check(states[-2:] == [1, 3], "the %s pane waited for the remote page, then fell back: %s"
              % (name, states))
    host.quit()
    server.stop()


def scenario_later(ctx):
    """A remote page that fails later switches its pane once, the other stays."""
    server = ctx.start_server("later")
    host = ctx.start_host(server.base)
    top_url = server.base + "/softAD.aspx?id=" + TOP_ID
    bottom_url = server.base + "/softAD.aspx?id=" + BOTTOM_ID
    host.wait(lambda s: settled(s, "top", 1, top_url), "top pane shows its remote page first")
    server.missing_gate.set()
    host.wait(lambda s: settled(s, "top", 3, FALLBACK["top"]) and settled(s, "bottom", 1, bottom_url),
              "the failing link sends the top pane back; the bottom pane stays remote")
    st = host.fresh(1000)
    check(server.count("/missing") == 1 and server.count("/softAD.aspx?id=" + TOP_ID) == 1,
          "one failing page, one remote try")
    check(pane(st, "top")["state"] == 3, "top pane stays on its built-in page")
    host.quit()
    server.stop()


def seen(st, name, event):
    """How many of event the pane's document has received."""
    return ((pane(st, name).get("js") or {}).get("seen") or {}).get(event, 0)


def wait_link_still(host, name, ms=1000):
    """The pane's link once the document's reads of its place agree over
    ms of the document's own clock (a new read that differs starts over)."""
    end = time.monotonic() + DEADLINE_S
    first = last = None
    while time.monotonic() < end:
        js = pane(host.status() or {}, name).get("js") or {}
        if js.get("now") is not None and js.get("link") is not None:
            last = js
            if first is None or js["link"] != first["link"] or js["now"] < first["now"]:
                first = js
            elif js["now"] - first["now"] >= ms:
                print("ok: the %s link stands still at %s for %d ms" % (name, js["link"], js["now"] - first["now"]))
                return js["link"]
        time.sleep(0.1)
    raise Failure("the %s link did not stand still: first %s, last %s" % (name, first, last))


def scenario_input(ctx):
    """No context menu, no shortcuts; links go to the system's browser."""
    host = ctx.start_host(closed_port_base())
    st = host.wait(lambda s: settled(s, "top", 3, FALLBACK["top"]) and settled(s, "bottom", 3, FALLBACK["bottom"]),
                   "both panes settle on their built-in pages")
    tx, ty = pane(st, "top")["geom"][:2]
    bx, by, bw, bh = pane(st, "bottom")["geom"]
    before = ctx.expect_pixels("input_before", builtin_pixels(st))
    # The pointer events each document has had so far: the waits below
    # count on them.
    host.page_wait("top", lambda js: "seen" in js, "the top page counts its events")
    host.page_wait("bottom", lambda js: "seen" in js, "the bottom page counts its events")
    right_clicks = {"top": 0, "bottom": 0}

    def right_click(x, y):
        """A right click, once the page under it has had it, and a report
        of the host's written after that."""
        name = "bottom" if bx <= x < bx + bw and by <= y < by + bh else "top"
        right_clicks[name] += 1
        ctx.display.run("xdotool", "mousemove", str(x), str(y), "click", "3")
        host.wait(lambda s: seen(s, name, "contextmenu") >= right_clicks[name],
                  "the %s page has right click %d" % (name, right_clicks[name]))
        return host.fresh(200)

    # Right clicks open no menu.
    for x, y in ((tx + 100, ty + 20), (tx + 300, ty + 20), (bx + 5, by + 12)):
        st = right_click(x, y)
        check(not st["popup"] and st["top_levels"] == 1, "right click at %d,%d opens no menu" % (x, y))
        img = ctx.shot("input_rightclick")
        # A menu would open at the pointer, down and to the right. The
        # marquee moves, so the bottom pane's own pixels do not count.
        box = [(x + i, y + j) for j in range(2, 90, 3) for i in range(2, 160, 3)
               if not (bx <= x + i < bx + bw and by <= y + j < by + bh)]
        changed = [p for p in box if img.pixel(*p) != before.pixel(*p)]
        check(not changed, "no menu drawn below the pointer at %d,%d (%d pixels changed)" % (x, y, len(changed)))
    check(host.opened() == [], "a right click opens nothing")

    # A click on a built-in link goes to the system's browser; the pane stays.
    loads = pane(host.status(), "top")["loads"]
    for x, href in ((tx + 100, NIMBA_HREF), (tx + 300, VESTRA_HREF)):
        ctx.display.run("xdotool", "mousemove", str(x), str(ty + 20), "click", "1")
        host_opened = lambda: href in host.opened()
        end = time.monotonic() + 10
        while not host_opened() and time.monotonic() < end:
            time.sleep(0.1)
        check(host_opened(), "click hands %s to the system browser" % href)
    st = host.fresh(500)
    check(pane(st, "top")["url"] == FALLBACK["top"] and pane(st, "top")["loads"] == loads,
          "the top pane keeps its page")
    check(st["top_levels"] == 1, "no window of the pane's own")

    # The marquee stops under the pointer; its link then goes out as well.
    ctx.display.run("xdotool", "mousemove", str(bx + 2), str(by + 2))
    r2 = wait_link_still(host, "bottom")
    lx = bx + int(max(0, r2[0])) + 6
    check(lx < bx + bw - 2, "the link is inside the pane at %d" % lx)
    ly = by + int(r2[1] + r2[3] / 2)
    ctx.display.run("xdotool", "mousemove", str(lx), str(ly), "click", "1")
    end = time.monotonic() + 10
    while CUSTOM_HREF not in host.opened() and time.monotonic() < end:
        time.sleep(0.1)
    check(CUSTOM_HREF in host.opened(), "the bottom link goes to the system browser")

    # Browser shortcuts do nothing: the bottom pane has the focus from the
    # click. A right click after them, once the page has it, tells that
    # the keys before it went by.
    loads = {n: pane(host.status(), n)["loads"] for n in ("top", "bottom")}
    for keys in ("ctrl+a", "F5", "ctrl+r", "ctrl+plus", "alt+Left", "ctrl+p", "ctrl+f"):
        ctx.display.run("xdotool", "key", keys)
    st = right_click(lx, ly)
    check(pane(st, "bottom")["js"]["selection"] == 0, "ctrl+a selects nothing")
    check(all(pane(st, n)["loads"] == loads[n] for n in loads), "no reload, no history step")
    check(all(pane(st, n)["zoom"] == 1 for n in loads), "no zoom")
    check(st["top_levels"] == 1 and not st["popup"], "no print or find window")

    # The marquee moves again once the pointer has left.
    ctx.display.run("xdotool", "mousemove", "600", "600")
    host.page_wait("bottom", lambda js: js.get("link") not in (None, r2), "the marquee moves again")
    check(len(host.opened()) == 3, "exactly three addresses handed on: %s" % host.opened())
    host.quit()


SCENARIOS = {
    "offline": scenario_offline,
    "dns": scenario_dns,
    "remote": scenario_remote,
    "status404": lambda ctx: scenario_status(ctx, "404"),
    "status500": lambda ctx: scenario_status(ctx, "500"),
    "hang": scenario_hang,
    "later": scenario_later,
    "input": scenario_input,
}


class Context:
    def __init__(self, args):
        self.host_exe = args.host
        self.out = args.out
        self.source_dir = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
        self.work = tempfile.mkdtemp(prefix="banner_e2e_")
        self.display = Display()
        self.hosts = []
        self.servers = []
        self.name = args.scenario

    def start_host(self, base, extra=()):
        h = Host(self.host_exe, self.display, base, self.work, extra)
        self.hosts.append(h)
        return h

    def start_server(self, mode):
        s = Server(mode)
        self.servers.append(s)
        return s

    def shot(self, tag):
        os.makedirs(self.out, exist_ok=True)
        path = os.path.join(self.out, "%s_%s.png" % (self.name, tag))
        return self.display.screenshot(path)

    def expect_pixels(self, tag, expected, timeout=8.0):
        """Screenshots until every (point, colour, what) shows: the engine
        paints a moment after it reports a load. Checks the last shot."""
        end = time.monotonic() + timeout
        while True:
            img = self.shot(tag)
            if all(near(img.pixel(x, y), rgb) for (x, y), rgb, _ in expected) or time.monotonic() > end:
                break
            time.sleep(0.2)
        for (x, y), rgb, what in expected:
            check(near(img.pixel(x, y), rgb), "%s: %s at %d,%d" % (what, img.pixel(x, y), x, y))
        return img

    def close(self, ok):
        for h in self.hosts:
            h.kill()
        for s in self.servers:
            s.release.set()
            s.missing_gate.set()
        self.display.stop()
        if not ok:
            log = os.path.join(self.work, "host.log")
            if os.path.exists(log):
                print("---- host log ----")
                print(open(log, errors="replace").read()[-4000:])
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    args = ap.parse_args()
    ctx = Context(args)
    ok = False
    try:
        SCENARIOS[args.scenario](ctx)
        ok = True
    except Failure as e:
        print("FAIL:", e)
    finally:
        ctx.close(ok)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
