"""The operator window as a screen reader reads it, and worked by keyboard
alone: the real program on Xvfb with the project's virtual pattern generator,
read through AT-SPI (qiro_session.py).

Run by ctest (tests/e2e/CMakeLists.txt) with QIRO_E2E_PROGRAM naming the
built program, QIRO_E2E_DEVICE the virtual pattern generator's KxRun.dll and
QIRO_E2E_PATTERN a waveform file it starts. By hand:

    QIRO_E2E_PROGRAM=build/QIRO QIRO_E2E_DEVICE=build/KxRun.dll \\
        QIRO_E2E_PATTERN=vpg/examples/counter.kxv \\
        /usr/bin/python3 -m unittest -v test_accessibility
"""

import os
import unittest

from qiro_session import QiroSession

PROGRAM = os.environ.get("QIRO_E2E_PROGRAM", "build/QIRO")
DEVICE = os.environ.get("QIRO_E2E_DEVICE", "build/KxRun.dll")
PATTERN = os.environ.get("QIRO_E2E_PATTERN", "vpg/examples/counter.kxv")

MODEL = "KX Virtual Pattern Generator"

# The window's accessibles in template order: what a screen reader names.
CONTROLS = [
    ("label", "Model Name:"),
    ("label", "File Name:"),
    ("text", "Model Name"),
    ("text", "File Name"),
    ("push button", "Get Hardware"),
    ("push button", "Start"),
    ("push button", "Stop"),
    ("push button", "Shutdown"),
    ("push button", "Browse"),
    ("image", "QIRO"),
    ("image", "Status: idle"),
    ("image", "Status: ready"),
    ("image", "Status: running"),
]

# The tab stops in template order; Tab goes round the enabled ones.
TAB_STOPS = [name for role, name in CONTROLS if role in ("text", "push button")]

# Each state: the one lamp that shows, and the Tab order, which is the
# template's order of the tab stops that are enabled.
LAMP_AND_TAB_ORDER = {
    "NoDevice": ("Status: idle", ["Model Name", "File Name", "Get Hardware", "Browse"]),
    "Ready": ("Status: ready", ["Model Name", "File Name", "Start", "Stop", "Shutdown", "Browse"]),
    "Running": ("Status: running", ["Model Name", "File Name", "Stop", "Shutdown"]),
}


def showing_lamps(window):
    return [image.name for image in window.find_all("image")
            if image.name.startswith("Status: ") and image.showing]


def focused_name(window):
    focused = [child.name for child in window.children if child.focused]
    return focused[0] if len(focused) == 1 else None


