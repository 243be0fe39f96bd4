// Functions of Windows' own libraries that only some clicks need (the
// open-file dialog, the help page), loaded from the system folder on first
// use, so that the program's start does not pay for loading them.
// Layer-internal.
#pragma once

#include "WinTypes.h"

// The address of `name` in the system library `library`, or nullptr.
FARPROC SystemFunctionAddress(const char* library, const char* name);

template <class Function>
Function SystemFunction(const char* library, const char* name)
{
    // By way of void (*)(), which stands for a function of any type.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(SystemFunctionAddress(library, name)));
}
