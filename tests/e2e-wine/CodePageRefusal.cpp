// The layer in a program whose code page is not UTF-8 (this one has no
// manifest: Wine's code page 1252, as on Windows before 1903): a file name
// that code page cannot hold is refused with a box that names it, and
// nothing is passed on, never a look-alike path; one it holds passes. A
// second thread answers as an operator would.
//
//   CodePageRefusal.exe browse FOLDER   the file dialog, on a file in FOLDER
//   CodePageRefusal.exe field           a field that names a file
//
// Each in a session of its own (session.sh).
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "CFileDialog.h"
#include "CWnd.h"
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

const std::wstring kName = L"\u0141\u00f3d\u017a.kxv";  // Łódź.kxv

// The box the operator is shown, once the window `before` has gone (or at
// once), answered OK; its text.
std::wstring AnswerTheBox(HWND before)
{
    HWND box = nullptr;
    QiroRun::WaitUntil(
        [&] { return (before == nullptr || !IsWindow(before)) && (box = FindDialog()) != nullptr; },
        "the box");
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == 0xFFFF)
            text = WideTextOf(child);
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    QiroRun::WaitUntil([&] { return !IsWindow(box); }, "the box to close");
    return text;
}

bool NamesThePath(const std::wstring& refusal, const std::wstring& path)
{
    return refusal.find(L"\"" + path + L"\" has characters") == 0;
}

int Browse(const std::string& folder)
{
    const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\" + kName;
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
            refusal = AnswerTheBox(dialog);
        } catch (const Failure& f) {
            failure = f.what();
        }
    });
    CFileDialog dialog(TRUE, nullptr, "*.kxw;*.kxv", OFN_FILEMUSTEXIST,
                       "KX Waveform Files(*.kxw;*.kxv)|*.kxw;*.kxv||");
    const int closed = dialog.DoModal();
    operatorThread.join();
    const std::string chosen = static_cast<LPCTSTR>(dialog.GetPathName());
    if (!failure.empty() || closed != IDCANCEL || chosen != "*.kxw;*.kxv" ||
        !NamesThePath(refusal, path)) {
        std::fprintf(stderr, "FAILED: %s; DoModal gave %d, the path \"%s\", the box said \"%ls\"\n",
                     failure.c_str(), closed, chosen.c_str(), refusal.c_str());
        return 1;
    }
    std::printf("passed: %ls\n", refusal.c_str());
    return 0;
}

int Field()
{
    constexpr int kRefused = 1000;
    constexpr int kHeld = 1001;
    const std::wstring refused = L"C:\\Waves\\" + kName;
    const HWND host = CreateWindowExW(0, L"STATIC", L"fields", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                      0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    for (const auto& [id, text] :
         {std::pair{kRefused, refused.c_str()}, std::pair{kHeld, L"C:\\Waves\\caf\u00e9.kxv"}})
        CreateWindowExW(0, L"EDIT", text, WS_CHILD | WS_VISIBLE, 0, 30 * (id - kRefused), 380, 24,
                        host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    const CWnd window(host);
    std::wstring refusal;
    std::string failure;
    std::thread operatorThread([&] {
        try {
            refusal = AnswerTheBox(nullptr);
        } catch (const Failure& f) {
            failure = f.what();
        }
    });
    CString path("unchanged");
    const BOOL passed = window.GetDlgItemPath(kRefused, path);
    operatorThread.join();
    CString held;
    const BOOL heldPassed = window.GetDlgItemPath(kHeld, held);
    const std::string heldPath = static_cast<LPCTSTR>(held);
    DestroyWindow(host);
    if (!failure.empty() || passed || std::string(static_cast<LPCTSTR>(path)) != "unchanged" ||
        !NamesThePath(refusal, refused) || !heldPassed || heldPath != "C:\\Waves\\caf\xe9.kxv") {
        std::fprintf(stderr,
                     "FAILED: %s; GetDlgItemPath gave %d and \"%s\", the box said \"%ls\"; a "
                     "name the code page holds gave %d and \"%s\"\n",
                     failure.c_str(), passed, static_cast<LPCTSTR>(path), refusal.c_str(),
                     heldPassed, heldPath.c_str());
        return 1;
    }
    std::printf("passed: %ls\n", refusal.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (GetACP() == CP_UTF8) {
        std::fprintf(stderr, "FAILED: the code page is UTF-8; the cases need another\n");
        return 1;
    }
    if (argc == 3 && std::string(argv[1]) == "browse")
        return Browse(WindowsPath(argv[2]));
    if (argc == 2 && std::string(argv[1]) == "field")
        return Field();
    std::fprintf(stderr, "usage: CodePageRefusal browse FOLDER | CodePageRefusal field\n");
    return 2;
}
