// Loading a shared library by name and finding its entry points.
#pragma once

#include "WinTypes.h"

// A bare file name is loaded from the executable's own folder only (when the
// system can say which it is): never through LD_LIBRARY_PATH or the system's
// folders, never from the working folder.
// A name with a '/' is loaded from exactly there. The result is never freed.
HMODULE LoadLibraryBesideProgram(const char* fileName);

// The address of the exported symbol `name`, or nullptr.
FARPROC GetProcAddress(HMODULE module, const char* name);
