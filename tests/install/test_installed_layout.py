"""The installed layout: `cmake --install` of the build into a fresh prefix,
then the files a desktop, the package and F1 rely on."""

import configparser
import email.utils
import glob
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

BUILD = os.environ["QIRO_BUILD_DIR"]
SOURCE = os.environ["QIRO_SOURCE_DIR"]
VERSION = os.environ["QIRO_VERSION"]


def png_header(path):
    """Width, height and colour type (6: with an alpha channel)."""
    with open(path, "rb") as png:
        header = png.read(26)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    width, height = struct.unpack(">II", header[16:24])
    return width, height, header[25]


def newest_changelog_entry():
    """The version and the date of the newest entry of the package's changelog."""
    with open(os.path.join(SOURCE, "packaging", "debian", "changelog"), encoding="utf-8") as log:
        lines = log.read().splitlines()
    version = re.match(r"qiro \(([^)]+)\)", lines[0]).group(1)
    trailer = next(line for line in lines if line.startswith(" -- "))
    date = email.utils.parsedate_to_datetime(trailer.split(">  ", 1)[1]).date()
    return version, date.isoformat()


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
        # The help failure's first line, which the box follows with the page's place.
        texts += re.findall(r'std::string text = "([^"]+)"', code)
    return texts


def host_environment(library):
    """What a program that is not built with the sanitizers needs to load
    `library` when it is: their runtimes loaded first, and no leak check of
    the host's own allocations."""
    listing = subprocess.run(["ldd", library], capture_output=True, text=True, check=True).stdout
    runtimes = re.findall(r"lib[a-z]*san\.so\S* => (\S+)", listing)
    return {"LD_PRELOAD": ":".join(runtimes), "ASAN_OPTIONS": "detect_leaks=0"} if runtimes else {}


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
        self.assertEqual(commands, ["QIRO", "kxcheck", "kxcompare", "kxconvert"])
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
        # A file manager's "Open With" hands over the one file chosen.
        self.assertEqual(entry["Desktop Entry"]["Exec"], "QIRO %f")
        self.assertEqual(entry["Desktop Entry"]["MimeType"], "text/x-kxv;application/x-kxw;")
        self.assertEqual(entry["Desktop Entry"]["Icon"], self.app_id)

    def test_theme_icons_have_their_folders_sizes_and_a_transparent_ground(self):
        theme = os.path.join(self.prefix, "share", "icons", "hicolor")
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            with self.subTest(size=size):
                icon = os.path.join(theme, f"{size}x{size}", "apps", self.app_id + ".png")
                self.assertEqual(png_header(icon), (size, size, 6))
        scalable = ElementTree.parse(os.path.join(theme, "scalable", "apps", self.app_id + ".svg")).getroot()
        self.assertEqual(scalable.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertTrue(scalable.get("viewBox"))
        # Every icon of the theme is one of the sizes above, or the scalable one.
        self.assertEqual(len(glob.glob(os.path.join(theme, "*", "apps", self.app_id + ".*"))), 9)

    def test_metainfo_is_valid_and_names_the_desktop_entry_and_version(self):
        validation = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                     self.metainfo_file], capture_output=True, text=True)
        self.assertEqual(validation.returncode, 0, validation.stdout + validation.stderr)
        component = ElementTree.parse(self.metainfo_file).getroot()
        self.assertEqual(component.findtext("id"), self.app_id)
        self.assertEqual(component.findtext("launchable"), self.app_id + ".desktop")
        self.assertEqual(component.find("releases/release").get("version"), VERSION)

    def test_metainfo_release_is_the_changelogs_newest(self):
        component = ElementTree.parse(self.metainfo_file).getroot()
        release = component.find("releases/release")
        self.assertEqual((release.get("version"), release.get("date")), newest_changelog_entry())

    def test_metainfo_screenshot_is_the_help_pages_picture_of_the_window(self):
        component = ElementTree.parse(self.metainfo_file).getroot()
        homepage = component.findtext("url[@type='homepage']")
        image = component.findtext("screenshots/screenshot[@type='default']/image")
        self.assertEqual(image, homepage + "/window.png")
        self.assertTrue(os.path.isfile(os.path.join(self.program_dir, "window.png")))

    def test_format_documents_and_examples_are_where_the_help_says(self):
        doc = os.path.join(self.prefix, "share", "doc", "qiro")
        for name in ("kxv-format.md", "kxw-format.md", "result-codes.md", "virtual-device.md"):
            with self.subTest(document=name):
                self.assertTrue(os.path.isfile(os.path.join(doc, name)))
        self.assertEqual(sorted(os.listdir(os.path.join(doc, "examples"))),
                         sorted(os.listdir(os.path.join(SOURCE, "vpg", "examples"))))
        # Every installed path the help page and the manual pages name is there.
        texts = [os.path.join(self.program_dir, "QIRO.html")]
        texts += glob.glob(os.path.join(SOURCE, "packaging", "*.1"))
        for text_file in texts:
            with open(text_file, encoding="utf-8") as text:
                named = set(re.findall(r"/usr/((?:share|lib)/[\w./-]*\w)", text.read()))
            for path in named:
                with self.subTest(source=os.path.basename(text_file), path=path):
                    self.assertTrue(os.path.exists(os.path.join(self.prefix, path)), path)


