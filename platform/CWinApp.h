// The application object: one per program, constructed before main runs.
#pragma once

#include <string>
#include <vector>

#include "CWnd.h"
#include "FrameworkIds.h"

// What the program's command line asks for.
class CCommandLineInfo {
public:
    // The file to open, as a full path; empty when none is named.
    CString m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    // Runs the program; for a dialog program, the whole of it.
    virtual BOOL InitInstance() = 0;
    virtual int ExitInstance();

    // Opens the help page at the context of the main window.
    void OnHelp();

    // The file the command line names: its first argument that is not an
    // option (one beginning with '-'; "--" ends them), from the working
    // folder when relative. Other arguments are not looked at.
    void ParseCommandLine(CCommandLineInfo& info) const;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The entry point's work once the window system is up: runs the application
// object with the command line's arguments (the program's name left out);
// its exit status.
int AfxWinMain(std::vector<std::string> arguments);
// The program file's name without folder and extension.
LPCTSTR AfxGetAppName();

// Asks the help viewer for `context` in the page beside the program; FALSE
// when it cannot be started. A viewer that fails only once it has run (no
// browser to hand the page to) calls ReportHelpFailure then.
BOOL WinHelp(DWORD context);
// The help page beside the program, named after its file with ".html";
// empty when the program's own file is not known.
std::string HelpPagePath();
// The help-failure box over the main window, saying where the page is.
void ReportHelpFailure();
