#include "CWnd.h"

#include "CWinApp.h"

CWnd::~CWnd() = default;

CWnd* CWnd::GetDlgItem(int id) const
{
    const auto child = m_mapChildren.find(id);
    return child == m_mapChildren.end() ? nullptr : child->second.get();
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_msgCurrent.message, m_msgCurrent.wParam, m_msgCurrent.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* focused = nullptr;
    if (message == WM_COMMAND) {
        // No operator can click a disabled control, but any program can
        // post its command: that is ignored.
        const CWnd* control = GetDlgItem(static_cast<int>(LOWORD(wParam)));
        if (control != nullptr && !control->IsWindowEnabled())
            return 0;
        for (const auto& [id, child] : m_mapChildren)
            if (child->HasFocus())
                focused = child.get();
    }
    const Message outer = m_msgCurrent;
    m_msgCurrent = {message, wParam, lParam};
    LRESULT result = 0;
    const auto handled = [&] {
        if (OnWndMsg(message, wParam, &result))
            return true;
        // A command that the window does not take goes on to the
        // application, as the help key's does.
        CWinApp* app = AfxGetApp();
        return message == WM_COMMAND && app != nullptr && app->OnWndMsg(message, wParam, &result);
    };
    if (!handled())
        result = DefWindowProc(message, wParam, lParam);
    m_msgCurrent = outer;
    // A handler that disabled the control with the focus would leave the
    // keyboard with nowhere to go: the focus moves on.
    if (focused != nullptr && !focused->IsWindowEnabled())
        FocusNextTabStop(*focused);
    return result;
}

void CWnd::AddChild(int id, HWND window)
{
    m_mapChildren[id] = std::make_unique<CWnd>(window);
}
