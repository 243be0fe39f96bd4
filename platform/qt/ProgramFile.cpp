/*
 * Derives the program's folder and bare name from the running executable's path.
 */
#include "ProgramFile.h"

#include <climits>
#include <unistd.h>

std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently, so a completely filled buffer counts as failure.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

std::string ProgramFolder()
{
    const std::string path = ProgramPath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ProgramBaseName()
{
    const std::string path = ProgramPath();
    std::string name = path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    // A leading dot starts no extension: .tool stays whole, a.b.c becomes a.b.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
