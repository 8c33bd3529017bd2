"""The banner panes in the real program: built-in pages offline, the
remote page once it answers, and the fallback when it fails."""

import http.server
import os
import re
import shutil
import socket
import subprocess
import threading
import time
import unittest

from gbtest import ARTIFACTS, Session

MAGENTA = (255, 0, 255)
TOP = (100, 20)       # inside the top pane, in panel pixels
BOTTOM = (60, 240)    # inside the bottom pane
TOP_PANE_ORIGIN = (12, 2)
BOTTOM_BG = (250, 255, 255)
# The bottom pane's band, in panel pixels, and the address of its link.
MARQUEE_X = (14, 300)
MARQUEE_Y = (BOTTOM[1] - 8, BOTTOM[1] + 10)
BOTTOM_HREF = "https://www.glowbench.example/custom/?from=glowbench_bottom"
RES = os.path.join(os.path.dirname(__file__), "..", "..", "res", "banner")


def image_pixel(name, x, y):
    """One pixel of a built-in image, read from the file itself."""
    out = subprocess.run(["convert", os.path.join(RES, name), "-crop", "1x1+%d+%d" % (x, y), "txt:"],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    return tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1]).groups())


# What the top pane shows at TOP with its built-in page: NIMBA's own pixel.
TOP_BUILTIN = image_pixel("nimba.gif", TOP[0] - TOP_PANE_ORIGIN[0], TOP[1] - TOP_PANE_ORIGIN[1])


class AdvertServer:
    """A local stand-in for the advert server: answers every request with
    the given status and a magenta page, and counts the requests."""

    def __init__(self, status):
        self.hits = {}
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path.startswith("/softAD.aspx"):  # not the engine's favicon
                    outer.hits[self.path] = outer.hits.get(self.path, 0) + 1
                body = b"<html><body style='background:#ff00ff'></body></html>"
                self.send_response(status)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def closed_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class DroppingServer:
    """An advert server that cannot be reached: it drops every connection
    before a byte of an answer, as a network that is down does. It counts
    the tries, so a test knows when the panes have tried and failed."""

    def __init__(self):
        self.tries = 0
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.base = "http://127.0.0.1:%d" % self.sock.getsockname()[1]
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.tries += 1
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\0\0\0\0\0\0\0")
            conn.close()  # a reset, no answer

    def stop(self):
        # The accepting thread ends before the socket closes: a socket
        # closed under a waiting accept() leaves its number free for the
        # next test's server, and the old accept() then takes (and drops)
        # that server's connections.
        self.sock.shutdown(socket.SHUT_RDWR)
        self.thread.join()
        self.sock.close()


def pane_pixels(s):
    px, py, _, _ = s.geometry(s.panel)
    f = s.screenshot()
    return f.pixel(px + TOP[0], py + TOP[1]), f.pixel(px + BOTTOM[0], py + BOTTOM[1])


def bottom_text(s):
    """The bottom pane's scrolling line in a shot of the panel alone: the
    columns that hold text, and the pixels of the pane's band."""
    f = s.window_shot(s.panel)
    band = [f.row(y, MARQUEE_X[0], MARQUEE_X[1]) for y in range(*MARQUEE_Y)]
    cols = [MARQUEE_X[0] + x for x in range(MARQUEE_X[1] - MARQUEE_X[0])
            if any(is_text(row[x]) for row in band)]
    return cols, band


def is_text(p):
    # The link's blue or, under the pointer, its red: far from the pane's
    # near-white background either way.
    return sum(abs(a - b) for a, b in zip(p, BOTTOM_BG)) > 120


def is_hover_red(p):
    return p[0] > 180 and p[1] < 90 and p[2] < 90


def both_fell_back(s):
    """Both panes have loaded their built-in pages again after the remote
    page failed (the program logs the panes' steps when GLOWBENCH_BANNER_LOG
    is set; the fallback page goes by the fixed file name)."""
    with open(os.path.join(s.tmp, "program.log"), errors="replace") as f:
        log = f.read()
    return all(re.search(r"^banner %s: document complete, state 3 -> 3, at res://glowbench\.exe/" % pane,
                         log, re.M | re.I) for pane in ("top", "bottom"))


def wait_pixels(s, want_top, want_bottom, timeout=180):
    end = time.monotonic() + timeout
    got = None
    while time.monotonic() < end:
        got = pane_pixels(s)
        if want_top(got[0]) and want_bottom(got[1]):
            return got
        time.sleep(0.25)
    s.screenshot("banners_wait_failed")
    if ARTIFACTS:
        shutil.copy(os.path.join(s.tmp, "program.log"), os.path.join(ARTIFACTS, "banners_wait_failed.log"))
    raise AssertionError("panes show %r" % (got,))


