"""The Windows downloads under Wine: the MSI installs quietly per user, the
installed program keeps its settings in %APPDATA% and never beside itself, an
upgrade keeps them, and the uninstall removes every file it installed; the
portable zip's program runs from a folder of its own and keeps its settings
there.

GLOWBENCH_PACKAGE_DIR holds what packaging/windows/make_packages.sh made for
this build (the fixture test win32_package_build); GLOWBENCH_MAKE_PACKAGES
and GLOWBENCH_BUILD_DIR let the suite make a newer installer for the upgrade.
"""

import glob
import os
import struct
import subprocess
import unittest
import zipfile

from winehost import App, WineHost, wait_until

HOST = None
PACKAGE_DIR = os.environ.get("GLOWBENCH_PACKAGE_DIR", "")
MAKE_PACKAGES = os.environ.get("GLOWBENCH_MAKE_PACKAGES", "")
BUILD_DIR = os.environ.get("GLOWBENCH_BUILD_DIR", "")
BITS = os.environ.get("GLOWBENCH_EXE_BITS", "64")
ARCH = "x64" if BITS == "64" else "x86"
INSTALLED = ["Glowbench.exe", "Glowbench.exe.installed", "LICENSE.txt", "README.txt"]
ORIGINAL_SECTIONS = ["Module", "Grid", "Color", "Gray", "App"]


def setUpModule():
    global HOST
    if not PACKAGE_DIR:
        raise RuntimeError("GLOWBENCH_PACKAGE_DIR must name the packages' folder")
    HOST = WineHost()
    try:
        HOST.start()
    except BaseException:
        HOST.stop()
        raise


def tearDownModule():
    if HOST:
        HOST.stop()


def one(pattern):
    found = glob.glob(os.path.join(PACKAGE_DIR, pattern))
    if len(found) != 1:
        raise AssertionError("expected one %s in %s, found %r" % (pattern, PACKAGE_DIR, found))
    return found[0]


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def user_folder(*parts):
    """A folder of the prefix's one user, e.g. ("AppData", "Roaming")."""
    users = [u for u in glob.glob(os.path.join(HOST.env["WINEPREFIX"], "drive_c", "users", "*"))
             if os.path.basename(u) not in ("Public", "public")]
    if len(users) != 1:
        raise AssertionError("expected one user in the prefix: %r" % users)
    return os.path.join(users[0], *parts)


def parse_ini(path):
    sections, current = {}, None
    with open(path, encoding="utf-8-sig") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif "=" in line and current is not None:
                k, v = line.split("=", 1)
                current[k.strip()] = v.strip()
    return sections


def product_code(msi):
    out = subprocess.run(["msiinfo", "export", msi, "Property"], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    return [line.split("\t")[1] for line in out.splitlines() if line.startswith("ProductCode\t")][0]


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, fs in os.walk(folder) for f in fs)


