"""The panel's language on the real program: the system's language at start,
the saved choice over it, and the switch from the panel's menu, which shows
the caption, the tabs and the tip's lines in the new language at once and
leaves the test window's picture and every other setting alone."""

import unittest

from gbtest import Session, ini

RECT = (0, 0, 480, 320)
TITLE_ZH = "ZarvexLED调试器"
TITLE_EN = "ZarvexLED Tester"
POINTER = (200, 150)  # over module (13, 10): the tip opens at pointer + 16


def title(s):
    return s.out(["xdotool", "getwindowname", str(s.panel)]).strip()


def region(frame, x, y, w, h):
    return b"".join(frame.data[((y + r) * frame.width + x) * 3:((y + r) * frame.width + x + w) * 3]
                    for r in range(h))


def start(s):
    """Starts the program and notes its windows (the panel, the test window,
    the banner panes): the tip and the menus are the others."""
    s.start()
    s.base_windows = set(visible_windows(s))


def visible_windows(s):
    return s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()


def popups(s):
    """The program's shown windows besides those it starts with."""
    return [w for w in visible_windows(s) if w not in s.base_windows]


def focus_tabs(s):
    """The tab row focused (a click on the first tab) with the pointer over
    the panel, off the test window: no tip shows."""
    s.activate(s.panel)
    px, py, _, _ = s.geometry(s.panel)
    s.move_mouse(px + 40, py + 66)
    s.xdo("click", "1")
    s.wait_for(lambda: not popups(s), what="no tip nor menu")


def stable(s, fn, what):
    """fn's value once two readings in a row agree (a picture fully drawn)."""
    last = [None]

    def same():
        value = fn()
        if value == last[0]:
            return value
        last[0] = value
        return None
    return s.wait_for(same, what=what)


def tab_strip(s):
    """The pixels of the panel's tab row (below the top banner, above the
    page's first row of controls)."""
    px, py, pw, _ = s.geometry(s.panel)
    return region(s.screenshot(), px + 10, py + 60, pw - 40, 30)


def tip_window(s):
    """The tip's window id and geometry once it shows at pointer + 16."""
    def find():
        for wid in popups(s):
                g = s.geometry(wid)
                if g[:2] == (POINTER[0] + 16, POINTER[1] + 16):
                    return wid, g
        return None
    s.move_mouse(*POINTER)
    return s.wait_for(find, what="the tip at pointer + 16")


def tip_pixels(s):
    """The tip's picture, once it holds the line of the cell under the
    pointer (its template text shows until the pointer first moves)."""
    _, (x, y, w, h) = tip_window(s)
    return region(s.screenshot(), x, y, w, h), w


def choose_language(s, downs):
    """The panel's menu (Menu key on the tab row), its last item (the
    language submenu), then the submenu's item `downs` below the first."""
    focus_tabs(s)
    s.xdo("key", "Menu")
    s.wait_for(lambda: len(popups(s)) == 1, what="the panel's menu")
    s.xdo("key", "Up", "Right")
    s.wait_for(lambda: len(popups(s)) == 2, what="the language submenu")
    s.xdo("key", *(["Down"] * downs), "Return")
    s.wait_for(lambda: not popups(s), what="the menus closed")


