#include "CFileDialog.h"

#include <algorithm>
#include <string>

#include "CWinApp.h"
#include "DialogWindow_win32.h"
#include "SystemLibrary.h"
#include "Text_win32.h"

namespace {

// The file-name buffer, as the dialog manager's open-file dialog takes it.
constexpr std::size_t kFileNameSize = MAX_PATH;

HWND OwnerOf(CWnd* parent)
{
    if (parent == nullptr && AfxGetApp() != nullptr)
        parent = AfxGetApp()->m_pMainWnd;
    return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

// The dialog opens centred over its owner.
UINT_PTR CALLBACK CentreOverOwner(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY &&
        reinterpret_cast<const OFNOTIFYW*>(lParam)->hdr.code == CDN_INITDONE) {
        const HWND dialog = GetParent(child);
        if (const HWND owner = GetWindow(dialog, GW_OWNER)) {
            RECT area;
            GetWindowRect(owner, &area);
            CentreWindow(dialog, area);
        }
    }
    return 0;
}

}  // namespace

struct CFileDialog::Options {
    std::wstring filter;  // fields ended by NUL, the list by one more
    DWORD flags;
    CWnd* parent;
    wchar_t fileName[kFileNameSize];
};

CFileDialog::CFileDialog(BOOL, LPCTSTR, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_pOptions(
          std::make_unique<Options>(Options{WideText(filter ? filter : ""), flags, parent, {}})),
      m_strPathName(fileName)
{
    std::replace(m_pOptions->filter.begin(), m_pOptions->filter.end(), L'|', L'\0');
    if (fileName != nullptr)
        lstrcpynW(m_pOptions->fileName, WideText(fileName).c_str(), kFileNameSize);
}

CFileDialog::~CFileDialog() = default;

int CFileDialog::DoModal()
{
    Options& options = *m_pOptions;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerOf(options.parent);
    dialog.lpstrFilter = options.filter.empty() ? nullptr : options.filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = options.fileName;
    dialog.nMaxFile = kFileNameSize;
    dialog.Flags = options.flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    dialog.lpfnHook = &CentreOverOwner;
    static const auto getOpenFileName =
        SystemFunction<decltype(&GetOpenFileNameW)>("comdlg32.dll", "GetOpenFileNameW");
    const BOOL chosen = getOpenFileName != nullptr && getOpenFileName(&dialog);
    // Whatever closed the dialog, the result is the buffer's first string:
    // one file's path, the folder of several, or the name it opened with.
    // A name this system's code page cannot hold is refused, not passed on
    // as a look-alike that names another file.
    std::string path;
    if (!NarrowText(options.fileName, path)) {
        if (chosen)
            RefuseName(dialog.hwndOwner, options.fileName);
        return IDCANCEL;
    }
    m_strPathName = CString(path.c_str());
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return m_strPathName;
}
