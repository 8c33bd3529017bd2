"""The test window anywhere on a large desktop, the tip at the screen's
edges and under a still pointer, the panel over the test window, Enter in
an edit, typed and widened sizes, the colour chooser."""

import unittest

from gbtest import Session, ini
from test_spine import GRAY, BLACK, grid_mismatches

RECT_4K = (2560, 0, 6400, 2160)  # 3840 x 2160 right of a 2560 x 1440 screen


def grid_rows(width, mw, mh, bw, bh, bg=GRAY, line=BLACK):
    """The module grid's rows as RGB bytes, by kind: a row is a cabinet
    row, a module row in a dot or in a gap of the columns' dots, or plain."""
    on, off = bytes(line), bytes(bg)

    def row(module_row, dot):
        out = bytearray()
        for x in range(width):
            if x % bw == 0:
                out += on
            elif x % mw == 0:
                out += on if dot else off
            elif module_row:
                out += on if x % 6 < 3 else off
            else:
                out += off
        return bytes(out)

    return {(m, d): row(m, d) for m in (False, True) for d in (False, True)}, on * width


def big_grid_mismatches(frame, left, top, width, height, mw=32, mh=16, bw=64, bh=32):
    """Rows of the window that differ from the module grid (first few)."""
    rows, cabinet = grid_rows(width, mw, mh, bw, bh)
    bad = []
    for y in range(height):
        want = cabinet if y % bh == 0 else rows[(y % mh == 0, y % 6 < 3)]
        i = ((top + y) * frame.width + left) * 3
        if frame.data[i:i + width * 3] != want:
            bad.append(y)
            if len(bad) > 5:
                break
    return bad


def tip_window(s):
    ids = s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()
    for w in ids:
        g = s.geometry(w) if w not in (s.led, s.panel) else None
        if g and g[2] < 300:
            return w
    return None


def tip_geometry(s):
    """The shown tip's geometry, or None (the tip may hide meanwhile)."""
    tip = tip_window(s)
    return s.geometry(tip) if tip else None


def tip_at(s, place):
    """The shown tip's geometry when its corner is at place, else None."""
    g = tip_geometry(s)
    return g if g and g[:2] == place else None


def tip_image(s, frame, tip):
    g = s.geometry(tip) if tip else None
    if not g:
        return None
    x, y, w, h = g
    return [frame.row(yy, x, x + w) for yy in range(y, y + h)]


def stable_tip_image(s, tip):
    """The tip's picture once two captures in a row agree."""
    last = [None]

    def settled():
        # (A shot taken while the tip is hidden for a moment does not count:
        # it shows before and after the shot.)
        shown = tip_window(s) == tip
        frame = s.screenshot()
        image = tip_image(s, frame, tip) if shown and tip_window(s) == tip else None
        same = image is not None and image == last[0]
        last[0] = image
        return image if same else None

    return s.wait_for(settled, what="the tip's picture to settle")


def rect_of(values):
    return tuple(int(values[("app", k)]) for k in ("left", "top", "right", "bottom"))