class PanelAccessibility(unittest.TestCase):

    def open(self, qiro):
        window = qiro.wait_for_window("dialog", "QIRO")
        qiro.focus("^QIRO$")
        return window

    def window_when(self, qiro, check, what):
        """The operator window once check(window) holds."""
        def window_if():
            dialogs = [w for w in qiro.windows("dialog") if w.name == "QIRO"]
            return dialogs[0] if len(dialogs) == 1 and check(dialogs[0]) else None
        return qiro.wait_until(lambda _: window_if(), what=what)

    def focus_moves_to(self, qiro, name, key):
        return self.window_when(qiro, lambda w: focused_name(w) == name, f"{key} to move the focus to {name!r}")

    def assert_state(self, qiro, state):
        """Waits for the state's lamp, then checks it is the only one showing,
        which buttons are enabled, and that Tab and Shift+Tab go round the
        state's enabled controls from where the focus is."""
        lamp, order = LAMP_AND_TAB_ORDER[state]
        window = self.window_when(qiro, lambda w: lamp in showing_lamps(w), f"the lamp of {state}")
        self.assertEqual(showing_lamps(window), [lamp], state)
        self.assertEqual([b.name for b in window.find_all("push button") if b.enabled],
                         [name for name in order if ("push button", name) in CONTROLS], state)
        focused = focused_name(window)
        if focused not in order:
            # A button disabled by its own click keeps the focus, as under
            # the dialog manager; Tab moves on to the next enabled one.
            after = TAB_STOPS[TAB_STOPS.index(focused) + 1:] + TAB_STOPS
            qiro.key("Tab")
            focused = next(name for name in after if name in order)
            self.focus_moves_to(qiro, focused, "Tab from a disabled control")
        start = order.index(focused)
        for step in range(1, len(order) + 1):
            qiro.key("Tab")
            self.focus_moves_to(qiro, order[(start + step) % len(order)], "Tab")
        for step in range(1, len(order) + 1):
            qiro.key("shift+Tab")
            self.focus_moves_to(qiro, order[(start - step) % len(order)], "Shift+Tab")
        return window

    def tab_to(self, qiro, name):
        for _ in range(len(CONTROLS)):
            current = focused_name(self.window_when(qiro, focused_name, "a control with the focus"))
            if current == name:
                return
            qiro.key("Tab")
            self.window_when(qiro, lambda w: focused_name(w) not in (None, current), "Tab to move the focus")
        self.fail(f"Tab never reaches {name!r}")

    def test_every_control_is_named_and_only_the_visible_lamp_shows(self):
        with QiroSession(PROGRAM, runtime=DEVICE) as qiro:
            window = self.open(qiro)
            self.assertEqual([(child.role, child.name) for child in window.children], CONTROLS)
            hidden = [child.name for child in window.children if not child.showing]
            self.assertEqual(hidden, ["Status: ready", "Status: running"])
            self.assertEqual(focused_name(window), "Model Name")
            qiro.key("Escape")
            self.assertEqual(qiro.wait_for_exit(), 0)

    def get_hardware_by_keyboard(self, qiro):
        """From the opened window: Get Hardware pressed with the space bar,
        then the pattern's path typed over what File Name holds."""
        pattern = os.path.join(qiro.work_folder, "counter.kxv")
        self.window_when(qiro, lambda w: focused_name(w) == "Model Name", "the focus in Model Name")
        self.tab_to(qiro, "File Name")
        qiro.type("notes.txt")
        self.tab_to(qiro, "Get Hardware")
        qiro.key("space")
        self.window_when(qiro, lambda w: "Status: ready" in showing_lamps(w), "the lamp of Ready")
        self.tab_to(qiro, "File Name")
        qiro.key("ctrl+a")
        qiro.type(pattern)
        self.window_when(qiro, lambda w: w.find("text", "File Name").text == pattern, "the typed file name")

    # The whole panel by keyboard alone, in three sessions side by side:
    # each state's Tab order, every button and a message box.

    def test_keyboard_alone_gets_hardware_and_answers_a_box(self):
        with QiroSession(PROGRAM, runtime=DEVICE) as qiro:
            self.open(qiro)
            self.window_when(qiro, lambda w: focused_name(w) == "Model Name", "the focus in Model Name")
            self.assert_state(qiro, "NoDevice")

            self.tab_to(qiro, "File Name")
            qiro.type("notes.txt")
            self.tab_to(qiro, "Get Hardware")
            qiro.key("space")
            window = self.assert_state(qiro, "Ready")
            self.assertEqual(window.find("text", "Model Name").text, MODEL)

            # A message box is read and answered by keyboard too.
            self.tab_to(qiro, "Start")
            qiro.key("space")
            box = qiro.wait_for_window("alert", "QIRO")
            self.assertEqual([label.name for label in box.find_all("label") if label.showing],
                             ["Unknown file type!"])
            self.assertTrue(box.find("push button", "OK").focused, box)
            qiro.key("Return")
            qiro.wait_until(lambda windows: not [w for w in windows if w.role == "alert"], what="the box to close")
            # Xvfb has no window manager to hand the input focus back to the
            # window when its box closes; on a desktop the manager does.
            qiro.focus("^QIRO$")
            self.focus_moves_to(qiro, "Start", "closing the box")

            qiro.key("Escape")
            self.assertEqual(qiro.wait_for_exit(), 0)

    def test_keyboard_alone_starts_and_stops(self):
        with QiroSession(PROGRAM, runtime=DEVICE, work_files={"counter.kxv": PATTERN}) as qiro:
            self.open(qiro)
            self.get_hardware_by_keyboard(qiro)
            self.tab_to(qiro, "Start")
            qiro.key("Return")
            self.assert_state(qiro, "Running")

            self.tab_to(qiro, "Stop")
            qiro.key("space")
            self.assert_state(qiro, "Ready")

            qiro.key("Escape")
            self.assertEqual(qiro.wait_for_exit(), 0)

    def test_keyboard_alone_starts_and_shuts_down(self):
        with QiroSession(PROGRAM, runtime=DEVICE, work_files={"counter.kxv": PATTERN}) as qiro:
            self.open(qiro)
            self.get_hardware_by_keyboard(qiro)
            self.tab_to(qiro, "Start")
            qiro.key("space")
            self.assert_state(qiro, "Running")

            self.tab_to(qiro, "Shutdown")
            qiro.key("Return")
            window = self.assert_state(qiro, "NoDevice")
            self.assertEqual(window.find("text", "Model Name").text, "")
            self.assertEqual(qiro.windows("alert"), [])

            qiro.key("Escape")
            self.assertEqual(qiro.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
