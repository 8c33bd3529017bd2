"""The wiring map tab: the plan on the wall, the walk test, the settings kept."""

import time
import unittest

from gbtest import Session, ini
from test_pages import select_tab

W, H = 640, 360
BOX_W, BOX_H = 160, 120  # a 4 x 3 wall
MAP_TAB = 4

# Port colours of the first three ports (the core's table).
PORT = [(150, 0, 0), (0, 110, 0), (0, 40, 150)]
INK = (255, 255, 255)
BLACK = (0, 0, 0)

# Control centres relative to the panel's top-left corner (the page's
# layout in dialog units, in the 8-point dialog font on this X server).
START = (57, 192)
PREV = (107, 192)
NEXT = (133, 192)
STOP = (168, 192)
ORDER = (200, 97)

SETTINGS = dict(Module={"BoxWidth": BOX_W, "BoxHeight": BOX_H},
                Map={"PortByCount": 1, "PortBoxes": 5, "WalkInterval": 300})


def label_box(col, row):
    """Top-left of a 4-character label in a 160 x 120 cabinet: scale 4, a
    128 x 64 box centred."""
    return col * BOX_W + (BOX_W - 128) // 2, row * BOX_H + (BOX_H - 64) // 2


def glyph_pixel(col, row, char_index, gx, gy):
    """The screen point of font pixel (gx, gy) of a label character."""
    x0, y0 = label_box(col, row)
    return x0 + char_index * 32 + gx * 4 + 1, y0 + (1 + gy) * 4 + 1


