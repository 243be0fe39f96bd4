// Loads "KxRun.dll" by its bare name, as the panel does, and says what it
// knows of its own file and whether a library was bound:
//   program folder: /path/to/folder      (or: unknown)
//   KxRun.dll: loaded                    (or: not loaded)
#include <cstdio>

#include "Library.h"
#include "ProgramFile.h"

int main()
{
    const std::string folder = ProgramFolder();
    std::printf("program folder: %s\n", folder.empty() ? "unknown" : folder.c_str());
    std::printf("KxRun.dll: %s\n", LoadLibraryBesideProgram("KxRun.dll") ? "loaded" : "not loaded");
    return 0;
}
