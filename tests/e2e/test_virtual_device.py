"""The real QIRO program on Xvfb with the project's virtual pattern generator
beside it, seen as its operator sees it: the lamp and its colour, the model
name, every message box's title, text and buttons, Enter and Esc, and a
renamed copy. Driven by real input and read through AT-SPI (qiro_session.py).

Run by ctest (tests/e2e/CMakeLists.txt) with QIRO_E2E_PROGRAM naming the
built program and QIRO_E2E_DEVICE the virtual pattern generator's KxRun.dll;
the files it starts are the tree's own (vpg/examples, vpg/tests/fixtures).
By hand, from tests/e2e:

    QIRO_E2E_PROGRAM=../../build/QIRO QIRO_E2E_DEVICE=../../build/KxRun.dll \\
        /usr/bin/python3 -m unittest -v test_virtual_device
"""

import os
import subprocess
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

from qiro_session import POLL_INTERVAL, QiroSession, wait_for
from start_messages import CRITICAL, QUESTIONS, TEXTS, text_of

PROGRAM = os.environ.get("QIRO_E2E_PROGRAM", "build/QIRO")
DEVICE = os.environ.get("QIRO_E2E_DEVICE", "build/KxRun.dll")
VPG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "vpg")


def shipped(path):
    return os.path.join(VPG, path)


MODEL = "KX Virtual Pattern Generator"
CLOSE_FREQUENCY = text_of(32769)

# What each state shows: the enabled buttons, the one visible lamp and the
# colour an operator sees there.
STATES = {
    "NoDevice": (["Get Hardware", "Browse"], "Status: idle", "grey"),
    "Ready": (["Start", "Stop", "Shutdown", "Browse"], "Status: ready", "green"),
    "Running": (["Stop", "Shutdown"], "Status: running", "red"),
}

# Every result that ukxStart can be made to give, with the box it brings;
# each answered with OK leaves the panel in Ready.
FORCED_RESULTS = [(code, text) for code, text in TEXTS.items() if text and code not in QUESTIONS] + [
    (15, CRITICAL),
    (-1, CRITICAL),
    (32769 + 65536, CRITICAL),  # the warning's code in its low 16 bits only
]
FORCED_SESSIONS = 3

# Files that bring a box from the device's real readers, not a forced
# result; all started in one run. (File Name, shipped file copied there or
# None, message.)
REAL_RESULTS = [
    ("a.txt", None, "Unknown file type!"),
    ("missing.kxv", None, text_of(1)),
    ("truncated.kxw", "tests/fixtures/truncated.kxw", text_of(4)),
    ("kxv-text.KXW", "tests/fixtures/kxv-text.kxw", text_of(3)),
    ("duplicate-signal.Kxv", "tests/fixtures/duplicate-signal.kxv", text_of(7)),
    ("stamp-gap.kxv", "tests/fixtures/stamp-gap.kxv", text_of(12)),
]


def colour_name(rgb):
    """Names the colour of a lamp's middle: the shaded ball is grey, green or red."""
    red, green, blue = rgb
    if not coloured(rgb):
        return "grey"
    if green > red + 60 and green > blue + 60:
        return "green"
    if red > green + 60 and red > blue + 60:
        return "red"
    return f"neither grey, green nor red: {rgb}"


def state_of(window):
    """The state whose buttons and lamp the window shows, or what it shows instead."""
    enabled = [button.name for button in window.find_all("push button") if button.enabled]
    lamps = [image.name for image in window.find_all("image") if image.name.startswith("Status: ") and image.showing]
    for state, (buttons, lamp, _) in STATES.items():
        if enabled == buttons and lamps == [lamp]:
            return state
    return f"enabled {enabled}, lamps {lamps}"


def coloured(rgb):
    return max(rgb) - min(rgb) > 30


def on_screen(read, expected, timeout=10):
    """Reads what the screen shows until it is `expected` or the time is up,
    and returns the last reading: the window paints only after it has told
    AT-SPI what it shows."""
    deadline = time.monotonic() + timeout
    while (value := read()) != expected and time.monotonic() < deadline:
        time.sleep(POLL_INTERVAL)
    return value


