// The program's folder as the system names it, in UTF-16, whatever the
// code page: the runtime library is loaded from there by the wide calls, so
// that no folder's name can lead to another folder. Layer-internal.
#pragma once

#include <string>

std::wstring ProgramFolderWide();
