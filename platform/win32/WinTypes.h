// The window API's types and constants on this side: the toolchain's own
// windows.h, with the common dialogs' flags.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commdlg.h>
