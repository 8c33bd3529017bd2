"""The gray page on the wall equals, byte for byte, the PNG that
`glowbench --render gray` writes for the same settings and size, although
on the wall the module page has drawn first: the label's box is the module
page's background either way."""

import unittest

from gbtest import Session, ini
from test_more_patterns import W, H, render_png, window_bytes
from test_pages import select_tab

GRAY_TAB = 1

CASES = [
    # (Gray keys, Module keys)
    ({"Level": 200, "Red": 1, "Green": 1, "Blue": 0, "Auto": 0}, {}),
    ({"Level": 77, "Red": 0, "Green": 0, "Blue": 1, "Auto": 0},
     {"BgColorR": 10, "BgColorG": 20, "BgColorB": 30}),
]


class GrayExport(unittest.TestCase):
    def test_gray_page_on_screen_equals_its_png(self):
        for gray, module in CASES:
            with self.subTest(gray=gray, module=module), \
                    Session(ini_text=ini(rect=(0, 0, W, H), Gray=gray, Module=module)) as s:
                want = window_bytes(render_png("gray", s.ini))
                s.start()
                s.activate(s.panel)
                frame = select_tab(s, GRAY_TAB, lambda f: window_bytes(f) == want,
                                   "gray_%d" % gray["Level"])
                self.assertEqual(window_bytes(frame), want)


if __name__ == "__main__":
    unittest.main()
