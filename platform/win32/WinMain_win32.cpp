// The program's entry point: runs the application object with the command
// line's arguments.
#include <stdlib.h>

#include <string>
#include <vector>

#include "CWinApp.h"
#include "SystemLibrary.h"
#include "Text_win32.h"

namespace {

// The arguments after the program's name, split by the system's own rules
// from the wide command line, so that no name is read in a narrower code
// page first. One that has no exact form in the program's text is empty.
std::vector<std::string> Arguments()
{
    std::vector<std::string> arguments;
    // The shell's library is loaded only when there is something to split.
    if (__argc < 2)
        return arguments;
    const auto split =
        SystemFunction<decltype(&CommandLineToArgvW)>("shell32.dll", "CommandLineToArgvW");
    int count = 0;
    wchar_t** words = split != nullptr ? split(GetCommandLineW(), &count) : nullptr;
    if (words == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i) {
        std::string argument;
        NarrowText(words[i], argument);
        arguments.push_back(argument);
    }
    LocalFree(words);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Held while the program runs, named after its file, so that its
    // installer and uninstaller can tell that it runs; the end of the
    // process lets it go.
    CreateMutexA(nullptr, FALSE, (std::string("Global\\") + AfxGetAppName() + ".running").c_str());
    return AfxWinMain(Arguments());
}
