/*
 * Runs a modal dialog in a DialogWindow built from its template. DoModal waits in RunModal, and
 * EndDialog reaches that same window through the dialog's handle to finish it with a result. OK
 * passes through UpdateData and DoDataExchange before the dialog ends; Cancel and the close box
 * skip that exchange.
 */
#include "CDialog.h"

#include "CWinApp.h"
#include "DialogTemplate.h"
#include "DialogWindow.h"

const MessageMapEntry CDialog::messageEntries[] = {
    OnCommand(IDOK, &CDialog::OnOK),
    OnCommand(IDCANCEL, &CDialog::OnCancel),
};

const MessageMap CDialog::messageMap = MakeMessageMap(&CWnd::messageMap, CDialog::messageEntries);

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // An unknown template gives -1 before any window is made.
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr)
        return -1;
    DialogWindow window(*this, *dialogTemplate, m_parent ? m_parent->GetSafeHwnd() : nullptr);
    const int result = window.RunModal();
    // The window is gone from here on; so is the application's main window.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result)
{
    // The cast gives null when there is no window or it is of another type, and the call then does
    // nothing.
    if (auto* window = qobject_cast<DialogWindow*>(GetSafeHwnd()))
        window->done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    // Hands DoDataExchange both the direction of the exchange and the dialog whose fields take
    // part.
    CDataExchange exchange{saveAndValidate, this};
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

// Empty by default: a dialog with no fields to exchange need not override it.
void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    // Comes before EndDialog so that an override of DoDataExchange reads the controls while the
    // dialog is still open.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// The close box goes back through the message map, so an overridden OnCancel handles it too.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dialog turns the close box into the Cancel command.
    if (message == WM_CLOSE)
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