class OpenLastOutput(unittest.TestCase):
    """The desktop entry's action, run from the installed tree as GLib runs a
    desktop entry's command, with a stand-in for xdg-open, against where the
    virtual device really writes its dump in the same environment. The
    prefix holds what an Exec line must quote or escape."""

    PREFIX = "qiro action $HOME #"

    # The environment of the user's session, beside a home of the test's own.
    CASES = {
        "state folder": {"XDG_STATE_HOME": "{home}/state"},
        "home only": {},
        "relative state folder": {"XDG_STATE_HOME": "state"},
        "output named": {"KXVPG_OUTPUT": "{home}/runs/last.vcd"},
        "output named relative, with a dash first": {"KXVPG_OUTPUT": "-last.vcd"},
        "output off": {"KXVPG_OUTPUT": ""},
    }
    DEVICE_START = """
import ctypes, sys
kx = ctypes.CDLL(sys.argv[1])
kx.ukxStart.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.c_void_p]
assert kx.ukxInitEx(0, 0) == 1
sys.exit(kx.ukxStart(sys.argv[2].encode(), 1, None))
"""

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix=cls.PREFIX)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        [entry] = glob.glob(os.path.join(cls.prefix, "share", "applications", "*.desktop"))
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(entry, encoding="utf-8")
        cls.desktop = desktop

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def session(self, case, home):
        env = {"PATH": os.environ["PATH"], "HOME": home}
        env.update({name: value.format(home=home) for name, value in self.CASES[case].items()})
        return env

    @staticmethod
    def stand_in(home, name, script):
        """A program `name` on the PATH, before the system's."""
        folder = os.path.join(home, "bin")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w") as program:
            program.write("#!/bin/sh\n" + script)
        os.chmod(os.path.join(folder, name), 0o755)
        return folder

    # Stand-ins for xdg-open and the viewers: each writes its name and its
    # arguments, one a line, to $HOME/opened; for xdg-open a name with a
    # dash first would have been an option. xdg-mime knows the dump's type,
    # and $VIEWER_FOR_VCD as the desktop's viewer for it.
    RECORD = 'printf "%s\\n" "${0##*/}" "$@" > "$HOME/opening" && mv "$HOME/opening" "$HOME/opened"\n'
    XDG_OPEN = 'case $1 in -*) set -- "option: $1" ;; esac\n' + RECORD
    XDG_MIME = 'case $2 in\n  filetype) echo application/x-vcd ;;\n  default) echo "$VIEWER_FOR_VCD" ;;\nesac\n'
    # What the opener runs besides them.
    TOOLS = ("sh", "dirname", "readlink", "od", "tr", "find", "mv")

    def run_action(self, env, home, viewers=(), viewer_for_vcd="viewer.desktop"):
        """Runs the action's command as the desktop would: GLib reads the
        Exec line, here through gio launch of an entry with that command,
        on a PATH of the stand-ins, the viewers named among them and the
        tools the command uses. Returns the program it handed over to and
        the arguments."""
        folder = os.path.join(home, "bin")
        shutil.rmtree(folder, ignore_errors=True)
        self.stand_in(home, "xdg-open", self.XDG_OPEN)
        self.stand_in(home, "xdg-mime", self.XDG_MIME)
        for viewer in viewers:
            self.stand_in(home, viewer, self.RECORD)
        for tool in self.TOOLS:
            os.symlink(shutil.which(tool), os.path.join(folder, tool))
        entry = os.path.join(home, "action.desktop")
        with open(entry, "w", encoding="utf-8") as desktop:
            desktop.write("[Desktop Entry]\nType=Application\nName=action\nExec="
                          + self.desktop["Desktop Action open-last-output"]["Exec"] + "\n")
        opened = os.path.join(home, "opened")
        subprocess.run([shutil.which("gio"), "launch", entry],
                       env=dict(env, PATH=folder, VIEWER_FOR_VCD=viewer_for_vcd), check=True, cwd=home, timeout=60)
        deadline = time.monotonic() + 60
        while not os.path.exists(opened) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(opened) as what:
            lines = what.read().splitlines()
        os.remove(opened)
        return lines

    def start_device(self, env, home):
        """Starts the installed virtual device on the example, as QIRO would
        in that session; returns the dumps it wrote."""
        example = os.path.join(self.prefix, "share", "doc", "qiro", "examples", "counter.kxv")
        library = os.path.join(self.prefix, "lib", "qiro", "KxRun.dll")
        started = subprocess.run([sys.executable, "-c", self.DEVICE_START, library, example],
                                 env=dict(env, **host_environment(library)), cwd=home)
        self.assertEqual(started.returncode, 0)
        return [os.path.join(folder, name) for folder, _, names in os.walk(home)
                for name in names if name.endswith(".vcd")]

    def test_the_entry_offers_the_action(self):
        self.assertEqual(self.desktop["Desktop Entry"]["Actions"], "open-last-output;")
        action = self.desktop["Desktop Action open-last-output"]
        self.assertEqual(action["Name"], "Open the Last Output")
        # Quoted for the space and '#', '$' escaped in the quotes and that
        # backslash once more, as the Desktop Entry Specification says.
        opener = os.path.join(self.prefix, "lib", "qiro", "open-last-output")
        self.assertEqual(action["Exec"], '"' + opener.replace("$", "\\\\$") + '"')

    def test_a_percent_sign_in_the_prefix_is_doubled(self):
        # GLib looks for the command before it reads "%%" as '%', so this
        # one is only read, not run.
        prefix = tempfile.mkdtemp(prefix="qiro 100% ")
        self.addCleanup(shutil.rmtree, prefix)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        [entry] = glob.glob(os.path.join(prefix, "share", "applications", "*.desktop"))
        validation = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((validation.returncode, validation.stdout), (0, ""))
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(entry, encoding="utf-8")
        opener = os.path.join(prefix, "lib", "qiro", "open-last-output")
        self.assertEqual(desktop["Desktop Action open-last-output"]["Exec"], '"' + opener.replace("%", "%%") + '"')

    def test_without_xdg_open_it_says_why_on_screen(self):
        home = tempfile.mkdtemp(prefix="qiro-home-")
        self.addCleanup(shutil.rmtree, home)
        # A PATH of the tools the opener uses and a stand-in for the desktop's
        # notifications, without xdg-open.
        folder = self.stand_in(home, "notify-send", 'printf "%s\\n" "$@" > "$HOME/notified"\n')
        for tool in ("sh", "dirname", "readlink", "od", "tr"):
            os.symlink(shutil.which(tool), os.path.join(folder, tool))
        opener = os.path.join(self.prefix, "lib", "qiro", "open-last-output")
        result = subprocess.run([opener], env={"PATH": folder, "HOME": home}, cwd=home,
                                capture_output=True, text=True, timeout=60)
        no_output = "file://" + urllib.parse.quote(os.path.join(self.prefix, "lib", "qiro", "QIRO.html")) + "#no-output"
        why = ("xdg-open, which hands files to the desktop's programs, is not installed (package xdg-utils):"
               " cannot open " + no_output)
        self.assertEqual((result.returncode, result.stderr), (1, "open-last-output: " + why + "\n"))
        with open(os.path.join(home, "notified")) as notified:
            self.assertEqual(notified.read().splitlines(), ["--app-name=QIRO", "Open the Last Output", why])

    def test_a_file_in_a_folder_of_others_is_not_opened(self):
        # Where the device writes no dump: a folder others may write to or
        # that is a link. What is there was planted.
        no_output = "file://" + urllib.parse.quote(os.path.join(self.prefix, "lib", "qiro", "QIRO.html")) + "#no-output"
        for folder in ("writable by others", "a link"):
            with self.subTest(folder=folder):
                home = tempfile.mkdtemp(prefix="qiro-home-")
                self.addCleanup(shutil.rmtree, home)
                planted = os.path.join(home, "elsewhere")
                os.mkdir(planted, 0o700)
                with open(os.path.join(planted, "output.vcd"), "w") as dump:
                    dump.write("$comment planted $end\n")
                state = os.path.join(home, ".local", "state")
                os.makedirs(state)
                if folder == "a link":
                    os.symlink(planted, os.path.join(state, "qiro"))
                else:
                    os.rename(planted, os.path.join(state, "qiro"))
                    os.chmod(os.path.join(state, "qiro"), 0o777)
                self.assertEqual(self.run_action(self.session("home only", home), home), ["xdg-open", no_output])

    def test_opens_the_dump_the_device_wrote_or_the_help_on_where_it_goes(self):
        # The page's address, its path percent-encoded.
        no_output = "file://" + urllib.parse.quote(os.path.join(self.prefix, "lib", "qiro", "QIRO.html")) + "#no-output"
        with open(os.path.join(self.prefix, "lib", "qiro", "QIRO.html"), encoding="utf-8") as page:
            self.assertTrue('id="no-output"' in page.read(), "the help page has no section no-output")
        for case in self.CASES:
            with self.subTest(case=case):
                home = tempfile.mkdtemp(prefix="qiro-home-")
                self.addCleanup(shutil.rmtree, home)
                env = self.session(case, home)
                os.makedirs(os.path.join(home, "runs"))
                # Before the first Start there is nothing to open.
                self.assertEqual(self.run_action(env, home), ["xdg-open", no_output])
                dumps = self.start_device(env, home)
                opened = self.run_action(env, home)
                if case == "output off":
                    self.assertEqual((dumps, opened), ([], ["xdg-open", no_output]))
                else:
                    self.assertEqual(len(dumps), 1, dumps)
                    program, *paths = opened
                    self.assertEqual(program, "xdg-open")
                    self.assertEqual([os.path.normpath(os.path.join(home, path)) for path in paths], dumps)

    def test_the_dump_goes_to_the_best_viewer_there_or_the_help_says_what_to_install(self):
        no_viewer = "file://" + urllib.parse.quote(os.path.join(self.prefix, "lib", "qiro", "QIRO.html")) + "#no-viewer"
        with open(os.path.join(self.prefix, "lib", "qiro", "QIRO.html"), encoding="utf-8") as page:
            self.assertTrue('id="no-viewer"' in page.read(), "the help page has no section no-viewer")
        home = tempfile.mkdtemp(prefix="qiro-home-")
        self.addCleanup(shutil.rmtree, home)
        env = self.session("output named", home)
        os.makedirs(os.path.join(home, "runs"))
        [dump] = self.start_device(env, home)
        save = dump.removesuffix(".vcd") + ".gtkw"
        self.assertTrue(os.path.isfile(save), "no save file beside the dump")
        gtkwave = ["gtkwave", "--rcvar", "do_initial_zoom_fit yes", "--dump=" + dump, "--save=" + save]
        # The viewers installed, the desktop's viewer for the dump's type
        # (none: ""), and what the action hands the dump to.
        cases = [
            (("gtkwave", "pulseview"), "viewer.desktop", gtkwave),
            (("gtkwave",), "", gtkwave),
            (("pulseview",), "viewer.desktop", ["pulseview", "-I", "vcd", "-i", dump]),
            ((), "viewer.desktop", ["xdg-open", dump]),
            ((), "", ["xdg-open", no_viewer]),
        ]
        for viewers, viewer_for_vcd, opened in cases:
            with self.subTest(viewers=viewers, viewer_for_vcd=viewer_for_vcd):
                self.assertEqual(self.run_action(env, home, viewers, viewer_for_vcd), opened)
        # Without its save file, GTKWave still opens the dump.
        os.remove(save)
        self.assertEqual(self.run_action(env, home, ("gtkwave",)), gtkwave[:-1])


