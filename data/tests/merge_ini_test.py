#!/usr/bin/env python3
"""The program folder's INI files keep what the program wrote and gain the keys shipped later."""
import os
import subprocess
import sys
import tempfile
import unittest

MERGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "merge_ini.py")


def merge(shipped, installed):
    with tempfile.TemporaryDirectory() as d:
        s, i = os.path.join(d, "shipped.ini"), os.path.join(d, "installed.ini")
        with open(s, "wb") as f:
            f.write(shipped)
        with open(i, "wb") as f:
            f.write(installed)
        subprocess.run([sys.executable, MERGE, s, i], check=True)
        with open(i, "rb") as f:
            return f.read()


class MergeIni(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("values written at run time stay",
             b"[Config]\nLanguage=1\n", b"[Config]\nLanguage=2\n", b"[Config]\nLanguage=2\n"),
            ("a new key goes to the end of its section",
             b"[A]\nx=1\ny=2\n[B]\nz=3\n", b"[A]\nx=5\n\n[B]\nz=3\n",
             b"[A]\nx=5\ny=2\n\n[B]\nz=3\n"),
            ("a new section is appended with its keys",
             b"[A]\nx=1\n[New]\n; comment\nk=v\n", b"[A]\nx=1\n", b"[A]\nx=1\n\n[New]\nk=v\n"),
            ("names compare without case",
             b"[Config]\nLanguage=1\n", b"[CONFIG]\nlanguage=2\n", b"[CONFIG]\nlanguage=2\n"),
            ("other bytes and line ends are kept",
             b"[A]\nx=1\ny=2\n", b"; \xd6\xd0\xce\xc4\r\n[A]\r\nx=9\r\n",
             b"; \xd6\xd0\xce\xc4\r\n[A]\r\nx=9\r\ny=2\r\n"),
            ("a key of no section goes first",
             b"top=1\n[A]\nx=1\n", b"[A]\nx=1\n", b"top=1\n[A]\nx=1\n"),
        ]
        for name, shipped, installed, expected in cases:
            with self.subTest(name):
                self.assertEqual(merge(shipped, installed), expected)

    def test_nothing_missing_leaves_the_file_untouched(self):
        installed = b"[A]\nx=2"  # no final line end: not rewritten
        self.assertEqual(merge(b"[A]\nx=1\n", installed), installed)


if __name__ == "__main__":
    unittest.main()
