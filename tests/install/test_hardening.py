"""The shipped binaries' hardening, read back from the built files: position
independence, full RELRO, a stack that does not execute, stack guards,
fortified library calls and (on x86) the branch-tracking marks that
-fcf-protection puts at each function's entry."""

import os
import platform
import re
import subprocess
import unittest

BUILD = os.environ["QIRO_BUILD_DIR"]

# file, whether it is a program (PIE) or a library, a function of its own,
# and whether it makes calls that fortification guards (QIRO makes none).
BINARIES = [
    ("QIRO", "program", "main", False),
    ("kxcheck", "program", "main", True),
    ("kxconvert", "program", "main", True),
    ("kxcompare", "program", "main", True),
    ("KxRun.dll", "library", "ukxStart", True),
]


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True, check=True).stdout


class HardeningTest(unittest.TestCase):
    def check_each(self, check):
        for name, kind, function, fortified in BINARIES:
            with self.subTest(binary=name):
                check(os.path.join(BUILD, name), kind, function, fortified)

    def test_position_independent(self):
        def check(path, kind, function, fortified):
            self.assertIn("DYN", re.search(r"Type:\s+(.*)", readelf("-h", path)).group(1))
            if kind == "program":
                self.assertRegex(readelf("-d", path), r"FLAGS_1\).*\bPIE\b")
        self.check_each(check)

    def test_full_relro(self):
        def check(path, kind, function, fortified):
            self.assertIn("GNU_RELRO", readelf("-l", path))
            self.assertRegex(readelf("-d", path), r"\(FLAGS\).*\bBIND_NOW\b")
        self.check_each(check)

    def test_stack_does_not_execute(self):
        def check(path, kind, function, fortified):
            stack = re.search(r"GNU_STACK(?:\s+\S+){5}\s+(\S+)", readelf("-l", path))
            self.assertIsNotNone(stack)
            self.assertEqual(stack.group(1), "RW")
        self.check_each(check)

    def test_stack_guards(self):
        def check(path, kind, function, fortified):
            self.assertIn("__stack_chk_fail", readelf("--dyn-syms", path))
        self.check_each(check)

    def test_fortified_calls(self):
        def check(path, kind, function, fortified):
            checked = set(re.findall(r"\b(__\w+_chk)\b", readelf("--dyn-syms", path))) - {"__stack_chk_fail"}
            if fortified:
                self.assertTrue(checked, "no fortified call")
        self.check_each(check)

    @unittest.skipUnless(platform.machine() in ("x86_64", "i686"), "branch tracking marks are x86's")
    def test_branch_tracking_marks(self):
        # The start files of Debian 12's C library carry no CET property, so
        # the linker leaves no IBT note on the whole file; the code's own
        # functions show the flag by the endbr64 they begin with.
        def check(path, kind, function, fortified):
            listing = subprocess.run(["objdump", "-d", f"--disassemble={function}", path], capture_output=True,
                                     text=True, check=True).stdout
            entry = re.search(rf"<{function}>:\n\s+\S+:\s+(?:[0-9a-f]{{2}} )+\s+(\S+)", listing)
            self.assertIsNotNone(entry, listing[-2000:])
            self.assertIn(entry.group(1), ("endbr64", "endbr32"))
        self.check_each(check)


if __name__ == "__main__":
    unittest.main()
