"""The real QIRO program on Xvfb, driven by real input.

Run by ctest, one test method per ctest test (tests/e2e/CMakeLists.txt), with
QIRO_E2E_PROGRAM naming the built program and QIRO_E2E_RUNTIMES the folder
of the test runtimes (build/tests/runtimes/<variant>/KxRun.dll). By hand:

    QIRO_E2E_PROGRAM=build/QIRO QIRO_E2E_RUNTIMES=build/tests/runtimes \\
        /usr/bin/python3 -m unittest -v test_qiro
"""

import os
import subprocess
import unittest

from qiro_session import QiroSession

PROGRAM = os.environ.get("QIRO_E2E_PROGRAM", "build/QIRO")
RUNTIMES = os.environ.get("QIRO_E2E_RUNTIMES", "build/tests/runtimes")
DRAG_SOURCE = os.environ.get("QIRO_E2E_DRAG_SOURCE", "build/DragSource")

LOAD_FAILURE = "Can NOT Load KXRUN.DLL"


def runtime(variant):
    return os.path.join(RUNTIMES, variant, "KxRun.dll")


def box_text(box):
    """The text of a message box: its one label."""
    return box.find("label").name


def box_buttons(box):
    return [button.name for button in box.find_all("push button")]


def box_has_icon(box):
    return any(image.showing and image.extents[2] > 0 for image in box.find_all("image"))


def panel(window):
    """Which buttons are enabled and which lamps show, by name."""
    buttons = {b.name: b.enabled for b in window.find_all("push button")}
    lamps = [image.name for image in window.find_all("image") if image.name.startswith("Status") and image.showing]
    return buttons, lamps


NO_DEVICE = ({"Get Hardware": True, "Start": False, "Stop": False, "Shutdown": False, "Browse": True},
             ["Status: idle"])
UNAVAILABLE = ({"Get Hardware": False, "Start": False, "Stop": False, "Shutdown": False, "Browse": True},
               ["Status: idle"])


