#include "DialogWindow_win32.h"

#include <algorithm>

#include "CDialog.h"
#include "SystemLibrary.h"

namespace {

CDialog* OwnerOf(HWND window)
{
    return reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool PressedHere(HWND window, const HELPINFO& help)
{
    const auto item = static_cast<HWND>(help.hItemHandle);
    return help.iContextType == HELPINFO_WINDOW && (item == window || IsChild(window, item));
}

bool ModifierHeld()
{
    return (GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) < 0;
}

// The DPI the pictures are drawn for; the dialog manager lays the dialog
// out at the system's.
constexpr int kPictureDpi = 96;

bool IsPicture(HWND child)
{
    return (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
}

// A copy of `bitmap` with its ground, the colour of its top-left pixel,
// in the dialog's face colour; nullptr when it cannot be read.
HBITMAP OnFaceColour(HBITMAP bitmap)
{
    BITMAP size{};
    if (GetObjectA(bitmap, sizeof size, &size) == 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool read = copy != nullptr && GetDIBits(screen, bitmap, 0, size.bmHeight, bits, &info,
                                                   DIB_RGB_COLORS) == size.bmHeight;
    ReleaseDC(nullptr, screen);
    if (!read) {
        DeleteObject(copy);
        return nullptr;
    }
    // 32-bit DIB pixels are blue, green, red and alpha, here opaque: a
    // control that blends by alpha must not see through the picture.
    auto* pixels = static_cast<DWORD*>(bits);
    const DWORD ground = pixels[0] & 0xFFFFFF;
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const DWORD facePixel = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    for (LONG i = 0; i < size.bmWidth * size.bmHeight; ++i)
        pixels[i] = 0xFF000000 | ((pixels[i] & 0xFFFFFF) == ground ? facePixel : pixels[i]);
    return copy;
}

// The pictures are drawn on the classic grey face; the system's face may
// be lighter, so each picture's ground is redrawn in it, as the Linux side
// shows it transparent.
void PutPicturesOnTheFace(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsPicture(child))
            continue;
        const auto bitmap =
            reinterpret_cast<HBITMAP>(SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
        // The copy lives as long as the window (FreePictures); the one the
        // control loaded from the resource goes now.
        if (const HBITMAP copy = bitmap ? OnFaceColour(bitmap) : nullptr)
            DeleteObject(reinterpret_cast<HBITMAP>(
                SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(copy))));
    }
}

// A copy of `bitmap` scaled by `dpi` / kPictureDpi, each pixel repeated (the
// nearest one), so that a picture grows with the layout and stays sharp.
HBITMAP Scaled(HBITMAP bitmap, int dpi)
{
    BITMAP size{};
    if (GetObjectA(bitmap, sizeof size, &size) == 0)
        return nullptr;
    const int width = MulDiv(size.bmWidth, dpi, kPictureDpi);
    const int height = MulDiv(size.bmHeight, dpi, kPictureDpi);
    const HDC screen = GetDC(nullptr);
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    const HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ fromBefore = SelectObject(from, bitmap);
    const HGDIOBJ toBefore = SelectObject(to, scaled);
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(from, fromBefore);
    SelectObject(to, toBefore);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return scaled;
}

// The pictures of the dialog, drawn for kPictureDpi, at the system's DPI.
void ScalePictures(HWND window)
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi == kPictureDpi)
        return;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const auto bitmap =
            reinterpret_cast<HBITMAP>(SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (!IsPicture(child) || bitmap == nullptr)
            continue;
        if (const HBITMAP scaled = Scaled(bitmap, dpi)) {
            SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled));
            DeleteObject(bitmap);
        }
    }
}

// A static control frees no bitmap it was given: the dialog's are freed
// with it.
void FreePictures(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if (IsPicture(child))
            DeleteObject(
                reinterpret_cast<HBITMAP>(SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, 0)));
}

}  // namespace

// The dialog manager's procedure is kept in the dialog's user slot.
WNDPROC DialogWindow::DialogManagerProc(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, DWLP_USER));
}

int DialogWindow::RunModal(CDialog& owner, UINT templateId, HWND parent)
{
    return static_cast<int>(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId),
                                            parent, &DialogProc, reinterpret_cast<LPARAM>(&owner)));
}

INT_PTR CALLBACK DialogWindow::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    // Everything after WM_INITDIALOG reaches the dialog through WindowProc;
    // here the dialog manager's own handling is left to run.
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog& owner = *reinterpret_cast<CDialog*>(lParam);
    Initialise(window, owner);
    // TRUE: the dialog manager puts the focus on the first tab stop.
    return owner.OnInitDialog();
}

void DialogWindow::Initialise(HWND window, CDialog& owner)
{
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
    const LONG_PTR dialogManagerProc =
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    SetWindowLongPtrA(window, DWLP_USER, dialogManagerProc);

    owner.Attach(window);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id != -1)
            owner.AddChild(id, child);
    }
    PutPicturesOnTheFace(window);
    ScalePictures(window);

    // A dialog opens in the middle of the work area of its monitor, not
    // where its template placed it.
    CentreWindow(window, WorkAreaOf(window));
}

LRESULT CALLBACK DialogWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog& owner = *OwnerOf(window);
    switch (message) {
    case WM_HELP:
        // F1 in the window, with no Shift, Ctrl or Alt held, is the help
        // command; F1 in a box or a dialog the window owns is not.
        if (PressedHere(window, *reinterpret_cast<const HELPINFO*>(lParam)) && !ModifierHeld())
            owner.WindowProc(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
        return TRUE;
    case WM_DESTROY:
        FreePictures(window);
        return owner.WindowProc(message, wParam, lParam);
    case WM_DROPFILES: {
        // The drop's memory is the layer's to free once the dialog has read it.
        static const auto finish =
            SystemFunction<decltype(&DragFinish)>("shell32.dll", "DragFinish");
        owner.WindowProc(message, wParam, lParam);
        if (finish != nullptr)
            finish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    case WM_NCDESTROY: {
        const WNDPROC dialogManagerProc = DialogManagerProc(window);
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogManagerProc));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        owner.RemoveChildren();
        owner.Attach(nullptr);
        return CallWindowProcA(dialogManagerProc, window, message, wParam, lParam);
    }
    default:
        return owner.WindowProc(message, wParam, lParam);
    }
}

RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

void CentreWindow(HWND window, const RECT& area)
{
    RECT outer;
    GetWindowRect(window, &outer);
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    const RECT work = WorkAreaOf(window);
    const LONG x = std::clamp(area.left + (area.right - area.left - width) / 2, work.left,
                              std::max(work.left, work.right - width));
    const LONG y = std::clamp(area.top + (area.bottom - area.top - height) / 2, work.top,
                              std::max(work.top, work.bottom - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
