// A dialog template: the window and its controls, in dialog units.
//
// The program supplies its templates as data and the layer builds windows
// from them, as a resource compiler's output would be used.
#pragma once

#include <cstddef>

#include "WinTypes.h"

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

enum class ControlClass { Static, Edit, Button };

struct DialogItemTemplate {
    ControlClass controlClass;
    int id;             // -1: a control nobody addresses
    const char* text;   // caption; for a picture, what a screen reader says
    int imageId;        // SS_BITMAP: the bitmap resource shown
    int x, y, cx, cy;   // dialog units
    DWORD style;
};

struct DialogTemplate {
    const char* caption;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    const char* fontName;
    int pointSize;
    const DialogItemTemplate* items;
    std::size_t itemCount;
};

// Provided by the program: its dialog template `id`, or nullptr.
const DialogTemplate* FindDialogTemplate(UINT id);
