"""Runs the real QIRO program on a virtual display and drives it as a person would.

    from qiro_session import QiroSession

    with QiroSession("build/QIRO", runtime="build/tests/runtimes/complete/KxRun.dll") as qiro:
        window = qiro.wait_for_window("dialog", "QIRO")
        qiro.click(window.find("push button", "Get Hardware"))
        qiro.wait_for_log(3)
        qiro.key("Escape")
        assert qiro.wait_for_exit() == 0

A `Desktop` is an Xvfb display on a free number (-displayfd) with a D-Bus
session bus of its own, on which the AT-SPI accessibility bus starts on
demand. A `QiroSession` is a Desktop that also copies the program into a
fresh temporary folder, under the file name asked for and with the runtime
library chosen beside it (or none), and starts it there with accessibility
on. Through it a test reads the program's accessible tree (roles, names,
states, texts and screen extents, from AT-SPI), finds its X windows and
sends real input (xdotool: XTEST key presses, typing and mouse clicks),
takes screenshots, reads the recording runtime's log
(tests/runtimes/RecordingRuntime.cpp) and gets the exit status.

Every wait is for a condition, polled up to a deadline; nothing sleeps for a
fixed time. Each session ends what it started, and only that, and removes
its folder (QIRO_E2E_KEEP=1 keeps it and says where).

Needs Debian's xvfb, xdotool, dbus, at-spi2-core, python3-pyatspi and, for
screenshots, imagemagick. Runs under any Python 3.9+; the accessible tree is
read by atspi_tree.py beside this file, run with the system Python that has
pyatspi.
"""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ATSPI_PYTHON = "/usr/bin/python3"
DEFAULT_TIMEOUT = float(os.environ.get("QIRO_E2E_TIMEOUT", "30"))
POLL_INTERVAL = 0.05


class E2EError(AssertionError):
    """A condition that did not come true in time, or a helper that failed."""


def wait_for(condition, timeout=DEFAULT_TIMEOUT, what="condition"):
    """Polls `condition` until it returns something truthy and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise E2EError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def _read_line(stream_fd, timeout, what):
    """Reads one line from a file descriptor, up to a deadline."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream_fd], [], [], left)[0]:
            raise E2EError(f"timed out waiting for {what}")
        chunk = os.read(stream_fd, 256)
        if not chunk:
            raise E2EError(f"{what}: the process ended first")
        data += chunk
    return data.decode().strip()


def _end(process, timeout=10):
    """Ends a process this module started, and its process group."""
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class Accessible:
    """One node of an accessible tree, as AT-SPI reported it."""

    def __init__(self, data):
        self.role = data["role"]
        self.name = data["name"]
        self.states = frozenset(data["states"])
        self.extents = tuple(data["extents"]) if data["extents"] else None  # x, y, width, height
        self.text = data["text"]  # the text of an editable field; None for others
        self.children = [Accessible(child) for child in data["children"]]

    @property
    def enabled(self):
        return "enabled" in self.states and "sensitive" in self.states

    @property
    def showing(self):
        return "showing" in self.states

    @property
    def focused(self):
        return "focused" in self.states

    @property
    def centre(self):
        x, y, width, height = self.extents
        return x + width // 2, y + height // 2

    def find_all(self, role=None, name=None):
        """Descendants with that role and name (either may be None), in tree order."""
        found = []
        for child in self.children:
            if (role is None or child.role == role) and (name is None or child.name == name):
                found.append(child)
            found.extend(child.find_all(role, name))
        return found

    def find(self, role=None, name=None):
        """The one descendant with that role and name; an error when there is not exactly one."""
        found = self.find_all(role, name)
        if len(found) != 1:
            raise E2EError(f"{len(found)} accessibles with role {role!r} and name {name!r} in\n{self}")
        return found[0]

    def describe(self, depth=0):
        line = f"{'  ' * depth}{self.role} {self.name!r} {self.extents} {sorted(self.states)}"
        if self.text is not None:
            line += f" text={self.text!r}"
        return "\n".join([line] + [child.describe(depth + 1) for child in self.children])

    def __str__(self):
        return self.describe()