class Panel:
    """The operator window of one QIRO session, worked by mouse and keys."""

    def __init__(self, qiro):
        self.qiro = qiro

    def window(self, state=None):
        """The operator window, once it shows `state` if one is given."""
        return self.qiro.wait_for_window("dialog", "QIRO", until=state and (lambda w: state_of(w) == state),
                                         what=f"the operator window in {state}")

    def click(self, role, name):
        self.qiro.click(self.window().find(role, name))

    def get_hardware(self):
        self.click("push button", "Get Hardware")
        return self.window("Ready")

    def type_file_name(self, text):
        self.click("text", "File Name")
        self.qiro.key("ctrl+a")
        self.qiro.type(text)
        self.qiro.wait_for_window("dialog", "QIRO", until=lambda w: w.find("text", "File Name").text == text,
                                  what=f"File Name to read {text!r}")

    def start(self, file_name):
        self.type_file_name(file_name)
        self.click("push button", "Start")

    def box(self):
        """The one box open over the window; checks that the window shows
        Ready (the green lamp) behind it."""
        box = self.qiro.wait_for_window("alert")
        behind = self.qiro.windows("dialog")
        if [state_of(window) for window in behind] != ["Ready"]:
            raise AssertionError(f"behind the box:\n{behind[0] if behind else 'no window'}")
        return box

    def answer(self, box, button):
        self.qiro.click(box.find("push button", button))
        self.qiro.wait_until(lambda windows: not [w for w in windows if w.role == "alert"], what="the box to close")
        # Xvfb has no window manager to give the input focus back to the
        # window when its box closes. The box may be titled as the window is.
        wait_for(lambda: len(self.qiro.x_windows("^QIRO$")) == 1, what="the box's X window to go")
        self.qiro.focus("^QIRO$")

    def lamp_colour(self, state):
        """The colour on screen at the middle of the state's lamp, once it is
        the state's colour or the time is up."""
        lamp = self.window(state).find("image", STATES[state][1])
        return on_screen(lambda: colour_name(self.qiro.pixels(*lamp.centre)[0]), STATES[state][2])

    def box_view(self, box):
        """A message box as the operator sees it: title, what shows in it (an
        icon would be an image or a label without a name), and the buttons'
        words, each marked if a picture shows beside them."""
        shown = [(child.role, child.name) for child in box.find_all()
                 if child.showing and child.role not in ("panel", "push button")]
        buttons = box.find_all("push button")

        def words_alone(button):
            # Inside the button's frame, the only colour a plain button has
            # is the faint tint of the default one.
            x, y, width, height = button.extents
            return not any(coloured(rgb) for rgb in self.qiro.pixels(x + 3, y + 3, width - 6, height - 6))

        def names():
            return [button.name + ("" if words_alone(button) else " with a picture") for button in buttons]
        return box.name, shown, on_screen(names, [button.name for button in buttons])

    def end(self, key="Escape"):
        """Ends the program with the key; it must exit with status 0."""
        self.qiro.key(key)
        status = self.qiro.wait_for_exit()
        if status != 0:
            raise AssertionError(f"exit status {status}; standard error:\n{self.qiro.stderr()}")


