#include "Library.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "ProgramFile.h"

namespace {

HMODULE Open(const std::string& path)
{
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

}  // namespace

HMODULE LoadLibraryBesideProgram(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return nullptr;
    if (std::strchr(fileName, '/') != nullptr)
        return Open(fileName);

    // Only the program's own folder, as on Windows: dlopen's search of a
    // bare name would take an empty or relative entry of LD_LIBRARY_PATH
    // ("/usr/lib:", ".") for the working folder, and would bind another
    // runtime than the one shipped beside the program. When the program's
    // folder cannot be known, there is no such library.
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return nullptr;
    return Open(folder + "/" + fileName);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}
