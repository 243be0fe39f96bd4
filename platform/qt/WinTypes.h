// The plain types and constants of the window API that the program uses,
// as this side of the layer defines them. No Qt here: code that only needs
// the numbers can include this alone.
#pragma once

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LPCTSTR = const char*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Handles. Each is a pointer to a type that only the layer defines; a
// window is a Qt widget.
class QWidget;
struct IconHandle;
struct DeviceContext;
struct ModuleHandle;
struct DropHandle;
using HWND = QWidget*;
using HICON = IconHandle*;
using HCURSOR = IconHandle*;
using HDC = DeviceContext*;
using HMODULE = ModuleHandle*;
using HDROP = DropHandle*;
using FARPROC = void (*)();

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

inline constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high)
{
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr unsigned LOWORD(WPARAM value)
{
    return value & 0xFFFFu;
}
inline constexpr unsigned HIWORD(WPARAM value)
{
    return (value >> 16) & 0xFFFFu;
}

// Window messages.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_DROPFILES = 0x0233;

inline constexpr UINT BN_CLICKED = 0;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// MessageBox types and answers.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONMASK = 0xF0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// GetSystemMetrics indices.
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

// CFileDialog flags.
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
// Control styles.
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_BITMAP = 0xE;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
