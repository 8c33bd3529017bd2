"""HTTP as show controllers and scripts send it, on the real program:
kept-alive and pipelined connections, HTTP/1.0 without Host, members in the
query string, a byte-order mark and \\u escapes, HEAD, OPTIONS, 100
Continue, and the answers a full or idle connection gets."""

import http.client
import json
import os
import socket
import unittest

from gbtest import Session
from remotetest import (free_port, raw, read_token, remote_ini, request, split_answers, state,
                        wait_server)

W, H = 320, 192


def settings(port):
    return remote_ini(port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                      Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": 100})


def start(s, port):
    s.start()
    wait_server(s, port)
    return read_token(s)


def post_head(port, path, body, token, extra=()):
    lines = ["POST %s HTTP/1.1" % path, "Host: 127.0.0.1:%d" % port,
             "Authorization: Bearer " + token, "Content-Length: %d" % len(body)] + list(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body


class KeptAlive(unittest.TestCase):
    def test_requests_on_one_connection_all_take_effect_in_order(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            # Two commands on one kept-alive connection, as http.client (and
            # every HTTP library) sends them.
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            auth = {"Authorization": "Bearer " + token, "Content-Type": "application/json"}
            answers = []
            sockets = []
            for path, body in [("tab", {"tab": 1}), ("gray/level", {"level": 11}),
                               ("gray/level", {"level": 22})]:
                conn.request("POST", "/api/v1/" + path, json.dumps(body), auth)
                r = conn.getresponse()
                self.assertEqual(r.status, 200)
                self.assertNotEqual(r.getheader("Connection"), "close")
                doc = json.loads(r.read())
                answers.append((doc["tab"], doc["Gray"]["Level"]))
                sockets.append(conn.sock)
            conn.close()
            self.assertEqual(answers, [(1, 100), (1, 11), (1, 22)])
            self.assertTrue(all(sk is sockets[0] for sk in sockets), "the connection was not kept")
            self.assertEqual(state(port, token)["Gray"]["Level"], 22)
            # The wall shows the last one.
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (22, 0, 0), what="level 22")

            # Pipelined: three requests in one write, answered in their
            # order; the last one's Connection: close ends the connection.
            data = (post_head(port, "/api/v1/gray/level", b'{"level":33}', token)
                    + post_head(port, "/api/v1/gray/step", b'{"delta":-3}', token)
                    + ("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                       "Authorization: Bearer %s\r\nConnection: close\r\n\r\n"
                       % (port, token)).encode())
            sock = socket.create_connection(("127.0.0.1", port), timeout=10)
            sock.sendall(data)
            blob = b""
            while True:
                piece = sock.recv(65536)
                if not piece:
                    break
                blob += piece
            sock.close()
            answers = split_answers(blob)
            self.assertEqual([a[0] for a in answers], [200, 200, 200])
            self.assertEqual([json.loads(a[2])["Gray"]["Level"] for a in answers], [33, 30, 30])
            self.assertEqual(answers[2][1].get("connection"), "close")

            # HTTP/1.0 closes unless it asks to keep the connection.
            got, headers, _, closed = raw(port, (
                "GET /api/v1/state HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n"
                "Authorization: Bearer %s\r\n\r\n" % (port, token)).encode())
            self.assertEqual((got, closed), (200, True))
            # ... and is told that it stays when it asks so.
            sock = socket.create_connection(("127.0.0.1", port), timeout=10)
            one = ("GET /api/v1/state HTTP/1.0\r\nAuthorization: Bearer %s\r\n"
                   "Connection: keep-alive\r\n\r\n" % token).encode()
            sock.sendall(one + one.replace(b"keep-alive", b"close"))
            blob = b""
            while True:
                piece = sock.recv(65536)
                if not piece:
                    break
                blob += piece
            sock.close()
            answers = split_answers(blob)
            self.assertEqual([a[0] for a in answers], [200, 200])
            self.assertEqual(answers[0][1].get("connection", "").lower(), "keep-alive")

    def test_a_full_server_answers_503_and_an_idle_connection_408(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            # Four connections from this address each hold a request (its
            # body has not come): a fifth finds no slot and is told so.
            held = []
            for _ in range(4):
                sk = socket.create_connection(("127.0.0.1", port), timeout=10)
                sk.sendall(post_head(port, "/api/v1/tab", b"", token)
                           .replace(b"Content-Length: 0", b"Content-Length: 9"))
                held.append(sk)
            state_ok = None
            try:
                def turned_away():
                    got, headers, body, closed = raw(port, (
                        "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                        "Authorization: Bearer %s\r\n\r\n" % (port, token)).encode())
                    return got == 503 and headers.get("retry-after") == "1" and closed \
                        and b'"error"' in body
                s.wait_for(turned_away, timeout=10, what="503 for a connection without slot")
                # One of the held requests, once its body comes, is served.
                held[0].sendall(b'{"tab":1}')
                held[0].settimeout(10)
                state_ok = split_answers(held[0].recv(65536))[0]
            finally:
                for sk in held:
                    sk.close()
            self.assertEqual(state_ok[0], 200)
            # Kept-alive connections between requests hold nothing: four of
            # them from this address leave a newcomer its slot (the oldest
            # idle one makes room for it).
            idle = []
            try:
                for _ in range(4):
                    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                    conn.request("GET", "/api/v1/state", headers={
                        "Authorization": "Bearer " + token})
                    r = conn.getresponse()
                    r.read()
                    self.assertEqual(r.status, 200)
                    idle.append(conn)
                self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)
                idle[0].sock.settimeout(10)
                self.assertEqual(idle[0].sock.recv(1), b"", "the oldest idle one was not closed")
            finally:
                for conn in idle:
                    conn.close()
            # A connection that sends nothing gets 408 before it is closed.
            got, _, body, closed = raw(port, b"", timeout=15)
            self.assertEqual((got, closed), (408, True), body)
            # So does a kept-alive one that sends no second request.
            sk = socket.create_connection(("127.0.0.1", port), timeout=15)
            sk.sendall(("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                        "Authorization: Bearer %s\r\n\r\n" % (port, token)).encode())
            blob = b""
            while True:
                piece = sk.recv(65536)
                if not piece:
                    break
                blob += piece
            sk.close()
            self.assertEqual([a[0] for a in split_answers(blob)], [200, 408])
            self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)


class WhatClientsSend(unittest.TestCase):
    def test_forms_of_requests_controllers_use(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            # HTTP/1.0 without Host, the members and the token in the query.
            got, _, body, _ = raw(port, (
                "POST /api/v1/gray/level?level=57&token=%s HTTP/1.0\r\n\r\n" % token).encode())
            self.assertEqual(got, 200, body)
            self.assertEqual(json.loads(body)["Gray"]["Level"], 57)
            # ... but an Origin of another site is still refused there.
            got, _, body, _ = raw(port, (
                "POST /api/v1/gray/level?level=58&token=%s HTTP/1.0\r\n"
                "Origin: http://attacker.example\r\n\r\n" % token).encode())
            self.assertEqual(got, 403, body)
            # Query members with the token in the header, a flag and a name.
            for path, key, want in [("/api/v1/gray/level?level=1e2", ("Gray", "Level"), 100),
                                    ("/api/v1/lines/type?type=vertical", ("lines", "type"),
                                     "vertical"),
                                    ("/api/v1/gray/channels?green=true&red=0",
                                     ("Gray", "Green"), 1)]:
                a = request(port, "POST", path, token=token)
                self.assertEqual(a.status, 200, (path, a.body))
                self.assertEqual(a.json()[key[0]][key[1]], want, path)
            # A GET with members changes nothing.
            a = request(port, "GET", "/api/v1/gray/level?level=5", token=token)
            self.assertEqual(a.status, 405)
            self.assertEqual(a.headers.get("Allow"), "POST, OPTIONS")
            self.assertEqual(state(port, token)["Gray"]["Level"], 100)
            # A byte-order mark before the body; numbers of any form whose
            # value is whole.
            a = request(port, "POST", "/api/v1/gray/level", b'\xef\xbb\xbf{"level": 4.4e1}',
                        token=token)
            self.assertEqual((a.status, a.json()["Gray"]["Level"]), (200, 44), a.body)
            # A \u escape in a pattern's name, as Python's json.dumps writes
            # any non-ASCII text.
            a = request(port, "POST", "/api/v1/patterns/select",
                        '{"pattern": "solid\\u002dgreen"}', token=token)
            self.assertEqual(a.status, 200, a.body)
            self.assertEqual(a.json()["more"]["pattern"], "solid-green")
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (0, 255, 0), what="solid green")
            # A profile's name sent escaped (json.dumps writes "\u5927\u5385"):
            # the profile of that name loads; one that is not there is named
            # decoded in the refusal.
            folder = os.path.join(s.tmp, "glowbench-profiles")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "大厅.ini"), "w", encoding="utf-8") as f:
                f.write('[Profile]\r\nName="大厅"\r\n[Module]\r\nBoxWidth=96\r\n')
            a = request(port, "POST", "/api/v1/profiles/load", json.dumps({"name": "大厅"}),
                        token=token)
            self.assertEqual(a.status, 200, a.body)
            a = request(port, "POST", "/api/v1/profiles/load", json.dumps({"name": "后台"}),
                        token=token)
            self.assertEqual(a.status, 404, a.body)
            self.assertIn("后台", a.json()["message"])
            # A name escaped that names nothing is refused with what was read.
            a = request(port, "POST", "/api/v1/patterns/select",
                        json.dumps({"pattern": "灰度"}), token=token)
            self.assertEqual(a.status, 422)
            self.assertIn('"灰度"', a.json()["message"])
            # A wrong type names the member and the type it takes.
            a = request(port, "POST", "/api/v1/gray/level", {"level": [1]}, token=token)
            self.assertEqual((a.status, a.json()["error"]), (400, "bad_type"))
            # The panel is in Chinese (the tests' default): so is the message.
            self.assertIn("level 应为整数", a.json()["message"])

    def test_head_options_and_continue(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            get = request(port, "GET", "/api/v1/state", token=token)
            head = request(port, "HEAD", "/api/v1/state", token=token)
            self.assertEqual(head.status, 200)
            self.assertEqual(head.body, "")
            self.assertEqual(head.headers["Content-Length"], get.headers["Content-Length"])
            page = request(port, "HEAD", "/?token=" + token)
            self.assertEqual((page.status, page.body), (200, ""))
            self.assertIn("text/html", page.headers["Content-Type"])
            for path, allow in [("/api/v1/state", "GET, HEAD, OPTIONS"),
                                ("/api/v1/walk/next", "POST, OPTIONS"), ("/", "GET, HEAD, OPTIONS")]:
                a = request(port, "OPTIONS", path, token=token)
                self.assertEqual((a.status, a.headers.get("Allow"), a.body), (204, allow, ""), path)
                self.assertNotIn("Access-Control-Allow-Origin", a.headers)
            a = request(port, "OPTIONS", "/api/v1/state")
            self.assertEqual((a.status, a.headers.get("WWW-Authenticate")), (401, "Bearer"))
            # Expect: 100-continue gets its 100 before the body is sent.
            sock = socket.create_connection(("127.0.0.1", port), timeout=10)
            body = b'{"level": 9}'
            sock.sendall(post_head(port, "/api/v1/gray/level", b"", token,
                                   ["Expect: 100-continue"])
                         .replace(b"Content-Length: 0", b"Content-Length: %d" % len(body)))
            self.assertTrue(sock.recv(64).startswith(b"HTTP/1.1 100 Continue\r\n\r\n"))
            sock.sendall(body)
            answer = split_answers(sock.recv(65536))[0]
            sock.close()
            self.assertEqual(json.loads(answer[2])["Gray"]["Level"], 9)


if __name__ == "__main__":
    unittest.main()
