"""[Banner] Remote=0 in the settings file: both panes keep their built-in
pages and the program never asks the banner server, although one answers."""

import os
import re
import unittest

from gbtest import Session
from test_banners import BOTTOM_BG, TOP_BUILTIN, AdvertServer, wait_pixels


def built_in_for_good(s):
    """Both panes finished their built-in page in the state that no event
    leaves for the remote page (the panes' log, GLOWBENCH_BANNER_LOG)."""
    with open(os.path.join(s.tmp, "program.log"), errors="replace") as f:
        log = f.read()
    return all(re.search(r"^banner %s: document complete, state 3 -> 3, at res://" % pane, log,
                         re.M | re.I) for pane in ("top", "bottom"))


class BannerSetting(unittest.TestCase):
    def test_remote_off_keeps_the_built_in_pages_and_asks_no_server(self):
        server = AdvertServer(200)
        try:
            with Session(ini_text="[Banner]\nRemote=0\n",
                         env={"GLOWBENCH_BANNER_BASE": server.base, "GLOWBENCH_BANNER_LOG": "1"}) as s:
                s.start()
                s.move_mouse(1500, 1100)
                s.wait_for(lambda: built_in_for_good(s), what="both panes on their built-in pages")
                wait_pixels(s, lambda p: p == TOP_BUILTIN, lambda p: p == BOTTOM_BG)
                s.screenshot("banners_remote_off")
                # With the setting on, the server would have been asked when
                # the built-in pages completed; it never was.
                self.assertEqual(server.hits, {})
                self.assertEqual(s.close_with(["Escape"]), 0)
                with open(s.ini, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn("[Banner]", text)
                self.assertIn("Remote=0", text.replace("\r", ""))
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
