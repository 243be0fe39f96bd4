#include "Library.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "ProgramFile.h"

namespace {

HMODULE Open(const std::string& path)
{
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

HMODULE LoadLibraryA(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return nullptr;
    if (std::strchr(fileName, '/') != nullptr)
        return Open(fileName);

    // A library found beside the program is the one meant, even when it then
    // fails to load: falling through to the system search would quietly bind
    // a different runtime than the one shipped with the program. When the
    // program's folder cannot be known, there is no such library.
    const std::string folder = ProgramFolder();
    const std::string besideProgram = folder + "/" + fileName;
    if (!folder.empty() && Exists(besideProgram))
        return Open(besideProgram);

    // dlopen searches LD_LIBRARY_PATH and the system folders for a bare
    // name, and the working folder only when a user asked for it there.
    return Open(fileName);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}
