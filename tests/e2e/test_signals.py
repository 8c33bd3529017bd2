"""Ending without the Close button: termination signals close the program
the way the Close button does, with the settings saved, and a display that
goes away ends it at once instead of leaving it hanging."""

import signal
import time
import unittest

from gbtest import Session, ini

START = (200, 100, 680, 420)
# The test window after a drag of its interior by (+50, +30).
MOVED = ["250", "130", "730", "450"]


def saved_rect(session):
    values = session.ini_values()
    return [values.get(("app", k)) for k in ("left", "top", "right", "bottom")]


def move_test_window(test, session):
    want = (250, 130, 480, 320)
    test.assertEqual(session.drag(400, 250, 450, 280, want=want), want)


class TerminationSignals(unittest.TestCase):
    def test_each_signal_saves_and_ends_like_the_close_button(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name), Session(ini_text=ini(rect=START)) as s:
                s.start()
                move_test_window(self, s)
                s.proc.send_signal(sig)
                self.assertEqual(s.wait_exit(10), 0, s.program_log())
                self.assertEqual(saved_rect(s), MOVED)

    def test_signal_while_a_modal_box_is_open_still_saves(self):
        with Session(ini_text=ini(rect=START)) as s:
            s.start()
            move_test_window(self, s)
            # The panel's context menu holds the About command; its box runs
            # a loop of its own.
            # (The free area right of the top banner pane.)
            px, py, pw, _ = s.geometry(s.panel)
            s.move_mouse(px + pw - 6, py + 4)
            s.xdo("click", "3")
            s.wait_menu()
            s.xdo("key", "Down", "Return")
            about = s.wait_window("关于")
            self.assertTrue(about)
            s.wait_for(lambda: s.menu() is None, what="the menu to close")
            s.wait_for(lambda: s.painted(about), what="the About box's picture")
            s.screenshot("signal_with_about_box")
            s.proc.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(10), 0, s.program_log())
            self.assertEqual(saved_rect(s), MOVED)

    def test_a_burst_of_signals_ends_the_program_once(self):
        with Session(ini_text=ini(rect=START)) as s:
            s.start()
            move_test_window(self, s)
            for _ in range(200):
                s.proc.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(10), 0, s.program_log())
            self.assertEqual(saved_rect(s), MOVED)


class DisplayGoesAway(unittest.TestCase):
    def test_killed_x_server_ends_the_program_quickly_with_the_settings_saved(self):
        with Session(ini_text=ini(rect=START)) as s:
            s.start()
            move_test_window(self, s)
            started = time.monotonic()
            s.xvfb.kill()
            s.xvfb.wait()
            code = s.wait_exit(5)
            self.assertLess(time.monotonic() - started, 5)
            self.assertNotEqual(code, 0)  # the display broke: not a normal end
            self.assertIn("X11 connection broke", s.program_log(), "exit status %s" % code)
            self.assertEqual(saved_rect(s), MOVED)

    def test_a_broken_pipe_ends_nothing(self):
        # A write to a display that has just gone (before the program has
        # read that it went) raises SIGPIPE; the program must live on to
        # learn of it and save, as above.
        with Session(ini_text=ini(rect=START)) as s:
            s.start()
            s.proc.send_signal(signal.SIGPIPE)
            move_test_window(self, s)
            self.assertIsNone(s.proc.poll(), s.program_log())
            s.proc.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(10), 0, s.program_log())
            self.assertEqual(saved_rect(s), MOVED)


if __name__ == "__main__":
    unittest.main()
