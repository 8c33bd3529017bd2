"""OSC in the Windows program under Wine: liblo's oscsend on the Linux side
sends to the program's UDP port. A command with the token changes the
wall; a wrong token, truncated packets, random bytes and an oversized
bundle change nothing, get no reply and leave the program answering."""

import glob
import json
import os
import random
import re
import subprocess
import sys
import unittest

from winehost import App, EXE, PROBE, WineHost, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from osctest import Controller, bundle, message  # noqa: E402
from remotetest import free_port  # noqa: E402

HOST = None
RECT = (20, 10, 340, 250)
SPOT = (RECT[0] + 37, RECT[1] + 3)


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


def osc_ini(port):
    return ("[App]\nLeft=%d\nTop=%d\nRight=%d\nBottom=%d\n" % RECT +
            "[Gray]\nAuto=0\nLevel=100\nRed=1\nGreen=0\nBlue=0\n"
            "[Osc]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % port)


def oscsend(port, address, tags, *values):
    subprocess.run(["oscsend", "127.0.0.1", str(port), address, tags] + [str(v) for v in values],
                   check=True)


class OscTest(unittest.TestCase):
    def setUp(self):
        port = free_port()
        self.app = App(HOST, osc_ini(port)).start()
        files = wait_until(lambda: glob.glob(os.path.join(
            HOST.env["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming", "Glowbench",
            "remote-token")), "the token file")
        with open(files[0]) as f:
            self.token = f.read().strip()
        self.port = port
        self.c = Controller(port)

        def answers():
            try:
                self.c.state(self.token, timeout=2)
                return True
            except OSError:
                return False

        wait_until(answers, "the OSC server on port %d" % port)

    def tearDown(self):
        self.c.close()
        self.app.kill()

    def pixel(self):
        return HOST.frame().pixel(*SPOT)

    def test_commands_change_the_wall_and_hostile_packets_nothing(self):
        token, port = self.token, self.port
        for address, tags, values, want in [
                ("/glowbench/tab", "si", [token, 1], (100, 0, 0)),
                ("/glowbench/gray/level", "si", [token, 180], (180, 0, 0)),
                ("/glowbench/gray/level", "sf", [token, 90.0], (90, 0, 0)),
                ("/glowbench/gray/channels", "sFT", [token], (0, 90, 0))]:
            oscsend(port, address, tags, *values)
            wait_until(lambda: self.pixel() == want, "%s %s" % (address, values))
        HOST.save_artifact("wine_osc_commands", HOST.frame())
        before = HOST.frame().crop(*RECT)

        good = message("/glowbench/gray/level", "si", token, 7)
        rng = random.Random(35)
        hostile = [message("/glowbench/gray/level", "si", "0" * 32, 7),
                   message("/glowbench/gray/level", "i", 7),
                   message("/other/gray/level", "si", token, 7),
                   good[:-1], good[:-4], bundle(good)[:-3],
                   bundle(*[good] * 9),
                   bundle(bundle(bundle(bundle(bundle(good))))),
                   bundle(good, message("/x", "s", "a" * 5000))]
        hostile += [bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200)))
                    for _ in range(30)]
        hostile.append(message("/glowbench/state", "s", "0" * 32))
        oscsend(port, "/glowbench/gray/level", "si", "0" * 32, 9)
        stranger = Controller(port)
        self.addCleanup(stranger.close)
        for data in hostile:
            stranger.send(data)
        # A token holder asks for the state; the program reads datagrams
        # and sends replies in order. (UDP may lose a
        # datagram of a burst: the question is asked again until it is
        # answered, as a controller would.)
        got = []

        def answered():
            try:
                got.append(self.c.state(token, timeout=2))
                return True
            except OSError:
                return False

        wait_until(answered, "the state after the hostile packets")
        st = got[0]
        # The replies go out in order: one to the stranger would be there.
        self.assertTrue(stranger.nothing_came())
        self.assertEqual((st["tab"], st["Gray"]["Level"]), (1, 90))
        self.assertEqual(st["Osc"], {"Enabled": 1, "Port": port, "LoopbackOnly": 1})
        self.assertIsNone(HOST.frame().crop(*RECT).first_difference(before))

        # A token holder's bundle is taken whole and each command answered.
        self.c.send(bundle(message("/glowbench/gray/level", "si", token, 200),
                           message("/glowbench/gray/channels", "sTFF", token)))
        self.assertEqual(json.loads(self.c.receive()[1][0])["Gray"]["Level"], 200)
        self.assertEqual(json.loads(self.c.receive()[1][0])["Gray"]["Red"], 1)
        wait_until(lambda: self.pixel() == (200, 0, 0), "the bundle")
        self.c.send(message("/glowbench/gray/level", "si", token, 256))
        self.assertEqual(self.c.receive(), ("/glowbench/error",
                                            ["out_of_range",
                                             "level must lie in 0..255, not 256"]))

        # The remote dialog's OSC line counts what was dropped (each of the
        # stranger's datagrams, and oscsend's) and follows new ones.
        l, t, _, _ = self.app.refresh().panel.rect
        self.app.click(l + 10, t + 11)
        wait_until(lambda: [w for w in HOST.windows() if w.cls == "#32768"], "the system menu")
        HOST.xdo("key", "Up", "Up", "Return")
        dlg = wait_until(lambda: next((w for w in HOST.windows() if w.title == "远程控制"), None),
                         "the remote control dialog")
        dropped = len(hostile) + 1

        def line():
            text = "\n".join(HOST.probe("text", dlg.hwnd, 2318))[len("text "):]
            m = re.match(r"OSC：UDP 端口 (\d+)，已执行 (\d+) 条，已丢弃 (\d+) 条", text)
            self.assertTrue(m, text)
            self.assertIn("/glowbench/gray/level，参数 s %s、i 128" % token, text)
            return int(m.group(1)), int(m.group(3))

        self.assertEqual(line(), (port, dropped))
        HOST.save_artifact("wine_osc_dialog", HOST.frame().crop(*dlg.rect))
        stranger.send(b"junk")
        wait_until(lambda: line() == (port, dropped + 1), "the dialog's count")


if __name__ == "__main__":
    unittest.main()
