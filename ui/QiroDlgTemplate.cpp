// The operator window's template, IDD_QIRO_DIALOG.
#include "DialogTemplate.h"
#include "Resource.h"

#include <iterator>

namespace {

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE | WS_GROUP;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// The resource script writes a picture's image number where other items have their text, so the
// "Status: ..." texts do not reach it.
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE | SS_BITMAP;

// Windows takes the tab order from the order of the items, so Browse comes after Shutdown although
// it stands higher up. The three lamps share one place and only the idle one starts visible; with
// Start, Stop and Shutdown disabled, that is the NoDevice configuration of the tests' table.
const DialogItemTemplate kQiroDialogItems[] = {
    {ControlClass::Static, -1, "Model Name:", 0, 5, 5, 50, 12, kLabel},
    {ControlClass::Static, -1, "File Name:", 0, 5, 20, 50, 12, kLabel},
    {ControlClass::Edit, IDC_MODEL_NAME, "", 0, 60, 5, 100, 12, kEdit},
    {ControlClass::Edit, IDC_FILE_NAME, "", 0, 60, 20, 100, 12, kEdit},
    {ControlClass::Button, IDC_GET_HARDWARE, "Get Hardware", 0, 8, 35, 50, 12, kButton},
    {ControlClass::Button, IDC_START, "Start", 0, 63, 35, 50, 12, kButton | WS_DISABLED},
    {ControlClass::Button, IDC_STOP, "Stop", 0, 118, 35, 50, 12, kButton | WS_DISABLED},
    {ControlClass::Button, IDC_SHUTDOWN, "Shutdown", 0, 173, 35, 50, 12, kButton | WS_DISABLED},
    {ControlClass::Button, IDC_BROWSE, "Browse", 0, 164, 20, 50, 12, kButton},
    {ControlClass::Static, -1, "QIRO", IDB_LOGO, 166, 5, 60, 11, kPicture},
    {ControlClass::Static, IDC_LAMP_IDLE, "Status: idle", IDB_LAMP_GREY, 218, 22, 8, 7, kPicture},
    {ControlClass::Static, IDC_LAMP_READY, "Status: ready", IDB_LAMP_GREEN, 218, 22, 8, 7,
     kPicture & ~WS_VISIBLE},
    {ControlClass::Static, IDC_LAMP_RUN, "Status: running", IDB_LAMP_RED, 218, 22, 8, 7,
     kPicture & ~WS_VISIBLE},
};

// Sizes are in dialog units, which follow the font: another font or point size rescales the whole
// window. The rightmost items end at 226 of 231, the buttons at 47 of 51.
const DialogTemplate kQiroDialog = {
    "QIRO",
    0,
    0,
    231,
    51,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    WS_EX_APPWINDOW,
    "Tahoma",
    11,
    kQiroDialogItems,
    std::size(kQiroDialogItems),
};

}  // namespace

const DialogTemplate* FindDialogTemplate(UINT id)
{
    return id == IDD_QIRO_DIALOG ? &kQiroDialog : nullptr;
}
