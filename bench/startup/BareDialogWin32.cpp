// The yardstick for QIRO.exe's start-up under Wine: a bare Win32 dialog
// program that shows the operator window's own dialog resource (the same
// thirteen controls, pictures and font) through the dialog manager alone,
// ended by Esc, Enter or the close box.
#include <windows.h>

#include "Resource.h"

namespace {

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return static_cast<int>(
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_QIRO_DIALOG), nullptr, &DialogProc, 0));
}