class Banners(unittest.TestCase):
    def test_offline_panes_keep_their_built_in_pages(self):
        server = DroppingServer()
        try:
            with Session(env={"GLOWBENCH_BANNER_BASE": server.base, "GLOWBENCH_BANNER_LOG": "1"}) as s:
                s.start()
                s.move_mouse(1500, 1100)
                # Each pane tries the server once and then loads its built-in
                # page again; on a loaded machine all of that may come after
                # the built-in page's first picture. The panes' log tells
                # when both have taken the failure.
                s.wait_for(lambda: server.tries >= 2, what="both panes' remote tries")
                s.wait_for(lambda: both_fell_back(s), what="both panes back on their built-in pages")
                # The exact pixels of the built-in page: a sample taken while
                # the engine still paints the image does not count.
                wait_pixels(s, lambda p: p == TOP_BUILTIN, lambda p: p == BOTTOM_BG)
                s.screenshot("banners_offline")
                # The failed tries leave the built-in pages for good: every
                # picture over the next second is the built-in one.
                end = time.monotonic() + 1.0
                while time.monotonic() < end:
                    self.assertEqual(pane_pixels(s), (TOP_BUILTIN, BOTTOM_BG))
        finally:
            server.stop()

    def test_remote_pages_are_shown_once_they_answer(self):
        server = AdvertServer(200)
        try:
            with Session(env={"GLOWBENCH_BANNER_BASE": server.base, "GLOWBENCH_BANNER_LOG": "1"}) as s:
                s.start()
                s.move_mouse(1500, 1100)
                wait_pixels(s, lambda p: p == MAGENTA, lambda p: p == MAGENTA)
                s.screenshot("banners_remote")
                self.assertEqual(server.hits, {"/softAD.aspx?id=glowbench_top": 1,
                                               "/softAD.aspx?id=glowbench_bottom": 1})
                self.assertEqual(s.close_with(["Escape"]), 0)
        finally:
            server.stop()

    def test_an_error_status_falls_back_for_good(self):
        server = AdvertServer(404)
        try:
            with Session(env={"GLOWBENCH_BANNER_BASE": server.base}) as s:
                s.start()
                s.move_mouse(1500, 1100)
                s.wait_for(lambda: len(server.hits) == 2, what="both remote tries")
                wait_pixels(s, lambda p: p == TOP_BUILTIN, lambda p: p == BOTTOM_BG)
                # For good: no second try over the next second.
                end = time.monotonic() + 1.0
                while time.monotonic() < end:
                    self.assertEqual(sorted(server.hits.values()), [1, 1])
                    time.sleep(0.1)
        finally:
            server.stop()


class Marquee(unittest.TestCase):
    """The bottom page's scrolling line as the user sees it: it steps on by
    itself, stands still under the pointer with its link lit up, hands the
    link to the system's browser on a click, and moves on once the pointer
    leaves."""

    def test_steps_stands_still_under_the_pointer_and_takes_the_click(self):
        with Session(env={"GLOWBENCH_BANNER_BASE": "http://127.0.0.1:%d" % closed_port()}) as s:
            opened = os.path.join(s.tmp, "opened.txt")
            bindir = os.path.join(s.tmp, "bin")
            os.makedirs(bindir)
            with open(os.path.join(bindir, "xdg-open"), "w") as f:
                f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened)
            os.chmod(os.path.join(bindir, "xdg-open"), 0o755)
            s.env["PATH"] = bindir + os.pathsep + s.env.get("PATH", "")
            for name in ("BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
                s.env.pop(name, None)
            s.start()
            s.move_mouse(1500, 1100)
            wait_pixels(s, lambda p: p == TOP_BUILTIN, lambda p: True)

            # It steps on by itself: the text's first column changes, again
            # and again (each step a few pixels, as the page asks).
            seen = set()

            def moving():
                cols, _ = bottom_text(s)
                if len(cols) > 60:
                    seen.add(cols[0])
                return len(seen) >= 3
            s.wait_for(moving, timeout=180, what="the scrolling line to move")
            s.screenshot("marquee_moving")

            # Onto the middle of the text that shows: it stands still there
            # and its link lights up red.
            px, py, _, _ = s.geometry(s.panel)
            cols = s.wait_for(lambda: [c for c in [bottom_text(s)[0]] if len(c) > 60 and c[-1] - c[0] > 80],
                              what="a wide piece of the line")[0]
            s.move_mouse(px + (cols[0] + cols[-1]) // 2, py + BOTTOM[1] + 1)
            s.wait_for(lambda: any(is_hover_red(p) for row in bottom_text(s)[1] for p in row),
                       timeout=30, what="the link under the pointer in red")
            still = bottom_text(s)
            s.screenshot("marquee_hover")
            end = time.monotonic() + 1.0
            while time.monotonic() < end:
                self.assertEqual(bottom_text(s), still, "the line stands still under the pointer")

            # A click hands the link to the system's browser.
            s.xdo("click", "1")
            def handed_on():
                try:
                    with open(opened) as f:
                        return BOTTOM_HREF in f.read().split()
                except OSError:
                    return False
            s.wait_for(handed_on, timeout=30, what="the link handed to the system's browser")

            # Off the pane: the line moves on, in its own colour again.
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: bottom_text(s)[0] and bottom_text(s)[0] != still[0]
                       and not any(is_hover_red(p) for row in bottom_text(s)[1] for p in row),
                       timeout=30, what="the line to move on")
            self.assertEqual(s.close_with(["Escape"]), 0)


if __name__ == "__main__":
    unittest.main()
