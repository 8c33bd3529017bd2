"""Number fields on the real program: a value typed out of range and left
(Tab) shows the value in use, and the wall shows the same; Tab walks the
controls in the order they stand; the aging dialog names a bad value and
stays open; a remote pattern pick brings its tab forward; switching the walk
from cabinets to modules keeps the lit cabinet."""

import subprocess
import unittest

from gbtest import Session
from remotetest import free_port, read_token, remote_ini, request, state, wait_server
from test_pages import select_tab

W, H = 320, 200
MAP_TAB, MORE_TAB = 4, 5
RED, WHITE = (255, 0, 0), (255, 255, 255)


def dlu(x, y):
    """A point of a page given in dialog units, relative to the panel's
    top-left corner (the 8-point dialog font on this X server)."""
    return round(18.5 + 1.75 * x), round(83.1 + 1.625 * y)


# Control centres (the templates' rectangles, centred).
LEVEL = dlu(96 + 18, 16 + 6)        # 亮度, edit 2220
BAR_WIDTH = dlu(172 + 11, 48 + 6)   # 条宽, edit 2230
AGING_SETUP = dlu(44 + 23, 64 + 6)  # 老化设置...
WALK_INTERVAL = dlu(156 + 14, 60 + 7)
UNIT_BOX = dlu(102 + 13, 62 + 5)
UNIT_MODULE = dlu(128 + 13, 62 + 5)
START = dlu(4 + 18, 60 + 7)
NEXT = dlu(58 + 7, 60 + 7)


