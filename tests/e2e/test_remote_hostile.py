"""The remote control's server against a stranger on the network: what it
holds is bounded before anything is checked, malformed requests are
answered and closed, and idle sockets do not lock the phone out."""

import os
import shutil
import subprocess
import threading
import unittest

from gbtest import Session
from remotetest import (IdleSockets, free_port, memory_kib, raw, read_token, remote_ini,
                        request, reset_peak, state, wait_server)

W, H = 320, 192


def settings(port):
    return remote_ini(port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H})


def start(s, port):
    s.start()
    wait_server(s, port)
    return read_token(s)


def head(port, lines, token=None, host=None):
    out = list(lines[:1])
    out.append("Host: %s" % (host or "127.0.0.1:%d" % port))
    if token:
        out.append("Authorization: Bearer " + token)
    out += lines[1:]
    return ("\r\n".join(out) + "\r\n\r\n").encode()


class Malformed(unittest.TestCase):
    def test_every_malformed_request_is_answered_and_closed_changing_nothing(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            before = state(port, token)
            frame = s.screenshot().row(3, 0, W)
            post = "POST /api/v1/tab HTTP/1.1"
            cases = [
                ("a head over 8 KiB", head(port, [post, "X-Fill: " + "a" * 9000], token), 431),
                ("many headers over 8 KiB",
                 head(port, [post] + ["X-%d: %s" % (i, "b" * 60) for i in range(200)], token),
                 431),
                ("HTTP/2.0", head(port, ["POST /api/v1/tab HTTP/2.0"], token), 505),
                ("HTTP/0.9 named", head(port, ["GET / HTTP/0.9"], token), 505),
                ("HTTP/0.9 form", b"GET /\r\n\r\n", 400),
                ("two Content-Length values",
                 head(port, [post, "Content-Length: 9", "Content-Length: 10"], token)
                 + b'{"tab":1}', 400),
                ("Content-Length beside chunked",
                 head(port, [post, "Content-Length: 9", "Transfer-Encoding: chunked"], token)
                 + b'9\r\n{"tab":1}\r\n0\r\n\r\n', 400),
                ("an unknown transfer coding",
                 head(port, [post, "Transfer-Encoding: gzip, chunked"], token)
                 + b'9\r\n{"tab":1}\r\n0\r\n\r\n', 501),
                ("a chunk size that does not read",
                 head(port, [post, "Transfer-Encoding: chunked"], token) + b"xyz\r\n", 400),
                ("a chunk longer than its size",
                 head(port, [post, "Transfer-Encoding: chunked"], token)
                 + b'2\r\n{"tab":1}\r\n0\r\n\r\n', 400),
                ("a folded header", head(port, [post, "X-A: 1", " folded"], token), 400),
                ("a space before the colon", head(port, [post, "X-A : 1"], token), 400),
                ("two Host headers", head(port, [post, "Host: other"], token), 400),
                ("chunks over 16 KiB in extensions",
                 head(port, [post, "Transfer-Encoding: chunked"], token)
                 + b"1;" + b"e" * (20 * 1024) + b"\r\n", 413),
                ("a trailer over 16 KiB",
                 head(port, [post, "Transfer-Encoding: chunked"], token)
                 + b"0\r\nX-T: " + b"t" * (20 * 1024) + b"\r\n\r\n", 413),
            ]
            for what, data, status in cases:
                got, headers, body, closed = raw(port, data)
                self.assertEqual(got, status, (what, body[:200]))
                self.assertTrue(closed, what)
                self.assertEqual(headers.get("connection"), "close", what)
                self.assertIn(b'"error"', body, what)
                self.assertEqual(state(port, token), before, what)
            # A good request in chunks is read.
            good = head(port, [post, "Transfer-Encoding: chunked"], token) + \
                b'4;x=1\r\n{"ta\r\n5\r\nb":1}\r\n0\r\nX-T: 1\r\n\r\n'
            got, _, body, _ = raw(port, good)
            self.assertEqual(got, 200, body)
            self.assertEqual(state(port, token)["tab"], 1)
            request(port, "POST", "/api/v1/tab", {"tab": 0}, token=token)
            self.assertEqual(s.screenshot("remote_malformed").row(3, 0, W), frame)

    def test_a_post_without_a_body_is_an_empty_object(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            # As curl -X POST sends it: no body, no Content-Length.
            got, _, body, _ = raw(port, head(port, ["POST /api/v1/walk/next HTTP/1.1"], token))
            self.assertEqual(got, 200, body)
            a = request(port, "POST", "/api/v1/walk/stop", "", token=token)
            self.assertEqual(a.status, 200, a.body)
            # Both ran: the walk brought its tab forward, and stopped.
            before = state(port, token)
            self.assertEqual(before["tab"], 4)
            self.assertFalse(before["walk"]["active"])
            # A command that needs members still finds no JSON there.
            for path in ("/api/v1/tab", "/api/v1/gray/level", "/api/v1/gray/channels"):
                a = request(port, "POST", path, "", token=token)
                self.assertEqual(a.status, 400, (path, a.body))
                self.assertEqual(a.json()["error"], "bad_json")
            self.assertEqual(state(port, token)["tab"], before["tab"])
            self.assertEqual(state(port, token)["Gray"], before["Gray"])


class Memory(unittest.TestCase):
    def test_chunk_extensions_and_trailers_from_eight_connections_hold_no_memory(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            start(s, port)
            pid = s.proc.pid
            # A Host of another site and no token: the bounds hold before
            # any check. Each connection sends 16 MiB at most.
            chunked = ("POST /api/v1/tab HTTP/1.1\r\nHost: evil.example\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n").encode()
            flood = b"a" * (16 * 1024 * 1024)
            attacks = [chunked + b"1;" + flood if i % 2 == 0 else
                       chunked + b"0\r\nX-Trailer: " + flood for i in range(8)]
            idle = memory_kib(pid, "VmRSS")
            reset_peak(pid)
            for round_ in range(2):
                results = [None] * len(attacks)

                def attack(i):
                    results[i] = raw(port, attacks[i])

                threads = [threading.Thread(target=attack, args=(i,))
                           for i in range(len(attacks))]
                for t in threads:
                    t.start()
                for t in threads:
                    t.join()
                peak = memory_kib(pid, "VmHWM")
                print("memory: idle %d KiB, peak %d KiB after round %d"
                      % (idle, peak, round_ + 1), flush=True)
                self.assertLessEqual(peak - idle, 1024)
                # Each was answered (the Host check, once its body was cut
                # at 16 KiB), or cut short while it still sent.
                # A newcomer that found every slot holding a request was
                # told so: 503 with Retry-After.
                for status, headers, body, closed in results:
                    self.assertIn(status, (403, 503, None), body[:200])
                    if status == 503:
                        self.assertEqual(headers.get("retry-after"), "1")
                    self.assertTrue(closed)
                self.assertIn(403, [r[0] for r in results])
            self.assertEqual(request(port, "GET", "/api/v1/state").status, 401)


class IdleClients(unittest.TestCase):
    def polls_answered(self, port, token, polls):
        answered = 0
        for _ in range(polls):
            a = request(port, "GET", "/api/v1/state", token=token, timeout=10)
            answered += a.status == 200
        return answered

    def test_twelve_idle_sockets_of_one_address_leave_the_phone_its_polls(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            with IdleSockets(port, 12, sources=("127.0.0.2",)):
                self.assertEqual(self.polls_answered(port, token, 40), 40)

    def test_idle_sockets_of_many_addresses_give_their_slots_to_the_phone(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            sources = ("127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5")
            with IdleSockets(port, 12, sources=sources):
                # Every slot is taken by a socket that sent nothing: the
                # phone's connection takes the oldest one's. A poll cut
                # before its request arrived (the attackers reconnect as
                # fast as they can) is sent again, as the phone page does.
                for _ in range(20):
                    for attempt in range(20):
                        try:
                            a = request(port, "GET", "/api/v1/state", token=token, timeout=10)
                            break
                        except OSError:
                            continue
                    else:
                        self.fail("a poll was never answered")
                    self.assertEqual(a.status, 200, a.body)


class HostNames(unittest.TestCase):
    def test_a_new_address_of_the_pc_is_taken_without_a_restart(self):
        # The program in a network namespace of its own, where the test can
        # give the PC a new address as a new lease would.
        tools = ("unshare", "nsenter", "ip", "curl")
        if os.geteuid() != 0 or not all(shutil.which(t) for t in tools):
            self.skipTest("needs root and " + ", ".join(tools))
        port = free_port()
        with Session(ini_text=remote_ini(port, loopback=0,
                                         App={"Left": 0, "Top": 0, "Right": W,
                                              "Bottom": H})) as s:
            wrapper = os.path.join(s.tmp, "in-netns")
            with open(wrapper, "w") as f:
                f.write("#!/bin/sh\nexec unshare -n sh -c 'ip link set lo up && exec \"$0\"' %s\n"
                        % s.exe)
            os.chmod(wrapper, 0o755)
            s.exe = wrapper
            s.start()
            pid = s.proc.pid

            def inside(*cmd):
                return subprocess.run(["nsenter", "-t", str(pid), "-n", *cmd],
                                      capture_output=True, text=True).stdout

            def status(host, address="127.0.0.1"):
                token = read_token(s)
                return inside("curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                              "-H", "Host: " + host, "-H", "Authorization: Bearer " + token,
                              "http://%s:%d/api/v1/state" % (address, port))

            s.wait_for(lambda: os.path.exists(os.path.join(s.tmp, "config", "glowbench",
                                                           "remote-token"))
                       and status("127.0.0.1") == "200", what="the server")
            lease = "10.77.0.5"
            self.assertEqual(status("%s:%d" % (lease, port)), "403")
            inside("ip", "addr", "add", lease + "/32", "dev", "lo")
            # Read again at most once a second: the phone's next polls.
            s.wait_for(lambda: status("%s:%d" % (lease, port), lease) == "200", timeout=10,
                       what="the new address taken")
            self.assertEqual(status("evil.example", lease), "403")


if __name__ == "__main__":
    unittest.main()
