// The program's resource numbers.
#pragma once

#include "ControlIds.h"

inline constexpr unsigned IDD_QIRO_DIALOG = 102;
inline constexpr unsigned IDI_QIRO = 128;
// The number is also the artwork's file name: MakeResourceScript looks for 130.bmp, and for the
// icon 128.ico.
inline constexpr unsigned IDB_LOGO = 130;
inline constexpr unsigned IDB_LAMP_RED = 131;
inline constexpr unsigned IDB_LAMP_GREEN = 132;
inline constexpr unsigned IDB_LAMP_GREY = 133;
