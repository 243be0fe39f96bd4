#include "CWnd.h"

#include "CWinApp.h"

CWnd::~CWnd() = default;

CWnd* CWnd::GetDlgItem(int id) const
{
    const auto child = m_children.find(id);
    return child == m_children.end() ? nullptr : child->second.get();
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Message outer = m_current;
    m_current = {message, wParam, lParam};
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
    m_current = outer;
    return result;
}

void CWnd::AddChild(int id, HWND window)
{
    m_children[id] = std::make_unique<CWnd>(window);
}
