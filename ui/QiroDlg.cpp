/*
 * Routes the operator window's messages to its handlers, prepares the window when it opens and
 * paints its icon while it is minimised. The message map falls back on CDialog's for whatever it
 * does not list. OnInitDialog runs the base class first, then fills the controls, and binds the
 * runtime last.
 */
#include "QiroDlg.h"

#include "ControlIds.h"
#include "Resource.h"
#include "RuntimeBinding.h"

// The header declares this array with eight elements; a ninth entry needs that bound raised.
const MessageMapEntry CQiroDlg::messageEntries[] = {
    OnMessage(WM_PAINT, &CQiroDlg::OnPaint),
    OnMessage(WM_QUERYDRAGICON, &CQiroDlg::OnQueryDragIcon),
    OnClicked(IDC_GET_HARDWARE, &CQiroDlg::OnGetHardware),
    OnClicked(IDC_START, &CQiroDlg::OnStart),
    OnClicked(IDC_STOP, &CQiroDlg::OnStop),
    OnClicked(IDC_SHUTDOWN, &CQiroDlg::OnShutdown),
    OnClicked(IDC_BROWSE, &CQiroDlg::OnBrowse),
    OnMessage(WM_DROPFILES, &CQiroDlg::OnDropFiles),
};

const MessageMap CQiroDlg::messageMap =
    MakeMessageMap(&CDialog::messageMap, CQiroDlg::messageEntries);

CQiroDlg::CQiroDlg(CWnd* parent) : CDialog(IDD_QIRO_DIALOG, parent), m_hIcon(LoadIconA(IDI_QIRO)) {}

CQiroDlg::~CQiroDlg() = default;

BOOL CQiroDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    if (m_strFileName.GetLength() > 0)
        SetDlgItemText(IDC_FILE_NAME, m_strFileName);
    DragAcceptFiles();

    BindRuntime(*this);
    return TRUE;
}

void CQiroDlg::OnPaint()
{
    // Only the minimised window is drawn here; otherwise the default handling paints it.
    if (!IsIconic()) {
        Default();
        return;
    }

    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // A client area 36 wide with a 32 wide icon gives (36 - 32 + 1) / 2 = 2.
    const int x = CentredIconOrigin(rect.right - rect.left, cxIcon);
    const int y = CentredIconOrigin(rect.bottom - rect.top, cyIcon);

    DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CQiroDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
