// The Windows installer under Wine, as an operator or an administrator's
// script meets it:
//
//   QiroInstall.exe QIRO-setup.exe PORTABLE-FOLDER
//
// Installs silently (/S), finds every file of the portable folder (the zip's
// layout) installed with the same bytes, the uninstaller registered where
// Windows lists installed programs and the Start menu entry; opens the
// installed QIRO.exe, which finds the virtual device; uninstalls silently
// and finds no file, folder, entry or registry key of the program left.
// Run in a Wine session of its own (tests/wine/session.sh).
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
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

std::string RegistryText(const char* name)
{
    char value[MAX_PATH] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return "";
    return value;
}

bool UninstallKeyExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void InstallRunUninstall(const std::string& setup, const std::string& portable)
{
    const std::string installed = Folder(CSIDL_PROGRAM_FILES) + "\\QIRO";
    const std::string shortcut = Folder(CSIDL_COMMON_PROGRAMS) + "\\QIRO.lnk";
    Check(!Exists(installed) && !UninstallKeyExists(), "QIRO is installed before the test");

    Check(Run("\"" + setup + "\" /S") == 0, "the silent install failed");
    std::vector<std::string> expected = FilesUnder(portable);
    Check(expected.size() >= 10, "the portable folder " + portable + " holds too few files");
    expected.push_back("Uninstall.exe");
    std::vector<std::string> found = FilesUnder(installed);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    std::string listing;
    for (const std::string& file : found)
        listing += " " + file;
    Check(found == expected, "installed:" + listing);
    for (const std::string& file : FilesUnder(portable))
        Check(Bytes(installed + "\\" + file) == Bytes(portable + "\\" + file),
              file + " differs from the zip's");
    Check(Exists(shortcut), "no Start menu entry " + shortcut);
    Check(RegistryText("DisplayName") == "QIRO", "the uninstaller is not listed");
    Check(RegistryText("UninstallString") == "\"" + installed + "\\Uninstall.exe\"",
          "listed uninstaller: " + RegistryText("UninstallString"));

    {
        // The installed program, beside the virtual device installed with it.
        QiroRun run({installed + "\\QIRO.exe", ""}, RunSetup(Library::InPlace));
        run.WaitForWindow();
        GetVirtualDevice(run);
        Check(run.Enabled(IDC_START), "Start is not enabled with the device found");
        EndByEsc(run);
    }

    // The uninstaller runs from a copy of itself, which ends after the first;
    // taking away the uninstall key is the copy's last step, after the folder.
    Check(Run("\"" + installed + "\\Uninstall.exe\" /S") == 0, "the silent uninstall failed");
    QiroRun::WaitUntil([&] { return !UninstallKeyExists(); }, "the uninstall key gone");
    Check(!Exists(installed), "the program's folder is left");
    Check(!Exists(shortcut), "the Start menu entry is left");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: QiroInstall QIRO-setup.exe PORTABLE-FOLDER\n");
        return 2;
    }
    try {
        InstallRunUninstall(WindowsPath(argv[1]), WindowsPath(argv[2]));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("passed install_run_uninstall\n");
    return 0;
}
