"""The README's curl examples, run as written against the real program: each
answers with a state document that shows its change."""

import json
import os
import re
import subprocess
import unittest

from gbtest import Session
from remotetest import free_port, raw, read_token, remote_ini, request, wait_server

README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def examples():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"```sh\n(TOKEN=.*?)```", text, re.S).group(1)
    lines = block.strip().split("\n")
    return lines[0], lines[1:]


class Readme(unittest.TestCase):
    def test_the_curl_examples_work_as_written(self):
        token_line, commands = examples()
        self.assertGreaterEqual(len(commands), 5)
        port = free_port()
        with Session(ini_text=remote_ini(port, Gray={"Auto": 0, "Level": 7},
                                         Map={"WalkInterval": 10000})) as s:
            s.start()
            wait_server(s, port)
            answers = []
            for cmd in commands:
                self.assertIn("127.0.0.1:8642", cmd)
                script = token_line + "\n" + cmd.replace("127.0.0.1:8642", "127.0.0.1:%d" % port)
                out = subprocess.run(["bash", "-c", script], env=s.env, capture_output=True,
                                     text=True, timeout=30)
                self.assertEqual(out.returncode, 0, (cmd, out.stderr))
                doc = json.loads(out.stdout)
                self.assertNotIn("error", doc, cmd)
                answers.append(doc)
            by_command = dict(zip(commands, answers))
            for cmd, doc in by_command.items():
                if '{"tab": 1}' in cmd:
                    self.assertEqual(doc["tab"], 1)
                if '{"level": 128}' in cmd:
                    self.assertEqual(doc["Gray"]["Level"], 128)
                if '{"delta": -16}' in cmd:
                    self.assertEqual(doc["Gray"]["Level"], 112)
                if '"vertical"' in cmd:
                    self.assertEqual(doc["lines"]["type"], "vertical")
                if '{"paused": true}' in cmd:
                    self.assertTrue(doc["lines"]["paused"])
            # The walk's commands, in the order they stand: from the map,
            # next starts paused at the first cabinet, then steps.
            walk = [(cmd.rsplit("/", 1)[1], doc["walk"]) for cmd, doc in zip(commands, answers)
                    if "/api/v1/walk/" in cmd]
            self.assertEqual(walk, [
                ("next", {"active": True, "paused": True, "step": 0, "label": "1-01"}),
                ("next", {"active": True, "paused": True, "step": 1, "label": "1-02"}),
                ("prev", {"active": True, "paused": True, "step": 0, "label": "1-01"}),
                ("startpause", {"active": True, "paused": False, "step": 0, "label": "1-01"}),
                ("stop", {"active": False, "paused": False, "step": 0, "label": ""})])
            for cmd, doc in by_command.items():
                if '"solid-white"' in cmd:
                    self.assertEqual(doc["more"]["pattern"], "solid-white")
                    self.assertEqual(doc["Patterns"]["SolidColor"], 6)
                if '{"tab": 5}' in cmd:
                    self.assertEqual(doc["tab"], 5)
            self.assertEqual(answers[-1]["tab"], 0)
            self.assertEqual(s.close_with(), 0)



def status_table():
    """The README's table of statuses and error codes: (status, code) rows."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"\| Status \| Code \| When \| Example \|\n\|---.*?\n((?:\|.*\n)+)", text)
    rows = []
    for line in table.group(1).splitlines():
        cells = [c.strip() for c in line.strip("|").split("|")]
        rows.append((int(cells[0]), cells[1].strip("`")))
    return rows


class StatusTable(unittest.TestCase):
    def test_every_status_and_code_of_the_table_is_what_the_server_answers(self):
        rows = status_table()
        self.assertGreaterEqual(len(rows), 15)
        port = free_port()
        with Session(ini_text=remote_ini(port)) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            host = "127.0.0.1:%d" % port

            def http(method, path, body=None, **kw):
                a = request(port, method, path, body, token=token, **kw)
                return a.status, a.json()["error"]

            def framing(data):
                got, _, body, _ = raw(port, data)
                return got, json.loads(body)["error"]

            head = "Host: %s\r\nAuthorization: Bearer %s\r\n" % (host, token)
            # The request that each row's example stands for.
            send = {
                "bad_json": lambda: http("POST", "/api/v1/tab", '{"tab": 1,}'),
                "bad_type": lambda: http("POST", "/api/v1/gray/level", {"level": "12"}),
                "unknown_member": lambda: http("POST", "/api/v1/tab", {"tab": 1, "x": 1}),
                "missing_member": lambda: http("POST", "/api/v1/gray/level", {}),
                "bad_query": lambda: http("POST", "/api/v1/gray/level?level=3", {"level": 4}),
                "bad_request": lambda: framing(b"GET /api/v1/state HTTP/1.1\r\n\r\n"),
                "unauthorized": lambda: (lambda a: (a.status, a.json()["error"]))(
                    request(port, "GET", "/api/v1/state")),
                "forbidden_host": lambda: http("GET", "/api/v1/state", host="attacker.example"),
                "forbidden_origin": lambda: http("GET", "/api/v1/state",
                                                 headers={"Origin": "http://attacker.example"}),
                "not_found": lambda: http("GET", "/api/v2/state"),
                "unknown_command": lambda: http("POST", "/api/v1/reboot", {}),
                "method_not_allowed": lambda: http("GET", "/api/v1/tab"),
                "request_timeout": lambda: (lambda r: (r[0], json.loads(r[2])["error"]))(
                    raw(port, b"", timeout=15)),
                "body_too_large": lambda: http("POST", "/api/v1/tab", " " * (17 * 1024)),
                "out_of_range": lambda: http("POST", "/api/v1/gray/level", {"level": 256}),
                "header_too_large": lambda: framing(
                    ("GET /api/v1/state HTTP/1.1\r\n" + head + "X: " + "a" * 9216
                     + "\r\n\r\n").encode()),
                "not_implemented": lambda: framing(
                    ("POST /api/v1/tab HTTP/1.1\r\n" + head
                     + "Transfer-Encoding: gzip\r\n\r\n").encode()),
                "http_version_not_supported": lambda: framing(
                    ("GET / HTTP/2.0\r\n" + head + "\r\n").encode()),
            }
            # Load and a full server are proven in test_remote_load and
            # test_remote_http; every other row is sent here.
            elsewhere = {"busy", "no_slot"}
            self.assertEqual({code for _, code in rows}, set(send) | elsewhere)
            for status, code in rows:
                if code in elsewhere:
                    continue
                self.assertEqual(send[code](), (status, code), code)


if __name__ == "__main__":
    unittest.main()
