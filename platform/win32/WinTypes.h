// The window API's plain types and constants: on Windows, the system's own.
#pragma once

#include <windows.h>
