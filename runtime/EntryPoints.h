// The list of KxRun.dll's entry points, in the order the panel binds them.
// Each row is X(name, bytes): the bytes its arguments take on a 32-bit
// stack, which stdcall adds to the symbol (name@bytes). KxRun.h declares
// each one; the panel's binding, the fake runtimes and the export checks
// come from this list, and the build writes the Windows .def file and the
// ELF linker map from its rows (runtime/CMakeLists.txt), so a row is one
// line of the form below.
#pragma once

#define KXRUN_ENTRY_POINTS(X) \
    X(ukxInitEx, 8)           \
    X(ukxGetStatus, 0)        \
    X(kxInterfaceName, 20)    \
    X(ukxAdjVolt, 8)          \
    X(ukxStart, 12)           \
    X(ukxStop, 0)             \
    X(ukxShutdown, 0)         \
    X(ukxKeyEvent, 4)
