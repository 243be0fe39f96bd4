// A window: the operator window or one of its controls.
#pragma once

#include <map>
#include <memory>

#include "CCmdTarget.h"
#include "CString.h"

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    explicit CWnd(HWND window) : m_hWnd(window) {}
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The control's whole text, of any length; returns its length.
    int GetDlgItemText(int id, CString& text) const;
    // The text of a field that names a file, as GetDlgItemText gives it;
    // FALSE, after a box that tells the operator, when the system cannot pass
    // that name on in the program's strings (on Windows: a character its
    // code page cannot hold, which only a look-alike could stand for).
    BOOL GetDlgItemPath(int id, CString& path) const;
    void SetDlgItemText(int id, LPCTSTR text);
    // The child control `id`, or nullptr when the window has none.
    CWnd* GetDlgItem(int id) const;

    // Both return whether the window was disabled / visible before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);

    // Files dropped on the window from then on come as WM_DROPFILES.
    void DragAcceptFiles(BOOL accept = TRUE);

    // A modal box owned by this window. With no caption the title is the
    // application's name. Returns the button chosen.
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The window system's own handling of the message being handled.
    LRESULT Default();

    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;

    // The help context of the window, 0 when it has none.
    virtual DWORD HelpContext() const { return 0; }

    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    // Runs the message through the map, or the window system's handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void Attach(HWND window) { m_hWnd = window; }
    void AddChild(int id, HWND window);
    void RemoveChildren() { m_mapChildren.clear(); }

private:
    // Whether this window has the keyboard focus in its own window.
    bool HasFocus() const;
    // Moves the focus from `control` on to the next enabled tab stop after
    // it, round to the first, as the dialog manager's WM_NEXTDLGCTL does.
    void FocusNextTabStop(const CWnd& control);

    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    HWND m_hWnd = nullptr;
    std::map<int, std::unique_ptr<CWnd>> m_mapChildren;
    Message m_msgCurrent{};

    friend class DialogWindow;
};

// The files of a WM_DROPFILES: how many, and the full path of each, in the
// program's text (empty for one that text cannot name exactly).
UINT DroppedFileCount(HDROP drop);
CString DroppedFile(HDROP drop, UINT index);
