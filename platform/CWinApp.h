// The application object: one per program, constructed before main runs.
#pragma once

#include "CWnd.h"
#include "FrameworkIds.h"

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    // Runs the program; for a dialog program, the whole of it.
    virtual BOOL InitInstance() = 0;
    virtual int ExitInstance();

    // Kept for the program's sake: the window system draws controls itself.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // Opens the help page at the context of the main window.
    void OnHelp();

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The program file's name without folder and extension.
LPCTSTR AfxGetAppName();

// Asks the help viewer for `context` in the page beside the program.
BOOL WinHelp(DWORD context);
