#include "CWnd.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "CWinApp.h"
#include "Handles.h"
#include "LocalText.h"

namespace {

QString TextOf(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return widget->windowTitle();
}

void SetTextOf(QWidget* widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else
        widget->setWindowTitle(text);
}

// Some platform themes put icons on a box's standard buttons (a tick on OK);
// the buttons of the program's boxes carry their words alone.
void ClearButtonIcons(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
}

}  // namespace

int CWnd::GetDlgItemText(int id, CString& text) const
{
    const CWnd* item = GetDlgItem(id);
    if (item == nullptr) {
        text = CString();
        return 0;
    }
    // Window texts are NUL-terminated: a NUL pasted into a field ends its text.
    text = ToLocal(TextOf(item->m_hWnd));
    return text.GetLength();
}

BOOL CWnd::GetDlgItemPath(int id, CString& path) const
{
    // Qt's local 8-bit strings are UTF-8 here, which holds every name.
    GetDlgItemText(id, path);
    return TRUE;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        SetTextOf(item->m_hWnd, FromLocal(text));
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd->isEnabled();
}

bool CWnd::HasFocus() const
{
    // The window's focus widget, whether or not the window is active now.
    return m_hWnd != nullptr && m_hWnd->window()->focusWidget() == m_hWnd;
}

void CWnd::FocusNextTabStop(const CWnd& control)
{
    for (QWidget* next = control.m_hWnd->nextInFocusChain(); next != control.m_hWnd;
         next = next->nextInFocusChain()) {
        if (next->parentWidget() == m_hWnd && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(m_hWnd)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    m_hWnd->setAcceptDrops(accept != FALSE);
}

UINT DroppedFileCount(HDROP drop)
{
    return static_cast<UINT>(drop->files.size());
}

CString DroppedFile(HDROP drop, UINT index)
{
    return index < drop->files.size() ? CString(drop->files[index].c_str()) : CString();
}

BOOL CWnd::ShowWindow(int command)
{
    const BOOL wasVisible = !m_hWnd->isHidden();
    m_hWnd->setVisible(command != SW_HIDE);
    return wasVisible;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    QMessageBox box(m_hWnd ? m_hWnd->window() : nullptr);
    box.setWindowTitle(caption ? FromLocal(caption) : FromLocal(AfxGetAppName()));
    // The texts are the program's own; never let markup in them be rendered.
    box.setTextFormat(Qt::PlainText);
    box.setText(FromLocal(text));
    box.setIcon((type & MB_ICONMASK) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon);
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        ClearButtonIcons(box);
        box.setDefaultButton(QMessageBox::Yes);
        // Esc and the close box answer No.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    ClearButtonIcons(box);
    box.exec();
    return IDOK;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETICON: {
        // The window system keeps one icon and scales it for each use, so
        // the big and the small icon are the same setting here.
        const auto* icon = reinterpret_cast<const IconHandle*>(lParam);
        if (icon != nullptr)
            m_hWnd->setWindowIcon(icon->icon);
        return 0;
    }
    case WM_ICONERASEBKGND: {
        auto* dc = reinterpret_cast<DeviceContext*>(wParam);
        if (dc != nullptr)
            dc->painter.fillRect(m_hWnd->rect(), m_hWnd->palette().window());
        return 1;
    }
    default:
        return 0;
    }
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd->isMinimized();
}

void CWnd::GetClientRect(RECT* rect) const
{
    *rect = {0, 0, m_hWnd->width(), m_hWnd->height()};
}