class Desktop:
    """An Xvfb display and a D-Bus session bus of its own."""

    def __init__(self, screen="1024x768x24"):
        self.screen = screen
        self.env = {}
        self.display = None
        self._folder = None
        self._xvfb = None
        self._bus = None
        self._drag_source = None

    def __enter__(self):
        try:
            self._start_desktop()
        except BaseException:
            self._stop_desktop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop_desktop()
        return False

    def _start_desktop(self):
        self._folder = tempfile.mkdtemp(prefix="qiro-e2e-")
        runtime_dir = os.path.join(self._folder, "xdg-runtime")
        os.mkdir(runtime_dir, 0o700)

        ready, ready_writer = os.pipe()
        try:
            with open(os.path.join(self._folder, "xvfb.log"), "wb") as log:
                self._xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(ready_writer), "-screen", "0", self.screen, "-nolisten", "tcp",
                     "-noreset"],
                    pass_fds=(ready_writer,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                    start_new_session=True)
            os.close(ready_writer)
            self.display = ":" + _read_line(ready, 30, "Xvfb to open a display")
        finally:
            os.close(ready)
        # A user of its own: the virtual device's default dump goes into
        # this state folder, not the real user's.
        self.state_dir = os.path.join(self._folder, "xdg-state")
        self.env = {"DISPLAY": self.display, "XDG_RUNTIME_DIR": runtime_dir, "XDG_STATE_HOME": self.state_dir}

        with open(os.path.join(self._folder, "dbus.log"), "wb") as log:
            self._bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                env={**os.environ, **self.env}, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                start_new_session=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(self._bus.stdout.fileno(), 30, "the D-Bus session bus")

    def _stop_desktop(self):
        self._end_drag_source()
        # The bus's group holds what it started on demand: the AT-SPI bus.
        _end(self._bus)
        _end(self._xvfb)
        if self._bus is not None and self._bus.stdout is not None:
            self._bus.stdout.close()
        if self._folder is None:
            return
        if os.environ.get("QIRO_E2E_KEEP"):
            print(f"kept {self._folder}", file=sys.stderr)
        else:
            shutil.rmtree(self._folder, ignore_errors=True)

    def xdotool(self, *args, timeout=DEFAULT_TIMEOUT):
        """Runs xdotool on this display; returns its output lines."""
        try:
            result = subprocess.run(["xdotool", *map(str, args)], env={**os.environ, **self.env},
                                    capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"xdotool {' '.join(map(str, args))}: no result in {timeout:g} s") from None
        if result.returncode != 0:
            raise E2EError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout.split()

    def key(self, *keys):
        """Presses keys (xdotool names: Return, Escape, Tab, shift+F1) in the window with the input focus."""
        self.xdotool("key", *keys)

    def type(self, text):
        """Types text, key by key, into the window with the input focus."""
        self.xdotool("type", "--delay", "10", "--", text)

    def click_at(self, x, y):
        """Moves the pointer to (x, y) on the screen and clicks the left button there."""
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def click(self, accessible):
        """Clicks in the middle of an accessible's extents."""
        if not accessible.showing:
            raise E2EError(f"cannot click what is not on screen:\n{accessible}")
        self.click_at(*accessible.centre)

    def drag_files(self, drag_source, paths, x, y):
        """Drags files from a file manager's stand-in (DragSource.cpp, at the
        screen's top left) to (x, y) with the mouse button held, and lets go
        there; returns what the source saw: "dropped" or "refused"."""
        # The source runs on to the end of the desktop, as the target may
        # read the names after the drop; one source at a time.
        self._end_drag_source()
        self._drag_source = subprocess.Popen([drag_source, *paths], env={**os.environ, **self.env},
                                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                             stderr=subprocess.DEVNULL, start_new_session=True)
        output = self._drag_source.stdout.fileno()
        if _read_line(output, DEFAULT_TIMEOUT, "the drag source to show") != "ready":
            raise E2EError("the drag source did not start")
        self.xdotool("search", "--sync", "--onlyvisible", "--pid", self._drag_source.pid)
        self.xdotool("mousemove", "--sync", 60, 40, "mousedown", 1)
        if _read_line(output, DEFAULT_TIMEOUT, "the drag to begin") != "dragging":
            raise E2EError("the drag did not begin")
        # On in steps, as a hand moves, so that each window on the way
        # hears of the drag.
        for step in range(1, 11):
            self.xdotool("mousemove", "--sync", 60 + (x - 60) * step // 10, 40 + (y - 40) * step // 10)
        # Let go once the window there has said it would take the drop, as
        # a hand waits for the pointer to show it.
        if _read_line(output, DEFAULT_TIMEOUT, "a window to take the drop") != "taken":
            raise E2EError("no window took the drop")
        self.xdotool("mouseup", 1)
        return _read_line(output, DEFAULT_TIMEOUT, "the end of the drag")

    def _end_drag_source(self):
        source = self._drag_source
        if source is not None:
            _end(source)
            source.stdout.close()
            self._drag_source = None

    def screenshot(self, path):
        """Saves the whole screen as an image file (PNG by its name)."""
        subprocess.run(["import", "-window", "root", path], env={**os.environ, **self.env}, check=True,
                       timeout=DEFAULT_TIMEOUT)
        return path

    def pixels(self, x, y, width=1, height=1):
        """The colours of the screen in a rectangle, row by row, each as
        (red, green, blue) from 0 to 255."""
        result = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8",
                                 "txt:-"], env={**os.environ, **self.env}, capture_output=True, text=True, check=True,
                                timeout=DEFAULT_TIMEOUT)
        # After a header, one line a pixel: "x,y: (r,g,b)  #RRGGBB  srgb(r,g,b)".
        colours = [line.split("#")[1][:6] for line in result.stdout.splitlines()[1:]]
        return [tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)) for colour in colours]


