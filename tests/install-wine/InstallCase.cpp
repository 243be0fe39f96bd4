// The Windows installer under Wine, as an operator or an administrator's
// script meets it, one case of the table kCases per run:
//
//   QiroInstall.exe CASE QIRO-setup.exe PORTABLE-FOLDER RUNTIMES-FOLDER
//
// install_run_uninstall installs silently (/S) and finds every file of the
// portable folder (the zip's layout) installed with the same bytes, the
// uninstaller listed with its publisher, version and icon, the Start menu
// entry starting in the program's folder and "Open with" QIRO for .kxv and
// .kxw; runs the installed QIRO.exe on the virtual device (Get Hardware,
// Start); uninstalls silently, waiting as the README says, and finds nothing
// of the program left. In a 64-bit prefix the program goes to Program
// Files (x86). The other cases: an upgrade goes where the first install
// went and keeps the hardware's KxRun.dll (a recording runtime of
// RUNTIMES-FOLDER stands in for it), which the uninstaller leaves; nothing
// is changed while QIRO runs. Run in a Wine session of its own
// (tests/wine/session.sh).
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "QiroRun.h"

namespace {

constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QIRO";
constexpr DWORD kInstallerDeadlineMs = 120000;

std::string Folder(int csidl)
{
    char path[MAX_PATH];
    Check(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK,
          "no folder " + std::to_string(csidl));
    return path;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The files under `folder`, as paths relative to it.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& prefix = "")
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::string& file : FilesUnder(folder + "\\" + name, prefix + name + "\\"))
                files.push_back(file);
        } else {
            files.push_back(prefix + name);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// Runs `commandLine` and gives its exit status.
DWORD Run(std::string commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    Check(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process),
          "cannot start " + commandLine);
    Check(WaitForSingleObject(process.hProcess, kInstallerDeadlineMs) == WAIT_OBJECT_0,
          commandLine + " did not end");
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

std::string RegistryText(HKEY root, const std::string& key, const char* name)
{
    char value[MAX_PATH] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "";
    return value;
}

std::string RegistryText(const char* name)
{
    return RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, name);
}

bool KeyExists(HKEY root, const std::string& key)
{
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool UninstallKeyExists()
{
    return KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey);
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The folder a shortcut starts its program in.
std::string WorkingFolderOf(const std::string& shortcut)
{
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                           reinterpret_cast<void**>(&link)) == S_OK,
          "no shell link object");
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    const std::wstring path(shortcut.begin(), shortcut.end());
    Check(file->Load(path.c_str(), STGM_READ) == S_OK, "cannot read " + shortcut);
    char folder[MAX_PATH] = "";
    link->GetWorkingDirectory(folder, sizeof folder);
    file->Release();
    link->Release();
    return folder;
}

struct Paths {
    std::string setup;
    std::string portable;
    std::string runtimes;
    std::string self;  // this program, the stand-in viewer
};

std::string ProgramFolder()
{
    return Folder(CSIDL_PROGRAM_FILES) + "\\QIRO";
}

std::string Shortcut()
{
    return Folder(CSIDL_COMMON_PROGRAMS) + "\\QIRO.lnk";
}

std::string Quote(const std::string& path)
{
    return "\"" + path + "\"";
}

// The silent uninstall as a script waits for it: run in place (_?=), its
// status is the uninstaller's own, and the uninstaller and the folder are
// the script's to take away afterwards.
DWORD UninstallAndWait(const std::string& installed)
{
    return Run(Quote(installed + "\\Uninstall.exe") + " /S _?=" + installed);
}

void RemoveUninstaller(const std::string& installed)
{
    DeleteFileA((installed + "\\Uninstall.exe").c_str());
    RemoveDirectoryA(installed.c_str());
}

void CheckNothingInstalled(const std::string& installed)
{
    Check(!Exists(installed) && !UninstallKeyExists(), "QIRO is installed before the test");
}