class PackageCase(unittest.TestCase):
    def msiexec(self, *args):
        # A quiet msiexec returns once the installer is done; the callers
        # still wait for what the step makes before they look.
        run = subprocess.run(["wine", "msiexec"] + list(args), env=HOST.env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        self.assertEqual(run.returncode, 0, "msiexec %s: %s" % (" ".join(args), run.stdout[-2000:]))

    def installed_programs(self):
        out = subprocess.run(["wine", "uninstaller", "--list"], env=HOST.env, timeout=120,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return [line for line in out.stdout.decode("utf-8", "replace").splitlines()
                if "Glowbench" in line]

    def run_and_close(self, folder, what):
        app = App(HOST, None, folder).start()
        try:
            self.assertEqual(app.click_close(), 0, what)
        finally:
            app.kill()


class MsiTest(PackageCase):
    def test_install_run_upgrade_and_uninstall(self):
        msi = one("Glowbench-*-win%s.msi" % BITS)
        install_dir = user_folder("AppData", "Local", "Programs", "Glowbench")
        settings = user_folder("AppData", "Roaming", "glowbench", "Glowbench.exe.ini")
        menu = user_folder("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                           "ZarvexLED Tester.lnk")

        # A quiet per-user install: the program, its marker, the documents,
        # the Start menu entry and the uninstall entry.
        self.msiexec("/i", wine_path(msi), "/qn")
        wait_until(lambda: os.path.exists(menu), "the Start menu entry")
        self.assertEqual(files_under(install_dir), sorted(INSTALLED))
        self.assertEqual(len(self.installed_programs()), 1, self.installed_programs())

        # The installed program keeps its settings in %APPDATA%, never in its
        # own (writable) folder.
        self.run_and_close(install_dir, "the installed program")
        self.assertTrue(os.path.isfile(settings), "no settings file in %APPDATA%")
        self.assertFalse(os.path.exists(os.path.join(install_dir, "Glowbench.exe.ini")),
                         "a settings file appeared beside the installed program")
        ini = parse_ini(settings)
        self.assertEqual(sum(len(ini.get(s, {})) for s in ORIGINAL_SECTIONS), 30)

        # A setting of the user's, then a newer installer over the old one:
        # one program installed, and the setting read and saved again.
        with open(settings, encoding="utf-8-sig") as f:
            text = f.read()
        self.assertIn("ModuleWidth=32", text)
        with open(settings, "w", encoding="utf-8", newline="") as f:
            f.write(text.replace("ModuleWidth=32", "ModuleWidth=48"))
        newer_dir = os.path.join(HOST.root, "newer")
        version = os.path.basename(msi).split("-")[1].split(".")
        newer_version = "%s.%s.%d" % (version[0], version[1], int(version[2]) + 1)
        subprocess.run([MAKE_PACKAGES, BUILD_DIR, ARCH, newer_dir, newer_version], check=True,
                       stdout=subprocess.DEVNULL)
        newer = glob.glob(os.path.join(newer_dir, "*.msi"))[0]
        self.msiexec("/i", wine_path(newer), "/qn")
        newer_code = product_code(newer)
        self.assertNotEqual(newer_code, product_code(msi))
        wait_until(lambda: [p.split("|")[0] for p in self.installed_programs()] == [newer_code],
                   "the newer version installed in place of the older")
        self.assertEqual(files_under(install_dir), sorted(INSTALLED))
        self.run_and_close(install_dir, "the upgraded program")
        self.assertEqual(parse_ini(settings)["Module"]["ModuleWidth"], "48")

        # The uninstall removes every file it installed and its entries; the
        # user's settings stay for a later install.
        self.msiexec("/x", wine_path(newer), "/qn")
        wait_until(lambda: not os.path.exists(os.path.join(install_dir, "Glowbench.exe")),
                   "the program removed")
        self.assertEqual(files_under(install_dir) if os.path.isdir(install_dir) else [], [])
        self.assertFalse(os.path.exists(menu), "the Start menu entry is still there")
        self.assertEqual(self.installed_programs(), [])
        self.assertTrue(os.path.isfile(settings), "the uninstall removed the user's settings")


class ZipTest(PackageCase):
    def test_portable_copy_runs_from_a_folder_of_its_own(self):
        archive = one("Glowbench-*-win%s.zip" % BITS)
        target = os.path.join(HOST.root, "stick")
        with zipfile.ZipFile(archive) as z:
            names = z.namelist()
            top = {n.split("/")[0] for n in names}
            self.assertEqual(len(top), 1, "the zip holds more than one folder: %r" % names)
            z.extractall(target)
        folder = os.path.join(target, top.pop())
        self.assertEqual(files_under(folder), ["Glowbench.exe", "LICENSE.txt", "README.txt"])
        with open(os.path.join(folder, "README.txt"), encoding="utf-8-sig") as f:
            readme = f.read()
        self.assertIn("中文", readme)
        self.assertIn("English", readme)
        with open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8") as f:
            self.assertIn("Permission is hereby granted", f.read())
        appdata = user_folder("AppData", "Roaming", "glowbench", "Glowbench.exe.ini")
        before = os.stat(appdata).st_mtime_ns if os.path.exists(appdata) else None
        self.run_and_close(folder, "the portable program")
        ini = parse_ini(os.path.join(folder, "Glowbench.exe.ini"))
        self.assertEqual(sum(len(ini.get(s, {})) for s in ORIGINAL_SECTIONS), 30)
        after = os.stat(appdata).st_mtime_ns if os.path.exists(appdata) else None
        self.assertEqual(before, after, "the portable program wrote to %APPDATA%")


class VersionTest(unittest.TestCase):
    """The executable carries the project's version: in its version resource
    (the numbers Explorer's properties show, and the strings) and in the
    About box's text."""

    def test_version_resource_and_about_box(self):
        version = os.environ.get("GLOWBENCH_PROJECT_VERSION", "")
        self.assertRegex(version, r"^\d+\.\d+\.\d+$")
        major, minor, patch = (int(v) for v in version.split("."))
        with open(os.environ["GLOWBENCH_EXE"], "rb") as f:
            data = f.read()
        at = data.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreaterEqual(at, 0, "no VS_FIXEDFILEINFO")
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
        for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
            self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), (major, minor, patch, 0))
        for key in ("FileVersion", "ProductVersion"):
            entry = data.find((key + "\0").encode("utf-16-le"))
            self.assertGreaterEqual(entry, 0, key)
            self.assertIn(("%s.0\0" % version).encode("utf-16-le"), data[entry:entry + 80], key)
        self.assertIn(("ZarvexLED调试器 v%s\n" % version).encode("utf-16-le"), data,
                      "the About box does not name version " + version)


if __name__ == "__main__":
    unittest.main(verbosity=2)
