#include <QDesktopServices>
#include <QUrl>

#include <string>

#include "CWinApp.h"
#include "LocalText.h"
#include "ProgramFile.h"

BOOL WinHelp(DWORD context)
{
    // The help page sits beside the program, named after it: QIRO.html. A
    // program that cannot find its own file cannot find its page either.
    const std::string program = ProgramPath();
    if (program.empty())
        return FALSE;
    QUrl page = QUrl::fromLocalFile(FromLocal(program.c_str()) + ".html");
    page.setFragment(QStringLiteral("0x") + QString::number(context, 16));
    return QDesktopServices::openUrl(page) ? TRUE : FALSE;
}
