#include "QiroApp.h"

#include "QiroDlg.h"

const MessageMapEntry CQiroApp::messageEntries[] = {
    OnCommand(ID_HELP, &CWinApp::OnHelp),
};

const MessageMap CQiroApp::messageMap =
    MakeMessageMap(&CWinApp::messageMap, CQiroApp::messageEntries);

CQiroApp theApp;

BOOL CQiroApp::InitInstance()
{
    // A file named on the command line (a file manager's Open With) waits in
    // File Name; Get Hardware and Start are still the operator's.
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    CQiroDlg dlg;
    dlg.m_strFileName = commandLine.m_strFileName;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    return FALSE;
}
