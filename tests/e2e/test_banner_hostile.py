"""Hostile advert pages in the real program: a page that loops alert(),
asks confirm() and prompt(), holds a beforeunload handler, offers a colour
chooser, or keeps its renderer busy. No page opens a window, takes a key or
traps the panel; the busy pane gets its built-in page back."""

import http.server
import re
import threading
import time
import unittest
import urllib.parse

from gbtest import Session, ini
import banner_support as bs

BUSY_BG = (255, 0, 255)
DIALOG_BG = (0, 200, 200)
BOTTOM_BUILTIN_BG = (250, 255, 255)
BOTTOM_SPOT = (60, 240)   # inside the bottom pane, in panel pixels

# The bottom page: every dialog a script can raise, a colour chooser over
# the whole page, and, once clicked (the page then has the user's gesture
# the engine wants before it asks "leave this page?"), a navigation away
# through its own beforeunload handler to a page that fails.
DIALOG_PAGE = """<html><body style='margin:0;background:rgb(0,200,200)'>
<input type='color' style='position:absolute;left:0;top:0;width:100%;height:100%;opacity:0'>
<script>
window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; });
var n = 0;
for (; n < 200; n++) alert('hello ' + n);
var c = confirm('may I?'), p = prompt('your password', 'secret');
new Image().src = '/report?alerts=' + n + '&confirm=' + c + '&prompt=' + p;
document.querySelector('input').addEventListener('click', function () {
  new Image().src = '/report?clicked=1';
  setTimeout(function () { location.href = '/gone'; }, 1000);
});
</script></body></html>"""

# The bottom page of the second run: the endless loop of alerts.
ALERT_LOOP_PAGE = """<html><body style='margin:0;background:rgb(0,200,200)'>
<script>new Image().src = '/report?looping=1';
setTimeout(function () { for (;;) alert('hello'); }, 200);</script></body></html>"""

# The top page: shows itself, then never lets go of its renderer.
BUSY_PAGE = """<html><body style='margin:0;background:rgb(255,0,255)'>
<script>setTimeout(function () { for (;;) {} }, 300);</script></body></html>"""


class HostileServer:
    def __init__(self, bottom_page):
        self.reports = []
        self.hits = {}
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.hits[self.path] = owner.hits.get(self.path, 0) + 1
                if self.path.startswith("/report?"):
                    owner.reports.append(dict(urllib.parse.parse_qsl(self.path.split("?", 1)[1])))
                    self.reply(204, b"")
                elif self.path == "/softAD.aspx?id=glowbench_top":
                    self.reply(200, BUSY_PAGE.encode())
                elif self.path == "/softAD.aspx?id=glowbench_bottom":
                    self.reply(200, bottom_page.encode())
                else:
                    self.reply(404, b"<html><body>not here</body></html>")

            def reply(self, code, body):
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

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def mapped_top_levels(s):
    """The X server's mapped top-level windows (children of the root)."""
    tree = s.out(["xwininfo", "-root", "-children"])
    ids = re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)
    return sorted(w for w in ids if "IsViewable" in s.out(["xwininfo", "-id", w]))


def panel_pixel(s, spot):
    return s.window_shot(s.panel).pixel(*spot)


class HostilePages(unittest.TestCase):
    def session(self, bottom_page):
        self.server = HostileServer(bottom_page)
        self.addCleanup(self.server.stop)
        return Session(ini_text=ini(rect=(0, 0, 480, 320), Module={"ModuleWidth": 24}),
                       env={"GLOWBENCH_BANNER_BASE": self.server.base})

    def wait_dialog_page(self, s):
        s.wait_for(lambda: bs.near(panel_pixel(s, BOTTOM_SPOT), DIALOG_BG), timeout=180,
                   what="the bottom pane's hostile page")
        s.wait_for(lambda: self.server.reports, what="the page's report of its dialogs")

    def test_no_window_no_key_and_the_busy_pane_replaced(self):
        with self.session(DIALOG_PAGE) as s:
            s.start()
            s.move_mouse(1500, 1100)
            self.wait_dialog_page(s)
            # Refused without asking: every alert returned, confirm answered
            # false, prompt null.
            self.assertEqual(self.server.reports[0],
                             {"alerts": "200", "confirm": "false", "prompt": "null"})
            windows = mapped_top_levels(s)
            self.assertEqual(len(windows), 2, "the test window and the panel: %s" % windows)

            # A click on the colour chooser opens nothing; the page then
            # leaves through its beforeunload handler, unasked, and its pane
            # falls back to the built-in page.
            px, py, _, _ = s.geometry(s.panel)
            s.move_mouse(px + BOTTOM_SPOT[0], py + BOTTOM_SPOT[1])

            def clicked():
                # (A click the pane takes while it is still placing its page
                # is lost; the user clicks again.)
                s.xdo("click", "1")
                return s.wait_for(lambda: {"clicked": "1"} in self.server.reports, timeout=1,
                                  what="the page to see the click", quiet=True)
            s.wait_for(clicked, what="the click on the chooser")
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: self.server.hits.get("/gone"), what="the page to leave")

            def settled():
                self.assertEqual(mapped_top_levels(s), windows, "a window of the panes' own")
                return (bs.near(panel_pixel(s, BOTTOM_SPOT), BOTTOM_BUILTIN_BG)
                        and bs.shows_top_builtin(s))
            # The busy top page: it asks for a whole core (on a loaded
            # machine it gets less and waits for the rest); after 10 s over
            # half a core its pane is given its built-in page for good.
            s.wait_for(settled, timeout=240, what="both panes back on their built-in pages")
            s.screenshot("hostile_settled")
            self.assertEqual(self.server.hits.get("/softAD.aspx?id=glowbench_top"), 1)
            self.assertEqual(bs.renderer_cpu_busy(s), [], "no renderer still busy")

            # Esc with the pointer over a pane still ends the program, saved.
            s.activate(s.panel)
            s.move_mouse(px + BOTTOM_SPOT[0], py + BOTTOM_SPOT[1])
            s.xdo("key", "Escape")
            self.assertEqual(s.wait_exit(), 0, s.program_log())
            self.assertEqual(s.ini_values()[("module", "modulewidth")], "24")

    def test_close_button_answers_while_the_page_loops_alerts(self):
        with self.session(ALERT_LOOP_PAGE) as s:
            s.start()
            s.move_mouse(1500, 1100)
            self.wait_dialog_page(s)
            # The loop runs: the page said so before it started.
            self.assertEqual(self.server.reports, [{"looping": "1"}])
            self.assertEqual(len(mapped_top_levels(s)), 2)
            px, py, pw, ph = s.geometry(s.panel)
            # 关闭: the panel's button at its bottom right.
            s.move_mouse(px + pw - 40, py + ph - 26)
            s.xdo("click", "1")
            self.assertEqual(s.wait_exit(), 0, s.program_log())
            self.assertEqual(s.ini_values()[("module", "modulewidth")], "24")


if __name__ == "__main__":
    unittest.main()