class QiroSession(Desktop):
    """The program, copied into a folder of its own, running on a Desktop.

    program:    the built program file (build/QIRO).
    runtime:    a KxRun.dll to put beside the copy, or None for none.
    name:       the file name of the copy (its message boxes are titled after it).
    args:       command-line arguments.
    env:        extra environment variables for the program.
    work_files: {file name: source path} to put in the working folder, where
                the program starts (an empty folder of its own otherwise).

    LD_LIBRARY_PATH and QT_QPA_PLATFORM are not passed on, so that the runtime
    is found only where a test puts it and Qt uses the display.
    """

    def __init__(self, program, runtime=None, name="QIRO", args=(), env=None, work_files=None,
                 screen="1024x768x24"):
        super().__init__(screen)
        self._program = program
        self._runtime = runtime
        self._name = name
        self._args = list(args)
        self._extra_env = dict(env or {})
        self._work_files = dict(work_files or {})
        self.process = None
        self.program_path = None
        self.work_folder = None
        self.log_path = None

    def _start_desktop(self):
        super()._start_desktop()
        program_folder = os.path.join(self._folder, "program")
        self.work_folder = os.path.join(self._folder, "work")
        os.mkdir(program_folder)
        os.mkdir(self.work_folder)
        self.program_path = os.path.join(program_folder, self._name)
        shutil.copy2(self._program, self.program_path)
        if self._runtime is not None:
            shutil.copy2(self._runtime, os.path.join(program_folder, "KxRun.dll"))
        for file_name, source in self._work_files.items():
            shutil.copy2(source, os.path.join(self.work_folder, file_name))
        self.log_path = os.path.join(self._folder, "runtime.log")

        env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "QT_QPA_PLATFORM")}
        env.update(self.env)
        env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QIRO_TEST_RUNTIME_LOG": self.log_path})
        # For a program built with the sanitizers: what the accessibility
        # bridge leaves at exit is Qt's (lsan-suppressions.txt); every
        # allocation is unwound in full, since Qt keeps no frame pointers and
        # the suppression needs the frames below Qt's own.
        for name, option in [("ASAN_OPTIONS", "fast_unwind_on_malloc=0"),
                             ("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "lsan-suppressions.txt"))]:
            env[name] = ":".join(filter(None, [env.get(name), option]))
        env.update(self._extra_env)
        self._stdout_path = os.path.join(self._folder, "stdout.log")
        self._stderr_path = os.path.join(self._folder, "stderr.log")
        # The program writes to the files; this side needs them open only
        # while it starts.
        with open(self._stdout_path, "wb") as stdout, open(self._stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([self.program_path, *self._args], cwd=self.work_folder, env=env,
                                            stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                            start_new_session=True)

    def _stop_desktop(self):
        _end(self.process)
        super()._stop_desktop()

    # --- The accessible tree ---------------------------------------------

    def application(self):
        """The program's accessible tree, or None while it has not registered one."""
        try:
            result = subprocess.run([ATSPI_PYTHON, os.path.join(HERE, "atspi_tree.py"), str(self.process.pid)],
                                    env={**os.environ, **self.env}, capture_output=True, text=True,
                                    timeout=DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        if result.returncode != 0:
            raise E2EError(f"atspi_tree.py failed: {result.stderr.strip()}")
        data = json.loads(result.stdout)
        return Accessible(data) if data else None

    def windows(self, role=None):
        """The program's top-level windows that are on screen, with that role if given
        ("dialog" for the operator window, "alert" for a message box)."""
        application = self.application()
        if application is None:
            return []
        return [w for w in application.children if w.showing and (role is None or w.role == role)]

    def wait_for_window(self, role, title=None, until=None, timeout=DEFAULT_TIMEOUT, what=None):
        """Waits until exactly one window of that role (and title) is on screen,
        and until(window) holds if given; returns it."""
        def one():
            found = [w for w in self.windows(role) if title is None or w.name == title]
            return found[0] if len(found) == 1 and (until is None or until(found[0])) else None
        return wait_for(one, timeout, what or f"one {role} window titled {title!r}")

    def wait_until(self, check, timeout=DEFAULT_TIMEOUT, what="the program's windows"):
        """Waits until check(windows on screen) is truthy; returns its value."""
        return wait_for(lambda: check(self.windows()), timeout, what)

    # --- X windows and input ---------------------------------------------

    def x_windows(self, title=None, timeout=DEFAULT_TIMEOUT):
        """Waits until the program has a visible X window (titled `title`, a regular
        expression) and returns the ids of all that match."""
        args = ["search", "--sync", "--onlyvisible", "--pid", self.process.pid]
        if title is not None:
            args += ["--name", title]
        return self.xdotool(*args, timeout=timeout)

    def focus(self, title=None):
        """Gives the input focus to the program's one visible X window (titled `title`)."""
        ids = self.x_windows(title)
        if len(ids) != 1:
            raise E2EError(f"{len(ids)} visible windows titled {title!r}; cannot choose one to focus")
        self.xdotool("windowfocus", "--sync", ids[0])

    # --- The program's results -------------------------------------------

    def log_lines(self):
        """The recording runtime's log so far: one line per call."""
        try:
            with open(self.log_path) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for_log(self, count, timeout=DEFAULT_TIMEOUT):
        """Waits until the log holds at least `count` lines; returns all lines."""
        return wait_for(lambda: len(self.log_lines()) >= count and self.log_lines(), timeout,
                        f"{count} lines in the runtime log (have {self.log_lines()})")

    def wait_for_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; returns its exit status (negative: the signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"the program did not end within {timeout:g} s") from None

    def stderr(self):
        """What the program wrote to its standard error."""
        with open(self._stderr_path, errors="replace") as stream:
            return stream.read()
