// The program's entry point: sets up Qt and runs the application object.
#include <QApplication>

#include "CWinApp.h"

int main(int argc, char* argv[])
{
    // The command line changes nothing: Qt sees only the program's name, so
    // options such as -platform or -style are not taken from it either.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(qtArgc, qtArgv);

    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 0;
    // A dialog program does all its work in InitInstance, which returns
    // FALSE so that no message loop of the application's own runs after it.
    app->InitInstance();
    return app->ExitInstance();
}
