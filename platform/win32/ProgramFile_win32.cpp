#include "ProgramFile.h"

#include <vector>

#include "WinTypes.h"

namespace {

constexpr const char* kSeparators = "\\/";

}  // namespace

std::string ProgramPath()
{
    // Paths may be longer than MAX_PATH; a result that fills the buffer
    // may have been cut short, so the buffer grows until it does not.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<char> path(size);
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return std::string(path.data(), length);
    }
    return {};
}

std::string ProgramFolder()
{
    const std::string path = ProgramPath();
    const auto separator = path.find_last_of(kSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string ProgramBaseName()
{
    const std::string path = ProgramPath();
    const auto separator = path.find_last_of(kSeparators);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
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