def tab_row(shot):
    """The tab row in a shot of the panel: (top, bottom, right) of the band
    above the page's frame, and the frame's right edge. The frame's top is
    the first row that is mostly one line colour over rows mostly of the
    page's fill (which the middle of the panel shows)."""
    bg = shot.pixel(2, shot.height // 2)

    def major(y, share=0.6):
        colours = {}
        for x in range(20, shot.width - 20):
            c = shot.pixel(x, y)
            colours[c] = colours.get(c, 0) + 1
        c, n = max(colours.items(), key=lambda kv: kv[1])
        return c if n > share * (shot.width - 40) else None

    page_fill = major(shot.height // 2, 0)  # the middle of the panel lies in the page
    for y in range(20, shot.height - 3):
        line = major(y)
        if line and line != bg and line != page_fill and major(y + 2) == page_fill:
            frame_top = y
            frame_right = max(x for x in range(shot.width) if shot.pixel(x, y + 2) != bg)
            break
    else:
        raise AssertionError("no page frame in the panel")
    top, bottom = frame_top - 22, frame_top - 1
    right = max(max((x for x in range(shot.width) if shot.pixel(x, y) != bg), default=0)
                for y in range(top, bottom))
    return top, bottom, right, frame_right


class TabRow(unittest.TestCase):
    def test_every_tab_shows_in_one_row_without_scroll_arrows_in_both_languages(self):
        for env in ({}, {"LANG": "en_US.UTF-8"}):
            with self.subTest(env=env), Session(env=env, ini_text=ini(rect=RECT)) as s:
                s.start()
                shot = s.window_shot(s.panel)
                top, bottom, right, frame_right = tab_row(shot)
                # The scroll arrows would stand at the row's right end: it
                # shows the background there, past the last tab.
                self.assertLess(right, frame_right - 20, "the tab row reaches the page's edge")
                # The last tab's caption is drawn whole inside the row: dark
                # text pixels close before the tab's right edge.
                dark = [x for y in range(top, bottom) for x in range(right - 70, right)
                        if sum(shot.pixel(x, y)) < 300]
                self.assertTrue(dark, "no caption in the last tab")
                self.assertLess(max(dark), right - 2, "the last caption touches the tab's edge")


class StartLanguage(unittest.TestCase):
    def test_the_system_language_and_the_saved_choice_pick_the_captions(self):
        cases = [
            ({"LANG": "zh_CN.UTF-8"}, None, TITLE_ZH),
            ({"LANG": "zh_TW.UTF-8"}, None, TITLE_ZH),
            ({"LANG": "en_US.UTF-8"}, None, TITLE_EN),
            ({"LANG": "de_DE.UTF-8"}, None, TITLE_EN),
            ({"LANG": "C"}, None, TITLE_EN),
            ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "zh_CN.UTF-8"}, None, TITLE_ZH),
            ({"LANG": "en_US.UTF-8"}, "1", TITLE_ZH),
            ({"LANG": "zh_CN.UTF-8"}, "2", TITLE_EN),
            ({"LANG": "zh_CN.UTF-8"}, "7", TITLE_ZH),  # out of range: the system's
        ]
        for env, choice, expected in cases:
            sections = {"UI": {"Language": choice}} if choice else {}
            with self.subTest(env=env, choice=choice), \
                    Session(env=env, ini_text=ini(rect=RECT, **sections)) as s:
                start(s)
                self.assertEqual(title(s), expected)
                self.assertEqual(s.close_with(), 0, s.program_log())


class MenuSwitch(unittest.TestCase):
    def test_switching_shows_the_other_language_at_once_and_changes_nothing_else(self):
        env = {"LANG": "en_US.UTF-8"}
        # The two languages as a start shows them.
        refs = {}
        for choice in ("1", "2"):
            with Session(wm=True, env=env, ini_text=ini(rect=RECT, UI={"Language": choice})) as s:
                start(s)
                focus_tabs(s)
                strip = stable(s, lambda: tab_strip(s), "the tab row")
                refs[choice] = (strip, stable(s, lambda: tip_pixels(s), "the tip"))
                self.assertEqual(s.close_with(), 0, s.program_log())
        self.assertNotEqual(refs["1"][0], refs["2"][0], "the tab rows read the same")
        # The English tip's lines are longer: it is wider.
        self.assertGreater(refs["2"][1][1], refs["1"][1][1])

        with Session(wm=True, env=env, ini_text=ini(rect=RECT)) as s:
            start(s)
            self.assertEqual(title(s), TITLE_EN)
            before = region(s.screenshot(), *RECT[:2], 480, 150)  # above the tip
            for downs, choice, expected in ((1, "1", TITLE_ZH), (2, "2", TITLE_EN)):
                choose_language(s, downs)
                s.wait_for(lambda: title(s) == expected, what="the caption " + expected)
                focus_tabs(s)
                s.wait_for(lambda: tab_strip(s) == refs[choice][0], what="the tabs in " + expected)
                s.wait_for(lambda: tip_pixels(s) == refs[choice][1], what="the tip in " + expected)
                s.screenshot("language_switch_" + choice)
                # The test window's picture is the same.
                s.move_mouse(700, 700)
                s.wait_for(lambda: region(s.screenshot(), *RECT[:2], 480, 150) == before,
                           what="the test window as before")
            self.assertEqual(s.close_with(), 0, s.program_log())
            switched = s.ini_values()
        with Session(env=env, ini_text=ini(rect=RECT)) as s:
            start(s)
            self.assertEqual(s.close_with(), 0, s.program_log())
            plain = s.ini_values()
        # The choice is saved; every other key is what a run without the
        # switch saves.
        self.assertEqual(switched.pop(("ui", "language")), "2")
        self.assertEqual(plain.pop(("ui", "language")), "0")
        self.assertEqual(switched, plain)


if __name__ == "__main__":
    unittest.main()
