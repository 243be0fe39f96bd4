// The program's resources, found by number in its own file.
#pragma once

#include "WinTypes.h"

// Icon `iconId` of the program file at the standard icon size; loaded once
// by the system and never freed. GetSystemMetrics and DrawIcon are
// Windows' own.
HICON LoadIconA(UINT iconId);
