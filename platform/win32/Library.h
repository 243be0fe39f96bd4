// Loading the runtime library and finding its entry points.
#pragma once

#include "WinTypes.h"

// A bare file name is loaded by its full path in the program's own folder,
// and from nowhere else: Windows' own search for a bare name looks in the
// working folder too. The result is never freed. GetProcAddress is
// Windows' own.
HMODULE LoadLibraryBesideProgram(LPCSTR fileName);
