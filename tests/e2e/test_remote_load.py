"""The remote control under a flood of commands: a bounded number of tab
switches and gray levels from eight clients at once, as fast as they go, on
a test window of 1600 x 1200. What the program promises: every request is
answered (200 with the state the command made, or 503 with Retry-After when
the queue is full), nothing is changed by a refused one, and every tick of
the timer stays on time (the tick log's worst gap at most 25 ms). How many
requests a second it takes is a benchmark (make bench), not a test."""

import os
import threading
import time
import unittest

from gbtest import Session
from remotetest import free_port, read_token, remote_ini, request, state, wait_server

CLIENTS = 8  # four from each of two addresses: the most the server serves
REQUESTS = 1200
WORST_GAP_MS = 25
TABS = 4


class Load(unittest.TestCase):
    def test_a_flood_of_commands_is_answered_and_keeps_every_tick_on_time(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, App={"Left": 0, "Top": 0, "Right": 1600,
                                                   "Bottom": 1200},
                                         Gray={"Level": 255, "Auto": 0})) as s:
            log = os.path.join(s.tmp, "ticks.log")
            s.env["GLOWBENCH_TICK_LOG"] = log
            s.start()
            wait_server(s, port)
            token = read_token(s)

            answers = [None] * REQUESTS
            errors = []

            def job(i):
                # Every fifth request a gray level of its own (0..239), the
                # rest tab switches.
                if i % 5 == 0:
                    return "/api/v1/gray/level", {"level": i // 5}
                return "/api/v1/tab", {"tab": i % TABS}

            def client(n):
                source = "127.0.0.1" if n % 2 == 0 else "127.0.0.2"
                for i in range(n, REQUESTS, CLIENTS):
                    path, body = job(i)
                    try:
                        a = request(port, "POST", path, body, token=token,
                                    host="127.0.0.1:%d" % port, source=source)
                        answers[i] = (a.status, a.json(), a.headers)
                    except Exception as e:  # noqa: BLE001 (every failure is a finding)
                        errors.append((i, repr(e)))

            threads = [threading.Thread(target=client, args=(n,)) for n in range(CLIENTS)]
            # The clients stand for other machines on the network: here they
            # share the program's cores, and must not take its CPU time
            # from it (the program and X are started already, and keep
            # their priority).
            os.nice(10)
            t0 = time.monotonic()
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            t1 = time.monotonic()
            final = state(port, token)
            s.close_with()

            self.assertEqual(errors[:5], [])
            taken, refused = set(), set()
            for i, (status, doc, headers) in enumerate(answers):
                path, body = job(i)
                self.assertIn(status, (200, 503), (i, doc))
                if status == 503:
                    self.assertEqual(doc["error"], "busy")
                    self.assertGreater(int(headers["Retry-After"]), 0)
                    if "level" in body:
                        refused.add(body["level"])
                    continue
                # The state the command made.
                if "level" in body:
                    self.assertEqual(doc["Gray"]["Level"], body["level"])
                    taken.add(body["level"])
                else:
                    self.assertEqual(doc["tab"], body["tab"])
            self.assertTrue(taken, "no command was taken")
            # A refused level never showed: not in any answer, not at the end.
            seen = {doc["Gray"]["Level"] for status, doc, _ in answers if status == 200}
            self.assertEqual(seen & refused, set())
            self.assertIn(final["Gray"]["Level"], taken)
            print("flood: %d taken, %d refused" % (
                sum(1 for a in answers if a[0] == 200), sum(1 for a in answers if a[0] == 503)),
                flush=True)

            with open(log) as f:
                stamps = [int(line) for line in f if line.strip()]
            # The ticks from the flood's start to its end: the log's stamps
            # are the steady clock's microseconds, the clock time.monotonic
            # reads.
            window = [t for t in stamps if t0 * 1e6 <= t <= t1 * 1e6]
            gaps = [(b - a) / 1000 for a, b in zip(window, window[1:])]
            self.assertTrue(gaps, "no tick during the flood")
            worst = max(gaps)
            print("flood: %d ticks, worst gap %.1f ms" % (len(window), worst), flush=True)
            self.assertLessEqual(worst, WORST_GAP_MS,
                                 "a tick came %.1f ms after the one before" % worst)


if __name__ == "__main__":
    unittest.main()