void CheckOpenWith(const std::string& installed)
{
    const std::string command = Quote(installed + "\\QIRO.exe") + " \"%1\"";
    for (const char* extension : {".kxv", ".kxw"}) {
        const std::string types = std::string(extension) + "\\OpenWithProgids";
        HKEY key;
        Check(RegOpenKeyExA(HKEY_CLASSES_ROOT, types.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS &&
                  RegQueryValueExA(key, "QIRO.Waveform", nullptr, nullptr, nullptr, nullptr) ==
                      ERROR_SUCCESS,
              std::string("QIRO is not offered to open ") + extension + " files");
        RegCloseKey(key);
        char found[MAX_PATH] = "";
        DWORD size = sizeof found;
        Check(AssocQueryStringA(0, ASSOCSTR_COMMAND, extension, "open", found, &size) == S_OK &&
                  found == command,
              std::string("a ") + extension + " file opens with \"" + found + "\"");
    }
    Check(
        RegistryText(HKEY_CLASSES_ROOT, "QIRO.Waveform\\shell\\open\\command", nullptr) == command,
        "the file type's command");
    Check(RegistryText(HKEY_CLASSES_ROOT, "QIRO.Waveform\\DefaultIcon", nullptr) ==
              installed + "\\QIRO.exe,0",
          "the file type's icon is not the program's");
}

void CheckOpenWithGone()
{
    for (const char* key : {".kxv", ".kxw", "QIRO.Waveform", "Applications\\QIRO.exe"})
        Check(!KeyExists(HKEY_CLASSES_ROOT, key),
              std::string("the file type key ") + key + " is left");
}

// Opens the Start menu entry `shortcut` as the Start menu does.
void OpenShortcut(const std::string& shortcut)
{
    SHELLEXECUTEINFOA run = {};
    run.cbSize = sizeof run;
    run.lpVerb = "open";
    run.lpFile = shortcut.c_str();
    run.nShow = SW_SHOWNORMAL;
    Check(ShellExecuteExA(&run), "cannot open " + shortcut);
}

// The Explorer window that shows `folder`, by its name in the title.
HWND ExplorerShowing(const std::string& folder)
{
    struct Search {
        std::string name;
        HWND found;
        static BOOL CALLBACK Window(HWND window, LPARAM context)
        {
            auto* s = reinterpret_cast<Search*>(context);
            char name[64] = "", title[MAX_PATH] = "";
            GetClassNameA(window, name, sizeof name);
            GetWindowTextA(window, title, sizeof title);
            const std::string cls = name;
            if ((cls == "ExplorerWClass" || cls == "CabinetWClass") && IsWindowVisible(window) &&
                std::string(title).find(s->name) != std::string::npos)
                s->found = window;
            return TRUE;
        }
    } search{folder.substr(folder.find_last_of('\\') + 1), nullptr};
    EnumWindows(Search::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The Start menu entry "QIRO Last Output": the dump in the viewer
// registered for it (a stand-in, this program, which notes what it was
// given), and with no viewer the dump's folder in Explorer.
void OpenLastOutput(const Paths& paths, const std::string& dump)
{
    const std::string entry = Folder(CSIDL_COMMON_PROGRAMS) + "\\QIRO Last Output.lnk";
    Check(Exists(entry), "no Start menu entry " + entry);
    const std::string noted = dump + ".viewed";
    const std::string type = "Software\\Classes\\QiroTest.Dump";
    const std::string command = Quote(paths.self) + " view " + Quote(noted) + " \"%1\"";
    Check(RegSetKeyValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.vcd", nullptr, REG_SZ,
                          "QiroTest.Dump", 14) == ERROR_SUCCESS &&
              RegSetKeyValueA(HKEY_LOCAL_MACHINE, (type + "\\shell\\open\\command").c_str(),
                              nullptr, REG_SZ, command.c_str(),
                              static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS,
          "cannot register the stand-in viewer");
    OpenShortcut(entry);
    QiroRun::WaitUntil([&] { return Bytes(noted) == dump; }, "the dump in the stand-in viewer");
    DeleteFileA(noted.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, type.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.vcd");

    const std::string folder = dump.substr(0, dump.find_last_of('\\'));
    OpenShortcut(entry);
    HWND explorer = nullptr;
    QiroRun::WaitUntil([&] { return (explorer = ExplorerShowing(folder)) != nullptr; },
                       "Explorer showing " + folder);
    // Closed, as the operator would: its process keeps the program's folder
    // as its working folder.
    PostMessageA(explorer, WM_CLOSE, 0, 0);
    QiroRun::WaitUntil([&] { return !IsWindow(explorer); }, "Explorer to close");
}

bool Wow64()
{
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    return wow64;
}

void InstallRunUninstall(const Paths& paths)
{
    const std::string installed = ProgramFolder();
    // A 32-bit program on 64-bit Windows: the folder the README names.
    if (Wow64())
        Check(installed == "C:\\Program Files (x86)\\QIRO", "the program folder is " + installed);
    const std::string shortcut = Shortcut();
    CheckNothingInstalled(installed);

    Check(Run(Quote(paths.setup) + " /S") == 0, "the silent install failed");
    std::vector<std::string> expected = FilesUnder(paths.portable);
    Check(expected.size() >= 10, "the portable folder " + paths.portable + " holds too few files");
    expected.push_back("Uninstall.exe");
    std::vector<std::string> found = FilesUnder(installed);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    std::string listing;
    for (const std::string& file : found)
        listing += " " + file;
    Check(found == expected, "installed:" + listing);
    for (const std::string& file : FilesUnder(paths.portable))
        Check(Bytes(installed + "\\" + file) == Bytes(paths.portable + "\\" + file),
              file + " differs from the zip's");
    Check(Exists(shortcut), "no Start menu entry " + shortcut);
    Check(WorkingFolderOf(shortcut) == installed,
          "the Start menu entry starts QIRO in " + WorkingFolderOf(shortcut));
    Check(RegistryText("DisplayName") == "QIRO", "the uninstaller is not listed");
    Check(RegistryText("UninstallString") == Quote(installed + "\\Uninstall.exe"),
          "listed uninstaller: " + RegistryText("UninstallString"));
    Check(!RegistryText("Publisher").empty() && !RegistryText("DisplayVersion").empty(),
          "the installed programs' list shows no publisher or version");
    Check(RegistryText("DisplayIcon") == installed + "\\QIRO.exe,0",
          "the listed icon: " + RegistryText("DisplayIcon"));
    CheckOpenWith(installed);

    {
        // The installed program, beside the virtual device installed with it:
        // a Start of an installed example writes its dump.
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        const std::string dump = std::string(temp) + "qiro-install-test.vcd";
        DeleteFileA(dump.c_str());
        SetEnvironmentVariableA("KXVPG_OUTPUT", dump.c_str());
        QiroRun run({installed + "\\QIRO.exe", ""}, RunSetup(Library::InPlace));
        run.WaitForWindow();
        GetVirtualDevice(run);
        run.TypeInto(IDC_FILE_NAME, installed + "\\examples\\counter.kxv");
        run.Click(IDC_START);
        QiroRun::WaitUntil([&] { return run.Visible(IDC_LAMP_RUN) && !run.Enabled(IDC_START); },
                           "output running");
        run.CheckNoBox();
        QiroRun::WaitUntil([&] { return Bytes(dump).find("$enddefinitions") != std::string::npos; },
                           "the dump " + dump);
        EndByEsc(run);
        OpenLastOutput(paths, dump);
        SetEnvironmentVariableA("KXVPG_OUTPUT", nullptr);
        DeleteFileA(dump.c_str());
    }

    Check(UninstallAndWait(installed) == 0, "the silent uninstall failed");
    Check(!UninstallKeyExists(), "the uninstall key is left after the uninstaller ended");
    Check(FilesUnder(installed) == std::vector<std::string>{"Uninstall.exe"},
          "the uninstaller ended before it took the files away");
    RemoveUninstaller(installed);
    Check(!Exists(installed), "the program's folder is left");
    Check(!Exists(shortcut), "the Start menu entry is left");
    CheckOpenWithGone();
}

// An upgrade over an install in a folder of the operator's choice goes
// there, and keeps the hardware's KxRun.dll put in place of the virtual
// one; the uninstaller leaves that library, and its folder.
void UpgradeKeepsThePlaceAndTheHardwareRuntime(const Paths& paths)
{
    const std::string chosen = "C:\\My Tools\\QIRO Panel";
    CheckNothingInstalled(ProgramFolder());
    CheckNothingInstalled(chosen);
    Check(Run(Quote(paths.setup) + " /S /D=" + chosen) == 0, "the install into " + chosen);
    const std::string runtime = chosen + "\\KxRun.dll";
    const std::string hardware = paths.runtimes + "\\complete\\KxRun.dll";
    Check(CopyFileA(hardware.c_str(), runtime.c_str(), FALSE), "cannot put the hardware's runtime");

    Check(Run(Quote(paths.setup) + " /S") == 0, "the silent upgrade failed");
    Check(!Exists(ProgramFolder()), "the upgrade made a second install in " + ProgramFolder());
    Check(Bytes(runtime) == Bytes(hardware), "the upgrade replaced the hardware's KxRun.dll");
    Check(RegistryText("InstallLocation") == chosen,
          "the install is listed in " + RegistryText("InstallLocation"));
    // The virtual device itself is replaced by an upgrade as ever.
    Check(Exists(chosen + "\\QIRO.exe"), "no QIRO.exe after the upgrade");

    Check(UninstallAndWait(chosen) == 0, "the silent uninstall failed");
    RemoveUninstaller(chosen);
    Check(FilesUnder(chosen) == std::vector<std::string>{"KxRun.dll"},
          "the uninstaller took the hardware's runtime away, or left more");
    Check(Bytes(runtime) == Bytes(hardware), "the hardware's KxRun.dll changed");
    Check(!UninstallKeyExists(), "the uninstall key is left");
}

// While QIRO runs, neither an upgrade nor the uninstaller changes a file:
// silent, they end with a failure status.
void NothingChangesWhileQiroRuns(const Paths& paths)
{
    const std::string installed = ProgramFolder();
    CheckNothingInstalled(installed);
    Check(Run(Quote(paths.setup) + " /S") == 0, "the silent install failed");
    std::vector<std::pair<std::string, FILETIME>> before;
    for (const std::string& file : FilesUnder(installed))
        before.emplace_back(file, WriteTime(installed + "\\" + file));
    {
        QiroRun run({installed + "\\QIRO.exe", ""}, RunSetup(Library::InPlace));
        run.WaitForWindow();
        Check(Run(Quote(paths.setup) + " /S") != 0, "the upgrade reported success while QIRO ran");
        Check(UninstallAndWait(installed) != 0, "the uninstall reported success while QIRO ran");
        Check(UninstallKeyExists(), "the uninstall key went while QIRO ran");
        Check(FilesUnder(installed).size() == before.size(), "a file went while QIRO ran");
        for (const auto& [file, time] : before) {
            const FILETIME now = WriteTime(installed + "\\" + file);
            Check(CompareFileTime(&time, &now) == 0, file + " changed while QIRO ran");
        }
        EndByEsc(run);
    }
    Check(UninstallAndWait(installed) == 0, "the uninstall once QIRO has ended");
    RemoveUninstaller(installed);
    Check(!Exists(installed), "the program's folder is left");
}

// The installer with its pages shown, started and driven as an operator
// does: its windows, found by its process, and their buttons.
class SetupRun {
public:
    explicit SetupRun(const std::string& setup)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = Quote(setup);
        Check(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process_),
              "cannot start " + setup);
    }
    ~SetupRun()
    {
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    SetupRun(const SetupRun&) = delete;
    SetupRun& operator=(const SetupRun&) = delete;

    // The visible top-level window of the installer that holds, in it or in
    // one of its controls, a text containing `text`.
    HWND WaitForText(const std::string& text)
    {
        HWND found = nullptr;
        QiroRun::WaitUntil([&] { return (found = WindowWith(text)) != nullptr; },
                           "the installer showing \"" + text + "\"");
        return found;
    }

    // Clicks button `id` of `window` once it is enabled.
    static void Press(HWND window, int id)
    {
        HWND button = GetDlgItem(window, id);
        QiroRun::WaitUntil(
            [&] { return button && IsWindowEnabled(button) && IsWindowVisible(button); },
            "button " + std::to_string(id) + " of the installer enabled");
        PostMessageA(button, BM_CLICK, 0, 0);
    }

    DWORD WaitForExit()
    {
        Check(WaitForSingleObject(process_.hProcess, kInstallerDeadlineMs) == WAIT_OBJECT_0,
              "the installer did not end");
        DWORD status = 1;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

private:
    struct Search {
        DWORD process;
        const std::string* text;
        HWND found;
    };

    // A window's text, or nothing while its thread is busy: this runs
    // inside EnumWindows, which no exception may cross.
    static std::string TextNow(HWND window)
    {
        char text[1024] = "";
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                 SMTO_ABORTIFHUNG, 200, &copied))
            return "";
        return std::string(text, copied);
    }

    static BOOL CALLBACK Child(HWND child, LPARAM context)
    {
        auto* s = reinterpret_cast<Search*>(context);
        if (IsWindowVisible(child) && TextNow(child).find(*s->text) != std::string::npos) {
            s->found = GetAncestor(child, GA_ROOT);
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK TopLevel(HWND window, LPARAM context)
    {
        auto* s = reinterpret_cast<Search*>(context);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == s->process && IsWindowVisible(window)) {
            Child(window, context);
            if (s->found == nullptr)
                EnumChildWindows(window, Child, context);
        }
        return s->found == nullptr;
    }

    HWND WindowWith(const std::string& text) const
    {
        Search search{process_.dwProcessId, &text, nullptr};
        EnumWindows(TopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION process_ = {};
};

// With its pages shown, the installer asks the operator to close a running
// QIRO and goes on once it has ended; over the hardware's KxRun.dll its
// last page says that it kept that library.
void PagesAskToCloseQiroAndSayRuntimeKept(const Paths& paths)
{
    const std::string installed = ProgramFolder();
    CheckNothingInstalled(installed);
    Check(Run(Quote(paths.setup) + " /S") == 0, "the silent install failed");
    const std::string runtime = installed + "\\KxRun.dll";
    const std::string hardware = paths.runtimes + "\\complete\\KxRun.dll";
    Check(CopyFileA(hardware.c_str(), runtime.c_str(), FALSE), "cannot put the hardware's runtime");
    {
        QiroRun qiro({installed + "\\QIRO.exe", ""}, RunSetup(Library::InPlace));
        qiro.WaitForWindow();
        SetupRun setup(paths.setup);
        HWND question = setup.WaitForText("QIRO is running. Close it");
        EndByEsc(qiro);
        SetupRun::Press(question, IDRETRY);
        SetupRun::Press(setup.WaitForText("This installs QIRO"), IDOK);  // Next
        SetupRun::Press(setup.WaitForText("Destination Folder"), IDOK);  // Install
        HWND finish = setup.WaitForText("is not the virtual pattern generator, so it was kept");
        SetupRun::Press(finish, IDOK);  // Finish
        Check(setup.WaitForExit() == 0, "the installer failed");
    }
    Check(Bytes(runtime) == Bytes(hardware), "the upgrade replaced the hardware's KxRun.dll");
    Check(UninstallAndWait(installed) == 0, "the silent uninstall failed");
    RemoveUninstaller(installed);
    DeleteFileA(runtime.c_str());
    RemoveDirectoryA(installed.c_str());
}

// One ctest test per row, read from here by CMakeLists.txt: keep each row
// on one line, {"name", Function},.
const Case<Paths> kCases[] = {
    {"install_run_uninstall", InstallRunUninstall},
    {"upgrade_keeps_the_place_and_the_hardware_runtime", UpgradeKeepsThePlaceAndTheHardwareRuntime},
    {"nothing_changes_while_qiro_runs", NothingChangesWhileQiroRuns},
    {"pages_ask_to_close_qiro_and_say_runtime_kept", PagesAskToCloseQiroAndSayRuntimeKept},
};

}  // namespace

int main(int argc, char** argv)
{
    // As the stand-in viewer: notes the file it was asked to open.
    if (argc == 4 && std::strcmp(argv[1], "view") == 0) {
        std::ofstream(argv[2], std::ios::binary) << argv[3];
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: QiroInstall CASE QIRO-setup.exe PORTABLE-FOLDER RUNTIMES-FOLDER\n");
        return 2;
    }
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    const Paths paths = {WindowsPath(argv[2]), WindowsPath(argv[3]), WindowsPath(argv[4]), self};
    return RunCase(kCases, argv[1], paths);
}