class MapTab(unittest.TestCase):
    def button_ink(self, s, centre):
        """The dark (text) pixels of the panel's button at centre: its
        label, whatever the button's hover or pressed shading."""
        shot = s.window_shot(s.panel)
        cx, cy = centre
        return frozenset((x, y) for y in range(cy - 6, cy + 7) for x in range(cx - 28, cx + 29)
                         if sum(shot.pixel(x, y)) < 200)

    def click_panel(self, s, offset):
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + offset[0], py + offset[1])
        s.xdo("click", "1")
        s.move_mouse(1500, 1100)

    def lit_cabinets(self, f):
        """The cabinets whose corner area shows the walk's white."""
        return [(c, r) for r in range(3) for c in range(4)
                if f.pixel(c * BOX_W + 4, r * BOX_H + 4) == INK]

    def test_map_labels_and_colours_then_the_walk_and_a_restart(self):
        with Session(ini_text=ini(rect=(0, 0, W, H), **SETTINGS)) as s:
            s.start()
            s.activate(s.panel)
            select_tab(s, MAP_TAB)
            # Rows serpentine from the top-left, 5 cabinets a port:
            #   1-01 1-02 1-03 1-04
            #   2-03 2-02 2-01 1-05
            #   2-04 2-05 3-01 3-02
            f = s.wait_for(lambda: (g := s.screenshot("map_plan")).pixel(470, 230) == PORT[1] and g,
                           what="the map with port 2 at column 3, row 2")
            fills = {(0, 0): PORT[0], (3, 1): PORT[0], (2, 1): PORT[1], (0, 1): PORT[1],
                     (1, 2): PORT[1], (2, 2): PORT[2], (3, 2): PORT[2]}
            for (c, r), colour in fills.items():
                self.assertEqual(f.pixel(c * BOX_W + 150, r * BOX_H + 110), colour, (c, r))
            # The label "2-01" at column 3, row 2: the '2' starts with its
            # top bar (font columns 2-4), the '-' is one row across, the
            # '1' of "01" has its top pixel at font column 3.
            for gx, gy, want in ((2, 0, INK), (0, 0, PORT[1]), (6, 2, INK)):
                self.assertEqual(f.pixel(*glyph_pixel(2, 1, 0, gx, gy)), want, ("'2'", gx, gy))
            for gx in range(7):
                self.assertEqual(f.pixel(*glyph_pixel(2, 1, 1, gx, 6)), INK, ("'-'", gx))
            self.assertEqual(f.pixel(*glyph_pixel(2, 1, 1, 3, 5)), PORT[1])
            self.assertEqual(f.pixel(*glyph_pixel(2, 1, 3, 3, 0)), INK)
            # "1-05" at column 4, row 2: its '5' starts with a full top bar.
            for gx in range(7):
                self.assertEqual(f.pixel(*glyph_pixel(3, 1, 3, gx, 0)), INK, ("'5'", gx))
            # Each port's first cabinet has its mark near the top-left
            # corner; the link from 1-01 to 1-02 runs along the centre row.
            self.assertEqual(f.pixel(2 * BOX_W + 3, BOX_H + 3), INK)
            self.assertEqual(f.pixel(BOX_W + 3, 3), PORT[0])
            self.assertEqual(f.pixel(BOX_W - 10, BOX_H // 2), INK)

            # The walk: the first cabinet lit, then on by itself every 300 ms
            # (each step lasts 300 ms: sampled from the test window alone,
            # a small grab, not from the whole screen).
            def lit():
                return self.lit_cabinets(s.window_shot(s.led))
            start_label = self.button_ink(s, START)
            self.click_panel(s, START)
            s.wait_for(lambda: lit() == [(0, 0)], what="1-01 lit")
            s.wait_for(lambda: lit() == [(1, 0)], what="1-02 lit")
            f = s.wait_for(lambda: (g := s.window_shot(s.led)) and
                           self.lit_cabinets(g) == [(2, 0)] and g, what="1-03 lit")
            self.assertEqual(f.pixel(3 * BOX_W + 80, 60), BLACK)
            # Paused, it stays where it is; previous and next still step.
            pause_label = self.button_ink(s, START)
            self.assertNotEqual(pause_label, start_label)
            self.click_panel(s, START)
            # The pause has taken effect once the button's label changed.
            s.wait_for(lambda: self.button_ink(s, START) not in (pause_label, start_label),
                       what="the button to offer to go on")
            paused = lit()
            self.assertEqual(len(paused), 1)
            end = time.monotonic() + 1.0  # over three intervals
            while time.monotonic() < end:
                self.assertEqual(lit(), paused)
            chain = [(0, 0), (1, 0), (2, 0), (3, 0), (3, 1), (2, 1), (1, 1), (0, 1),
                     (0, 2), (1, 2), (2, 2), (3, 2)]
            i = chain.index(paused[0])
            self.click_panel(s, NEXT)
            s.wait_for(lambda: self.lit_cabinets(s.screenshot()) == [chain[i + 1]], what="next")
            self.click_panel(s, PREV)
            self.click_panel(s, PREV)
            s.wait_for(lambda: self.lit_cabinets(s.screenshot()) == [chain[i - 1]], what="prev")
            # Stop brings the map back.
            self.click_panel(s, STOP)
            s.wait_for(lambda: s.screenshot().pixel(470, 230) == PORT[1], what="the map again")

            # The next order (rows serpentine from the top-right) from the
            # list, then a restart keeps it.
            self.click_panel(s, ORDER)
            s.xdo("key", "Down")
            s.xdo("key", "Return")
            s.wait_for(lambda: s.screenshot().pixel(3 * BOX_W + 3, 3) == INK,
                       what="1-01 at the top-right, with its mark")
            self.assertEqual(s.close_with(), 0)
            values = s.ini_values()
            self.assertEqual(values[("map", "order")], "1")
            self.assertEqual(values[("map", "portboxes")], "5")
            self.assertEqual(values[("map", "walkinterval")], "300")
            self.assertEqual(values[("module", "boxwidth")], str(BOX_W))

            s.start()
            s.activate(s.panel)
            select_tab(s, MAP_TAB)
            f = s.wait_for(lambda: (g := s.screenshot("map_restart")).pixel(3 * BOX_W + 3, 3) == INK
                           and g, what="the saved order after a restart")
            self.assertEqual(f.pixel(3, 3), PORT[0])  # 1-04: no mark
            self.assertEqual(f.pixel(BOX_W * 3 + 150, 110), PORT[0])


class OldFile(unittest.TestCase):
    def test_a_file_without_the_map_section_opens_the_old_tabs_as_before(self):
        # The original pages read only their own keys: the module grid of
        # the file's sizes shows at start, and saving adds the section.
        text = ini(rect=(0, 0, 320, 200), Module={"ModuleWidth": 40, "ModuleHeight": 20,
                                                   "BoxWidth": 80, "BoxHeight": 40})
        with Session(ini_text=text) as s:
            s.start()
            s.move_mouse(1500, 1100)
            f = s.wait_for(lambda: (g := s.screenshot("old_file_module")).pixel(80, 10) == BLACK
                           and g, what="the module grid")
            self.assertEqual(f.pixel(40, 1), BLACK)       # dotted module line, dot on
            self.assertEqual(f.pixel(40, 4), (127, 127, 127))  # and its gap
            self.assertEqual(f.pixel(39, 1), (127, 127, 127))
            self.assertEqual(f.pixel(81, 10), (127, 127, 127))
            self.assertEqual(s.close_with(), 0)
            values = s.ini_values()
            self.assertEqual(values[("module", "modulewidth")], "40")
            self.assertEqual(values[("map", "order")], "0")
            self.assertEqual(values[("map", "portpixels")], "655360")


if __name__ == "__main__":
    unittest.main()
