#include "CDialog.h"

#include "CWinApp.h"
#include "DialogWindow.h"

int CDialog::DoModal()
{
    const int result = DialogWindow::RunModal(*this, m_nTemplateId,
                                              m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
    // The window is gone from here on; so is the application's main window.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(GetSafeHwnd(), result);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager's handling: WM_CLOSE becomes the Cancel command;
    // painting and the icons are the system's.
    return CallWindowProcA(DialogWindow::DialogManagerProc(GetSafeHwnd()), GetSafeHwnd(), message,
                           wParam, lParam);
}
