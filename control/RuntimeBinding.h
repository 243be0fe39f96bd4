// The binding to the runtime library: its module and one holder per entry
// point. Written once while the operator window opens, never cleared.
#pragma once

#include "KxRun.h"
#include "WinTypes.h"

class CWnd;

struct RuntimeBinding {
    HMODULE module = nullptr;
#define KXRUN_HOLDER(name, bytes) decltype(&::name) name = nullptr;
    KXRUN_ENTRY_POINTS(KXRUN_HOLDER)
#undef KXRUN_HOLDER
};

extern RuntimeBinding g_runtime;

// Loads KxRun.dll and looks up its entry points. A library that cannot be
// loaded, or lacks an entry point the panel calls, is reported in a box
// owned by `window`, and Get Hardware is disabled for good.
void BindRuntime(CWnd& window);
