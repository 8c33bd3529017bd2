#!/usr/bin/env python3
"""Makes the README's pictures in docs/ with the real program, each on a
private Xvfb (`make docs`):

    scripts/docs_screenshots.py [--bin build/bin/glowbench] [--exe build-win/bin/Glowbench.exe]
                                [--out docs] [NAME.png ...]

Every picture comes from fixed settings, a fixed screen, the machine's
fonts (scripts/packages) and a set language, with the pointer placed by
the maker, so that the same program makes the same pixels: the banner
panes show the panel's background (the maker runs the program without its
banner helper, whose pages come from the maker's server and move), and a
picture with a clock in it is taken at a fixed second. The end-to-end test
test_docs_pictures.py makes them again and compares them with the
committed ones.

With --exe (a built Glowbench.exe, gb_probe.exe beside it) it also makes
the Windows program's pictures under Wine, on the Wine suite's private
Xvfb, openbox and prefix (tests/win32/winehost.py); the Wine suite's
test_wine_docs.py compares them with the committed ones.
"""

import argparse
import glob
import os
import shutil
import socket
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import gbtest  # noqa: E402
from gbtest import Session, ini  # noqa: E402
from remotetest import remote_ini, token_path, wait_server  # noqa: E402

DOCS = os.path.join(HERE, "..", "docs")
ENGLISH = {"LANG": "en_US.UTF-8"}
# The remote control's picture: a fixed port and token (the token file is
# written before the start), loopback only.
REMOTE_PORT = 40355
REMOTE_TOKEN = "ab705b4ec020040b0b9351c8d4f2e6a7"


def root_blob(s):
    return subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env,
                          stdout=subprocess.PIPE, check=True).stdout


def save(s, crop, path, blob=None):
    """The screen's (w, h, x, y) rectangle as a PNG without time stamps."""
    subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+%d+%d" % crop, "+repage", "-strip",
                    "-define", "png:exclude-chunks=date,time", path],
                   input=blob if blob is not None else root_blob(s), check=True)


def steady(s):
    """The screen once two captures in a row are the same (a menu just
    shown has drawn itself)."""
    last = [root_blob(s)]

    def same():
        blob = root_blob(s)
        done = blob == last[0]
        last[0] = blob
        return done

    s.wait_for(same, what="a steady screen")
    return last[0]


