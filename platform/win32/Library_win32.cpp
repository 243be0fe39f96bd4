#include "Library.h"

#include <string>

#include "ProgramFile_win32.h"
#include "Text_win32.h"

HMODULE LoadLibraryBesideProgram(LPCSTR fileName)
{
    const std::wstring folder = ProgramFolderWide();
    if (fileName == nullptr || *fileName == '\0' || folder.empty())
        return nullptr;
    const std::wstring path = folder + L'\\' + WideText(fileName);

    // A file that is not a library is a failure of this call alone: no
    // system box about a bad image. The library's own imports are looked
    // for in its folder.
    DWORD errorMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &errorMode);
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetThreadErrorMode(errorMode, nullptr);
    return module;
}
