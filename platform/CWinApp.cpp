#include "CWinApp.h"

#include <string>

#include "ProgramFile.h"

namespace {

CWinApp* g_app = nullptr;

const std::string& AppName()
{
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
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::OnHelp()
{
    const DWORD context = m_pMainWnd ? m_pMainWnd->HelpContext() : 0;
    if (!WinHelp(context) && m_pMainWnd != nullptr)
        m_pMainWnd->MessageBox("Failed to launch help.");
}

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCTSTR AfxGetAppName()
{
    return AppName().c_str();
}
