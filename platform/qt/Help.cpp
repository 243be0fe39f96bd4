#include <QDesktopServices>
#include <QUrl>

#include "CWinApp.h"
#include "LocalText.h"
#include "ProgramFile.h"

BOOL WinHelp(DWORD context)
{
    // The help page sits beside the program, named after it: QIRO.html.
    QUrl page = QUrl::fromLocalFile(FromLocal(ProgramPath().c_str()) + ".html");
    page.setFragment(QStringLiteral("0x") + QString::number(context, 16));
    return QDesktopServices::openUrl(page) ? TRUE : FALSE;
}