def frame_origin(s, wid):
    """The top-left corner of a managed window's frame."""
    x, y, _, _ = s.geometry(wid)
    extents = s.out(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"]).split("=")[1]
    left, _, top, _ = (int(v) for v in extents.split(","))
    return x - left, y - top


def panel_point(s, dx, dy):
    px, py, _, _ = s.geometry(s.panel)
    return px + dx, py + dy


# Control centres in the panel (client pixels) at the e2e screens' 96 dpi.
MODULE_WIDTH = (120, 106)
MODULE_HEIGHT = (300, 106)
BOX_HEIGHT = (300, 136)
GRAY_LEVEL = (140, 131)
BG_COLOUR_BUTTON = (145, 166)


def click_panel(s, point):
    s.move_mouse(*panel_point(s, *point))
    s.xdo("click", "1")


class LargeDesktop(unittest.TestCase):
    def test_4k_window_beside_a_1440p_screen_opens_drags_and_restarts(self):
        with Session(screen="6400x2500x24", wm=True, ini_text=ini(rect=RECT_4K)) as s:
            s.start()
            self.assertEqual(s.geometry(s.led), (2560, 0, 3840, 2160))
            self.assertEqual(frame_origin(s, s.panel), (0, 2160))
            s.move_mouse(1000, 100)  # the tip stays away
            s.wait_for(lambda: big_grid_mismatches(s.screenshot(), 2560, 0, 3840, 2160) == [],
                       what="the grid over the whole 4K window")
            # A drag of the interior moves it as a small window moves.
            s.drag(4000, 1000, 3900, 1000)
            s.wait_for(lambda: s.geometry(s.led) == (2460, 0, 3840, 2160), what="the moved window")
            s.move_mouse(1000, 100)
            s.wait_for(lambda: big_grid_mismatches(s.screenshot("geom_4k_dragged"), 2460, 0, 3840,
                                                   2160) == [], what="the grid after the drag")
            self.assertEqual(s.close_with(["Escape"]), 0)
            self.assertEqual(rect_of(s.ini_values()), (2460, 0, 6300, 2160))
            # The next start finds it there.
            s.start()
            self.assertEqual(s.geometry(s.led), (2460, 0, 3840, 2160))
            s.move_mouse(1000, 100)
            s.wait_for(lambda: big_grid_mismatches(s.screenshot(), 2460, 0, 3840, 2160) == [],
                       what="the grid after the restart")
            self.assertEqual(s.close_with(["Escape"]), 0)
            self.assertEqual(rect_of(s.ini_values()), (2460, 0, 6300, 2160))

    def test_rectangle_off_every_screen_stays_as_saved_with_a_notice(self):
        with Session(screen="1920x1080x24", wm=True) as s:
            s.start()
            _, _, _, plain_height = s.geometry(s.panel)
            self.assertEqual(s.close_with(["Escape"]), 0)
        off = (2560, 100, 3040, 420)  # on a second screen that is switched off
        with Session(screen="1920x1080x24", wm=True, ini_text=ini(rect=off)) as s:
            s.start()
            px, py, pw, ph = s.geometry(s.panel)
            self.assertGreater(ph, plain_height, "no notice row")
            s.move_mouse(1900, 1000)

            def notice_drawn():
                # The notice row holds text: dark pixels on the dialog's background.
                frame = s.screenshot("geom_offscreen_notice")
                return sum(1 for y in range(py + plain_height, py + ph)
                           for x in range(px, px + pw) if sum(frame.pixel(x, y)) < 200) > 100

            s.wait_for(notice_drawn, what="the notice's text in its row")
            self.assertEqual(s.close_with(["Escape"]), 0)
            self.assertEqual(rect_of(s.ini_values()), off)


class Sizes(unittest.TestCase):
    def test_heights_set_with_the_arrows_survive_a_restart(self):
        with Session(ini_text=ini(rect=(0, 0, 480, 600),
                                  Module={"ModuleHeight": 264, "BoxHeight": 520})) as s:
            s.start()
            s.activate(s.panel)
            click_panel(s, MODULE_HEIGHT)
            s.xdo("key", "Up")
            click_panel(s, BOX_HEIGHT)
            s.xdo("key", "Up")
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: grid_mismatches(s.screenshot(), 0, 0, 480, 600, mh=272, bh=528) == [],
                       what="modules 272 high in cabinets 528 high")
            self.assertEqual(s.close_with(["Escape"]), 0)
            values = s.ini_values()
            self.assertEqual((values[("module", "moduleheight")], values[("module", "boxheight")]),
                             ("272", "528"))
            s.start()
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: grid_mismatches(s.screenshot("geom_sizes_restart"), 0, 0, 480, 600,
                                               mh=272, bh=528) == [], what="the sizes after a restart")
            self.assertEqual(s.close_with(["Escape"]), 0)
            values = s.ini_values()
            self.assertEqual((values[("module", "moduleheight")], values[("module", "boxheight")]),
                             ("272", "528"))

    def test_52_typed_into_the_module_width_and_arrows_from_there(self):
        with Session(ini_text=ini(rect=(0, 0, 480, 320))) as s:
            s.start()
            s.activate(s.panel)
            click_panel(s, MODULE_WIDTH)
            s.xdo("key", "ctrl+a")
            s.xdo("type", "52")
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: grid_mismatches(s.screenshot("geom_typed_52"), 0, 0, 480, 320,
                                               mw=52) == [], what="dotted lines every 52 pixels")
            s.xdo("key", "Up")
            s.wait_for(lambda: grid_mismatches(s.screenshot(), 0, 0, 480, 320, mw=60) == [],
                       what="one step up from 52: 60")
            # Letters do not go in; an empty field draws with the fallback.
            s.xdo("type", "x")
            s.xdo("key", "ctrl+a", "BackSpace")
            s.wait_for(lambda: grid_mismatches(s.screenshot(), 0, 0, 480, 320, mw=16) == [],
                       what="the fallback 16 for an empty field")
            s.xdo("type", "84")
            self.assertEqual(s.close_with(["Escape"]), 0)
            self.assertEqual(s.ini_values()[("module", "modulewidth")], "84")


