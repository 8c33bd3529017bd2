"""Several test windows and the snap list: the panel's menu snaps the
selected window to a screen or the whole desktop, opens a second window
and closes it; every window shows the page at its own size, the windows
come back after a restart, and a file without their sections opens with
one window."""

import os
import subprocess
import unittest

from gbtest import Session, ini
from test_geometry import big_grid_mismatches
from test_pages import select_tab

SCREEN = (1920, 1080)


def test_windows(s):
    """The program's test windows (frameless tool windows), by position."""
    found = []
    for wid in s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split():
        if "_NET_WM_WINDOW_TYPE_UTILITY" in s.out(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"]):
            x, y, w, h = s.geometry(wid)
            if w >= 48 and h >= 32:
                found.append((x, y, w, h))
    return sorted(found)


def open_menu(s):
    s.activate(s.panel)
    px, py, pw, ph = s.geometry(s.panel)
    s.move_mouse(px + pw - 30, py + ph - 60)
    s.xdo("click", "3")
    s.wait_for(lambda: s.out(["xdotool", "search", "--onlyvisible", "--class",
                              "glowbench"]).split(), what="the menu")


def choose(s, keys):
    """Opens the panel's menu and walks it with the keys, Return last."""
    open_menu(s)
    s.xdo("key", "--delay", "60", *keys, "Return")


# In menu order after 关于本软件 and 远程控制: the snap submenu, 新建测试窗口,
# the window list, 关闭当前测试窗口.
SNAP = ["Down"] * 3 + ["Right"]
NEW_WINDOW = ["Down"] * 4
WINDOW_LIST = ["Down"] * 5 + ["Right"]
REMOVE_WINDOW = ["Down"] * 6


class WindowsTest(unittest.TestCase):
    def screen(self):
        return "%dx%dx24" % SCREEN

    def test_snap_to_the_screen_and_to_the_whole_desktop(self):
        with Session(screen=self.screen(), ini_text=ini(rect=(100, 80, 580, 400))) as s:
            s.start()
            s.wait_for(lambda: test_windows(s) == [(100, 80, 480, 320)], what="the saved window")
            choose(s, SNAP)  # the first screen
            full = (0, 0) + SCREEN
            s.wait_for(lambda: test_windows(s) == [full], what="the window over the screen")
            frame = s.screenshot("windows_snap_screen")
            self.assertEqual(big_grid_mismatches(frame, 0, 0, SCREEN[0], 200), [])
            s.close_with()
            v = s.ini_values()
            self.assertEqual([v[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])
            self.assertFalse(any(sec.startswith("window") for sec, _ in v))

    def test_whole_desktop_entry(self):
        with Session(screen=self.screen(), ini_text=ini(rect=(300, 200, 700, 500))) as s:
            s.start()
            choose(s, SNAP + ["Down"])  # 整个桌面, after the one screen
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN], what="the whole desktop")

    def test_second_window_its_picture_restart_and_removal(self):
        text = ini(rect=(0, 0, 640, 360), Window2={"Left": 1000, "Top": 100, "Right": 1400,
                                                    "Bottom": 420})
        with Session(screen=self.screen(), ini_text=text) as s:
            s.start()
            s.wait_for(lambda: test_windows(s) == [(0, 0, 640, 360), (1000, 100, 400, 320)],
                       what="both saved windows")
            # Each shows the module grid from its own top-left corner, at its size.
            def both_drawn():
                frame = s.screenshot()
                return (big_grid_mismatches(frame, 0, 0, 640, 360) == [] and
                        big_grid_mismatches(frame, 1000, 100, 400, 320) == [])
            s.wait_for(both_drawn, what="both windows drawn")
            s.screenshot("windows_two")
            # A third window from the menu: over the screen no window covers.
            choose(s, NEW_WINDOW)
            s.wait_for(lambda: len(test_windows(s)) == 3, what="a third window")
            self.assertIn((0, 0) + SCREEN, test_windows(s))
            # The new window is the selected one; the first, selected from
            # the list, snaps to the whole desktop.
            choose(s, WINDOW_LIST)  # 测试窗口 1
            choose(s, SNAP + ["Down"])
            s.wait_for(lambda: test_windows(s).count((0, 0) + SCREEN) == 2,
                       what="the first window snapped")
            s.close_with()
            v = s.ini_values()
            self.assertEqual([v[("window2", k)] for k in ("left", "top", "right", "bottom")],
                             ["1000", "100", "1400", "420"])
            self.assertEqual([v[("window3", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])
            self.assertEqual([v[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", str(SCREEN[0]), str(SCREEN[1])])

            # Both survive a restart; closing window 2 from the menu moves 3 up.
            s.start()
            s.wait_for(lambda: len(test_windows(s)) == 3, what="three windows again")
            choose(s, WINDOW_LIST + ["Down"])  # 测试窗口 2
            choose(s, REMOVE_WINDOW)
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN] * 2, what="window 2 closed")
            s.close_with()
            v = s.ini_values()
            self.assertEqual(v[("window2", "right")], str(SCREEN[0]))
            self.assertNotIn(("window3", "left"), v)

            # The section deleted by hand: one window again.
            with open(s.ini, encoding="utf-8") as f:
                lines = f.read().split("\n")
            cut = lines.index(next(l for l in lines if l.strip() == "[Window2]"))
            with open(s.ini, "w", encoding="utf-8") as f:
                f.write("\n".join(lines[:cut] + lines[cut + 5:]))
            s.start()
            s.wait_for(lambda: test_windows(s) == [(0, 0) + SCREEN], what="one window")
            s.close_with()


class OutputsSession(Session):
    """A session whose display has several outputs at a known layout: a
    nested X server on the private Xvfb, its RandR monitors set by xrandr
    as a graphics driver reports them. The program sees every monitor as a
    screen, with its name."""

    OUTPUTS = [("HDMI-1", 1280, 720, 0, 0), ("DP-2", 640, 480, 1280, 0)]

    def __init__(self, **kw):
        super().__init__(screen="1920x720x24", **kw)
        self.nested = None

    def start_x(self):
        super().start_x()
        r, w = os.pipe()
        self.nested = subprocess.Popen(
            ["Xephyr", "-displayfd", str(w), "-screen", "1920x720", "-nolisten", "tcp",
             "-noreset", "-dpi", "96", "-no-host-grab"],
            pass_fds=(w,), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("the nested X server did not start")
        self.env["DISPLAY"] = ":" + number
        for output in self.OUTPUTS:
            self.add_output(*output)

    def add_output(self, name, width, height, x, y):
        subprocess.run(["xrandr", "--setmonitor", name,
                        "%d/%dx%d/%d+%d+%d" % (width, width // 4, height, height // 4, x, y),
                        "none"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.nested and self.nested.poll() is None:
            if self.proc and self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.nested.terminate()
            self.nested.wait(10)
        super().stop()


def snap_entries(s):
    """The outputs' names in the server's order (the snap list's order for
    the outputs the program saw at its start)."""
    return [line.split()[1] for line in
            s.out(["xrandr", "--listmonitors"]).splitlines()[1:]]


class OutputsTest(unittest.TestCase):
    def test_each_window_snaps_to_its_output_and_the_list_follows_a_new_one(self):
        with OutputsSession(ini_text=ini(rect=(200, 100, 680, 420))) as s:
            s.start()
            names = snap_entries(s)
            self.assertEqual(names[:2], ["HDMI-1", "DP-2"])
            # Two clicks for the first window: the menu, the first output.
            choose(s, SNAP)
            s.wait_for(lambda: test_windows(s) == [(0, 0, 1280, 720)], what="the window on HDMI-1")
            # The second window opens over the output without a window.
            choose(s, NEW_WINDOW)
            s.wait_for(lambda: test_windows(s) == [(0, 0, 1280, 720), (1280, 0, 640, 480)],
                       what="the second window on DP-2")
            def both_drawn():
                frame = s.screenshot()
                return (big_grid_mismatches(frame, 0, 0, 1280, 200) == [] and
                        big_grid_mismatches(frame, 1280, 0, 640, 480) == [])
            s.wait_for(both_drawn, what="both windows drawn at their sizes")
            s.screenshot("windows_outputs")
            # An output added while the program runs is in the next list:
            # the selected second window snaps to it.
            # The platform puts a new output after those it knew.
            known = len(snap_entries(s))
            s.add_output("HDMI-2", 640, 240, 1280, 480)
            def shown():
                return len(s.out(["xdotool", "search", "--onlyvisible", "--class",
                                  "glowbench"]).split())
            before = shown()
            open_menu(s)
            s.xdo("key", "--delay", "60", *SNAP)
            s.wait_for(lambda: shown() >= before + 2, what="the menu and its snap list")
            s.screenshot("windows_menu")
            s.xdo("key", "--delay", "60", *(["Down"] * known), "Return")
            s.wait_for(lambda: (1280, 480, 640, 240) in test_windows(s),
                       what="the second window on the new output")
            s.close_with()
            v = s.ini_values()
            self.assertEqual([v[("app", k)] for k in ("left", "top", "right", "bottom")],
                             ["0", "0", "1280", "720"])
            self.assertEqual([v[("window2", k)] for k in ("left", "top", "right", "bottom")],
                             ["1280", "480", "1920", "720"])


GRAY, WHITE = (127, 127, 127), (255, 255, 255)
SECOND = (1000, 100, 400, 320)  # the second window: x, y, width, height


class SecondWindowTest(unittest.TestCase):
    """The tip, the highlight and the wiring map in a second window."""

    def session(self, **sections):
        return Session(screen=self.screen(), ini_text=ini(
            rect=(0, 0, 640, 360), Window2={"Left": SECOND[0], "Top": SECOND[1],
                                            "Right": SECOND[0] + SECOND[2],
                                            "Bottom": SECOND[1] + SECOND[3]}, **sections))

    def screen(self):
        return "%dx%dx24" % SCREEN

    def test_tip_and_highlight_follow_the_pointer_in_the_second_window(self):
        with self.session() as s:
            s.start()
            s.wait_for(lambda: len(test_windows(s)) == 2, what="both windows")
            x, y = SECOND[0] + 100, SECOND[1] + 40  # module (4, 3) of the second window
            s.move_mouse(x, y)

            def tip():
                ids = s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()
                return [w for w in ids if s.geometry(w)[:2] == (x + 16, y + 16)]
            s.wait_for(tip, what="the tip at the pointer + 16 over the second window")
            s.xdo("mousedown", "3")
            try:
                # The module under the pointer, counted from the second
                # window's own corner, lights up there and only there.
                def lit():
                    f = s.screenshot()
                    return (all(f.pixel(SECOND[0] + dx, SECOND[1] + dy) == WHITE
                                for dx, dy in ((97, 33), (126, 46), (110, 40))) and
                            f.pixel(SECOND[0] + 95, SECOND[1] + 40) == GRAY and
                            f.pixel(110, 40) == GRAY)
                s.wait_for(lit, what="the highlight in the second window")
                s.screenshot("windows_second_highlight")
            finally:
                s.xdo("mouseup", "3")
            s.wait_for(lambda: s.screenshot().pixel(SECOND[0] + 110, SECOND[1] + 40) == GRAY,
                       what="the highlight gone with the button")

    def test_wiring_map_numbers_each_windows_cabinets_on_its_own(self):
        box_w, box_h = 160, 120  # 4 x 3 cabinets in the first window, 3 x 3 in the second
        with self.session(Module={"BoxWidth": box_w, "BoxHeight": box_h}) as s:
            s.start()
            s.activate(s.panel)
            select_tab(s, 4)

            def cabinet(frame, left, top, col, row):
                x0, y0 = left + col * box_w, top + row * box_h
                return [frame.row(y, x0, x0 + box_w) for y in range(y0, y0 + box_h)]

            def drawn():
                f = s.screenshot()
                # The first cabinet is number 1 in both; the first of the
                # second row follows each window's own row length (the
                # serpentine comes back from the right).
                return (f.pixel(SECOND[0] + 40, SECOND[1] + 40) != GRAY and
                        cabinet(f, 0, 0, 0, 0) == cabinet(f, SECOND[0], SECOND[1], 0, 0) and
                        cabinet(f, 0, 0, 0, 1) != cabinet(f, SECOND[0], SECOND[1], 0, 1))
            s.wait_for(drawn, what="the map in both windows, each numbered on its own")
            s.screenshot("windows_map")


class KeyboardAndStacking(unittest.TestCase):
    """New windows leave the keyboard with the panel, and the panel stays
    above every test window, not only the first."""

    def active(self, s):
        return s.out(["xdotool", "getactivewindow"]).strip()

    def test_new_windows_leave_the_keyboard_with_the_panel(self):
        with Session(screen="%dx%dx24" % SCREEN, wm=True,
                     ini_text=ini(rect=(0, 0, 480, 320))) as s:
            s.start()
            for n in range(2, 5):
                choose(s, NEW_WINDOW)
                s.wait_for(lambda: len(test_windows(s)) == n, what="window %d" % n)
                s.wait_for(lambda: self.active(s) == s.panel, what="the panel active")
            # Esc, typed now without a click on the panel, closes it.
            s.xdo("key", "Escape")
            self.assertEqual(s.wait_exit(10), 0, s.program_log())

    def test_the_panel_stays_above_a_second_window_also_after_a_drag(self):
        text = ini(rect=(0, 0, 480, 320), Window2={"Left": 0, "Top": 200, "Right": 700,
                                                    "Bottom": 700})
        with Session(screen="%dx%dx24" % SCREEN, wm=True, ini_text=text) as s:
            s.start()
            s.wait_for(lambda: len(test_windows(s)) == 2, what="both saved windows")

            def panel_shown():
                # The panel's own light pixels where it overlaps the second
                # window's gray and black grid.
                px, py, pw, ph = s.geometry(s.panel)
                frame = s.screenshot()
                return all(min(frame.pixel(px + dx, py + ph - 6)) > 160 for dx in (6, 40, 120))

            s.move_mouse(1500, 1000)
            s.wait_for(panel_shown, what="the panel above the second window")
            s.activate(s.panel)
            s.drag(650, 680, 670, 690)
            s.wait_for(lambda: (20, 210, 700, 500) in test_windows(s),
                       what="the second window moved")
            s.move_mouse(1500, 1000)
            s.wait_for(panel_shown, what="the panel above it after the drag")
            s.screenshot("panel_above_second_window")
            s.wait_for(lambda: self.active(s) == s.panel, what="the panel still active")
            self.assertEqual(s.close_with(), 0, s.program_log())


if __name__ == "__main__":
    unittest.main()
