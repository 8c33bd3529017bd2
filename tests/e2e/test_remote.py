"""The remote control on the real program: its commands change the test
window as the panel does, and every request that is not the user's own is
refused without changing anything."""

import json
import os
import socket
import stat
import subprocess
import time
import unittest

from gbtest import Session
from remotetest import free_port, read_token, remote_ini, request, state, token_path, wait_server

W, H = 320, 192
PROBE = (37, 3)


def settings(port, **extra):
    return remote_ini(port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                      Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": 100},
                      Grid={"RollSpan": 60}, **extra)


def read_qr(s):
    """The QR codes on the screen, decoded (zbarimg reads a screenshot)."""
    path = os.path.join(s.tmp, "qr.png")
    subprocess.run(["import", "-window", "root", path], env=s.env, check=True)
    out = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path],
                         capture_output=True, text=True)
    return [line for line in out.stdout.splitlines() if line]


def start(s, port):
    s.start()
    wait_server(s, port)
    return read_token(s)


class Commands(unittest.TestCase):
    def test_each_command_changes_the_window_and_answers_the_new_state(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            self.assertEqual(len(token), 32)
            self.assertTrue(all(c in "0123456789abcdef" for c in token))
            mode = stat.S_IMODE(os.stat(token_path(s)).st_mode)
            self.assertEqual(mode, 0o600)

            st = state(port, token)
            self.assertEqual(st["tab"], 0)
            self.assertEqual(st["window"], {"left": 0, "top": 0, "right": W, "bottom": H})
            self.assertEqual(st["Module"]["ModuleWidth"], 32)
            self.assertEqual(st["Gray"]["Level"], 100)
            self.assertEqual(st["Remote"], {"Enabled": 1, "Port": port, "LoopbackOnly": 1})

            def pixel():
                return s.screenshot().pixel(*PROBE)

            cases = [
                ("tab", {"tab": 1}, lambda st: st["tab"] == 1, (100, 0, 0)),
                ("gray/level", {"level": 180}, lambda st: st["Gray"]["Level"] == 180, (180, 0, 0)),
                ("gray/step", {"delta": -30}, lambda st: st["Gray"]["Level"] == 150, (150, 0, 0)),
                ("gray/step", {"delta": 255}, lambda st: st["Gray"]["Level"] == 255, (255, 0, 0)),
                ("gray/channels", {"green": True, "red": False},
                 lambda st: (st["Gray"]["Red"], st["Gray"]["Green"]) == (0, 1), (0, 255, 0)),
                ("tab", {"tab": 0}, lambda st: st["tab"] == 0, (127, 127, 127)),
            ]
            for path, body, check, want in cases:
                a = request(port, "POST", "/api/v1/" + path, body, token=token)
                self.assertEqual(a.status, 200, (path, a.body))
                self.assertTrue(check(a.json()), (path, a.body))
                self.assertNotIn("Access-Control-Allow-Origin", a.headers)
                s.wait_for(lambda: pixel() == want, timeout=10, what="%s %s" % (path, body))
            s.screenshot("remote_commands")

            # The lines page: type and pause.
            a = request(port, "POST", "/api/v1/lines/type", {"type": "horizontal"}, token=token)
            self.assertEqual(a.json()["lines"]["type"], "horizontal")
            request(port, "POST", "/api/v1/tab", {"tab": 2}, token=token)
            # Horizontal lines: a row is all one colour.
            s.wait_for(lambda: len(set(s.screenshot().row(5, 0, W))) == 1, timeout=10,
                       what="horizontal lines")
            a = request(port, "POST", "/api/v1/lines/pause", {"paused": True}, token=token)
            self.assertTrue(a.json()["lines"]["paused"])

            def column():
                return tuple(s.screenshot().column(5, 0, 40))
            held = s.wait_for(lambda: (lambda a, b: a if a == b else None)(column(), column()),
                              timeout=10, what="the paused lines")
            for _ in range(5):
                self.assertEqual(column(), held)
            request(port, "POST", "/api/v1/lines/pause", {"paused": False}, token=token)
            s.wait_for(lambda: column() != held, timeout=10, what="the lines moving again")

            # The changes are the panel's own: they are saved at close.
            self.assertEqual(s.close_with(), 0)
            v = s.ini_values()
            self.assertEqual((v[("gray", "level")], v[("gray", "red")], v[("gray", "green")]),
                             ("255", "0", "1"))
            self.assertEqual(v[("remote", "enabled")], "1")
            with open(s.ini, encoding="utf-8") as f:
                self.assertNotIn(token, f.read())
            self.assertNotIn(token, s.program_log())


class Refusals(unittest.TestCase):
    def test_nothing_but_a_good_request_changes_anything(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            before = state(port, token)
            frame = s.screenshot().row(3, 0, W)
            wrong = ("0" if token[0] != "0" else "1") + token[1:]
            big = json.dumps({"tab": 1}) + " " * (16 * 1024)
            cases = [
                # what, method, path, body, token, host, headers, status
                ("no token", "POST", "/api/v1/tab", {"tab": 1}, None, None, {}, 401),
                ("wrong token", "POST", "/api/v1/tab", {"tab": 1}, wrong, None, {}, 401),
                ("token of other length", "POST", "/api/v1/tab", {"tab": 1}, token[:-1], None,
                 {}, 401),
                ("wrong query token", "POST", "/api/v1/tab?token=" + wrong, {"tab": 1}, None,
                 None, {}, 401),
                ("foreign host", "POST", "/api/v1/tab?token=" + token, {"tab": 1}, None,
                 "attacker.example", {}, 403),
                ("rebound name", "POST", "/api/v1/tab", {"tab": 1}, token,
                 "127.0.0.1.attacker.example:%d" % port, {}, 403),
                ("foreign origin", "POST", "/api/v1/tab", {"tab": 1}, token, None,
                 {"Origin": "http://attacker.example"}, 403),
                ("body over 16 KiB", "POST", "/api/v1/tab", big, token, None, {}, 413),
                ("malformed json", "POST", "/api/v1/tab", "{\"tab\":", token, None, {}, 400),
                ("not an object", "POST", "/api/v1/tab", "[1]", token, None, {}, 400),
                ("whole but beyond range", "POST", "/api/v1/gray/level",
                 "{\"level\":99999999999999999999}", token, None, {}, 422),
                ("string for an integer", "POST", "/api/v1/gray/level", {"level": "12"}, token,
                 None, {}, 400),
                ("missing member", "POST", "/api/v1/gray/level", {}, token, None, {}, 400),
                ("query and body", "POST", "/api/v1/gray/level?level=3", {"level": 4}, token,
                 None, {}, 400),
                ("query members by GET", "GET", "/api/v1/gray/level?level=3", None, token, None,
                 {}, 405),
                ("fraction", "POST", "/api/v1/gray/level", "{\"level\":1.5}", token, None, {}, 400),
                ("out of range", "POST", "/api/v1/gray/level", {"level": 256}, token, None, {},
                 422),
                ("tab out of range", "POST", "/api/v1/tab", {"tab": before["tabCount"]}, token, None,
                 {}, 422),
                ("unknown member", "POST", "/api/v1/tab", {"tab": 1, "x": 1}, token, None, {},
                 400),
                ("unknown command", "POST", "/api/v1/shutdown", {}, token, None, {}, 404),
                ("command by GET", "GET", "/api/v1/tab", None, token, None, {}, 405),
                ("preflight", "OPTIONS", "/api/v1/tab", None, token, None,
                 {"Origin": "http://127.0.0.1:%d" % port,
                  "Access-Control-Request-Method": "POST"}, 204),
            ]
            for what, method, path, body, tok, host, headers, status in cases:
                a = request(port, method, path, body, token=tok, host=host, headers=headers)
                self.assertEqual(a.status, status, (what, a.body))
                if status == 204:
                    self.assertEqual(a.headers.get("Allow"), "POST, OPTIONS", what)
                    self.assertEqual(a.body, "", what)
                else:
                    doc = a.json()
                    self.assertEqual(set(doc), {"error", "message"}, what)
                if status == 405:
                    self.assertIn("Allow", a.headers, what)
                if status == 401:
                    self.assertEqual(a.headers.get("WWW-Authenticate"), "Bearer", what)
                self.assertNotIn("Access-Control-Allow-Origin", a.headers, what)
                self.assertEqual(state(port, token), before, what)
            self.assertEqual(s.screenshot("remote_refused").row(3, 0, W), frame)
            self.assertNotIn(token, s.program_log())

    def test_silent_and_slow_clients_are_cut_off_and_connections_are_few(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)

            def closed_within(sock, seconds, trickle=False):
                """Seconds until the server closed the connection."""
                t0 = time.monotonic()
                sock.settimeout(0.5)
                while time.monotonic() - t0 < seconds:
                    if trickle:
                        try:
                            sock.send(b"G")
                        except OSError:
                            return time.monotonic() - t0
                    try:
                        if sock.recv(1) == b"":
                            return time.monotonic() - t0
                    except socket.timeout:
                        pass
                    except OSError:
                        return time.monotonic() - t0
                return None

            silent = socket.create_connection(("127.0.0.1", port))
            took = closed_within(silent, 10)
            silent.close()
            self.assertIsNotNone(took, "a silent client was never cut off")
            self.assertLess(took, 6)

            slow = socket.create_connection(("127.0.0.1", port))
            took = closed_within(slow, 10, trickle=True)
            slow.close()
            self.assertIsNotNone(took, "a client sending a byte at a time was never cut off")
            self.assertLess(took, 6)

            # Many idle connections at once: beyond the few it serves, the
            # server closes them as they come.
            socks = [socket.create_connection(("127.0.0.1", port)) for _ in range(40)]
            refused = 0
            for sk in socks:
                sk.settimeout(0.3)
                try:
                    if sk.recv(1) == b"":
                        refused += 1
                except socket.timeout:
                    pass
                except OSError:
                    refused += 1
            self.assertGreaterEqual(refused, 40 - 8)
            for sk in socks:
                sk.close()
            # Once they are gone (each at its deadline at the latest),
            # requests are served again.
            def served():
                try:
                    return request(port, "GET", "/api/v1/state", token=token).status == 200
                except OSError:  # still full: closed as it came
                    return False
            s.wait_for(served, timeout=10, what="the server serving again")


class Lifecycle(unittest.TestCase):
    def test_a_port_in_use_is_reported_and_the_program_runs_on(self):
        blocker = socket.socket()
        blocker.bind(("127.0.0.1", 0))
        blocker.listen(1)
        port = blocker.getsockname()[1]
        try:
            with Session(ini_text=settings(port), wm=True) as s:
                s.start()
                notice = s.wait_window("远程控制")
                s.screenshot("remote_port_in_use")
                self.assertIsNotNone(notice)
                # The panel still works: a key switches the tab.
                s.activate(s.panel)
                s.xdo("key", "ctrl+Tab")
                s.wait_for(lambda: s.screenshot().pixel(*PROBE) == (100, 0, 0), timeout=10,
                           what="the gray page")
                s.close_with()
        finally:
            blocker.close()

    def test_switching_off_in_the_dialog_frees_the_port_and_is_saved(self):
        port = free_port()
        with Session(ini_text=settings(port), wm=True) as s:
            token = start(s, port)
            s.activate(s.panel)
            # The panel's menu: its second command opens the dialog.
            px, py, pw, ph = s.geometry(s.panel)
            s.move_mouse(px + pw - 30, py + ph - 60)
            s.xdo("click", "3")
            s.wait_menu()
            s.xdo("key", "Down", "Down", "Return")
            dlg = s.wait_window("远程控制")
            s.activate(dlg)
            s.screenshot("remote_dialog")
            self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)
            # The QR code holds the whole address, token included.
            self.assertEqual(read_qr(s), ["http://127.0.0.1:%d/?token=%s" % (port, token)])
            dx, dy, dw, dh = s.geometry(dlg)

            def click(x, y):
                s.move_mouse(dx + x, dy + y)
                s.xdo("click", "1")
            # "启用远程控制" at the top left, "新令牌" at the bottom left.
            enabled = (20, 21)
            new_token = (50, dh - 25)
            click(*enabled)

            def port_free():
                """Nothing listens there, and a new server may listen there
                (with SO_REUSEADDR, as servers do: the served connections'
                TIME_WAIT remains)."""
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=2).close()
                    return False
                except ConnectionRefusedError:
                    pass
                with socket.socket() as probe:
                    probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                    try:
                        probe.bind(("127.0.0.1", port))
                        probe.listen(1)
                        return True
                    except OSError:
                        return False
            s.wait_for(port_free, timeout=10, what="the port to be free")
            s.screenshot("remote_dialog_off")
            # On again: the same token still serves.
            click(*enabled)
            wait_server(s, port)
            self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)
            # "新令牌": the old token is refused, the new one served.
            click(*new_token)
            s.wait_for(lambda: read_token(s) != token, timeout=10, what="a new token")
            self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 401)
            self.assertEqual(request(port, "GET", "/api/v1/state", token=read_token(s)).status,
                             200)
            s.screenshot("remote_dialog_new_token")
            self.assertEqual(read_qr(s), ["http://127.0.0.1:%d/?token=%s" % (port, read_token(s))])
            click(*enabled)
            s.wait_for(port_free, timeout=10, what="the port to be free again")
            s.xdo("key", "Escape")
            self.assertEqual(s.close_with(), 0)
            self.assertEqual(s.ini_values()[("remote", "enabled")], "0")

    def test_a_bad_token_file_is_replaced(self):
        port = free_port()
        for content, mode in [("not a token\n", 0o600), ("0" * 32 + "\n", 0o644)]:
            with Session(ini_text=settings(port)) as s:
                path = token_path(s)
                os.makedirs(os.path.dirname(path))
                with open(path, "w") as f:
                    f.write(content)
                os.chmod(path, mode)
                token = start(s, port)
                # The panel says so.
                s.wait_window("远程控制")
                self.assertNotEqual(token, content.strip())
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
                self.assertEqual(request(port, "GET", "/api/v1/state",
                                         token=content.strip()).status, 401)
                self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)
                s.close_with()


if __name__ == "__main__":
    unittest.main()
