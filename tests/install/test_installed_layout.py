"""The installed layout: `cmake --install` of the build into a fresh prefix,
then the files a desktop, the package and F1 rely on."""

import configparser
import html
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.environ["QIRO_BUILD_DIR"]
SOURCE = os.environ["QIRO_SOURCE_DIR"]
VERSION = os.environ["QIRO_VERSION"]


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def messages_of_the_program():
    """Every text the program shows in a box, read from its sources."""
    texts = []
    for path in ("control/StartResults.cpp", "control/RuntimeBinding.cpp",
                 "control/StartHandler.cpp", "control/DeviceHandlers.cpp",
                 "platform/CWinApp.cpp"):
        with open(os.path.join(SOURCE, path), encoding="utf-8") as source:
            code = source.read()
        texts += re.findall(r'\{-?\w+, "([^"]+)", MB_', code)
        texts += re.findall(r'MessageBox\(\(?"([^"]+)"', code)
    return texts


class InstalledLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="qiro-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        cls.program_dir = os.path.join(cls.prefix, "lib", "qiro")
        # The desktop entry's name is the application's id, which the icons
        # and the metainfo carry too.
        [entry] = os.listdir(os.path.join(cls.prefix, "share", "applications"))
        cls.app_id = entry.removesuffix(".desktop")
        cls.desktop_file = os.path.join(cls.prefix, "share", "applications", entry)
        cls.metainfo_file = os.path.join(cls.prefix, "share", "metainfo", cls.app_id + ".metainfo.xml")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def test_program_runtime_and_help_share_one_folder(self):
        program = os.path.join(self.program_dir, "QIRO")
        self.assertTrue(os.access(program, os.X_OK), program)
        for name in ("KxRun.dll", "QIRO.html"):
            self.assertTrue(os.path.isfile(os.path.join(self.program_dir, name)), name)

    def test_command_is_a_relative_link_to_the_program(self):
        command = os.path.join(self.prefix, "bin", "QIRO")
        # Relative, so the package's links hold wherever the prefix lies, and
        # to a file named QIRO, so the boxes' titles stay QIRO.
        self.assertEqual(os.readlink(command), "../lib/qiro/QIRO")
        self.assertTrue(os.path.samefile(command, os.path.join(self.program_dir, "QIRO")))

    def test_every_command_has_a_manual_page(self):
        commands = sorted(os.listdir(os.path.join(self.prefix, "bin")))
        self.assertEqual(commands, ["QIRO", "kxcheck"])
        for command in commands:
            with self.subTest(command=command):
                self.assertTrue(os.path.isfile(os.path.join(self.prefix, "share", "man", "man1", command + ".1.gz")))

    def test_help_page_opens_at_the_windows_context(self):
        with open(os.path.join(self.program_dir, "QIRO.html"), encoding="utf-8") as page_file:
            page = page_file.read()
        self.assertTrue(re.search(r'<h1 id="0x20066"', page), "the page's heading lacks id 0x20066")
        for picture in re.findall(r'<img src="([^"]+)"', page):
            with self.subTest(picture=picture):
                self.assertTrue(os.path.isfile(os.path.join(self.program_dir, picture)))
        text = html.unescape(re.sub(r"<[^>]+>", "", page))
        messages = messages_of_the_program()
        self.assertGreater(len(messages), 16)
        for message in messages:
            with self.subTest(message=message):
                self.assertTrue(message in text, f"the help page does not show {message!r}")

    def test_desktop_entry_is_valid_and_starts_the_command(self):
        validation = subprocess.run(["desktop-file-validate", self.desktop_file],
                                    capture_output=True, text=True)
        self.assertEqual(validation.returncode, 0, validation.stdout + validation.stderr)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.desktop_file, encoding="utf-8")
        self.assertEqual(entry["Desktop Entry"]["Exec"], "QIRO")
        self.assertEqual(entry["Desktop Entry"]["Icon"], self.app_id)

    def test_theme_icons_have_their_folders_sizes(self):
        for size in (16, 32):
            with self.subTest(size=size):
                icon = os.path.join(self.prefix, "share", "icons", "hicolor",
                                    f"{size}x{size}", "apps", self.app_id + ".png")
                self.assertEqual(png_size(icon), (size, size))

    def test_metainfo_is_valid_and_names_the_desktop_entry_and_version(self):
        validation = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                     self.metainfo_file], capture_output=True, text=True)
        self.assertEqual(validation.returncode, 0, validation.stdout + validation.stderr)
        component = ElementTree.parse(self.metainfo_file).getroot()
        self.assertEqual(component.findtext("id"), self.app_id)
        self.assertEqual(component.findtext("launchable"), self.app_id + ".desktop")
        self.assertEqual(component.find("releases/release").get("version"), VERSION)


if __name__ == "__main__":
    unittest.main()
