"""The panel's keys: tab switching, the key list, and the page keys that
never take a key from a focused edit. Checked on the test window's pixels."""

import time
import unittest

from gbtest import Session, ini

W, H = 320, 192
LEVEL = 200
# The pixel that tells the pages apart: the module page's background, the
# gray level in red, a black or white lines field, the colour ramp's red,
# the wiring map's first port colour, the more patterns tab's solid blue.
PROBE = (37, 3)
TAB_COUNT = 6


def page_of(frame):
    p = frame.pixel(*PROBE)
    if p == (127, 127, 127):
        return 0
    if p == (150, 0, 0):
        return 4
    if p[1:] == (0, 0) and p[0] >= 160:
        return 1
    if p in ((0, 0, 0), (255, 255, 255)):
        return 2
    if p == (37, 0, 0):
        return 3
    if p == (0, 0, 255):
        return 5
    return None


def settings():
    return ini(rect=(0, 0, W, H),
               Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": LEVEL},
               Grid={"RollSpan": 60, "LineSpace": 16},
               Color={"Width": 16, "IsHori": 1},
               Patterns={"Kind": 0, "SolidColor": 2})


class Keys(unittest.TestCase):
    def wait_page(self, s, index, name):
        s.wait_for(lambda: page_of(s.screenshot()) == index, timeout=10,
                   what="page %d after %s" % (index, name))

    def test_ctrl_tab_and_ctrl_page_keys_walk_the_tabs_both_ways(self):
        with Session(ini_text=settings()) as s:
            s.start()
            s.activate(s.panel)
            self.assertEqual(page_of(s.screenshot("keys_start")), 0)
            last = TAB_COUNT - 1
            steps = [("ctrl+Tab", i % TAB_COUNT) for i in range(1, TAB_COUNT + 1)]
            steps += [("ctrl+shift+Tab", last), ("ctrl+shift+Tab", last - 1),
                      ("ctrl+Next", last), ("ctrl+Next", 0), ("ctrl+Prior", last),
                      ("ctrl+Prior", last - 1)]
            for key, want in steps:
                s.xdo("key", key)
                self.wait_page(s, want, key)
            # Esc still closes the panel and saves.
            self.assertEqual(s.close_with(), 0)

    def test_plus_and_minus_step_the_gray_level_but_not_from_an_edit(self):
        with Session(ini_text=settings()) as s:
            s.start()
            s.activate(s.panel)
            s.xdo("key", "ctrl+Tab")
            self.wait_page(s, 1, "ctrl+Tab")
            # The tab switch leaves the focus off the page's edits.
            for key, want in [("plus", LEVEL + 1), ("plus", LEVEL + 2), ("KP_Add", LEVEL + 3),
                              ("minus", LEVEL + 2), ("KP_Subtract", LEVEL + 1)]:
                s.xdo("key", key)
                s.wait_for(lambda: s.screenshot().pixel(*PROBE) == (want, 0, 0), timeout=10,
                           what="level %d after %s" % (want, key))
            # In the level edit the keys edit: "-" and "+" are no digits, so
            # the level stays where it is.
            px, py, _, _ = s.geometry(s.panel)
            s.move_mouse(px + 140, py + 132)
            s.xdo("click", "1")
            s.xdo("key", "End", "minus", "minus", "plus", "Left")
            s.screenshot("keys_gray_edit")
            # A round trip the edit does not stop; once it is back, the keys
            # before it have been handled.
            s.xdo("key", "ctrl+Tab")
            self.wait_page(s, 2, "the round trip out")
            s.xdo("key", "ctrl+shift+Tab")
            self.wait_page(s, 1, "round trip")
            self.assertEqual(s.screenshot().pixel(*PROBE), (LEVEL + 1, 0, 0))
            self.assertEqual(s.close_with(), 0)
            self.assertEqual(s.ini_values()[("gray", "level")], str(LEVEL + 1))

    def test_space_pauses_and_resumes_the_lines(self):
        with Session(ini_text=settings()) as s:
            s.start()
            s.activate(s.panel)
            s.xdo("key", "ctrl+Tab", "ctrl+Tab")
            self.wait_page(s, 2, "two tabs on")

            def field():
                return tuple(s.window_shot(s.led).row(1, 0, 40))

            first = field()
            s.wait_for(lambda: field() != first, timeout=10, what="the lines moving")
            s.xdo("key", "space")
            # The space has been handled once a key after it has: the next
            # tab and back, which keep the pause.
            s.xdo("key", "ctrl+Tab")
            self.wait_page(s, 3, "the next tab")
            s.xdo("key", "ctrl+shift+Tab")
            self.wait_page(s, 2, "back on the lines")
            # Paused: the field stands still over many step intervals (60 ms).
            held = field()
            end = time.monotonic() + 1.0
            while time.monotonic() < end:
                self.assertEqual(field(), held)
            s.screenshot("keys_lines_paused")
            s.xdo("key", "space")
            s.wait_for(lambda: field() != held, timeout=10, what="the lines moving again")
            self.assertEqual(s.close_with(), 0)

    def test_f1_lists_every_key(self):
        with Session(ini_text=settings(), wm=True) as s:
            s.start()
            s.activate(s.panel)
            s.xdo("key", "F1")
            box = s.wait_window("键盘操作")
            s.screenshot("keys_help")
            x, y, w, h = s.geometry(box)
            self.assertGreater(w * h, 100 * 80)
            s.activate(box)
            s.xdo("key", "Return")
            s.wait_for(lambda: not s.out(["xdotool", "search", "--onlyvisible", "--name",
                                          "^键盘操作$"]).split(),
                       timeout=10, what="the key list closing")
            # The panel runs on and still closes with Esc.
            self.assertEqual(s.close_with(), 0)


if __name__ == "__main__":
    unittest.main()
