/*
 * Keeps the application object and the command line's arguments in file-scope variables and runs
 * the program from them. The constructor registers the object, so one must exist before AfxWinMain
 * looks for it. AfxWinMain stores the arguments before it calls InitInstance, which is what lets
 * ParseCommandLine read them there.
 */
#include "CWinApp.h"

#include <string>
#include <utility>

#include "ProgramFile.h"

namespace {

CWinApp* g_app = nullptr;
std::vector<std::string> g_arguments;

const std::string& AppName()
{
    // Static, so the pointer that AfxGetAppName returns stays valid after the call.
    static const std::string name = ProgramBaseName();
    return name;
}

}  // namespace

const MessageMap CWinApp::messageMap = {&CCmdTarget::messageMap, nullptr, 0};

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // An object constructed later has replaced this one, and its registration must stay.
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::OnHelp()
{
    // A dialog made from template 102 gives 0x20000 + 102 = 0x20066; with no main window the
    // context is 0.
    const DWORD context = m_pMainWnd ? m_pMainWnd->HelpContext() : 0;
    if (!WinHelp(context))
        ReportHelpFailure();
}

void ReportHelpFailure()
{
    CWnd* window = g_app != nullptr ? g_app->m_pMainWnd : nullptr;
    if (window == nullptr)
        return;
    std::string text = "Failed to launch help.";
    const std::string page = HelpPagePath();
    if (!page.empty())
        text += "\n\nOpen the help page in a web browser: " + page;
    window->MessageBox(text.c_str());
}

CWinApp* AfxGetApp()
{
    return g_app;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const
{
    bool options = true;
    for (const std::string& argument : g_arguments) {
        // With "-v -- -a.txt", "-v" is skipped, "--" ends the options and "-a.txt" is taken as the
        // file.
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (options && argument.starts_with('-'))
            continue;
        // An empty argument still ends the search, but leaves `info` as it was.
        if (!argument.empty())
            info.m_strFileName = FullPathName(argument).c_str();
        return;
    }
}

int AfxWinMain(std::vector<std::string> arguments)
{
    g_arguments = std::move(arguments);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 0;
    // A dialog program does all its work in InitInstance, which returns
    // FALSE so that no message loop of the application's own runs after it.
    app->InitInstance();
    return app->ExitInstance();
}

LPCTSTR AfxGetAppName()
{
    return AppName().c_str();
}
