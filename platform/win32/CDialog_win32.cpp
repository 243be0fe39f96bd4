#include "CDialog.h"

#include "DialogWindow_win32.h"

int CDialog::RunWindow()
{
    return DialogWindow::RunModal(*this, m_nTemplateId,
                                  m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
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
