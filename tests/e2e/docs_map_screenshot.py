"""Makes the README's picture of the wiring map tab: the real program on a
private Xvfb, the screenshot cropped to the test window and the panel.

    GLOWBENCH_BIN=build/bin/glowbench python3 tests/e2e/docs_map_screenshot.py docs/map_tab.png
"""

import subprocess
import sys

from gbtest import Session, ini
from test_pages import select_tab

W, H = 1152, 576  # 6 x 3 cabinets of 192 x 192


def main(out):
    text = ini(rect=(0, 0, W, H),
               Module={"BoxWidth": 192, "BoxHeight": 192, "ModuleWidth": 64, "ModuleHeight": 64},
               Map={"PortPixels": 150000})
    with Session(ini_text=text) as s:
        s.start()
        s.activate(s.panel)
        select_tab(s, 4)
        # The pointer over the cabinet of row 2, column 5: the tip's fourth line.
        s.move_mouse(4 * 192 + 60, 192 + 150)
        s.wait_for(lambda: s.screenshot().pixel(4 * 192 + 180, 192 + 20) == (0, 110, 0),
                   what="the map")
        _, py, _, ph = s.geometry(s.panel)
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                              stdout=subprocess.PIPE, check=True).stdout
        subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+0+0" % (W, py + ph), "+repage",
                        "-strip", out], input=blob, check=True)


if __name__ == "__main__":
    main(sys.argv[1])
