// QIRO's Start menu entry "QIRO Last Output": opens what the virtual
// pattern generator wrote last, as the Linux desktop entry's action does.
// The GTKWave save file beside the dump when a program opens such files,
// else the dump when one opens it, else the dump's folder in Explorer,
// where the virtual device's log is too. The dump is where the device
// writes it (docs/virtual-device.md): KXVPG_OUTPUT, empty for none, or
// else %LOCALAPPDATA%\qiro\output.vcd.
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

namespace {

std::wstring StateFolder()
{
    wchar_t base[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base) != S_OK)
        return L"";
    return std::wstring(base) + L"\\qiro";
}

// KXVPG_OUTPUT as the device reads it: set to nothing, no dump at all.
std::wstring DumpPath()
{
    std::vector<wchar_t> value(32768);
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(L"KXVPG_OUTPUT", value.data(), static_cast<DWORD>(value.size()));
    if (length > 0 && length < value.size())
        return value.data();
    if (GetLastError() != ERROR_ENVVAR_NOT_FOUND)
        return L"";
    const std::wstring folder = StateFolder();
    return folder.empty() ? L"" : folder + L"\\output.vcd";
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a program is registered to open files named like `path`.
bool HasViewer(const std::wstring& path)
{
    wchar_t program[MAX_PATH];
    DWORD size = MAX_PATH;
    return AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE,
                             PathFindExtensionW(path.c_str()), L"open", program, &size) == S_OK;
}

bool Open(const std::wstring& path)
{
    return reinterpret_cast<INT_PTR>(
               ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring dump = DumpPath();
    if (!dump.empty()) {
        std::wstring saveFile = dump;
        saveFile.replace(PathFindExtensionW(saveFile.c_str()) - saveFile.c_str(),
                         std::wstring::npos, L".gtkw");
        for (const std::wstring& file : {saveFile, dump})
            if (IsFile(file) && HasViewer(file) && Open(file))
                return 0;
    }
    std::wstring folder = dump.empty() ? StateFolder() : dump.substr(0, dump.find_last_of(L"\\/"));
    if (IsFolder(folder) && Open(folder))
        return 0;
    const std::wstring text =
        L"QIRO has written no output yet.\n\nThe virtual pattern generator "
        L"writes it into " +
        (folder.empty() ? StateFolder() : folder) + L" once Start has run.";
    MessageBoxW(nullptr, text.c_str(), L"QIRO Last Output", MB_OK | MB_ICONINFORMATION);
    return 1;
}
