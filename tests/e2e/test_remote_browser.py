"""The phone page in a real browser: Debian's Chromium, headless, at a
phone's size (390 x 844), driven through its driver. A tap changes the test
window's pixels; a change on the panel shows on the page."""

import os
import shutil
import sys
import time
import unittest

from gbtest import ARTIFACTS, Session
from remotetest import free_port, read_token, remote_ini, state, wait_server

try:
    from selenium import webdriver
except ImportError:  # Debian's module beside another interpreter
    sys.path.append("/usr/lib/python3/dist-packages")
    from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

W, H = 320, 192
PROBE = (37, 3)
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"


def phone(tmp):
    opts = webdriver.ChromeOptions()
    opts.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-dev-shm-usage", "--user-data-dir=" + os.path.join(tmp, "chromium"),
                "--lang=zh-CN"):
        opts.add_argument(arg)
    opts.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1.0, "touch": True}})
    service = webdriver.chrome.service.Service(DRIVER)
    return webdriver.Chrome(service=service, options=opts)


class Phone(unittest.TestCase):
    def test_taps_drive_the_wall_and_the_page_follows_the_panel(self):
        port = free_port()
        with Session(ini_text=remote_ini(
                port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                Gray={"Red": 1, "Green": 0, "Blue": 0, "Auto": 0, "Level": 100},
                Grid={"RollSpan": 60})) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            tab_count = state(port, token)["tabCount"]
            driver = phone(s.tmp)
            try:
                driver.get("http://127.0.0.1:%d/?token=%s" % (port, token))
                # The page lays itself out for the phone's width.
                self.assertEqual(driver.execute_script("return [innerWidth, innerHeight]"),
                                 [390, 844])

                def text(css):
                    return driver.find_element(By.CSS_SELECTOR, css).text

                s.wait_for(lambda: text("#status") == "已连接", what="the page connecting")
                s.wait_for(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#tabs button")) == tab_count,
                           what="the tab buttons")

                def pixel():
                    return s.screenshot().pixel(*PROBE)

                def tap(css):
                    driver.find_element(By.CSS_SELECTOR, css).click()

                tap('#tabs button[data-tab="1"]')
                s.wait_for(lambda: pixel() == (100, 0, 0), what="the gray page after a tap")
                tap('[data-step="16"]')
                s.wait_for(lambda: pixel() == (116, 0, 0), what="level 116 after +16")
                s.wait_for(lambda: text("#level") == "116", what="the page showing 116")
                tap("#green")
                s.wait_for(lambda: pixel() == (116, 116, 0), what="red and green")
                driver.save_screenshot(os.path.join(s.tmp, "phone.png"))
                if ARTIFACTS:
                    os.makedirs(ARTIFACTS, exist_ok=True)
                    shutil.copy(os.path.join(s.tmp, "phone.png"),
                                os.path.join(ARTIFACTS, "remote_phone.png"))

                # A change on the panel: its red box cleared with the mouse.
                px, py, _, _ = s.geometry(s.panel)
                s.move_mouse(px + 115, py + 103)
                t0 = time.monotonic()
                s.xdo("click", "1")
                s.wait_for(lambda: "on" not in tap_class(driver, "#red"), timeout=5,
                           what="the page following the panel")
                took = time.monotonic() - t0
                s.wait_for(lambda: pixel() == (0, 116, 0), what="the panel's change on the wall")
                print("page followed the panel after %.2f s" % took, flush=True)
                self.assertLess(took, 0.5 + 0.3)  # its poll, plus this test's own polling

                # The walk test's buttons and the more-patterns list.
                tap('#tabs button[data-tab="4"]')
                s.wait_for(lambda: pixel() == (150, 0, 0), what="the wiring map")
                tap("#walkNext")
                s.wait_for(lambda: pixel() == (255, 255, 255), what="the first cabinet lit")
                s.wait_for(lambda: text("#lit") == "当前：1-01", what="the page showing 1-01")
                s.wait_for(lambda: text("#walk") == "继续", what="the walk paused on the page")
                tap("#walk")
                s.wait_for(lambda: text("#walk") == "暂停", what="the walk running on the page")
                tap("#walkStop")
                s.wait_for(lambda: pixel() == (150, 0, 0), what="the map after 停止")
                s.wait_for(lambda: text("#lit") == "", what="no lit cabinet on the page")
                Select(driver.find_element(By.CSS_SELECTOR, "#pattern")).select_by_value(
                    "solid-green")
                tap('#tabs button[data-tab="5"]')
                s.wait_for(lambda: pixel() == (0, 255, 0), what="solid green on the wall")
                driver.save_screenshot(os.path.join(s.tmp, "phone_more.png"))
                if ARTIFACTS:
                    shutil.copy(os.path.join(s.tmp, "phone_more.png"),
                                os.path.join(ARTIFACTS, "remote_phone_more.png"))

                # "回到箱体模块" from the lines page.
                tap('#tabs button[data-tab="2"]')
                s.wait_for(lambda: pixel() in ((0, 0, 0), (255, 255, 255)), what="the lines")
                tap('[data-type="vertical"]')
                s.wait_for(lambda: len(set(s.screenshot().column(5, 0, H))) == 1,
                           what="vertical lines")
                tap("#home")
                s.wait_for(lambda: pixel() == (127, 127, 127), what="the module page")
            finally:
                driver.quit()
            self.assertEqual(s.close_with(), 0)
            v = s.ini_values()
            self.assertEqual((v[("gray", "level")], v[("gray", "red")], v[("gray", "green")]),
                             ("116", "0", "1"))