class QiroProgram(unittest.TestCase):

    def open_after_one_box(self, qiro, title, text, icon=True):
        """Checks that exactly one box opens first, titled and worded so, and
        dismisses it with a click on OK; returns the operator window."""
        box = qiro.wait_for_window("alert")
        self.assertEqual((box.name, box_text(box), box_buttons(box), box_has_icon(box)),
                         (title, text, ["OK"], icon))
        self.assertEqual(qiro.windows("dialog"), [], "the window shows before the box is answered")
        qiro.click(box.find("push button", "OK"))
        window = qiro.wait_for_window("dialog", "QIRO")
        # Every box of the start-up opens before the window shows.
        self.assertEqual(qiro.windows("alert"), [], "a second box")
        return window

    def assert_centred(self, window, screen=(1024, 768)):
        x, y, width, height = window.extents
        self.assertLessEqual(abs(x - (screen[0] - x - width)), 1, window.extents)
        self.assertLessEqual(abs(y - (screen[1] - y - height)), 1, window.extents)

    def end_with_esc(self, qiro):
        qiro.focus("^QIRO$")
        qiro.key("Escape")
        return qiro.wait_for_exit()

    def test_missing_runtime_shows_one_box_then_the_window(self):
        with QiroSession(PROGRAM, runtime=None) as qiro:
            window = self.open_after_one_box(qiro, "QIRO", LOAD_FAILURE)
            self.assertEqual(panel(window), UNAVAILABLE)
            self.assert_centred(window)
            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [])

    def test_renamed_copy_titles_its_box_after_its_own_name(self):
        for name, title in [("Panel7", "Panel7"), ("Panel.v7", "Panel")]:
            with self.subTest(name=name), QiroSession(PROGRAM, runtime=None, name=name) as qiro:
                self.open_after_one_box(qiro, title, LOAD_FAILURE)
                self.assertEqual(self.end_with_esc(qiro), 0)

    def test_esc_ends_with_status_0_and_no_runtime_call(self):
        with QiroSession(PROGRAM, runtime=runtime("complete")) as qiro:
            window = qiro.wait_for_window("dialog", "QIRO")
            self.assertEqual(panel(window), NO_DEVICE)
            self.assertEqual(qiro.windows("alert"), [])
            self.assert_centred(window)
            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [])

    def test_typical_run(self):
        with QiroSession(PROGRAM, runtime=runtime("complete")) as qiro:
            path = os.path.join(qiro.work_folder, "pattern.kxw")
            window = qiro.wait_for_window("dialog", "QIRO")

            qiro.click(window.find("push button", "Get Hardware"))
            window = qiro.wait_until(lambda ws: ws and ws[0].find("image", "Status: ready").showing and ws[0],
                                     what="the green lamp")
            model_name, file_name = window.find_all("text")
            self.assertEqual(model_name.text, "Test Runtime")

            qiro.click(file_name)
            qiro.type(path)
            window = qiro.wait_until(lambda ws: ws and ws[0].find_all("text")[1].text == path and ws[0],
                                     what="the typed file name")

            qiro.click(window.find("push button", "Start"))
            window = qiro.wait_until(lambda ws: ws and ws[0].find("image", "Status: running").showing and ws[0],
                                     what="the red lamp")
            qiro.click(window.find("push button", "Stop"))
            qiro.wait_for_log(7)
            window = qiro.wait_until(lambda ws: ws and ws[0].find("image", "Status: ready").showing and ws[0],
                                     what="the green lamp again")
            qiro.click(window.find("push button", "Shutdown"))
            qiro.wait_for_log(9)
            window = qiro.wait_until(lambda ws: ws and panel(ws[0]) == NO_DEVICE and ws[0], what="NoDevice")
            self.assertEqual(window.find_all("text")[0].text, "")

            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [
                "ukxInitEx 0 0",
                "ukxGetStatus",
                "kxInterfaceName 0 0 0 64",
                "ukxAdjVolt 0 5000",
                "ukxAdjVolt 1 5000",
                f"ukxStart 0 [8=88 9=13 12=88 13=13] {path}",
                "ukxStop",
                "ukxStop",
                "ukxShutdown",
            ])
            self.assertEqual(qiro.windows("alert"), [])

    def test_library_lacking_start_and_stop_is_reported_and_get_hardware_disabled(self):
        with QiroSession(PROGRAM, runtime=runtime("without_start_stop")) as qiro:
            window = self.open_after_one_box(qiro, "QIRO", "KXRUN.DLL lacks ukxStart, ukxStop.")
            self.assertEqual(panel(window), UNAVAILABLE)
            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [])

    def test_library_lacking_only_key_event_binds_without_a_box(self):
        with QiroSession(PROGRAM, runtime=runtime("without_key_event")) as qiro:
            window = qiro.wait_for_window("dialog", "QIRO")
            self.assertEqual(qiro.windows("alert"), [])
            self.assertEqual(panel(window), NO_DEVICE)
            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [])

    def test_runtime_in_the_working_folder_is_not_loaded(self):
        with QiroSession(PROGRAM, runtime=None, work_files={"KxRun.dll": runtime("complete")}) as qiro:
            window = self.open_after_one_box(qiro, "QIRO", LOAD_FAILURE)
            self.assertEqual(panel(window), UNAVAILABLE)
            self.assertEqual(self.end_with_esc(qiro), 0)

    def test_command_line_file_goes_into_file_name_and_changes_nothing_else(self):
        # Qt's own options after the file, each of which would show if Qt
        # took it: another platform or display (no window here), a style (a
        # warning), a title and a place for the first window, mirrored
        # layout. A relative name is read from the working folder.
        qt_options = ["-platform", "offscreen", "-display", ":999", "-style", "foo", "-qwindowtitle", "Other",
                      "-qwindowgeometry", "100x100+0+0", "-reverse"]
        cases = [([], ""), (["run 1.kxw"], "{work}/run 1.kxw"), (["run 1.kxw", *qt_options], "{work}/run 1.kxw"),
                 (["-x", "--", "-y.kxv"], "{work}/-y.kxv"), (["/tmp/other.kxv", "second.kxw"], "/tmp/other.kxv")]
        seen = []
        for arguments, file_name in cases:
            with self.subTest(arguments=arguments), \
                    QiroSession(PROGRAM, runtime=runtime("complete"), args=arguments) as qiro:
                window = qiro.wait_for_window("dialog", "QIRO")
                self.assertEqual(qiro.windows("alert"), [])
                field = window.find("text", "File Name")
                self.assertEqual(field.text, file_name.format(work=qiro.work_folder))
                self.assertEqual(panel(window), NO_DEVICE)
                seen.append(window.describe().replace(repr(field.text), "''"))
                self.assertEqual(self.end_with_esc(qiro), 0)
                self.assertEqual(qiro.log_lines(), [])
                self.assertNotIn("foo", qiro.stderr())
        self.assertEqual(seen, [seen[0]] * len(cases))

    def test_a_waveform_file_dropped_on_the_window_goes_into_file_name(self):
        with QiroSession(PROGRAM, runtime=runtime("complete")) as qiro:
            window = qiro.wait_for_window("dialog", "QIRO")
            files = {name: os.path.join(qiro.work_folder, name) for name in ("run 1.kxv", "notes.txt", "b.KXW")}
            for path in files.values():
                open(path, "w").close()
            x, y = window.centre
            # Dropped: one waveform file. Changing nothing: another kind, two files.
            for paths, expected in (([files["run 1.kxv"]], files["run 1.kxv"]),
                                    ([files["notes.txt"]], files["run 1.kxv"]),
                                    ([files["b.KXW"], files["run 1.kxv"]], files["run 1.kxv"]),
                                    ([files["b.KXW"]], files["b.KXW"])):
                with self.subTest(paths=paths):
                    # The window takes a drop of files; what it makes of them is the panel's.
                    self.assertEqual(qiro.drag_files(DRAG_SOURCE, paths, x, y), "dropped")
                    window = qiro.wait_for_window(
                        "dialog", "QIRO", until=lambda w: w.find("text", "File Name").text == expected,
                        what=f"File Name to read {expected!r}")
                    self.assertEqual(panel(window), NO_DEVICE)
            self.assertEqual(qiro.windows("alert"), [])
            self.assertEqual(self.end_with_esc(qiro), 0)
            self.assertEqual(qiro.log_lines(), [])

    def test_without_a_display_says_so_in_one_line_and_exits_1(self):
        # As from a console or an ssh session without X forwarding: no
        # display to open, or one that is not there.
        session = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        for display, named in ((None, "(DISPLAY is not set)"), (":65000", '":65000"')):
            with self.subTest(display=display):
                env = dict(session, DISPLAY=display) if display else session
                run = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=60)
                self.assertEqual((run.returncode, run.stdout, run.stderr),
                                 (1, "", f"QIRO: cannot open the display {named}\n"))


if __name__ == "__main__":
    unittest.main()
