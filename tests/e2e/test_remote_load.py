"""The remote control under load: 1000 requests a second for 10 seconds on
loopback while the lines page moves. Every answer must be right, and the
timer must keep its period: no tick of the test window late by more than one
period, measured through the program's tick log."""

import os
import threading
import time
import unittest

from gbtest import Session
from remotetest import free_port, read_token, remote_ini, request, wait_server

RATE = 1000
SECONDS = 10
CLIENTS = 6  # below the server's connection limit
PERIOD_MS = 20


class Load(unittest.TestCase):
    def test_thousand_requests_a_second_keep_every_tick_on_time(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, App={"Left": 0, "Top": 0, "Right": 640,
                                                   "Bottom": 360},
                                         Grid={"RollSpan": 50, "LineSpace": 16})) as s:
            log = os.path.join(s.tmp, "ticks.log")
            s.env["GLOWBENCH_TICK_LOG"] = log
            s.start()
            wait_server(s, port)
            token = read_token(s)
            a = request(port, "POST", "/api/v1/tab", {"tab": 2}, token=token)
            self.assertEqual(a.json()["tab"], 2)

            errors, counts = [], [0] * CLIENTS
            start = time.monotonic() + 0.2
            total = RATE * SECONDS

            def client(n):
                # Request i is due at start + i / RATE; client n sends every
                # CLIENTS-th one, a command now and then, else the state.
                for i in range(n, total, CLIENTS):
                    delay = start + i / RATE - time.monotonic()
                    if delay > 0:
                        time.sleep(delay)
                    try:
                        if i % 10 == 0:
                            level = i % 256
                            a = request(port, "POST", "/api/v1/gray/level", {"level": level},
                                        token=token)
                            ok = a.status == 200 and a.json()["Gray"]["Level"] == level
                        else:
                            a = request(port, "GET", "/api/v1/state", token=token)
                            doc = a.json() if a.status == 200 else {}
                            ok = doc.get("tab") == 2 and doc.get("lines", {}).get("type") == "left"
                        if not ok:
                            errors.append((i, a.status, a.body[:200]))
                    except Exception as e:  # noqa: BLE001 (every failure is a finding)
                        errors.append((i, "exception", repr(e)))
                    counts[n] += 1

            threads = [threading.Thread(target=client, args=(n,)) for n in range(CLIENTS)]
            t0 = time.monotonic()
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            t1 = time.monotonic()
            s.close_with()

            self.assertEqual(errors[:5], [])
            self.assertEqual(sum(counts), total)
            rate = total / (t1 - t0)
            # The clients kept the pace (a slow machine that cannot is no
            # proof of anything).
            self.assertGreater(rate, 0.9 * RATE, "only %.0f requests a second" % rate)

            with open(log) as f:
                stamps = [int(line) for line in f if line.strip()]
            # The ticks from the load's start to its end: the log's stamps are
            # the steady clock's microseconds, the clock time.monotonic reads.
            window = [t for t in stamps if t0 * 1e6 <= t <= t1 * 1e6]
            gaps = [(b - a) / 1000 for a, b in zip(window, window[1:])]
            self.assertGreater(len(gaps), SECONDS * 1000 // PERIOD_MS // 2)
            worst = max(gaps)
            late = sorted(g for g in gaps if g > 2 * PERIOD_MS)
            print("load: %.0f requests/s, %d ticks, worst gap %.1f ms, late %s"
                  % (rate, len(window), worst, late), flush=True)
            self.assertLessEqual(worst, 2 * PERIOD_MS, "a tick came %.1f ms after the one before"
                                 % worst)


if __name__ == "__main__":
    unittest.main()