def framed(s, wid):
    """A window's rectangle with the window manager's frame, as (w, h, x, y)."""
    x, y, w, h = s.geometry(wid)
    extents = s.out(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
    left = right = top = bottom = 0
    if "=" in extents:
        left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
    return (w + left + right, h + top + bottom, x - left, y - top)


def first_tab(s):
    px, py, _, _ = s.geometry(s.panel)
    s.move_mouse(px + 40, py + 66)
    s.xdo("click", "1")


def more_patterns_and_aging(out):
    """more-patterns.png: the crosshatch and the panel on 更多图案;
    aging.png: the panel one second into an aging run."""
    w, h = 480, 270
    with Session(screen="1024x768x24",
                 ini_text=ini(rect=(0, 0, w, h), Patterns={"Kind": 3, "HatchSpace": 40})) as s:
        s.start()
        s.activate(s.panel)
        px, py, pw, ph = s.geometry(s.panel)
        first_tab(s)
        for _ in range(5):
            s.xdo("key", "Right")
        s.move_mouse(1000, 760)

        def crosshatch():
            f = s.screenshot()
            return f.pixel(w // 2, h // 2) == (255, 255, 255) and f.pixel(3, 3) == (0, 0, 0) \
                and f.pixel(w // 2, 0) == (255, 255, 255)

        s.wait_for(crosshatch, what="the crosshatch")
        save(s, (max(w, pw), py + ph, 0, 0), os.path.join(out, "more-patterns.png"))
        # 开始老化: the page's first button of its last row.
        s.move_mouse(px + 50, py + 198)
        s.xdo("click", "1")
        s.move_mouse(1000, 760)
        s.wait_for(lambda: s.screenshot().pixel(w // 2, h // 2) == (255, 0, 0), what="aging")
        # The status counts the run's seconds: the picture is the first one
        # after the status first changes, one second into the run.
        status = (px + 180, py + 190, 230, 28)

        def status_pixels():
            f = s.screenshot()
            x0, y0, sw, sh = status
            return b"".join(bytes(f.data[((y0 + r) * f.width + x0) * 3:
                                         ((y0 + r) * f.width + x0 + sw) * 3]) for r in range(sh))

        first = status_pixels()
        s.wait_for(lambda: status_pixels() != first, what="the status's first second")
        save(s, (pw, ph, px, py), os.path.join(out, "aging.png"))


def map_tab(out):
    """map_tab.png: the wiring map of a 6 x 3 wall of 192 x 192 cabinets at
    150,000 pixels a port, the tip over the cabinet of row 2, column 5."""
    w, h = 1152, 576
    text = ini(rect=(0, 0, w, h),
               Module={"BoxWidth": 192, "BoxHeight": 192, "ModuleWidth": 64, "ModuleHeight": 64},
               Map={"PortPixels": 150000})
    with Session(ini_text=text) as s:
        s.start()
        s.activate(s.panel)
        first_tab(s)
        for _ in range(4):
            s.xdo("key", "Right")
        s.move_mouse(4 * 192 + 60, 192 + 150)
        s.wait_for(lambda: s.screenshot().pixel(4 * 192 + 180, 192 + 20) == (0, 110, 0),
                   what="the map")
        tip = s.wait_for(lambda: any(s.geometry(wid)[:2] == (4 * 192 + 76, 192 + 166) for wid in
                                     s.out(["xdotool", "search", "--onlyvisible", "--pid",
                                            str(s.proc.pid)]).split()), what="the tip")
        assert tip
        _, py, _, ph = s.geometry(s.panel)
        save(s, (w, py + ph, 0, 0), os.path.join(out, "map_tab.png"))


def language_english(out):
    """language-english.png: the panel in English under a window manager,
    the tip's lines over module (13, 10)."""
    w, h = 480, 320
    with Session(wm=True, env=ENGLISH, ini_text=ini(rect=(0, 0, w, h))) as s:
        s.start()
        s.wait_for(lambda: s.out(["xdotool", "getwindowname", str(s.panel)]).strip() ==
                   "ZarvexLED Tester", what="the English caption")
        s.move_mouse(200, 150)
        s.wait_for(lambda: any(s.geometry(wid)[:2] == (216, 166) for wid in
                               s.out(["xdotool", "search", "--onlyvisible", "--pid",
                                      str(s.proc.pid)]).split()), what="the tip")
        _, py, pw, ph = s.geometry(s.panel)
        save(s, (max(w, pw + 4), py + ph + 2, 0, 0), os.path.join(out, "language-english.png"))


def keys_help(out):
    """keys-help.png: the key list that F1 opens, with its frame."""
    with Session(wm=True, ini_text=ini(rect=(0, 0, 480, 320))) as s:
        s.start()
        s.activate(s.panel)
        s.xdo("key", "F1")
        box = s.wait_window("键盘操作")
        s.wait_for(lambda: s.painted(box), what="the key list drawn")
        s.move_mouse(1590, 1190)
        save(s, framed(s, box), os.path.join(out, "keys-help.png"))


def offscreen_notice(out):
    """offscreen-notice.png: the panel's notice for a test window saved off
    every screen, with the panel's frame."""
    with Session(screen="1024x768x24", wm=True,
                 ini_text=ini(rect=(3000, 3000, 3480, 3320))) as s:
        s.start()
        s.move_mouse(1020, 760)
        save(s, framed(s, s.panel), os.path.join(out, "offscreen-notice.png"))


def tip_at_screen_edge(out):
    """tip-at-screen-edge.png: the screen's bottom-right corner with the tip
    left of and above the pointer."""
    w, h = 1920, 1080
    with Session(screen="%dx%dx24" % (w, h), ini_text=ini(rect=(0, 0, w, h))) as s:
        s.start()
        s.move_mouse(w - 10, h - 15)
        # The tip's light box over the gray field, left of and above the pointer.
        s.wait_for(lambda: sum(s.screenshot().pixel(w - 30, h - 70)) > 600, what="the tip")
        save(s, (360, 200, w - 360, h - 200), os.path.join(out, "tip-at-screen-edge.png"))


def remote_dialog(out):
    """remote-dialog.png: the remote control's dialog with its address and
    QR code, from the panel's menu."""
    text = remote_ini(REMOTE_PORT, App={"Left": 0, "Top": 0, "Right": 320, "Bottom": 192})
    with Session(wm=True, ini_text=text) as s:
        os.makedirs(os.path.dirname(token_path(s)), exist_ok=True)
        fd = os.open(token_path(s), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(REMOTE_TOKEN + "\n")
        s.start()
        wait_server(s, REMOTE_PORT)
        s.activate(s.panel)
        # The panel's menu: its second command opens the dialog.
        px, py, pw, ph = s.geometry(s.panel)
        s.move_mouse(px + pw - 30, py + ph - 60)
        s.xdo("click", "3")
        s.wait_menu()
        s.xdo("key", "Down", "Down", "Return")
        dlg = s.wait_window("远程控制")
        s.activate(dlg)
        s.move_mouse(1590, 1190)
        s.wait_for(lambda: s.painted(dlg), what="the dialog drawn")
        save(s, framed(s, dlg), os.path.join(out, "remote-dialog.png"))


def remote_phone(out):
    """remote-phone.png: the phone page in headless Chromium at 390 x 844,
    after taps on 灰度测试, +16 and 绿 (level 116 in red and green)."""
    from test_remote_browser import By, phone  # Debian's selenium, found by the test
    text = remote_ini(REMOTE_PORT, App={"Left": 0, "Top": 0, "Right": 320, "Bottom": 192},
                      Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": 100},
                      Grid={"RollSpan": 60})
    with Session(ini_text=text) as s:
        os.makedirs(os.path.dirname(token_path(s)), exist_ok=True)
        fd = os.open(token_path(s), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(REMOTE_TOKEN + "\n")
        s.start()
        wait_server(s, REMOTE_PORT)
        driver = phone(s.tmp)
        try:
            driver.get("http://127.0.0.1:%d/?token=%s" % (REMOTE_PORT, REMOTE_TOKEN))

            def text_of(css):
                return driver.find_element(By.CSS_SELECTOR, css).text

            def tap(css):
                driver.find_element(By.CSS_SELECTOR, css).click()

            def pixel():
                return s.screenshot().pixel(37, 3)

            s.wait_for(lambda: text_of("#status") == "已连接", what="the page connecting")
            tap('#tabs button[data-tab="1"]')
            s.wait_for(lambda: pixel() == (100, 0, 0), what="the gray page after a tap")
            tap('[data-step="16"]')
            s.wait_for(lambda: text_of("#level") == "116", what="the page showing 116")
            tap("#green")
            s.wait_for(lambda: pixel() == (116, 116, 0), what="red and green")
            s.wait_for(lambda: "on" in (driver.find_element(By.CSS_SELECTOR, "#green")
                                        .get_attribute("class") or ""), what="绿 shown on")
            # The pressed button's focus ring would follow the last tap:
            # the focus leaves the buttons.
            driver.execute_script("document.activeElement && document.activeElement.blur()")
            shot = os.path.join(s.tmp, "phone.png")
            driver.save_screenshot(shot)
            subprocess.run(["convert", shot, "-strip", "-define", "png:exclude-chunks=date,time",
                            os.path.join(out, "remote-phone.png")], check=True)
        finally:
            driver.quit()


def remote_dialog_win32(out):
    """remote-dialog-win32.png: the Windows program's remote control dialog
    under Wine, from the panel's system menu, with the same port and token
    as remote-dialog.png (the token file is written into the prefix before
    the start), loopback only, in Chinese, cropped to the dialog's frame."""
    import winehost  # the Wine suite's harness; EXE and PROBE set by main()
    # Taken by another program, the port would bring up the program's box
    # about it instead of the picture. (Connections of a program that has
    # ended, such as the Linux pictures' phone page, wait out their time
    # on it but take nothing.)
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", REMOTE_PORT))
        except OSError as e:
            raise RuntimeError("port %d is in use (%s): the picture needs it free"
                               % (REMOTE_PORT, e)) from e
    host = winehost.WineHost()
    try:
        host.start()
        users = [d for d in glob.glob(os.path.join(host.env["WINEPREFIX"], "drive_c", "users",
                                                   "*")) if os.path.basename(d) != "Public"]
        assert len(users) == 1, users
        folder = os.path.join(users[0], "AppData", "Roaming", "Glowbench")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        fd = os.open(os.path.join(folder, "remote-token"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                     0o600)
        with os.fdopen(fd, "w") as f:
            f.write(REMOTE_TOKEN + "\n")
        text = ("[App]\nLeft=0\nTop=0\nRight=320\nBottom=192\n"
                "[Remote]\nEnabled=1\nPort=%d\nLoopbackOnly=1\n" % REMOTE_PORT)
        app = winehost.App(host, text, lang="zh_CN.UTF-8").start()
        try:
            # Wine's system menu from the caption's icon: the command is the
            # item before the About command (Up selects the last item first).
            # The panel takes the activation at the start: a click before
            # then may reach a window not yet shown.
            winehost.wait_until(lambda: app.active_window() == app.panel.hwnd,
                                "the panel active")
            l, t, _, _ = app.refresh().panel.rect
            app.click(l + 10, t + 11)
            winehost.wait_until(lambda: [w for w in host.windows() if w.cls == "#32768"],
                                "the system menu")
            # The pointer off every window: no button under it is lit.
            host.park_pointer()
            host.xdo("key", "Up", "Up", "Return")

            def dialog():
                wins = [w for w in host.windows()
                        if w.title == "远程控制" and w.owner == app.panel.hwnd]
                return wins[0] if wins else None

            dlg = winehost.wait_until(dialog, "the remote control dialog")
            winehost.wait_until(lambda: host.probe("text", dlg.hwnd, 2314) ==
                                ["text " + REMOTE_TOKEN], "the fixed token in the dialog")
            winehost.wait_until(lambda: app.active_window() == dlg.hwnd, "the dialog active")
            last = [None]

            def steady():
                """The dialog once two captures in a row are the same."""
                shot = host.frame().crop(*dlg.rect)
                done = last[0] is not None and shot.rgb == last[0].rgb
                last[0] = shot
                return done

            winehost.wait_until(steady, "the dialog drawn")
            ppm = os.path.join(host.root, "dialog.ppm")
            last[0].save_ppm(ppm)
            subprocess.run(["convert", ppm, "-strip", "-define", "png:exclude-chunks=date,time",
                            os.path.join(out, "remote-dialog-win32.png")], check=True)
        finally:
            app.kill()
    finally:
        host.stop()


def windows_menu(out):
    """windows-menu.png: the panel's menu with the snap list on a display of
    three outputs, the first test window on HDMI-1, the second on DP-2."""
    from test_windows import SNAP, OutputsSession, open_menu, test_windows
    text = ini(rect=(0, 0, 1280, 720),
               Window2={"Left": 1280, "Top": 0, "Right": 1920, "Bottom": 480})
    with OutputsSession(ini_text=text) as s:
        s.add_output("HDMI-2", 640, 240, 1280, 480)
        s.start()
        s.wait_for(lambda: test_windows(s) == [(0, 0, 1280, 720), (1280, 0, 640, 480)],
                   what="both test windows")

        def popups():
            """The menu windows shown: those no window manager places."""
            return sum("Override Redirect State: yes" in s.out(["xwininfo", "-id", wid])
                       for wid in s.out(["xdotool", "search", "--onlyvisible", "--pid",
                                         str(s.proc.pid)]).split())

        open_menu(s)
        s.xdo("key", "--delay", "60", *SNAP)
        s.wait_for(lambda: popups() >= 2, what="the menu and its snap list")
        save(s, (1920, 720, 0, 0), os.path.join(out, "windows-menu.png"), steady(s))


PROFILES_W, PROFILES_H = 480, 320
PROFILES = {
    "Rental 500 mm.ini": ("Rental 500 mm", {"ModuleWidth": 48, "ModuleHeight": 48,
                                            "BoxWidth": 192, "BoxHeight": 192}),
    "大厅主屏 P3%2E9.ini": ("大厅主屏 P3.9", {"ModuleWidth": 52, "ModuleHeight": 52,
                                           "BoxWidth": 104, "BoxHeight": 104}),
    "Stage left.ini": ("Stage left", {"ModuleWidth": 64, "ModuleHeight": 32,
                                      "BoxWidth": 128, "BoxHeight": 128}),
}


def profiles_visible(s):
    return s.out(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)]).split()


def profiles_menus(s):
    return [w for w in profiles_visible(s) if "Override Redirect State: yes" in s.out(["xwininfo", "-id", w])]


def profiles(out):
    """The Profiles submenu with three saved profiles, in English."""
    with Session(wm=True, env={"LANG": "en_US.UTF-8"},
                 ini_text=ini(rect=(0, 0, PROFILES_W, PROFILES_H), Module={"ModuleWidth": 48, "ModuleHeight": 48,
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
        s.wait_for(lambda: len(profiles_menus(s)) == 1, what="the panel's menu")
        # Profiles is the item above the language submenu, the menu's last.
        s.xdo("key", "--delay", "80", "Up", "Up", "Right", "Down")
        s.wait_for(lambda: len(profiles_menus(s)) == 2, what="the Profiles submenu")
        right, bottom = max(PROFILES_W, px + pw), py + ph
        for wid in profiles_menus(s):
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
                        "+repage", "-strip", os.path.join(out, "profiles.png")], input=blob, check=True)


# Each maker and the pictures it makes.
MAKERS = [
    (more_patterns_and_aging, ("more-patterns.png", "aging.png")),
    (map_tab, ("map_tab.png",)),
    (language_english, ("language-english.png",)),
    (keys_help, ("keys-help.png",)),
    (offscreen_notice, ("offscreen-notice.png",)),
    (tip_at_screen_edge, ("tip-at-screen-edge.png",)),
    (remote_dialog, ("remote-dialog.png",)),
    (remote_phone, ("remote-phone.png",)),
    (windows_menu, ("windows-menu.png",)),
    (profiles, ("profiles.png",)),
]
PICTURES = [name for _, names in MAKERS for name in names]
# The Windows program's, made under Wine when --exe names it.
WINDOWS_MAKERS = [
    (remote_dialog_win32, ("remote-dialog-win32.png",)),
]
WINDOWS_PICTURES = [name for _, names in WINDOWS_MAKERS for name in names]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin", "glowbench"))
    parser.add_argument("--exe", help="Glowbench.exe, for the Windows pictures (gb_probe.exe "
                                          "beside it)")
    parser.add_argument("--out", default=DOCS)
    parser.add_argument("names", nargs="*", help="only these pictures")
    args = parser.parse_args()
    wanted = [(maker, names) for maker, names in MAKERS
              if not args.names or set(args.names) & set(names)]
    windows = [(maker, names) for maker, names in WINDOWS_MAKERS
               if not args.names or set(args.names) & set(names)]
    if windows and not args.exe:
        if args.names:
            parser.error("the Windows pictures need --exe")
        windows = []
    os.makedirs(args.out, exist_ok=True)
    if wanted:
        # The program alone, without the banner helper beside it.
        lone = tempfile.mkdtemp(prefix="gb-docs-")
        try:
            gbtest.BUILD_BIN = os.path.join(lone, "glowbench")
            shutil.copy2(os.path.abspath(args.bin), gbtest.BUILD_BIN)
            run(wanted, args.out)
        finally:
            shutil.rmtree(lone, ignore_errors=True)
    if windows:
        sys.path.insert(0, os.path.join(HERE, "..", "tests", "win32"))
        import winehost
        winehost.EXE = os.path.abspath(args.exe)
        winehost.PROBE = os.path.join(os.path.dirname(winehost.EXE), "gb_probe.exe")
        run(windows, args.out)
    return 0


def run(makers, out):
    for maker, names in makers:
        maker(out)
        for name in names:
            print(os.path.join(out, name))


if __name__ == "__main__":
    sys.exit(main())
