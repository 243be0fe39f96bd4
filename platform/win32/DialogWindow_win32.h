// The dialog manager's window behind a CDialog: made from the program's
// dialog resource, it runs the window's messages through the dialog's
// message map and leaves the rest to the dialog manager. Layer-internal.
#pragma once

#include "WinTypes.h"

class CDialog;

class DialogWindow {
public:
    // Runs `owner`'s dialog resource modally; EndDialog's result, or -1
    // when the window cannot be created.
    static int RunModal(CDialog& owner, UINT templateId, HWND parent);

    // The dialog manager's own window procedure for `window`, which the
    // layer's took the place of.
    static WNDPROC DialogManagerProc(HWND window);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void Initialise(HWND window, CDialog& owner);
};

// Moves `window` so that it is centred on `area`, kept inside the work area
// of the monitor that holds it.
void CentreWindow(HWND window, const RECT& area);

// The work area (the screen less the taskbar) of the monitor that holds `window`.
RECT WorkAreaOf(HWND window);
