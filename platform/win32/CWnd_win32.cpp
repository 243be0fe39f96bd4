#include "CWnd.h"

#include <string>
#include <vector>

#include "CWinApp.h"
#include "SystemLibrary.h"
#include "Text_win32.h"

namespace {

// The whole text of `item`, however long; it ends at its first NUL.
std::wstring WideTextOf(HWND item)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1);
    GetWindowTextW(item, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

}  // namespace

int CWnd::GetDlgItemText(int id, CString& text) const
{
    const HWND item = ::GetDlgItem(m_hWnd, id);
    std::wstring wide = item != nullptr ? WideTextOf(item) : std::wstring();
    // A character this system's code page cannot hold becomes '?', which
    // no Windows file name holds, never a look-alike that names another file.
    std::string narrow;
    if (!NarrowText(wide, narrow)) {
        for (wchar_t& c : wide) {
            std::string one;
            if (!NarrowText(std::wstring(1, c), one))
                c = L'?';
        }
        NarrowText(wide, narrow);
    }
    text = CString(narrow.c_str());
    return text.GetLength();
}

BOOL CWnd::GetDlgItemPath(int id, CString& path) const
{
    const HWND item = ::GetDlgItem(m_hWnd, id);
    const std::wstring wide = item != nullptr ? WideTextOf(item) : std::wstring();
    std::string narrow;
    if (!NarrowText(wide, narrow)) {
        RefuseName(m_hWnd, wide);
        return FALSE;
    }
    path = CString(narrow.c_str());
    return TRUE;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    ::SetDlgItemTextA(m_hWnd, id, text);
    // An edit field shows the end of its text, the file's own name in a
    // long path, with the caret there, as on Linux.
    const HWND item = ::GetDlgItem(m_hWnd, id);
    if (item != nullptr && ::SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        const int length = ::GetWindowTextLengthA(item);
        ::SendMessageA(item, EM_SETSEL, length, length);
        ::SendMessageA(item, EM_SCROLLCARET, 0, 0);
    }
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

bool CWnd::HasFocus() const
{
    return m_hWnd != nullptr && ::GetFocus() == m_hWnd;
}

void CWnd::FocusNextTabStop(const CWnd& control)
{
    // The system takes the focus from a window it disables; the search
    // starts from the control all the same.
    if (const HWND next = ::GetNextDlgTabItem(m_hWnd, control.m_hWnd, FALSE))
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    // The style the shell's DragAcceptFiles sets, without loading the shell
    // at start: it is needed only once something is dropped.
    const LONG_PTR style = GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE);
    SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE,
                      accept ? style | WS_EX_ACCEPTFILES : style & ~LONG_PTR{WS_EX_ACCEPTFILES});
}

namespace {

UINT QueryDrop(HDROP drop, UINT index, wchar_t* buffer, UINT size)
{
    static const auto query =
        SystemFunction<decltype(&DragQueryFileW)>("shell32.dll", "DragQueryFileW");
    return query != nullptr ? query(drop, index, buffer, size) : 0;
}

}  // namespace

UINT DroppedFileCount(HDROP drop)
{
    return QueryDrop(drop, 0xFFFFFFFF, nullptr, 0);
}

CString DroppedFile(HDROP drop, UINT index)
{
    // The wide name, so that no name is read in a narrower code page first.
    std::vector<wchar_t> name(QueryDrop(drop, index, nullptr, 0) + 1);
    if (QueryDrop(drop, index, name.data(), static_cast<UINT>(name.size())) == 0)
        return CString();
    // One the code page cannot hold exactly comes as no name.
    std::string text;
    NarrowText(name.data(), text);
    return CString(text.c_str());
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}
