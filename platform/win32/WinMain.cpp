// The program's entry point: runs the application object.
#include "CWinApp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 0;
    // A dialog program does all its work in InitInstance, which returns
    // FALSE so that no message loop of the application's own runs after it.
    app->InitInstance();
    return app->ExitInstance();
}
