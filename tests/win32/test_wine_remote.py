"""The remote control's server in the Windows program against a stranger on
the network, under Wine: malformed requests answered and closed, memory
held under a chunk-extension attack, idle sockets that do not lock the
phone out, a flood of commands run a few a tick, and a port that no other
program can share."""

import glob
import json
import os
import socket
import sys
import threading
import time
import unittest

from winehost import App, EXE, PROBE, WineHost, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from remotetest import (IdleSockets, free_port, memory_kib, raw, read_tick_log,  # noqa: E402
                        request, reset_peak, runs_per_tick, split_answers)

HOST = None
RECT = (20, 10, 340, 250)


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


def remote_ini(port, rect=RECT, extra=""):
    return ("[App]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n" % rect +
            "[Gray]\nAuto=0\nLevel=255\n[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port +
            extra)


def head(port, lines, token=None, host=None):
    out = list(lines[:1])
    out.append("Host: %s" % (host or "127.0.0.1:%d" % port))
    if token:
        out.append("Authorization: Bearer " + token)
    out += lines[1:]
    return ("\r\n".join(out) + "\r\n\r\n").encode()


class RemoteServerTest(unittest.TestCase):
    def setUp(self):
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.kill()

    def start(self, rect=RECT, env=None):
        port = free_port()
        app = App(HOST, remote_ini(port, rect))
        app.env.update(env or {})
        self.apps.append(app.start())
        return app, port, self.wait_token_and_server(port)

    def wait_token_and_server(self, port):
        """The token the program made, once its server answers."""
        files = wait_until(lambda: glob.glob(os.path.join(
            HOST.env["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming", "Glowbench",
            "remote-token")), "the token file")
        with open(files[0]) as f:
            token = f.read().strip()

        def answers():
            try:
                return request(port, "GET", "/api/v1/state", token=token, timeout=2).status == 200
            except OSError:
                return False

        wait_until(answers, "the server on port %d" % port)
        return token

    def program_pid(self):
        """The Linux process that runs this prefix's Glowbench.exe."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    cmdline = f.read()
                with open("/proc/%s/environ" % entry, "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            prefix = ("WINEPREFIX=" + HOST.env["WINEPREFIX"]).encode()
            if b"Glowbench.exe" in cmdline and prefix in environ:
                return int(entry)
        self.fail("no process runs Glowbench.exe")

    def test_malformed_requests_are_answered_and_an_attack_holds_no_memory(self):
        app, port, token = self.start()
        post = "POST /api/v1/tab HTTP/1.1"
        for what, data, status in [
                ("a head over 8 KiB", head(port, [post, "X-Fill: " + "a" * 9000], token), 431),
                ("HTTP/2.0", head(port, ["POST /api/v1/tab HTTP/2.0"], token), 505),
                ("HTTP/0.9", b"GET /\r\n\r\n", 400),
                ("two Content-Length values",
                 head(port, [post, "Content-Length: 9", "Content-Length: 10"], token)
                 + b'{"tab":1}', 400),
                ("an unknown transfer coding",
                 head(port, [post, "Transfer-Encoding: gzip"], token), 501),
                ("extensions over 16 KiB",
                 head(port, [post, "Transfer-Encoding: chunked"], token)
                 + b"1;" + b"e" * (20 * 1024) + b"\r\n", 413)]:
            got, headers, body, closed = raw(port, data)
            self.assertEqual(got, status, (what, body[:200]))
            self.assertTrue(closed, what)
            self.assertEqual(headers.get("connection"), "close", what)
        self.assertEqual(request(port, "GET", "/api/v1/state", token=token).json()["tab"], 0)

        pid = self.program_pid()
        chunked = ("POST /api/v1/tab HTTP/1.1\r\nHost: evil.example\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n").encode()
        flood = b"a" * (16 * 1024 * 1024)
        attacks = [chunked + b"1;" + flood if i % 2 == 0 else
                   chunked + b"0\r\nX-Trailer: " + flood for i in range(8)]
        idle = memory_kib(pid, "VmRSS")
        reset_peak(pid)
        results = [None] * len(attacks)

        def attack(i):
            results[i] = raw(port, attacks[i])

        threads = [threading.Thread(target=attack, args=(i,)) for i in range(len(attacks))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        peak = memory_kib(pid, "VmHWM")
        print("memory: idle %d KiB, peak %d KiB" % (idle, peak), flush=True)
        self.assertLessEqual(peak - idle, 1024)
        # A newcomer that found every slot holding a request was told so.
        for status, headers, body, closed in results:
            self.assertIn(status, (403, 503, None), body[:200])
            if status == 503:
                self.assertEqual(headers.get("retry-after"), "1")
        self.assertIn(403, [r[0] for r in results])

    def test_error_messages_follow_the_panel_language(self):
        # The saved choice decides, whatever Wine's own language is; the
        # codes are the same in both.
        for choice, framing, bad_type, token_text in (
                ("1", "HTTP/1.1 请求必须带 Host 头部", "level 应为整数，而不是 \"x\"",
                 "需要有效的访问令牌"),
                ("2", "an HTTP/1.1 request names its Host", "level takes an integer, not \"x\"",
                 "a valid access token is required")):
            port = free_port()
            app = App(HOST, remote_ini(port, extra="[UI]\nLanguage=%s\n" % choice))
            self.apps.append(app.start())
            token = self.wait_token_and_server(port)
            got, _, body, _ = raw(port, b"GET /api/v1/state HTTP/1.1\r\n\r\n")
            doc = json.loads(body)
            self.assertEqual((got, doc["error"]), (400, "bad_request"), body)
            self.assertIn(framing, doc["message"])
            a = request(port, "POST", "/api/v1/gray/level", {"level": "x"}, token=token)
            self.assertEqual((a.status, a.json()["error"]), (400, "bad_type"), a.body)
            self.assertIn(bad_type, a.json()["message"])
            a = request(port, "GET", "/api/v1/state", token=token + "x")
            self.assertEqual((a.status, a.json()["error"]), (401, "unauthorized"), a.body)
            self.assertIn(token_text, a.json()["message"])
            app.kill()
            self.apps.remove(app)

    def test_http_as_controllers_send_it(self):
        app, port, token = self.start()

        def post(path, body, extra=()):
            lines = ["POST %s HTTP/1.1" % path, "Content-Length: %d" % len(body)] + list(extra)
            return head(port, lines, token)[:-2] + b"\r\n" + body

        def read_all(sock):
            blob = b""
            while True:
                piece = sock.recv(65536)
                if not piece:
                    return blob
                blob += piece

        # Pipelined on one kept-alive connection: a \u escape in a pattern's
        # name, a byte-order mark, then the state, and Connection: close.
        sock = socket.create_connection(("127.0.0.1", port), timeout=20)
        sock.sendall(post("/api/v1/patterns/select", b'{"pattern":"solid\\u002dgreen"}')
                     + post("/api/v1/gray/level", b'\xef\xbb\xbf{"level":1e2}')
                     + head(port, ["GET /api/v1/state HTTP/1.1", "Connection: close"], token))
        answers = split_answers(read_all(sock))
        sock.close()
        self.assertEqual([a[0] for a in answers], [200, 200, 200], answers)
        last = json.loads(answers[2][2])
        self.assertEqual((last["more"]["pattern"], last["Gray"]["Level"]), ("solid-green", 100))
        self.assertEqual(answers[2][1].get("connection"), "close")
        # HTTP/1.0 without Host, members and token in the query.
        got, _, body, closed = raw(port, (
            "POST /api/v1/gray/level?level=57&token=%s HTTP/1.0\r\n\r\n" % token).encode())
        self.assertEqual((got, closed), (200, True), body)
        self.assertEqual(json.loads(body)["Gray"]["Level"], 57)
        # HEAD and OPTIONS.
        a = request(port, "HEAD", "/api/v1/state", token=token)
        self.assertEqual((a.status, a.body), (200, ""))
        a = request(port, "OPTIONS", "/api/v1/gray/level", token=token)
        self.assertEqual((a.status, a.headers.get("Allow")), (204, "POST, OPTIONS"))
        a = request(port, "GET", "/api/v1/gray/level", token=token)
        self.assertEqual((a.status, a.headers.get("Allow")), (405, "POST, OPTIONS"))
        self.assertEqual(request(port, "GET", "/api/v1/state").headers.get("WWW-Authenticate"),
                         "Bearer")
        # Four connections from one address that each hold a request: a
        # fifth is answered 503 with Retry-After.
        held = []
        try:
            for _ in range(4):
                sk = socket.create_connection(("127.0.0.1", port), timeout=20)
                sk.sendall(post("/api/v1/tab", b"").replace(b"Content-Length: 0",
                                                            b"Content-Length: 9"))
                held.append(sk)

            def turned_away():
                got, headers, _, _ = raw(port, head(port, ["GET /api/v1/state HTTP/1.1"], token))
                return got == 503 and headers.get("retry-after") == "1"
            wait_until(turned_away, "503 for a connection without slot")
        finally:
            for sk in held:
                sk.close()
        self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)

    def test_idle_sockets_leave_the_phone_its_polls(self):
        app, port, token = self.start()
        with IdleSockets(port, 12, sources=("127.0.0.2",)):
            for _ in range(20):
                self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)

    def test_a_flood_of_commands_is_answered_a_few_a_tick(self):
        # On the gray page at 1600 x 1200, each level a new picture. (Under
        # Wine a switch of the panel's page alone takes longer than a
        # period, by a click as by a command: the flood here changes the
        # level, which the Linux test's flood of tab switches cannot show.)
        log = os.path.join(HOST.root, "ticks-%d.log" % time.monotonic_ns())
        app, port, token = self.start(rect=(0, 0, 1600, 1200),
                                      env={"GLOWBENCH_TICK_LOG": "Z:" + log.replace("/", "\\")})
        wait_until(lambda: os.path.exists(log), "the tick log")
        self.assertEqual(request(port, "POST", "/api/v1/tab", {"tab": 1}, token=token).status, 200)
        requests, clients = 600, 8
        answers = [None] * requests
        errors = []

        def job(i):
            # Every third request a level of its own (0..199), the rest
            # the automatic stepping switched off again (it is off).
            if i % 3 == 0:
                return "/api/v1/gray/level", {"level": i // 3}
            return "/api/v1/gray/auto", {"auto": False}

        def client(n):
            for i in range(n, requests, clients):
                path, body = job(i)
                try:
                    a = request(port, "POST", path, body, token=token,
                                source="127.0.0.1" if n % 2 == 0 else "127.0.0.2")
                    answers[i] = (a.status, a.json(), a.headers)
                except Exception as e:  # noqa: BLE001 (every failure is a finding)
                    errors.append((i, repr(e)))

        def runs():
            return [n for _, n in read_tick_log(log)]

        # The requests before the flood (the start's state, the tab) have
        # run, and their ticks are in the log.
        wait_until(lambda: sum(runs()) >= 2, "the first requests' ticks")
        first = len(runs())
        before = sum(runs())
        threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        final = request(port, "GET", "/api/v1/state", token=token).json()
        self.assertEqual(errors[:5], [])
        taken, refused = set(), set()
        for i, (status, doc, headers) in enumerate(answers):
            _, body = job(i)
            self.assertIn(status, (200, 503), (i, doc))
            if status == 503:
                self.assertGreater(int(headers["Retry-After"]), 0)
                refused |= {body["level"]} if "level" in body else set()
            elif "level" in body:
                self.assertEqual(doc["Gray"]["Level"], body["level"])
                taken.add(body["level"])
        self.assertTrue(taken, "no command was taken")
        seen = {doc["Gray"]["Level"] for status, doc, _ in answers if status == 200}
        self.assertEqual(seen & refused, set())
        self.assertIn(final["Gray"]["Level"], taken)
        n_taken = sum(1 for a in answers if a[0] == 200)
        # Every taken command, and the last state, ran in a tick of the log
        # (its line follows the answers by a moment); no tick ran more than
        # the core's limit, so the flood was spread over at least
        # taken / limit ticks, and the queue was full enough for the limit
        # to count.
        limit = runs_per_tick()
        wait_until(lambda: sum(runs()) >= before + n_taken + 1, "the flood's ticks")
        flood = runs()[first:]
        busy = [n for n in flood if n]
        print("flood: %d taken, %d refused, %d ticks, %d of them ran requests, "
              "at most %d a tick" % (n_taken, sum(1 for a in answers if a[0] == 503),
                                     len(flood), len(busy), max(flood)), flush=True)
        self.assertEqual(sum(flood), n_taken + 1)
        self.assertLessEqual(max(flood), limit,
                             "a tick ran %d queued requests, the limit is %d" % (max(flood), limit))
        self.assertGreaterEqual(len(busy) * limit, n_taken)
        self.assertIn(limit, flood, "the queue never held more than a tick runs")

    def test_no_other_program_may_listen_on_the_port(self):
        app, port, token = self.start()
        # The listening socket takes its port exclusively: another
        # program's bind with SO_REUSEADDR is refused (WSAEACCES or
        # WSAEADDRINUSE), and the phone's requests stay with the program.
        lines = HOST.probe("bind", port)
        self.assertRegex(lines[-1], r"^bind error (10013|10048)$")
        self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)


if __name__ == "__main__":
    unittest.main()
