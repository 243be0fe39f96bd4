"""The README's first run, followed in a fresh copy of the tree as a new
user would on a machine with the packages of `make run` installed: every
command of the section's code blocks, in order, with the display and the
clicks left out.

- `make run` runs with no display: it must build what the later commands
  use and end only at the panel's "cannot open the display". The clicks
  (Get Hardware, Browse counter.kxv, Start) are the virtual device started
  on the example as the panel starts it, into the dump `make run` names.
- `sudo apt install ...` is not run; each package it names must be one
  that apt knows.
- A viewer that opens a window (gtkwave, pulseview) is not run; the file it
  is given must be there.
- Every other command must succeed.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["QIRO_SOURCE_DIR"]
JOBS = os.environ.get("QIRO_README_JOBS", "2")
WINDOW_PROGRAMS = ("gtkwave", "pulseview")

# The panel's clicks: Get Hardware, then Start on counter.kxv.
DEVICE_START = """
import ctypes, sys
kx = ctypes.CDLL(sys.argv[1])
kx.ukxStart.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.c_void_p]
assert kx.ukxInitEx(0, 0) == 1
sys.exit(kx.ukxStart(sys.argv[2].encode(), 1, None))
"""


def first_run_commands(readme):
    """The commands of the code blocks of the section "A first run", in
    order, without their comments."""
    section = readme.split("\n## A first run\n", 1)[1].split("\n## ", 1)[0]
    commands = []
    for block in re.findall(r"^ *```\n(.*?)^ *```$", section, re.S | re.M):
        for line in block.splitlines():
            command = line.split(" #", 1)[0].strip()
            if command:
                commands.append(command)
    return commands


def fresh_copy(destination):
    """The tree's files as a clone has them: those git tracks, as they are now."""
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True, check=True).stdout
    for name in listed.decode().split("\0"):
        if not name or not os.path.lexists(os.path.join(SOURCE, name)):
            continue
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, name), target, follow_symlinks=False)


class FirstRun(unittest.TestCase):
    def test_the_first_runs_commands_work_in_a_fresh_copy(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
            commands = first_run_commands(readme.read())
        self.assertEqual(commands[0], "make run")
        tree = tempfile.mkdtemp(prefix="qiro-readme-")
        self.addCleanup(shutil.rmtree, tree)
        fresh_copy(tree)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KXVPG_OUTPUT", "MAKEFLAGS")}
        env["JOBS"] = JOBS
        for command in commands:
            with self.subTest(command=command):
                words = shlex.split(command)
                if command == "make run":
                    self.make_run(tree, env)
                elif words[:3] == ["sudo", "apt", "install"]:
                    for package in words[3:]:
                        known = subprocess.run(["apt-cache", "show", package], capture_output=True)
                        self.assertEqual(known.returncode, 0, f"apt knows no package {package}")
                elif words[0] in WINDOW_PROGRAMS:
                    self.assertTrue(os.path.isfile(os.path.join(tree, words[-1])), f"{command}: no {words[-1]}")
                else:
                    run = subprocess.run(command, shell=True, cwd=tree, env=env, capture_output=True, text=True,
                                         timeout=300)
                    self.assertEqual(run.returncode, 0, f"{command}:\n{run.stdout}{run.stderr}")

    def make_run(self, tree, env):
        run = subprocess.run(["make", "run"], cwd=tree, env=env, capture_output=True, text=True, timeout=1500)
        self.assertIn("QIRO: cannot open the display", run.stderr, run.stdout[-3000:] + run.stderr[-3000:])
        self.assertNotEqual(run.returncode, 0)
        # What make run names as the dump, where the clicks send it.
        dump = re.search(r"KXVPG_OUTPUT=(\S+) build/QIRO", run.stdout).group(1)
        library = os.path.join(tree, "build", "KxRun.dll")
        started = subprocess.run([sys.executable, "-c", DEVICE_START, library,
                                  os.path.join(tree, "vpg", "examples", "counter.kxv")],
                                 env=dict(env, KXVPG_OUTPUT=dump), cwd=tree)
        self.assertEqual(started.returncode, 0)


if __name__ == "__main__":
    unittest.main()