class Fields(unittest.TestCase):
    def click(self, s, offset):
        px, py, _, _ = s.geometry(s.panel)
        s.move_mouse(px + offset[0], py + offset[1])
        s.xdo("click", "1")
        s.move_mouse(1500, 1100)

    def field_text(self, s, offset):
        """What the edit at offset shows: selected and copied."""
        self.click(s, offset)
        s.xdo("key", "ctrl+a")
        s.xdo("key", "ctrl+c")
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=s.env,
                              capture_output=True, text=True, timeout=30).stdout

    def type_into(self, s, offset, text, leave="Tab"):
        self.click(s, offset)
        s.xdo("key", "ctrl+a")
        s.xdo("type", "--delay", "30", text)
        s.xdo("key", leave)

    def test_more_patterns_fields_tab_order_aging_dialog_and_remote_pick(self):
        port = free_port()
        keys = {"Kind": 0, "SolidColor": 0, "SolidLevel": 255, "CheckerSize": 7,
                "HatchSpace": 64}
        with Session(ini_text=remote_ini(port, App={"Left": 0, "Top": 0, "Right": W,
                                                    "Bottom": H}, Patterns=keys)) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            s.activate(s.panel)
            select_tab(s, MORE_TAB, lambda f: f.pixel(W // 2, H // 2) == RED)

            def centre():
                return s.window_shot(s.led).pixel(W // 2, H // 2)

            def patterns():
                return state(port, token)["Patterns"]

            # 亮度 300: above 255, the field shows 255 and the wall is full red
            # (the last number inside the range while typing was 30).
            self.type_into(s, LEVEL, "300")
            s.wait_for(lambda: centre() == RED and patterns()["SolidLevel"] == 255,
                       what="full red in use")
            self.assertEqual(self.field_text(s, LEVEL), "255")
            s.screenshot("fields_level_300")
            # 亮度 128, left with Enter: taken as it is.
            self.type_into(s, LEVEL, "128", leave="Return")
            s.wait_for(lambda: centre() == (128, 0, 0), what="red 128")
            self.assertEqual(self.field_text(s, LEVEL), "128")
            # 条宽 2000: the field shows the top of its range, which is in use.
            self.type_into(s, BAR_WIDTH, "2000")
            s.wait_for(lambda: patterns()["BarWidth"] == 1024, what="bar width 1024")
            self.assertEqual(self.field_text(s, BAR_WIDTH), "1024")

            # Tab from 亮度 goes to the list beside it (点检), then to the next
            # row's first edit (the checkerboard's cell).
            self.click(s, LEVEL)
            s.xdo("key", "Tab")
            s.xdo("key", "Tab")
            s.xdo("key", "ctrl+a")
            s.xdo("type", "--delay", "30", "20")
            s.xdo("key", "Tab")
            s.wait_for(lambda: patterns()["CheckerSize"] == 20, what="the checker cell typed")
            self.assertEqual(patterns()["HatchSpace"], 64)

            # The aging dialog: a step of 0 seconds is named with its range
            # and the dialog stays open on it; a good value then closes it.
            self.click(s, AGING_SETUP)
            titles = ("老化设置", "Aging run")
            s.wait_window_any(titles)
            s.xdo("key", "Tab")  # from step 1's pattern to its seconds
            s.xdo("key", "ctrl+a")
            s.xdo("type", "0")
            s.xdo("key", "Return")

            def windows():
                pattern = "^(" + "|".join(titles) + ")$"
                return s.out(["xdotool", "search", "--onlyvisible", "--name", pattern]).split()
            s.wait_for(lambda: len(windows()) == 2, what="the message over the dialog")
            s.screenshot("fields_aging_message")
            s.xdo("key", "Return")  # the message's OK
            s.wait_for(lambda: len(windows()) == 1, what="the message gone, the dialog open")
            self.assertEqual(patterns()["AgingSeconds1"], 600)
            s.xdo("key", "ctrl+a")  # the focus is back on the bad field
            s.xdo("type", "86400")
            s.xdo("key", "Return")
            s.wait_for(lambda: not windows(), what="the dialog closed")
            self.assertEqual(patterns()["AgingSeconds1"], 86400)

            # A remote pattern pick on the first tab brings 更多图案 forward.
            self.assertEqual(request(port, "POST", "/api/v1/tab", {"tab": 0}, token=token).status,
                             200)
            s.wait_for(lambda: state(port, token)["tab"] == 0 and centre() != (128, 0, 0),
                       what="tab 0 on the wall")
            a = request(port, "POST", "/api/v1/patterns/select", {"pattern": "solid-white"},
                        token=token)
            self.assertEqual(a.status, 200, a.body)
            # (white at the level typed above)
            s.wait_for(lambda: centre() == (128, 128, 128), what="white on the wall")
            self.assertEqual(state(port, token)["tab"], MORE_TAB)
            s.screenshot("fields_remote_select")

    def test_map_interval_field_and_walk_unit_switch(self):
        box_w, box_h = 160, 100
        settings = remote_ini(free_port(), enabled=0,
                              App={"Left": 0, "Top": 0, "Right": 640, "Bottom": 300},
                              Module={"ModuleWidth": 32, "ModuleHeight": 20, "BoxWidth": box_w,
                                      "BoxHeight": box_h},
                              Map={"WalkInterval": 10000})
        with Session(ini_text=settings) as s:
            s.start()
            s.activate(s.panel)
            select_tab(s, MAP_TAB)

            def lit(x, y):
                return s.window_shot(s.led).pixel(x, y) == WHITE

            # The interval: 10001 shows (and is) 10000, 50 shows 100.
            self.type_into(s, WALK_INTERVAL, "10001")
            self.assertEqual(self.field_text(s, WALK_INTERVAL), "10000")
            self.type_into(s, WALK_INTERVAL, "50")
            self.assertEqual(self.field_text(s, WALK_INTERVAL), "100")
            self.type_into(s, WALK_INTERVAL, "10000")

            # The walk by cabinets, paused at the second cabinet.
            self.click(s, START)
            s.wait_for(lambda: lit(4, 4), what="the first cabinet lit")
            self.click(s, START)  # pause
            self.click(s, NEXT)
            s.wait_for(lambda: lit(box_w + 4, 4) and not lit(4, 4), what="the second cabinet")
            # To modules: the second cabinet's first module is lit, and only it.
            self.click(s, UNIT_MODULE)
            s.wait_for(lambda: lit(box_w + 4, 4) and not lit(box_w + 32 + 4, 4)
                       and not lit(4, 4), what="the second cabinet's first module")
            s.screenshot("fields_walk_module")
            # Two modules on, then back to cabinets: the same cabinet.
            self.click(s, NEXT)
            self.click(s, NEXT)
            s.wait_for(lambda: lit(box_w + 64 + 4, 4), what="the third module")
            self.click(s, UNIT_BOX)
            s.wait_for(lambda: lit(box_w + 4, 4) and lit(box_w + 150, box_h - 6) and not lit(4, 4),
                       what="the second cabinet again")
            s.close_with()
            self.assertEqual(s.ini_values()[("map", "walkinterval")], "10000")


if __name__ == "__main__":
    unittest.main()
