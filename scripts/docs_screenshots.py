#!/usr/bin/env python3
"""Makes the README's pictures with the real program on private Xvfb
servers (`make docs`): docs/more-patterns.png (the crosshatch and the
panel), docs/aging.png (the panel during an aging run), docs/map_tab.png
(the wiring map, tests/e2e/docs_map_screenshot.py) and
docs/language-english.png (the panel in English,
tests/e2e/docs_language_screenshot.py).

    scripts/docs_screenshots.py [--bin build/bin/glowbench]
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import gbtest  # noqa: E402

DOCS = os.path.join(HERE, "..", "docs")
AGING_BUTTON = (50, 198)  # in the panel, as in scripts/soak_aging.py


def save(s, crop, name):
    blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                          stdout=subprocess.PIPE, check=True).stdout
    subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+%d+%d" % crop, "+repage",
                    os.path.join(DOCS, name)], input=blob, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin", "glowbench"))
    args = parser.parse_args()
    gbtest.BUILD_BIN = os.path.abspath(args.bin)
    w, h = 480, 270
    ini = gbtest.ini(rect=(0, 0, w, h), Patterns={"Kind": 3, "HatchSpace": 40})
    with gbtest.Session(screen="1024x768x24", ini_text=ini) as s:
        s.start()
        s.activate(s.panel)
        px, py, pw, ph = s.geometry(s.panel)
        s.move_mouse(px + 40, py + 66)
        s.xdo("click", "1")
        s.move_mouse(1000, 760)

        def crosshatch():
            f = s.screenshot()
            return f.pixel(w // 2, h // 2) == (255, 255, 255) and f.pixel(3, 3) == (0, 0, 0) \
                and f.pixel(w // 2, 0) == (255, 255, 255)

        for _ in range(8):
            s.xdo("key", "Right")
            try:
                s.wait_for(crosshatch, timeout=2, what="the crosshatch")
                break
            except AssertionError:
                continue
        save(s, (max(w, pw), py + ph, 0, 0), "more-patterns.png")
        s.move_mouse(px + AGING_BUTTON[0], py + AGING_BUTTON[1])
        s.xdo("click", "1")
        s.move_mouse(1000, 760)
        s.wait_for(lambda: s.screenshot().pixel(w // 2, h // 2) == (255, 0, 0), what="aging")
        time.sleep(2.2)  # the status shows two seconds run
        save(s, (pw, ph, px, py), "aging.png")
    # The pictures whose makers live beside the end-to-end tests.
    env = dict(os.environ, GLOWBENCH_BIN=gbtest.BUILD_BIN)
    e2e = os.path.join(HERE, "..", "tests", "e2e")
    for maker, name in (("docs_map_screenshot.py", "map_tab.png"),
                        ("docs_language_screenshot.py", "language-english.png")):
        subprocess.run([sys.executable, os.path.join(e2e, maker), os.path.join(DOCS, name)],
                       env=env, cwd=e2e, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
