"""kxcheck's command line as a shell user meets it: the real program, its
standard output and error, and its exit status."""

import os
import shutil
import subprocess
import tempfile
import unittest

KXCHECK = os.environ["KXCHECK"]
FIXTURES = os.environ["VPG_FIXTURES"]
VERSION = os.environ["QIRO_VERSION"]

STARTS, WARNING, ERROR = 0, 1, 2


def fixture(name):
    return os.path.join(FIXTURES, name)


def kxcheck(*args, cwd=None, stdout=subprocess.PIPE):
    return subprocess.run([KXCHECK, *args], cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                          text=True, env={"PATH": os.environ.get("PATH", "")})


def first_lines(report):
    """The first line of each file's report: the lines not indented."""
    return [line for line in report.splitlines() if not line.startswith(" ")]


class Options(unittest.TestCase):
    def test_help_goes_to_standard_output_and_succeeds(self):
        run = kxcheck("--help")
        self.assertEqual(run.returncode, STARTS)
        self.assertTrue(run.stdout.startswith("usage: kxcheck "), run.stdout)
        for option in ("--kind=kxw", "--kind=kxv", "--help", "--version", "--"):
            self.assertIn(option, run.stdout)
        self.assertEqual(run.stderr, "")

    def test_version_names_the_program_and_its_release(self):
        run = kxcheck("--version")
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (STARTS, f"kxcheck (QIRO) {VERSION}\n", ""))

    # Arguments, and the line naming what is wrong before the usage (none
    # when only the files are missing).
    USAGE_ERRORS = [
        ([], None),
        (["--kind=kxv"], None),
        (["--bogus"], 'unknown option "--bogus" (a file whose name begins with - goes after --)'),
        (["-x.kxv"], 'unknown option "-x.kxv" (a file whose name begins with - goes after --)'),
        (["--kind=txt", fixture("start.kxv")],
         'unknown kind "txt" in --kind=txt: expected --kind=kxw or --kind=kxv'),
        (["--kind=kxz"], 'unknown kind "kxz" in --kind=kxz: expected --kind=kxw or --kind=kxv'),
        (["--kind", fixture("start.kxv")],
         "--kind takes its value after '=': --kind=kxw or --kind=kxv"),
        (["--kind="], "--kind takes its value after '=': --kind=kxw or --kind=kxv"),
    ]

    def test_usage_errors_name_the_fault_and_print_the_usage_on_standard_error(self):
        for args, fault in self.USAGE_ERRORS:
            with self.subTest(args=args):
                run = kxcheck(*args)
                self.assertEqual(run.returncode, ERROR)
                self.assertEqual(run.stdout, "")
                usage = run.stderr
                if fault is not None:
                    first, _, usage = run.stderr.partition("\n")
                    self.assertEqual(first, "kxcheck: " + fault)
                self.assertTrue(usage.startswith("usage: kxcheck "), run.stderr)

    def test_double_dash_ends_the_options(self):
        folder = tempfile.mkdtemp(prefix="kxcheck-")
        self.addCleanup(shutil.rmtree, folder)
        for name in ("-x.kxv", "--help.kxv"):
            shutil.copy(fixture("start.kxv"), os.path.join(folder, name))
            with self.subTest(name=name):
                run = kxcheck("--", name, cwd=folder)
                self.assertEqual(run.returncode, STARTS, run.stderr)
                self.assertEqual(first_lines(run.stdout), [f"{name}: result 0: output starts"])

    def test_kind_names_the_kind_of_every_file(self):
        run = kxcheck("--kind=kxv", fixture("kxv-text.kxw"), fixture("start.kxv"))
        self.assertEqual(run.returncode, STARTS, run.stderr)
        self.assertEqual(len(first_lines(run.stdout)), 2)


class SeveralFiles(unittest.TestCase):
    # Files, the exit status (the worst of theirs), and what the first line
    # of each report begins with after the file's name.
    CASES = [
        (["start.kxv", "start.kxw"], STARTS, [": result 0:", ": result 0:"]),
        (["start.kxv", "close-frequency.kxv"], WARNING, [": result 0:", ": result 32769:"]),
        (["close-frequency.kxv", "bad-value.kxv", "start.kxv"], ERROR,
         [": result 32769:", ":7:1: result 4:", ": result 0:"]),
        (["bad-value.kxv", "close-frequency.kxv"], ERROR, [":7:1: result 4:", ": result 32769:"]),
    ]

    def test_each_file_is_reported_in_turn_and_the_worst_status_wins(self):
        for names, status, beginnings in self.CASES:
            with self.subTest(names=names):
                paths = [fixture(name) for name in names]
                run = kxcheck(*paths)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertEqual(run.stderr, "")
                lines = first_lines(run.stdout)
                self.assertEqual(len(lines), len(paths), run.stdout)
                for line, path, beginning in zip(lines, paths, beginnings):
                    self.assertTrue(line.startswith(path + beginning), line)

    def test_a_file_of_no_known_kind_is_refused_and_the_others_still_checked(self):
        run = kxcheck(fixture("start.kxv"), "pattern.txt", fixture("start.kxw"))
        self.assertEqual(run.returncode, ERROR)
        self.assertEqual(len(first_lines(run.stdout)), 2, run.stdout)
        self.assertEqual(run.stderr, "kxcheck: pattern.txt: the name ends in neither .KXW nor "
                                     ".KXV; name the kind with --kind\n")


class LostReport(unittest.TestCase):
    def test_a_report_that_cannot_be_written_fails_with_a_message(self):
        for args in ([fixture("start.kxv")], [fixture("start.kxv"), fixture("bad-value.kxv")],
                     ["--help"], ["--version"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                run = kxcheck(*args, stdout=full)
                self.assertEqual(run.returncode, ERROR)
                self.assertEqual(run.stderr, "kxcheck: cannot write the report to standard "
                                             "output: No space left on device\n")


if __name__ == "__main__":
    unittest.main()
