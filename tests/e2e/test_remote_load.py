"""The remote control under a flood of commands: a bounded number of tab
switches and gray levels from eight clients at once, as fast as they go, on
a test window of 1600 x 1200. What the program promises: every request is
answered (200 with the state the command made, or 503 with Retry-After when
the queue is full), nothing is changed by a refused one, and the timer runs
the queued requests a few a tick (at most the core's kRemoteRunsPerTick,
which the tick log shows per tick), so no tick takes on the whole flood.
How late a tick comes under the flood, and how many requests a second the
program takes, are benchmarks (make bench), not tests."""

import os
import threading
import unittest

from gbtest import Session
from remotetest import (free_port, read_tick_log, read_token, remote_ini, request,
                        runs_per_tick, state, wait_server)

CLIENTS = 8  # four from each of two addresses: the most the server serves
REQUESTS = 1200
TABS = 4


class Load(unittest.TestCase):
    def test_a_flood_of_commands_is_answered_a_few_a_tick(self):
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
            for t in threads:
                t.start()
            for t in threads:
                t.join()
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
            n_taken = sum(1 for a in answers if a[0] == 200)
            print("flood: %d taken, %d refused" % (
                n_taken, sum(1 for a in answers if a[0] == 503)), flush=True)

            # The whole tick log, the program has quit. The requests before
            # the flood had no token (answered on the network thread), so
            # the queued ones are the flood's taken commands and the last
            # state: each ran in a tick of the log, none of them ran more
            # than the limit, so the flood was spread over at least
            # taken / limit ticks, and the queue was full enough for the
            # limit to count.
            limit = runs_per_tick()
            runs = [n for _, n in read_tick_log(log)]
            busy = [n for n in runs if n]
            print("flood: %d ticks, %d of them ran requests, at most %d a tick" % (
                len(runs), len(busy), max(runs)), flush=True)
            self.assertEqual(sum(runs), n_taken + 1)
            self.assertLessEqual(max(runs), limit,
                                 "a tick ran %d queued requests, the limit is %d" % (
                                     max(runs), limit))
            self.assertGreaterEqual(len(busy) * limit, n_taken)
            self.assertIn(limit, runs, "the queue never held more than a tick runs")


if __name__ == "__main__":
    unittest.main()
