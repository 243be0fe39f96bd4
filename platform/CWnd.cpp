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
    return result;
}

void CWnd::AddChild(int id, HWND window)
{
    m_mapChildren[id] = std::make_unique<CWnd>(window);
}
