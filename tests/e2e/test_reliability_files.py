"""Files the program opens on its own when something else lies at their
names: a pipe at the settings file's, the remote token file's or the aging
log's name. The program never waits on them: it starts, ticks and closes
as usual; the settings pipe and the log pipe are left alone (nothing is
written into them), the token pipe is replaced by a new token file and the
panel says so."""

import os
import stat
import unittest

from gbtest import Session
from remotetest import free_port, read_token, remote_ini, request, token_path, wait_server

W, H = 320, 192
AGING = {"Kind": 2, "AgingPattern1": 8, "AgingSeconds1": 1, "AgingPattern2": 14,
         "AgingSeconds2": 1, "AgingPattern3": 0, "AgingPattern4": 0}


def drained(fd):
    """What a reader of the pipe gets now (nothing: b"")."""
    try:
        return os.read(fd, 4096)
    except BlockingIOError:
        return b""


class OddFiles(unittest.TestCase):
    def test_a_pipe_at_the_settings_file_does_not_hold_the_start_and_stays(self):
        with Session() as s:
            os.mkfifo(s.ini)
            reader = os.open(s.ini, os.O_RDONLY | os.O_NONBLOCK)
            try:
                s.start()
                # The defaults, as for a file that cannot be read.
                self.assertEqual(s.geometry(s.led), (0, 0, 480, 320))
                self.assertEqual(s.close_with(), 0)
                self.assertTrue(stat.S_ISFIFO(os.lstat(s.ini).st_mode))
                self.assertEqual(drained(reader), b"")
            finally:
                os.close(reader)

    def test_a_pipe_at_the_token_file_is_replaced_and_the_panel_says_so(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, App={"Left": 0, "Top": 0, "Right": W,
                                                    "Bottom": H})) as s:
            path = token_path(s)
            os.makedirs(os.path.dirname(path))
            os.mkfifo(path, 0o600)
            s.start()
            wait_server(s, port)
            s.wait_window("远程控制")
            self.assertTrue(stat.S_ISREG(os.lstat(path).st_mode))
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
            token = read_token(s)
            self.assertEqual(len(token), 32)
            self.assertEqual(request(port, "GET", "/api/v1/state", token=token).status, 200)
            s.close_with()

    def test_a_pipe_at_the_aging_log_is_refused_and_the_run_goes_on(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                                         Patterns=AGING)) as s:
            log = os.path.join(s.tmp, "glowbench-aging.log")
            os.mkfifo(log)
            # A reader on the pipe: a line written into it would arrive here.
            reader = os.open(log, os.O_RDONLY | os.O_NONBLOCK)
            try:
                s.start()
                wait_server(s, port)
                token = read_token(s)
                answer = request(port, "POST", "/api/v1/patterns/aging", {"running": True},
                                 token=token)
                self.assertEqual(answer.status, 200, answer.body)
                # Red one second, white one second: the run steps on.
                centre = (W // 2, H // 2)
                s.wait_for(lambda: s.window_shot(s.led).pixel(*centre) == (255, 0, 0),
                           what="red")
                s.wait_for(lambda: s.window_shot(s.led).pixel(*centre) == (255, 255, 255),
                           what="white")
                s.wait_for(lambda: s.window_shot(s.led).pixel(*centre) == (255, 0, 0),
                           what="red again, a cycle later")
                s.screenshot("files_aging_log_pipe")
                self.assertEqual(s.close_with(), 0)
                self.assertTrue(stat.S_ISFIFO(os.lstat(log).st_mode))
                self.assertEqual(drained(reader), b"")
            finally:
                os.close(reader)


if __name__ == "__main__":
    unittest.main()
