"""OSC on the real program: liblo's oscsend drives the wall with the token,
and everything else (a wrong token, truncated packets, random bytes, an
oversized bundle) changes nothing, gets no reply and leaves the program
answering."""

import json
import os
import random
import re
import subprocess
import unittest

from gbtest import Session, ini
from osctest import Controller, bundle, message, wait_osc
from remotetest import free_port, token_path

W, H = 320, 192
PROBE = (37, 3)


def settings(port):
    return ini(App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
               Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": 100},
               Osc={"Enabled": 1, "Port": port, "LoopbackOnly": 1})


def start(s, port):
    s.start()
    s.wait_for(lambda: os.path.exists(token_path(s)), what="the token file")
    with open(token_path(s)) as f:
        token = f.read().strip()
    wait_osc(s, port, token)
    return token


def oscsend(port, address, tags, *values):
    subprocess.run(["oscsend", "127.0.0.1", str(port), address, tags] + [str(v) for v in values],
                   check=True)


class Osc(unittest.TestCase):
    def test_commands_with_the_token_change_the_wall(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)

            def pixel():
                return s.screenshot().pixel(*PROBE)

            cases = [
                ("/glowbench/tab", "si", [token, 1], (100, 0, 0)),
                ("/glowbench/gray/level", "si", [token, 180], (180, 0, 0)),
                ("/glowbench/gray/level", "sf", [token, 90.0], (90, 0, 0)),
                ("/glowbench/gray/step", "si", [token, -30], (60, 0, 0)),
                ("/glowbench/gray/channels", "sFT", [token], (0, 60, 0)),
            ]
            for address, tags, values, want in cases:
                oscsend(port, address, tags, *values)
                s.wait_for(lambda: pixel() == want, timeout=10, what="%s %s" % (address, values))
            s.screenshot("osc_commands")

            # A bundle carries several commands, run in order.
            c = Controller(port)
            try:
                c.send(bundle(message("/glowbench/gray/level", "si", token, 200),
                              message("/glowbench/gray/channels", "sTFT", token)))
                s.wait_for(lambda: pixel() == (200, 0, 200), timeout=10, what="the bundle")
                # Each of the bundle's commands is answered with the state after it.
                first, second = c.receive(), c.receive()
                self.assertEqual(json.loads(first[1][0])["Gray"]["Level"], 200)
                self.assertEqual(json.loads(second[1][0])["Gray"]["Blue"], 1)
                st = c.state(token)
                self.assertEqual((st["tab"], st["Gray"]["Level"]), (1, 200))
                self.assertEqual(st["Osc"], {"Enabled": 1, "Port": port, "LoopbackOnly": 1})
                # The sender of a command gets the state after it.
                c.send(message("/glowbench/gray/level", "si", token, 20))
                address, args = c.receive()
                self.assertEqual(address, "/glowbench/state")
                self.assertEqual(json.loads(args[0])["Gray"]["Level"], 20)
                # A token holder's command out of range is answered with the
                # refusal and changes nothing.
                c.send(message("/glowbench/gray/level", "si", token, 256))
                self.assertEqual(c.receive(), ("/glowbench/error",
                                               ["out_of_range",
                                                "level must lie in 0..255, not 256"]))
                self.assertEqual(c.state(token)["Gray"]["Level"], 20)
            finally:
                c.close()

    def test_hostile_packets_change_nothing_and_get_no_reply(self):
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            oscsend(port, "/glowbench/tab", "si", token, 1)
            s.wait_for(lambda: s.screenshot().pixel(*PROBE) == (100, 0, 0), timeout=10,
                       what="the gray page")
            frame = s.screenshot().row(PROBE[1], 0, W)

            wrong = "0" * 32
            good = message("/glowbench/gray/level", "si", token, 7)
            rng = random.Random(35)
            hostile = [
                ("a wrong token", message("/glowbench/gray/level", "si", wrong, 7)),
                ("no token", message("/glowbench/gray/level", "i", 7)),
                ("the token not first", message("/glowbench/gray/level", "is", 7, token)),
                ("an address not ours", message("/other/gray/level", "si", token, 7)),
                ("an unknown command", message("/glowbench/gray/levels", "si", token, 7)),
                ("a truncated message", good[:-1]),
                ("a message without its argument", good[:-4]),
                ("a truncated bundle", bundle(good)[:-3]),
                ("an oversized bundle", bundle(*[good] * 9)),
                ("bundles nested too deep",
                 bundle(bundle(bundle(bundle(bundle(good)))))),
                ("a datagram over 4 KiB", bundle(good, message("/x", "s", "a" * 5000))),
                ("an empty datagram", b""),
            ] + [("random bytes %d" % i, bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200))))
                 for i in range(40)]
            hostile.append(("the state with a wrong token",
                            message("/glowbench/state", "s", wrong)))
            # A stranger sends them, by oscsend and from a socket of its own;
            # then a token holder asks for the state. The program reads its
            # datagrams in order and sends its replies in order: once the
            # holder has its answer, any reply to the stranger would wait
            # on the stranger's socket already.
            oscsend(port, "/glowbench/gray/level", "si", wrong, 9)
            stranger, holder = Controller(port), Controller(port)
            try:
                for what, data in hostile:
                    stranger.send(data)
                st = holder.state(token)
                self.assertEqual(st["Gray"]["Level"], 100)
                self.assertEqual(st["tab"], 1)
                self.assertTrue(stranger.nothing_came())
                # The same socket with the token gets its answer.
                self.assertEqual(stranger.state(token)["Gray"]["Level"], 100)
            finally:
                stranger.close()
                holder.close()
            self.assertEqual(s.screenshot().row(PROBE[1], 0, W), frame)
            # The program still takes a token holder's command.
            oscsend(port, "/glowbench/gray/level", "si", token, 33)
            s.wait_for(lambda: s.screenshot().pixel(*PROBE) == (33, 0, 0), timeout=10,
                       what="a command after the hostile packets")

    def test_the_readme_oscsend_lines_work_as_written(self):
        readme = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            block = re.search(r"```sh\n(TOKEN=[^\n]*\noscsend .*?)```", f.read(), re.S).group(1)
        lines = block.strip().split("\n")[1:]
        self.assertGreaterEqual(len(lines), 8)
        port = free_port()
        with Session(ini_text=settings(port)) as s:
            token = start(s, port)
            c = Controller(port)
            try:
                for line in lines:
                    self.assertIn("127.0.0.1 8643", line)
                    words = line.replace("8643", str(port)).replace("$TOKEN", token).split()
                    subprocess.run(words, check=True)
                    # Each line has run once the state taken after it is
                    # answered (the queue keeps their order).
                    c.state(token)
                st = c.state(token)
            finally:
                c.close()
            self.assertEqual(st["Gray"]["Level"], 48)  # 128, 64.0, then -16
            self.assertEqual((st["Gray"]["Red"], st["Gray"]["Green"]), (0, 1))
            self.assertEqual(st["lines"]["type"], "vertical")
            self.assertEqual(st["more"]["pattern"], "solid-white")
            self.assertTrue(st["more"]["aging"])
            self.assertEqual(st["tab"], 5)


if __name__ == "__main__":
    unittest.main()
