// The layer's file dialog in a program whose code page is not UTF-8 (this
// one has no manifest: Wine's code page 1252, as on Windows before 1903):
// a file whose name that code page cannot hold is refused with a box that
// names it, and nothing is chosen, never a look-alike path. A second thread
// drives the dialog as an operator would.
//
//   BrowseRefusal.exe FOLDER     (in a session of its own, session.sh)
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "CFileDialog.h"
#include "QiroRun.h"

namespace {

struct Search {
    HWND found = nullptr;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::string(name) == "#32770")
        search->found = window;
    return search->found == nullptr;
}

// The one visible dialog-class window of this process: the file dialog,
// then the box.
HWND FindDialog()
{
    Search search;
    EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WideTextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: BrowseRefusal FOLDER\n");
        return 2;
    }
    if (GetACP() == CP_UTF8) {
        std::fprintf(stderr, "FAILED: the code page is UTF-8; the case needs another\n");
        return 1;
    }
    const std::string folder = WindowsPath(argv[1]);
    const std::wstring name = L"\u0141\u00f3d\u017a.kxv";  // Łódź.kxv
    const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\" + name;
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    CloseHandle(CreateFileA((folder + "\\Lodz.kxv").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr));

    std::wstring refusal;
    std::string failure;
    std::thread operatorThread([&] {
        try {
            HWND dialog = nullptr;
            QiroRun::WaitUntil([&] { return (dialog = FindDialog()) != nullptr; },
                               "the file dialog");
            SendMessageW(GetDlgItem(dialog, 0x47c), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(path.c_str()));
            PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            HWND box = nullptr;
            QiroRun::WaitUntil([&] { return !IsWindow(dialog) && (box = FindDialog()); },
                               "the box after the file dialog");
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                if (GetDlgCtrlID(child) == 0xFFFF)
                    refusal = WideTextOf(child);
            PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        } catch (const Failure& f) {
            failure = f.what();
        }
    });
    CFileDialog dialog(TRUE, nullptr, "*.kxw;*.kxv", OFN_FILEMUSTEXIST,
                       "KX Waveform Files(*.kxw;*.kxv)|*.kxw;*.kxv||");
    const int closed = dialog.DoModal();
    operatorThread.join();
    const std::string chosen = static_cast<LPCTSTR>(dialog.GetPathName());
    const bool named = refusal.find(L"\"" + path + L"\" has characters") == 0;
    if (!failure.empty() || closed != IDCANCEL || chosen != "*.kxw;*.kxv" || !named) {
        std::fprintf(stderr, "FAILED: %s; DoModal gave %d, the path \"%s\", the box said \"%ls\"\n",
                     failure.c_str(), closed, chosen.c_str(), refusal.c_str());
        return 1;
    }
    std::printf("passed: %ls\n", refusal.c_str());
    return 0;
}
