// Text between the layer's char strings, which are in the process's ANSI
// code page (UTF-8 under the programs' manifest), and the system's UTF-16.
// Layer-internal.
#pragma once

#include <string>

#include "WinTypes.h"

// `text` in UTF-16, read in the ANSI code page.
std::wstring WideText(const char* text);

// `wide` in the ANSI code page; false, and no text, when a character of it
// has no place there: a look-alike would name another file.
bool NarrowText(const std::wstring& wide, std::string& text);

// Tells the operator, in a box owned by `owner`, that the name `wide` cannot
// be passed on in this system's code page, so nothing is done with it.
void RefuseName(HWND owner, const std::wstring& wide);
