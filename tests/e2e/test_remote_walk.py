"""The wiring map's walk and the more-patterns tab from the remote control
and from the panel's keys, checked on the test window's pixels."""

import unittest

from gbtest import Session, ini
from remotetest import free_port, read_token, remote_ini, request, state, wait_server
from test_map import BOX_H, BOX_W, INK, PORT, START, H, W

MAP_TAB = 4
MORE_TAB = 5
# Rows serpentine from the top-left, 5 cabinets a port (see test_map).
CHAIN = [(0, 0), (1, 0), (2, 0), (3, 0), (3, 1), (2, 1), (1, 1), (0, 1),
         (0, 2), (1, 2), (2, 2), (3, 2)]
LABELS = ["1-01", "1-02", "1-03", "1-04", "1-05", "2-01"]
# The panel's interval edit on the map page (relative to the panel).
INTERVAL = (305, 192)

SECTIONS = dict(App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                Module={"BoxWidth": BOX_W, "BoxHeight": BOX_H},
                # The longest interval: a running walk does not step on
                # by itself while the test looks.
                Map={"PortByCount": 1, "PortBoxes": 5, "WalkInterval": 10000},
                Patterns={"Kind": 0, "SolidColor": 2})


def lit_cabinets(frame):
    return [(c, r) for r in range(3) for c in range(4)
            if frame.pixel(c * BOX_W + 4, r * BOX_H + 4) == INK]


def the_map(frame):
    # Port 2's fill at column 3, row 2 (a lit walk paints the wall black).
    return frame.pixel(470, 230) == PORT[1]


class RemoteWalkAndPatterns(unittest.TestCase):
    def test_walk_and_pattern_commands_change_the_wall_and_answer_the_state(self):
        port = free_port()
        with Session(ini_text=remote_ini(port, **SECTIONS)) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            st = state(port, token)
            # Every setting under its section, the later ones too.
            self.assertEqual(st["Map"]["PortBoxes"], 5)
            self.assertEqual(st["Map"]["WalkInterval"], 10000)
            self.assertEqual(st["Patterns"]["SolidColor"], 2)
            self.assertEqual(st["walk"], {"active": False, "paused": False, "step": 0,
                                          "label": ""})
            self.assertEqual(st["more"]["pattern"], "solid-blue")
            self.assertIn("moving-bar", st["more"]["choices"])
            self.assertNotIn("gray", st["more"]["choices"])

            def post(path, body=None):
                a = request(port, "POST", "/api/v1/" + path, {} if body is None else body,
                            token=token)
                self.assertEqual(a.status, 200, (path, a.body))
                return a.json()

            st = post("tab", {"tab": MAP_TAB})
            s.wait_for(lambda: the_map(s.screenshot()), what="the map")
            st = post("walk/startpause")
            self.assertEqual((st["walk"]["active"], st["walk"]["paused"]), (True, False))
            self.assertEqual(st["walk"]["label"], LABELS[0])
            s.wait_for(lambda: lit_cabinets(s.screenshot()) == [CHAIN[0]], what="1-01 lit")
            st = post("walk/startpause")
            self.assertEqual((st["walk"]["active"], st["walk"]["paused"]), (True, True))
            steps = [("walk/next", 1), ("walk/next", 2), ("walk/next", 3), ("walk/prev", 2)]
            for path, want in steps:
                st = post(path)
                self.assertEqual((st["walk"]["step"], st["walk"]["label"]), (want, LABELS[want]),
                                 path)
                s.wait_for(lambda: lit_cabinets(s.screenshot()) == [CHAIN[want]],
                           what="%s to %s" % (path, LABELS[want]))
            s.screenshot("remote_walk")
            st = post("walk/stop")
            self.assertFalse(st["walk"]["active"])
            s.wait_for(lambda: the_map(s.screenshot()), what="the map after stop")

            # Refused: nothing changes.
            before = state(port, token)
            for path, body, status in [
                    ("walk/next", {"step": 2}, 400),
                    ("patterns/select", {"pattern": "gray"}, 422),
                    ("patterns/select", {"pattern": "solid-purple"}, 422),
                    ("patterns/select", {"pattern": 3}, 400),
                    ("patterns/aging", {"running": "yes"}, 400)]:
                a = request(port, "POST", "/api/v1/" + path, body, token=token)
                self.assertEqual(a.status, status, (path, body, a.body))
                self.assertEqual(set(a.json()), {"error", "message"})
                self.assertEqual(state(port, token), before, (path, body))

            # The more-patterns tab: a pattern by its catalog name.
            post("tab", {"tab": MORE_TAB})
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (0, 0, 255), what="solid blue")
            st = post("patterns/select", {"pattern": "solid-green"})
            self.assertEqual(st["more"]["pattern"], "solid-green")
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (0, 255, 0), what="solid green")
            # Aging: its first step is red (the default sequence), and
            # stopping it gives the chosen pattern back.
            st = post("patterns/aging", {"running": True})
            self.assertTrue(st["more"]["aging"])
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (255, 0, 0), what="aging red")
            st = post("patterns/aging", {"running": False})
            self.assertFalse(st["more"]["aging"])
            s.wait_for(lambda: s.screenshot().pixel(37, 3) == (0, 255, 0),
                       what="solid green after aging")

            self.assertEqual(s.close_with(), 0)
            v = s.ini_values()
            self.assertEqual((v[("patterns", "kind")], v[("patterns", "solidcolor")]), ("0", "1"))


class WalkKeys(unittest.TestCase):
    def click_panel(self, s, offset):
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + offset[0], py + offset[1])
        s.xdo("click", "1")
        s.move_mouse(1500, 1100)

    def test_space_and_arrows_walk_the_cabinets_but_not_from_an_edit(self):
        with Session(ini_text=ini(rect=(0, 0, W, H), **{k: v for k, v in SECTIONS.items()
                                                        if k != "App"})) as s:
            s.start()
            s.activate(s.panel)
            for _ in range(MAP_TAB):
                s.xdo("key", "ctrl+Tab")
            s.wait_for(lambda: the_map(s.screenshot()), what="the map")
            # The start button takes the focus; from then on the keys walk.
            self.click_panel(s, START)
            s.wait_for(lambda: lit_cabinets(s.screenshot()) == [CHAIN[0]], what="1-01 lit")
            s.xdo("key", "space")  # pause
            for key, want in [("Right", 1), ("Right", 2), ("Left", 1), ("Right", 2),
                              ("Right", 3)]:
                s.xdo("key", key)
                s.wait_for(lambda: lit_cabinets(s.screenshot()) == [CHAIN[want]],
                           what="%s to %s" % (key, LABELS[want]))
            s.screenshot("keys_walk")
            # In the interval edit the arrows move the caret: the walk stays
            # at 1-04, and the next Right on the start button (which runs
            # the walk on, too slow to step by itself here) lights 1-05.
            self.click_panel(s, INTERVAL)
            s.xdo("key", "Left", "Left")
            s.screenshot("keys_walk_edit")
            self.click_panel(s, START)
            s.xdo("key", "Right")
            s.wait_for(lambda: lit_cabinets(s.screenshot()) == [CHAIN[4]], what="1-05 lit")
            self.assertEqual(s.close_with(), 0)
            self.assertEqual(s.ini_values()[("map", "walkinterval")], "10000")


if __name__ == "__main__":
    unittest.main()
