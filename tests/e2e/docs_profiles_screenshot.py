"""Makes the README's picture of the Profiles submenu: the real program on a
private Xvfb under an English system language, three saved profiles in its
profile folder, the panel's menu open on Profiles; the screenshot cropped to
the test window, the panel and the menus.

    GLOWBENCH_BIN=build/bin/glowbench python3 tests/e2e/docs_profiles_screenshot.py docs/profiles.png
"""

import os
import subprocess
import sys

from gbtest import Session, ini

W, H = 480, 320
PROFILES = {
    "Rental 500 mm.ini": ("Rental 500 mm", {"ModuleWidth": 48, "ModuleHeight": 48,
                                            "BoxWidth": 192, "BoxHeight": 192}),
    "大厅主屏 P3%2E9.ini": ("大厅主屏 P3.9", {"ModuleWidth": 52, "ModuleHeight": 52,
                                           "BoxWidth": 104, "BoxHeight": 104}),
    "Stage left.ini": ("Stage left", {"ModuleWidth": 64, "ModuleHeight": 32,
                                      "BoxWidth": 128, "BoxHeight": 128}),
}


def visible(s):
    return s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()


def menus(s):
    return [w for w in visible(s) if "Override Redirect State: yes" in s.out(["xwininfo", "-id", w])]


def main(out):
    with Session(wm=True, env={"LANG": "en_US.UTF-8"},
                 ini_text=ini(rect=(0, 0, W, H), Module={"ModuleWidth": 48, "ModuleHeight": 48,
                                                         "BoxWidth": 192, "BoxHeight": 192})) as s:
        folder = os.path.join(s.tmp, "glowbench-profiles")
        os.makedirs(folder)
        for file, (name, module) in PROFILES.items():
            with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
                f.write(ini(Profile={"Name": '"%s"' % name}, Module=module))
        s.start()
        s.wait_for(lambda: s.out(["xdotool", "getwindowname", str(s.panel)]).strip() ==
                   "ZarvexLED Tester", what="the English caption")
        s.activate(s.panel)
        px, py, pw, ph = s.geometry(s.panel)
        s.move_mouse(px + pw - 30, py + ph - 60)
        s.xdo("click", "3")
        s.wait_for(lambda: len(menus(s)) == 1, what="the panel's menu")
        # Profiles is the item above the language submenu, the menu's last.
        s.xdo("key", "--delay", "80", "Up", "Up", "Right", "Down")
        s.wait_for(lambda: len(menus(s)) == 2, what="the Profiles submenu")
        right, bottom = max(W, px + pw), py + ph
        for wid in menus(s):
            x, y, w, h = s.geometry(wid)
            right, bottom = max(right, x + w), max(bottom, y + h)
        # The submenu's highlight follows the key a moment later: two equal
        # screenshots in a row are the finished picture.
        last = [None]

        def settled():
            blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                                  stdout=subprocess.PIPE, check=True).stdout
            same = blob == last[0]
            last[0] = blob
            return blob if same else None
        blob = s.wait_for(settled, what="a settled picture")
        subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+0+0" % (right + 4, bottom + 4),
                        "+repage", "-strip", out], input=blob, check=True)


if __name__ == "__main__":
    main(sys.argv[1])
