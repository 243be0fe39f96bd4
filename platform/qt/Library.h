// Loading a shared library by name and finding its entry points.
#pragma once

#include "WinTypes.h"

// A bare file name is looked for first in the executable's own folder (when
// the system can say which it is), then through the dynamic loader's
// ordinary search; never in the working folder.
// A name with a '/' is loaded from exactly there. The result is never freed.
HMODULE LoadLibraryA(const char* fileName);

// The address of the exported symbol `name`, or nullptr.
FARPROC GetProcAddress(HMODULE module, const char* name);
