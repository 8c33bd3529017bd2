"""The README's pictures of the Windows program are what it makes now:
scripts/docs_screenshots.py makes each of them again from the Glowbench.exe
under test, under Wine, and each is compared pixel by pixel with the one
committed in docs/."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from winehost import EXE, PROBE

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MAKER = os.path.join(ROOT, "scripts", "docs_screenshots.py")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from test_docs_pictures import difference, pixels  # noqa: E402
from docs_screenshots import WINDOWS_PICTURES  # noqa: E402  (on the path through the above)


class WindowsDocsPictures(unittest.TestCase):
    def test_every_committed_windows_picture_is_what_the_program_makes_now(self):
        if not EXE or not PROBE:
            raise RuntimeError("GLOWBENCH_EXE and GLOWBENCH_PROBE must name the built programs")
        self.assertEqual(os.path.dirname(PROBE), os.path.dirname(EXE),
                         "the maker finds gb_probe.exe beside Glowbench.exe")
        out = tempfile.mkdtemp(prefix="gb-docs-win-check-")
        try:
            subprocess.run([sys.executable, MAKER, "--exe", EXE, "--out", out,
                            *WINDOWS_PICTURES], check=True, stdout=subprocess.DEVNULL)
            for name in WINDOWS_PICTURES:
                with self.subTest(picture=name):
                    committed = os.path.join(ROOT, "docs", name)
                    self.assertTrue(os.path.exists(committed), "docs/%s is not committed" % name)
                    diff = difference(pixels(os.path.join(out, name)), pixels(committed))
                    self.assertIsNone(diff, "docs/%s differs from what the Windows program makes "
                                            "now (%s): make it again with `make docs`, look at "
                                            "it and commit it" % (name, diff))
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
