#include "ProgramFile.h"

#include <vector>

#include "ProgramFile_win32.h"
#include "Text_win32.h"

namespace {

constexpr const wchar_t* kSeparators = L"\\/";

std::wstring ProgramPathWide()
{
    // Paths may be longer than MAX_PATH; a result that fills the buffer
    // may have been cut short, so the buffer grows until it does not.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return std::wstring(path.data(), length);
    }
    return {};
}

// A path this system's code page cannot hold is one the system cannot say
// in the layer's strings.
std::string Narrowed(const std::wstring& wide)
{
    std::string text;
    return NarrowText(wide, text) ? text : std::string();
}

}  // namespace

std::wstring ProgramFolderWide()
{
    const std::wstring path = ProgramPathWide();
    const auto separator = path.find_last_of(kSeparators);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::string ProgramPath()
{
    return Narrowed(ProgramPathWide());
}

std::string ProgramFolder()
{
    return Narrowed(ProgramFolderWide());
}

std::string ProgramBaseName()
{
    const std::wstring path = ProgramPathWide();
    const auto separator = path.find_last_of(kSeparators);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return Narrowed(name);
}

std::string FullPathName(const std::string& path)
{
    // The buffer grows until the whole path fits, beyond MAX_PATH too.
    DWORD size = MAX_PATH;
    for (;;) {
        std::vector<char> full(size);
        const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
        if (length == 0)
            return path;
        if (length < size)
            return std::string(full.data(), length);
        size = length;
    }
}
