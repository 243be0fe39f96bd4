// Text the system hands over in wide characters (the command line, dropped
// files), as the program's 8-bit text in the code page of the A functions.
// Layer-internal.
#pragma once

#include <optional>
#include <string>

#include "WinTypes.h"

// None when the code page has no exact form for every character: a
// look-alike would name another file.
std::optional<std::string> ToProgramText(const wchar_t* text);
