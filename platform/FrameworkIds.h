// Numbers of the application framework itself, the same on every side.
#pragma once

#include "WinTypes.h"

// The help command that F1 sends.
inline constexpr UINT ID_HELP = 0xE146;
// A dialog's help context is this plus its template number.
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;