class VirtualDevice(unittest.TestCase):

    def assert_lamp(self, panel, state):
        self.assertEqual(panel.lamp_colour(state), STATES[state][2], state)

    def assert_box(self, panel, title, text, buttons, answer, state_after):
        box = panel.box()
        self.assertEqual(panel.box_view(box), (title, [("label", text)], buttons))
        panel.answer(box, answer)
        panel.window(state_after)

    def test_typical_run_writes_the_dump_and_lights_each_lamp(self):
        with QiroSession(PROGRAM, runtime=DEVICE, work_files={"counter.kxw": shipped("examples/counter.kxw")},
                         env={"KXVPG_OUTPUT": "output.vcd"}) as qiro:
            panel = Panel(qiro)
            dump = os.path.join(qiro.work_folder, "output.vcd")
            self.assert_lamp(panel, "NoDevice")
            self.assertEqual(panel.window().find("text", "Model Name").text, "")

            self.assertEqual(panel.get_hardware().find("text", "Model Name").text, MODEL)
            self.assert_lamp(panel, "Ready")
            self.assertFalse(os.path.exists(dump))

            panel.start(os.path.join(qiro.work_folder, "counter.kxw"))
            panel.window("Running")
            self.assert_lamp(panel, "Running")
            with open(dump) as vcd:
                text = vcd.read()
            # The levels the panel set and passed reach the device.
            for line in ("$timescale 10 ns $end", "$var wire 1 ! CLK $end",
                         "levels set by ukxAdjVolt: level 0 5000 mV, level 1 5000 mV",
                         "levels in StartParams: level 0 5000 mV, level 1 5000 mV"):
                self.assertIn(line, text)
            # The whole dump is compared with the pattern by the device's own
            # tests; here a reader of the format only has to take it.
            bits = subprocess.run(["sigrok-cli", "-I", "vcd", "-i", dump, "-O", "bits"],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(bits.returncode, 0, bits.stderr)
            # Each wire's row, in the order of the first block of rows (a
            # long dump takes several).
            rows = [row.split(":")[0] for row in bits.stdout.splitlines() if row.startswith(("CLK", "EN", "COUNT"))]
            wires = list(dict.fromkeys(rows))
            self.assertEqual(wires, ["CLK", "EN", "COUNT[3]", "COUNT[2]", "COUNT[1]", "COUNT[0]"])

            panel.click("push button", "Stop")
            self.assert_lamp(panel, "Ready")
            panel.click("push button", "Shutdown")
            self.assertEqual(panel.window("NoDevice").find("text", "Model Name").text, "")
            self.assert_lamp(panel, "NoDevice")
            self.assertEqual(qiro.windows("alert"), [])
            panel.end()

    def test_started_from_the_menu_the_dump_goes_to_the_users_state_folder(self):
        # No KXVPG_OUTPUT, as the desktop's menu starts the program.
        with QiroSession(PROGRAM, runtime=DEVICE,
                         work_files={"counter.kxv": shipped("examples/counter.kxv")}) as qiro:
            panel = Panel(qiro)
            dump = os.path.join(qiro.state_dir, "qiro", "output.vcd")
            panel.get_hardware()
            self.assertFalse(os.path.exists(dump))
            panel.start(os.path.join(qiro.work_folder, "counter.kxv"))
            panel.window("Running")
            with open(dump) as vcd:
                self.assertIn("  COUNT [3:0] on channels 7 to 4\n", vcd.read())
            # The dump and GTKWave's view of it.
            self.assertEqual(sorted(os.listdir(os.path.dirname(dump))), ["output.gtkw", "output.vcd"])

    def test_pictures_keep_their_ground_transparent_at_every_scale(self):
        # The pictures are drawn on the classic dialog face (192, 192, 192);
        # the window's own face shows around them, at any scale.
        ground = (192, 192, 192)
        for scale in ("1", "1.5", "2"):
            with self.subTest(scale=scale), \
                    QiroSession(PROGRAM, runtime=DEVICE, env={"QT_SCALE_FACTOR": scale}) as qiro:
                # The accessible tree gives places unscaled, so the keyboard
                # presses Get Hardware: from Model Name, two Tabs and Space.
                panel = Panel(qiro)
                panel.window("NoDevice")
                for key in ("Tab", "Tab", "space"):
                    qiro.key(key)
                window = panel.window("Ready")
                factor = float(scale)
                for name in ("QIRO", "Status: ready"):
                    x, y, width, height = (round(v * factor) for v in window.find("image", name).extents)
                    pixels = qiro.pixels(x, y, width, height)
                    self.assertEqual(pixels.count(ground), 0, f"pixels of the ground in {name} at scale {scale}")
                    # Its corner is the window's face, which shows just left of it.
                    self.assertEqual(pixels[0], qiro.pixels(x - 1, y)[0], f"{name} at scale {scale}")

    def test_every_forced_result_shows_its_box_and_leaves_ready(self):
        # The device reads the result to force from the environment, which
        # is fixed for a process, so each code takes a session of its own;
        # they run side by side, each on its own display (ctest counts this
        # test as FORCED_SESSIONS jobs).
        def box_seen(code):
            with QiroSession(PROGRAM, runtime=DEVICE, env={"KXVPG_FORCE_RESULT": str(code)}) as qiro:
                panel = Panel(qiro)
                panel.get_hardware()
                panel.start("p.kxw")
                box = panel.box()
                view = panel.box_view(box)
                panel.answer(box, "OK")
                panel.window("Ready")
                panel.end()
                return view

        with ThreadPoolExecutor(FORCED_SESSIONS) as sessions:
            seen = sessions.map(box_seen, [code for code, _ in FORCED_RESULTS])
            for (code, text), view in zip(FORCED_RESULTS, seen):
                with self.subTest(code=code):
                    self.assertEqual(view, ("QIRO", [("label", text)], ["OK"]))

    def test_real_results_from_the_files_typed(self):
        files = {name: shipped(source) for name, source, _ in REAL_RESULTS if source}
        files["close-frequency.kxv"] = shipped("tests/fixtures/close-frequency.kxv")
        with QiroSession(PROGRAM, runtime=DEVICE, work_files=files) as qiro:
            panel = Panel(qiro)
            panel.get_hardware()
            for file_name, _, text in REAL_RESULTS:
                with self.subTest(file_name=file_name):
                    panel.start(file_name)
                    self.assert_box(panel, "QIRO", text, ["OK"], "OK", "Ready")
            # The warning of a timing no divider reaches: No stops the
            # device, Yes lets it run.
            panel.type_file_name("close-frequency.kxv")
            for answer, state in [("No", "Ready"), ("Yes", "Running")]:
                panel.click("push button", "Start")
                self.assert_box(panel, "QIRO", CLOSE_FREQUENCY, ["Yes", "No"], answer, state)
            panel.end()

    def test_a_dump_over_the_file_started_is_refused(self):
        # The dump named like the waveform file itself: Start refuses it,
        # the operator sees Critical Error and the panel stays Ready, and the
        # file is as it was.
        pattern = shipped("examples/counter.kxv")
        with QiroSession(PROGRAM, runtime=DEVICE, work_files={"counter.kxv": pattern},
                         env={"KXVPG_OUTPUT": "./counter.kxv"}) as qiro:
            panel = Panel(qiro)
            panel.get_hardware()
            panel.start("counter.kxv")
            self.assert_box(panel, "QIRO", CRITICAL, ["OK"], "OK", "Ready")
            with open(pattern, "rb") as shipped_file, open(os.path.join(qiro.work_folder, "counter.kxv"), "rb") as used:
                self.assertEqual(used.read(), shipped_file.read())
            self.assertIn('KxRun: KXVPG_OUTPUT: cannot write the dump to "./counter.kxv": '
                          "it is the waveform file being started\n", qiro.stderr())
            panel.end()

    def test_no_device_present(self):
        with QiroSession(PROGRAM, runtime=DEVICE, env={"KXVPG_PRESENT": "0"}) as qiro:
            panel = Panel(qiro)
            for _ in range(2):
                panel.click("push button", "Get Hardware")
                box = qiro.wait_for_window("alert")
                self.assertEqual(panel.box_view(box), ("QIRO", [("label", "No Hardware!")], ["OK"]))
                self.assertEqual([state_of(w) for w in qiro.windows("dialog")], ["NoDevice"])
                panel.answer(box, "OK")
                self.assertEqual(panel.window("NoDevice").find("text", "Model Name").text, "")
            panel.end()

    def test_enter_and_esc(self):
        # Enter on Get Hardware clicks it, and the window stays; Enter in a
        # field and Esc end the program, in Running too. (State to end in,
        # control with the focus, key.)
        for state, control, key in [("NoDevice", "File Name", "Return"),
                                    ("Running", "File Name", "Return"),
                                    ("Running", "Model Name", "Escape")]:
            with self.subTest(state=state, control=control, key=key), \
                    QiroSession(PROGRAM, runtime=DEVICE, work_files={"counter.kxv": shipped("examples/counter.kxv")}) \
                    as qiro:
                panel = Panel(qiro)
                panel.window("NoDevice")
                qiro.focus("^QIRO$")
                if state == "Running":
                    # From Model Name, where the focus starts, to Get Hardware.
                    qiro.key("Tab", "Tab")
                    qiro.wait_for_window("dialog", "QIRO",
                                         until=lambda w: w.find("push button", "Get Hardware").focused,
                                         what="the focus on Get Hardware")
                    qiro.key("Return")
                    panel.window("Ready")
                    panel.start("counter.kxv")
                    panel.window("Running")
                panel.click("text", control)
                qiro.wait_for_window("dialog", "QIRO", until=lambda w: w.find("text", control).focused,
                                     what=f"the focus in {control}")
                panel.end(key)

    def test_renamed_copy_titles_every_box_after_itself(self):
        model = "M" * 63  # the longest the device's name buffer holds
        with QiroSession(PROGRAM, runtime=DEVICE, name="Panel7",
                         env={"KXVPG_FORCE_RESULT": "32769", "KXVPG_MODEL": model}) as qiro:
            panel = Panel(qiro)
            self.assertEqual(panel.get_hardware().find("text", "Model Name").text, model)
            panel.start("a.txt")
            self.assert_box(panel, "Panel7", "Unknown file type!", ["OK"], "OK", "Ready")
            panel.start("a.kxw")
            self.assert_box(panel, "Panel7", CLOSE_FREQUENCY, ["Yes", "No"], "No", "Ready")
            panel.end()


if __name__ == "__main__":
    unittest.main()