class Tip(unittest.TestCase):
    def reference_tip(self, ini_text, pointer):
        """The tip after the pointer moved onto the point (the way the
        landed program already got right), as an image."""
        with Session(ini_text=ini_text) as s:
            s.start()
            s.move_mouse(pointer[0] + 7, pointer[1] + 7)
            s.move_mouse(*pointer)
            tip = s.wait_for(lambda: tip_window(s), what="the tip")
            return stable_tip_image(s, tip), s.geometry(tip)

    def test_text_is_the_cell_under_a_still_pointer(self):
        start = ini(rect=(0, 0, 1200, 900))
        want_start, geometry = self.reference_tip(start, (1000, 600))
        want_sizes, _ = self.reference_tip(ini(rect=(0, 0, 1200, 900), Module={"ModuleWidth": 40}),
                                           (1000, 600))
        want_moved, _ = self.reference_tip(ini(rect=(100, 0, 1300, 900)), (1000, 600))
        self.assertNotEqual(want_start, want_sizes)
        self.assertNotEqual(want_start, want_moved)
        with Session(ini_text=start) as s:
            # The pointer rests over the test window before it appears.
            s.move_mouse(1000, 600)
            s.start()
            tip = s.wait_for(lambda: tip_window(s), what="the tip at start")
            at_place = s.wait_for(lambda: tip_geometry(s) == geometry, quiet=True,
                                  what="the tip at its place")
            self.assertTrue(at_place, "the tip at %s, not at %s" % (tip_geometry(s), geometry))
            s.wait_for(lambda: tip_image(s, s.screenshot("geom_tip_start"), tip) == want_start,
                       what="the cell's numbers at start")
            # The module width changes under the still pointer (Up in its edit).
            s.xdo("windowfocus", "--sync", s.panel)
            s.move_mouse(*panel_point(s, *MODULE_WIDTH))
            s.xdo("click", "1")
            s.move_mouse(1000, 600)
            s.xdo("key", "Up")
            s.wait_for(lambda: tip_image(s, s.screenshot(), tip_window(s)) == want_sizes,
                       what="the numbers for modules 40 wide")
            s.xdo("key", "Down")
            s.wait_for(lambda: tip_image(s, s.screenshot(), tip_window(s)) == want_start,
                       what="the numbers for modules 32 wide again")
            # The window moves under the still pointer.
            s.xdo("windowmove", "--sync", s.led, "100", "0")
            s.wait_for(lambda: tip_image(s, s.screenshot("geom_tip_moved"), tip_window(s))
                       == want_moved, what="the numbers after the window moved")

    def test_whole_on_the_screen_at_each_edge_and_corner(self):
        with Session(screen="1920x1080x24", ini_text=ini(rect=(0, 0, 1920, 1080))) as s:
            s.start()
            s.move_mouse(900, 500)
            _, _, w, h = s.wait_for(lambda: tip_at(s, (916, 516)), what="the tip at pointer + 16")
            cases = [
                ((1919, 500), (1919 - 16 - w, 516)),
                ((900, 1079), (916, 1079 - 16 - h)),
                ((1919, 1079), (1919 - 16 - w, 1079 - 16 - h)),
                ((1919, 0), (1919 - 16 - w, 16)),
                ((430, 1079), (446, 1079 - 16 - h)),  # the panel covers the corner
                ((0, 0), (16, 16)),
                ((1920 - 16 - w, 300), (1920 - w, 316)),
                ((1900, 1060), (1900 - 16 - w, 1060 - 16 - h)),
            ]
            for pointer, want in cases:
                s.move_mouse(*pointer)
                x, y, tw, th = s.wait_for(lambda: tip_at(s, want),
                                          what="the tip at %s for the pointer at %s" % (want, pointer))
                self.assertTrue(0 <= x and x + tw <= 1920 and 0 <= y and y + th <= 1080)
            s.screenshot("geom_tip_corner")