class PhoneLanguage(unittest.TestCase):
    def test_the_page_speaks_the_panels_language_and_follows_a_switch(self):
        port = free_port()
        with Session(wm=True, ini_text=remote_ini(
                port, App={"Left": 0, "Top": 0, "Right": W, "Bottom": H},
                UI={"Language": 2})) as s:
            s.start()
            wait_server(s, port)
            token = read_token(s)
            driver = phone(s.tmp)
            try:
                driver.get("http://127.0.0.1:%d/?token=%s" % (port, token))

                def texts(css):
                    return [e.text for e in driver.find_elements(By.CSS_SELECTOR, css)]

                s.wait_for(lambda: texts("#status") == ["Connected"], what="the page connecting")
                s.wait_for(lambda: texts("#tabs button")[:4] == ["Cabinets", "Gray", "Lines",
                                                                 "Colour"],
                           what="the tab buttons in English")
                self.assertEqual(texts("#home"), ["Back to Cabinets"])
                self.assertEqual(texts("h2"),
                                 ["Test patterns", "Gray", "Lines", "Wiring", "More", "Profiles"])
                self.assertEqual(driver.title, "ZarvexLED Tester remote control")
                self.assertEqual(texts("#walk"), ["Walk"])
                driver.save_screenshot(os.path.join(s.tmp, "phone_english.png"))
                if ARTIFACTS:
                    os.makedirs(ARTIFACTS, exist_ok=True)
                    shutil.copy(os.path.join(s.tmp, "phone_english.png"),
                                os.path.join(ARTIFACTS, "remote_phone_english.png"))
                # The panel switched to Chinese from its menu: the page follows.
                def shown():
                    return len(s.out(["xdotool", "search", "--onlyvisible", "--pid",
                                      str(s.proc.pid)]).split())
                base = shown()
                s.activate(s.panel)
                px, py, _, _ = s.geometry(s.panel)
                s.move_mouse(px + 40, py + 66)
                s.xdo("click", "1")
                s.xdo("key", "Menu")
                s.wait_for(lambda: shown() == base + 1, what="the panel's menu")
                s.xdo("key", "Up", "Right")
                s.wait_for(lambda: shown() == base + 2, what="the language submenu")
                s.xdo("key", "Down", "Return")
                s.wait_for(lambda: texts("#home") == ["回到箱体模块"], what="the page in Chinese")
                self.assertEqual(texts("#tabs button")[0], "箱体模块")
                self.assertEqual(texts("#status"), ["已连接"])
            finally:
                driver.quit()
            self.assertEqual(s.close_with(), 0)


def tap_class(driver, css):
    return driver.find_element(By.CSS_SELECTOR, css).get_attribute("class") or ""


if __name__ == "__main__":
    unittest.main()
