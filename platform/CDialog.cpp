/*
 * Routes the OK and Cancel commands to handlers that end the dialog with the matching id, and
 * wraps RunWindow so that the application does not keep a pointer to a finished main window.
 */
#include "CDialog.h"

#include "CWinApp.h"

// The pointers name virtual functions, so a derived class's OnOK or OnCancel runs without a map
// entry of its own.
const MessageMapEntry CDialog::messageEntries[] = {
    OnCommand(IDOK, &CDialog::OnOK),
    OnCommand(IDCANCEL, &CDialog::OnCancel),
};

const MessageMap CDialog::messageMap = MakeMessageMap(&CWnd::messageMap, CDialog::messageEntries);

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParent(parent) {}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    const int result = RunWindow();
    // The window is gone from here on; so is the application's main window.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
