// The program's entry point: runs the application object.
#include <string>

#include "CWinApp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Held while the program runs, named after its file, so that its
    // installer and uninstaller can tell that it runs; the end of the
    // process lets it go.
    CreateMutexA(nullptr, FALSE, (std::string("Global\\") + AfxGetAppName() + ".running").c_str());
    return AfxWinMain();
}
