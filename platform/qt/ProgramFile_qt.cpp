#include "ProgramFile.h"

#include <errno.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

std::string ProgramPath()
{
    // /proc/self/exe names the file whatever the program was started as; a
    // buffer that comes back full may have cut the path, so it grows.
    for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 2) {
        std::vector<char> path(size);
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0)
            return {};
        if (static_cast<std::size_t>(length) < path.size())
            return std::string(path.data(), static_cast<std::size_t>(length));
    }
    return {};
}

std::string ProgramFolder()
{
    const std::string path = ProgramPath();
    if (path.empty())
        return {};
    const auto slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string ProgramBaseName()
{
    const std::string path = ProgramPath();
    // Without its file, the name the program was started by still titles it.
    std::string name = path.empty() ? std::string(program_invocation_short_name)
                                    : path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string FullPathName(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    // The working folder as the system names it, however long; the path is
    // not tidied further, since ".." after a link is the link's parent.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return path;
    return (folder / path).string();
}