class PanelOverTheTestWindow(unittest.TestCase):
    def test_panel_stays_above_and_the_tip_only_shows_over_the_test_window(self):
        with Session(screen="1920x1080x24", wm=True, ini_text=ini(rect=(0, 0, 960, 902))) as s:
            s.start()
            px, py, pw, ph = s.geometry(s.panel)
            self.assertLess(py, 902, "the panel was not moved up over the window")

            def panel_on_top():
                order = s.out(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).split("#")[-1]
                ids = [int(v, 16) for v in order.replace(",", " ").split()]
                return ids.index(int(s.panel)) > ids.index(int(s.led))

            s.wait_for(panel_on_top, what="the panel above the test window")
            # Dragging the test window brings it forward; the panel stays over it.
            s.drag(700, 200, 720, 200)
            s.wait_for(lambda: s.geometry(s.led)[0] == 20, what="the drag")
            s.wait_for(panel_on_top, what="the panel above the test window after a drag")
            s.activate(s.panel)
            s.wait_for(panel_on_top, what="the panel above the test window once active")
            # The pointer over the panel where it covers the test window: no tip.
            s.move_mouse(px + pw // 2, py + 20)
            s.wait_for(lambda: tip_window(s) is None, what="no tip over the panel")
            frame = s.screenshot("geom_panel_over_window")
            # The panel's own background there, not the grid.
            self.assertNotIn(frame.pixel(px + pw - 30, py + ph - 80), (GRAY, BLACK))
            s.move_mouse(900, 100)
            s.wait_for(lambda: tip_window(s), what="the tip over the test window")


class EnterInAnEdit(unittest.TestCase):
    def test_enter_confirms_the_gray_level_and_the_program_keeps_running(self):
        from test_pages import select_tab
        with Session(ini_text=ini(rect=(0, 0, 480, 320), Gray={"Auto": 0, "Level": 3})) as s:
            s.start()
            s.activate(s.panel)
            select_tab(s, 1)
            click_panel(s, GRAY_LEVEL)
            s.xdo("key", "ctrl+a")
            s.xdo("type", "128")
            s.xdo("key", "Return")
            s.move_mouse(1500, 1100)
            s.wait_for(lambda: s.screenshot().pixel(200, 200) == (128, 0, 0), what="level 128")
            # Another Enter, then typing replaces the selected text: the
            # field kept the focus with its text selected.
            s.xdo("key", "Return")
            s.xdo("type", "64")
            s.wait_for(lambda: s.screenshot().pixel(200, 200) == (64, 0, 0), what="level 64")
            self.assertIsNone(s.proc.poll(), "Enter ended the program")
            self.assertEqual(s.close_with(["Escape"]), 0)
            self.assertEqual(s.ini_values()[("gray", "level")], "64")


class ColourChooser(unittest.TestCase):
    def test_speaks_the_panels_language_and_opens_over_the_panel(self):
        with Session(screen="1920x1080x24", wm=True, ini_text=ini(rect=(0, 0, 1920, 500))) as s:
            s.start()
            s.activate(s.panel)
            click_panel(s, BG_COLOUR_BUTTON)
            chooser = s.wait_window("选择颜色")
            x, y, w, h = s.geometry(chooser)
            px, py, _, _ = s.geometry(s.panel)
            self.assertGreaterEqual(y, 500, "the chooser covers the test window")
            self.assertLessEqual(abs(x - px), 8, "the chooser is not over the panel")
            s.screenshot("geom_colour_chooser")
            s.xdo("key", "Escape")
            s.wait_for(lambda: chooser not in s.out(["xdotool", "search", "--onlyvisible",
                                                     "--pid", str(s.proc.pid)]).split(),
                       what="the chooser to close")
            self.assertIsNone(s.proc.poll())


if __name__ == "__main__":
    unittest.main()
