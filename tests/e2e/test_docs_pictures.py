"""The README's pictures are what the program makes now: every picture that
scripts/docs_screenshots.py makes is made again from the program under
test and compared pixel by pixel with the one committed in docs/."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from gbtest import BUILD_BIN, parse_ppm

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MAKER = os.path.join(ROOT, "scripts", "docs_screenshots.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from docs_screenshots import PICTURES  # noqa: E402


def pixels(path):
    return parse_ppm(subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                                    stdout=subprocess.PIPE, check=True).stdout)


def difference(made, committed):
    """None when the two pictures are equal, else what differs."""
    if (made.width, made.height) != (committed.width, committed.height):
        return "the size %dx%d, committed %dx%d" % (made.width, made.height,
                                                   committed.width, committed.height)
    count, first = 0, None
    for i in range(0, len(made.data), 3):
        if made.data[i:i + 3] != committed.data[i:i + 3]:
            count += 1
            if first is None:
                first = ((i // 3) % made.width, (i // 3) // made.width)
    return None if count == 0 else "%d pixels, the first at %d, %d" % (count, *first)


class DocsPictures(unittest.TestCase):
    def test_every_committed_picture_is_what_the_program_makes_now(self):
        out = tempfile.mkdtemp(prefix="gb-docs-check-")
        try:
            subprocess.run([sys.executable, MAKER, "--bin", BUILD_BIN, "--out", out], check=True,
                           stdout=subprocess.DEVNULL)
            for name in PICTURES:
                with self.subTest(picture=name):
                    committed = os.path.join(ROOT, "docs", name)
                    self.assertTrue(os.path.exists(committed), "docs/%s is not committed" % name)
                    diff = difference(pixels(os.path.join(out, name)), pixels(committed))
                    self.assertIsNone(diff, "docs/%s differs from what the program makes now "
                                            "(%s): make it again with `make docs`, look at it "
                                            "and commit it" % (name, diff))
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
