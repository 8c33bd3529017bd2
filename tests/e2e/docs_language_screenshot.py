"""Makes the README's picture of the panel in English: the real program on a
private Xvfb under an English system language, the pointer over the test
window (the tip's lines), the screenshot cropped to the test window and the
panel.

    GLOWBENCH_BIN=build/bin/glowbench python3 tests/e2e/docs_language_screenshot.py docs/language-english.png
"""

import subprocess
import sys

from gbtest import Session, ini

W, H = 480, 320


def main(out):
    with Session(wm=True, env={"LANG": "en_US.UTF-8"}, ini_text=ini(rect=(0, 0, W, H))) as s:
        s.start()
        s.wait_for(lambda: s.out(["xdotool", "getwindowname", str(s.panel)]).strip() ==
                   "ZarvexLED Tester", what="the English caption")
        s.move_mouse(200, 150)
        # The tip shows at pointer + 16 with the lines of module (13, 10).
        s.wait_for(lambda: any(s.geometry(w)[:2] == (216, 166) for w in
                               s.out(["xdotool", "search", "--onlyvisible", "--pid",
                                      str(s.proc.pid)]).split()), what="the tip")
        _, py, pw, ph = s.geometry(s.panel)
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                              stdout=subprocess.PIPE, check=True).stdout
        subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+0+0" % (max(W, pw + 4), py + ph + 2),
                        "+repage", "-strip", out], input=blob, check=True)


if __name__ == "__main__":
    main(sys.argv[1])
