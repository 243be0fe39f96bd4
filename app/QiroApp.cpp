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
    CQiroDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    return FALSE;
}
