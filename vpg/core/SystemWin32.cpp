// The Windows side of System.h, over the ANSI Win32 calls.
#include <windows.h>

#include "System.h"

namespace vpg {

namespace {

// The system's words for `error`, without the line end it ends with.
std::string Words(DWORD error)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    if (length == 0)
        return "Windows error " + std::to_string(error);
    return std::string(text, length);
}

}  // namespace

std::optional<InputFile> OpenInput(const char* path, OpenFault& fault, std::string& why)
{
    // Backup semantics open a folder too, so that it is told apart below.
    const HANDLE file = CreateFileA(
        path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        switch (cause) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_FILENAME_EXCED_RANGE:
            fault = OpenFault::Missing;
            why = "No such file or directory";
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            fault = OpenFault::Unreadable;
            why = "Permission denied";
            break;
        default:
            fault = OpenFault::Unreadable;
            why = Words(cause);
        }
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        fault = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? OpenFault::Directory
                                                                        : OpenFault::NotRegular;
        return std::nullopt;
    }
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return InputFile{reinterpret_cast<std::intptr_t>(file), size};
}

std::int64_t ReadInput(std::intptr_t handle, std::uint8_t* buffer, std::size_t size)
{
    // One ReadFile takes at most a DWORD's worth.
    const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD count = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, wanted, &count, nullptr))
        return -1;
    return count;
}

void CloseInput(std::intptr_t handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

std::FILE* CreateOutput(const char* path)
{
    // "b": the dump's bytes as on every other system; "N": not inherited.
    return std::fopen(path, "wbN");
}

std::uint64_t PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    // A 32-bit process holds no more than its address space, whatever the host has.
    return status.ullTotalPhys < status.ullTotalVirtual ? status.ullTotalPhys
                                                        : status.ullTotalVirtual;
}

}  // namespace vpg
