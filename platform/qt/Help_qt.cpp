#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <string>

#include "CWinApp.h"
#include "LocalText.h"
#include "ProgramFile.h"

std::string HelpPagePath()
{
    // The help page sits beside the program, named after it: QIRO.html. A
    // program that cannot find its own file cannot find its page either.
    const std::string program = ProgramPath();
    return program.empty() ? std::string() : program + ".html";
}

BOOL WinHelp(DWORD context)
{
    const std::string page = HelpPagePath();
    if (page.empty())
        return FALSE;
    QUrl url = QUrl::fromLocalFile(FromLocal(page.c_str()));
    url.setFragment(QStringLiteral("0x") + QString::number(context, 16));
    // xdg-open hands the page to the desktop's browser. When it finds none
    // to start, it says so only by ending with a failure, after this has
    // returned; the window goes on meanwhile. A browser that it keeps in the
    // foreground until it is closed is no failure, nor is xdg-open ended
    // with the program.
    auto* opener = new QProcess(QCoreApplication::instance());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener](int status, QProcess::ExitStatus how) {
                         if (how == QProcess::NormalExit && status != 0)
                             ReportHelpFailure();
                         opener->deleteLater();
                     });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    if (!opener->waitForStarted()) {
        delete opener;
        return FALSE;
    }
    return TRUE;
}
