/*
 * Gives CDialog its Qt window: RunWindow builds it on the stack and waits in RunModal, while
 * EndDialog finds it through the handle and calls done.
 */
#include "CDialog.h"

#include "DialogTemplate.h"
#include "DialogWindow_qt.h"

int CDialog::RunWindow()
{
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nTemplateId);
    if (dialogTemplate == nullptr)
        return -1;
    // Without a parent the window gets a null owner.
    DialogWindow window(*this, *dialogTemplate, m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
    return window.RunModal();
}

void CDialog::EndDialog(int result)
{
    // Null for a missing window or another widget type, which makes EndDialog a no-op.
    if (auto* window = qobject_cast<DialogWindow*>(GetSafeHwnd()))
        window->done(result);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dialog turns the close box into the Cancel command.
    if (message == WM_CLOSE)
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
