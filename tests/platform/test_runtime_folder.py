"""The runtime comes from the program's own folder only, never from the
working folder: whatever LD_LIBRARY_PATH holds, and also when the program
cannot find its own file (/proc hidden, a chroot without /proc, a folder
longer than the system can name).

Usage: test_runtime_folder.py RUNTIME_PROBE PLANTED_RUNTIME

RuntimeProbe loads "KxRun.dll" by its bare name as the panel does; the
planted library, put in the working folder as KxRun.dll, leaves the file
MARK there if anything loads it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROBE = PLANTED = None


def namespaces_available():
    """Whether this user may make a user and mount namespace (unshare -rm)."""
    try:
        return subprocess.run(["unshare", "-rm", "true"], capture_output=True, timeout=30).returncode == 0
    except FileNotFoundError:
        return False


def shared_libraries(program):
    """The files the dynamic loader maps for `program`, itself included."""
    output = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return re.findall(r"(/\S+) \(0x", output)


class RuntimeFolderTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="runtime-folder-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.work = os.path.join(self.folder, "work")
        self.program_folder = os.path.join(self.folder, "program")
        os.mkdir(self.work)
        os.mkdir(self.program_folder)
        shutil.copy(PLANTED, os.path.join(self.work, "KxRun.dll"))
        self.program = os.path.join(self.program_folder, "RuntimeProbe")
        shutil.copy(PROBE, self.program)

    def probe(self, command, cwd, pass_fds=(), library_path=None):
        env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
        if library_path is not None:
            env["LD_LIBRARY_PATH"] = library_path
        result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=60,
                                pass_fds=pass_fds)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def assert_no_mark(self, output, folder):
        self.assertFalse(os.path.exists(os.path.join(folder, "MARK")), output)
        self.assertIn("program folder: unknown\n", output)

    def test_a_library_beside_the_program_is_loaded(self):
        # The probe and the planted library can show a load at all.
        shutil.copy(PLANTED, os.path.join(self.program_folder, "KxRun.dll"))
        output = self.probe([self.program], self.work)
        self.assertEqual(output, f"program folder: {self.program_folder}\nKxRun.dll: loaded\n")
        self.assertTrue(os.path.exists(os.path.join(self.work, "MARK")))

    def test_no_search_path_leads_to_the_working_folder(self):
        # The dynamic loader reads an empty entry, or ".", as the working
        # folder; nothing is beside the program here.
        for library_path in ("/usr/lib:", ":/usr/lib", "/usr/lib::/lib", ".", "", "../work", "./"):
            with self.subTest(LD_LIBRARY_PATH=library_path):
                output = self.probe([self.program], self.work, library_path=library_path)
                self.assertEqual(output, f"program folder: {self.program_folder}\nKxRun.dll: not loaded\n")
                self.assertFalse(os.path.exists(os.path.join(self.work, "MARK")))

    def test_a_library_on_the_search_path_is_not_loaded(self):
        # Only the program's folder counts, as on Windows: not even an
        # absolute folder of LD_LIBRARY_PATH.
        elsewhere = os.path.join(self.folder, "elsewhere")
        os.mkdir(elsewhere)
        shutil.copy(PLANTED, os.path.join(elsewhere, "KxRun.dll"))
        output = self.probe([self.program], self.work, library_path=elsewhere)
        self.assertEqual(output, f"program folder: {self.program_folder}\nKxRun.dll: not loaded\n")
        self.assertFalse(os.path.exists(os.path.join(self.work, "MARK")))

    @unittest.skipUnless(namespaces_available(), "no user and mount namespaces here")
    def test_with_proc_hidden(self):
        output = self.probe(["unshare", "-rm", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0"', self.program],
                            self.work)
        self.assert_no_mark(output, self.work)

    @unittest.skipUnless(namespaces_available(), "no user and mount namespaces here")
    def test_in_a_chroot_without_proc(self):
        # chroot starts the program in the new root, which holds the plant.
        root = os.path.join(self.folder, "root")
        for library in set(shared_libraries(PROBE) + shared_libraries(PLANTED)):
            os.makedirs(root + os.path.dirname(library), exist_ok=True)
            shutil.copy(library, root + library)
        os.makedirs(os.path.join(root, "program"))
        shutil.copy(PROBE, os.path.join(root, "program", "RuntimeProbe"))
        shutil.copy(PLANTED, os.path.join(root, "KxRun.dll"))
        output = self.probe(["unshare", "-r", "chroot", root, "/program/RuntimeProbe"], self.work)
        self.assert_no_mark(output, root)

    def test_from_a_folder_longer_than_the_system_names(self):
        # Made level by level through folder handles, and started through a
        # handle: no path to it fits PATH_MAX (4096).
        level = "d" * 200
        folder = os.open(self.program_folder, os.O_RDONLY | os.O_DIRECTORY)
        for _ in range(25):
            os.mkdir(level, dir_fd=folder)
            inner = os.open(level, os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
            os.close(folder)
            folder = inner
        program = os.open("RuntimeProbe", os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=folder)
        with open(PROBE, "rb") as source:
            os.write(program, source.read())
        os.close(program)
        program = os.open("RuntimeProbe", os.O_RDONLY, dir_fd=folder)
        os.close(folder)
        output = self.probe([f"/proc/self/fd/{program}"], self.work, pass_fds=(program,))
        os.close(program)
        self.assert_no_mark(output, self.work)


if __name__ == "__main__":
    PROBE, PLANTED = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
