"""The README's curl examples, run as written against the real program: each
answers with a state document that shows its change."""

import json
import os
import re
import subprocess
import unittest

from gbtest import Session
from remotetest import free_port, remote_ini, wait_server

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


if __name__ == "__main__":
    unittest.main()
