#!/usr/bin/python3
"""Prints, as JSON, the accessible tree of the application whose process id is
the argument, read from the AT-SPI bus of the session in the environment
(DBUS_SESSION_BUS_ADDRESS); prints null while that application has none.

Each node: {"role", "name", "states": [...], "extents": [x, y, width, height]
on the screen or null, "text": the whole text of an editable field or null,
"children": [...]}. Used by qiro_session.py; runs with the system Python,
which has pyatspi (python3-pyatspi).
"""

import json
import sys

import pyatspi


def node(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        extents = None
    text = None
    states = [pyatspi.stateToString(state) for state in accessible.getState().getStates()]
    if "editable" in states:
        text = accessible.queryText().getText(0, -1)
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "states": states,
        "extents": extents,
        "text": text,
        "children": [node(child) for child in accessible if child is not None],
    }


def main():
    pid = int(sys.argv[1])
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            print(json.dumps(node(application)))
            return
    print("null")


if __name__ == "__main__":
    main()
