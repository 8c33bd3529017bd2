"""The browser engine runs in a helper process of the program's own: a
crash or kill of any engine process never delays the test window's ticks,
the panel keeps answering, and the panes come back by themselves."""

import os
import signal
import time
import unittest

from gbtest import Session, ini
import banner_support as bs

RECT = (0, 0, 480, 320)
# The engine starts at a low priority: beside CPU-bound work on two cores
# its panes take a while.
PANES_TIMEOUT = 180


def lines_move(s):
    # (Only the test window's pixels: a whole-screen grab would hold up the
    # X server, and with it the ticks under test.)
    a = s.window_shot(s.led).row(100, 0, 480)
    s.wait_for(lambda: s.window_shot(s.led).row(100, 0, 480) != a, what="the lines to move")


def monotonic_us():
    return int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1e6)


class EngineKilled(unittest.TestCase):
    # What is killed: the helper itself (the engine's browser process), or
    # one of the engine's render processes under it.
    CASES = (
        ("helper", lambda s: [bs.helper_pid(s)]),
        ("renderers", bs.renderer_pids),
    )

    def test_ticks_stay_on_time_and_the_panes_come_back(self):
        for name, victims in self.CASES:
            with self.subTest(kill=name), Session(
                    ini_text=ini(rect=RECT, Grid={"RollSpan": 50}),
                    env={"GLOWBENCH_BANNER_BASE": bs.closed_port_base()}) as s:
                tick_log = os.path.join(s.tmp, "ticks.log")
                s.env["GLOWBENCH_TICK_LOG"] = tick_log
                s.start()
                s.move_mouse(1500, 1100)
                s.wait_for(lambda: bs.shows_top_builtin(s), timeout=PANES_TIMEOUT,
                           what="the top pane's built-in picture")
                pids = s.wait_for(lambda: [p for p in victims(s) if p], timeout=PANES_TIMEOUT,
                                  what="the engine's %s" % name)
                # The moving lines page: its tab, then Right twice.
                s.activate(s.panel)
                px, py, _, _ = s.geometry(s.panel)
                s.move_mouse(px + 40, py + 66)
                s.xdo("click", "1")
                s.xdo("key", "Right", "Right")
                s.move_mouse(1500, 1100)
                lines_move(s)

                old_helper = bs.helper_pid(s)
                t_kill = monotonic_us()
                killed = []
                for pid in pids:
                    try:
                        os.kill(pid, signal.SIGKILL)
                        killed.append(pid)
                    except ProcessLookupError:  # a renderer that ended by itself
                        pass
                self.assertTrue(killed, "nothing of the engine to kill")
                pids = killed
                # Restored later: a live helper shows the built-in page again
                # (after a helper kill, a new one).
                if name == "helper":
                    s.wait_for(lambda: bs.helper_pid(s) not in (None, old_helper), timeout=PANES_TIMEOUT,
                               what="a new helper")
                else:
                    s.wait_for(lambda: not any(os.path.exists("/proc/%d" % p) for p in pids),
                               what="the render processes to go")
                s.wait_for(lambda: bs.shows_top_builtin(s), timeout=PANES_TIMEOUT,
                           what="the top pane's picture to come back")
                lines_move(s)
                t_back = monotonic_us()
                s.screenshot("engine_killed_%s" % name)

                # The panel still answers: Esc ends the program and saves.
                self.assertEqual(s.close_with(["Escape"]), 0, s.program_log())
                self.assertEqual(s.ini_values()[("grid", "rollspan")], "50")

                # The log is complete once the program has ended.
                ticks = bs.read_ticks(tick_log)
                self.assertGreater(len([t for t in ticks if t_kill <= t <= t_back]),
                                   (t_back - t_kill) // 40000, "the timer kept ticking")
                self.assertEqual(bs.late_ticks(ticks, t_kill, t_back), [],
                                 "no tick more than one period late")


if __name__ == "__main__":
    unittest.main()