class FileTypes(unittest.TestCase):
    """The installed type definitions, compiled as the package's trigger
    does, name the waveform files by their names and by their first bytes."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="qiro-mime-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.folder],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["update-mime-database", os.path.join(cls.folder, "share", "mime")], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def content_type(self, path):
        # Only this prefix's database and the system's, not the user's.
        env = dict(os.environ, XDG_DATA_DIRS=os.path.join(self.folder, "share") + ":/usr/share",
                   XDG_DATA_HOME=os.path.join(self.folder, "no-user-data"))
        info = subprocess.run(["gio", "info", "-a", "standard::content-type", path],
                              capture_output=True, text=True, env=env, check=True).stdout
        return re.search(r"standard::content-type: (\S+)", info).group(1)

    def test_waveform_files_are_named_by_name_and_by_content(self):
        examples = os.path.join(self.folder, "share", "doc", "qiro", "examples")
        for name, kind in (("counter.kxw", "application/x-kxw"), ("counter.kxv", "text/x-kxv"),
                           ("handshake.kxv", "text/x-kxv")):
            unnamed = os.path.join(self.folder, name.replace(".", "-"))
            shutil.copy(os.path.join(examples, name), unnamed)
            for path in (os.path.join(examples, name), unnamed):
                with self.subTest(path=os.path.basename(path)):
                    self.assertEqual(self.content_type(path), kind)

    def test_the_desktop_database_offers_qiro_for_each_type(self):
        applications = os.path.join(self.folder, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)
        [entry] = [name for name in os.listdir(applications) if name.endswith(".desktop")]
        # This prefix's and the system's, not the user's; its command on the
        # PATH, as an entry whose program is not there is left out.
        env = dict(os.environ, XDG_DATA_DIRS=os.path.join(self.folder, "share") + ":/usr/share",
                   XDG_DATA_HOME=os.path.join(self.folder, "no-user-data"),
                   XDG_CONFIG_HOME=os.path.join(self.folder, "no-user-config"),
                   PATH=os.path.join(self.folder, "bin") + ":" + os.environ["PATH"])
        for kind in ("text/x-kxv", "application/x-kxw"):
            with self.subTest(kind=kind):
                answer = subprocess.run(["gio", "mime", kind], capture_output=True, text=True, env=env,
                                        check=True).stdout
                # Recommended: the applications for this very type, not for
                # a type it is a kind of (text/plain).
                recommended = answer.partition("Recommended applications:")[2]
                self.assertEqual(recommended.split(), [entry], answer)

    def test_each_type_has_its_name_and_the_text_one_is_text(self):
        for kind, comment, parent in (("application/x-kxw", "KXW waveform file", None),
                                      ("text/x-kxv", "KXV waveform file", "text/plain")):
            with self.subTest(kind=kind):
                compiled = ElementTree.parse(os.path.join(self.folder, "share", "mime", kind + ".xml"))
                space = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
                self.assertEqual(compiled.findtext("m:comment", namespaces=space), comment)
                parents = [e.get("type") for e in compiled.findall("m:sub-class-of", space)]
                self.assertEqual(parents, [parent] if parent else [])


class DebianPackage(unittest.TestCase):
    """The .deb that `make package` builds: what it asks of the system."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="qiro-deb-")
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                        "-B", cls.folder], check=True, stdout=subprocess.DEVNULL)
        [cls.deb] = glob.glob(os.path.join(cls.folder, "*.deb"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_suggests_the_viewers_of_the_dump_and_a_browser_for_help(self):
        self.assertEqual(self.field("Suggests"), "www-browser, gtkwave | pulseview, sigrok-cli")
        self.assertEqual(self.field("Recommends"), "xdg-utils")

    def test_the_desktop_action_runs_the_opener_where_the_package_puts_it(self):
        unpacked = os.path.join(self.folder, "unpacked")
        subprocess.run(["dpkg-deb", "-x", self.deb, unpacked], check=True)
        [entry] = glob.glob(os.path.join(unpacked, "usr", "share", "applications", "*.desktop"))
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(entry, encoding="utf-8")
        command = desktop["Desktop Action open-last-output"]["Exec"]
        self.assertEqual(command, "/usr/lib/qiro/open-last-output")
        self.assertTrue(os.access(unpacked + command, os.X_OK))

    def test_version_is_the_changelogs_newest(self):
        self.assertEqual(self.field("Version"), newest_changelog_entry()[0])

    def test_carries_the_type_definitions_for_the_systems_trigger(self):
        contents = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True,
                                  check=True).stdout
        self.assertIn("./usr/share/mime/packages/qiro.xml", contents)
        # The trigger compiles the database; the package must not carry one.
        self.assertNotIn("mime.cache", contents)

if __name__ == "__main__":
    unittest.main()
