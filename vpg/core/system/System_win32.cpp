// The Windows side of System.h, over the ANSI Win32 calls: a path is what
// CreateFileA takes (a drive letter, either slash, spaces) in the process's
// ANSI code page, UTF-8 under the programs' manifest; a file's identity is
// its volume's serial number and its file index.
#include <windows.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "system/System.h"
#include "system/TemporaryName.h"

namespace vpg::os {

namespace {

// The errors a file call gives for a reason POSIX has a word for, in the
// same words on both systems; the rest in the system's own.
std::string Reason(DWORD error)
{
    struct Word {
        DWORD error;
        int cause;
    };
    static const Word kWords[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_DRIVE, ENOENT},
        {ERROR_BAD_NETPATH, ENOENT},
        {ERROR_BAD_NET_NAME, ENOENT},
        {ERROR_INVALID_NAME, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EACCES},
        {ERROR_LOCK_VIOLATION, EACCES},
        {ERROR_WRITE_PROTECT, EACCES},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
    };
    for (const Word& word : kWords)
        if (word.error == error)
            return std::strerror(word.cause);
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && std::strchr("\r\n .", text[length - 1]) != nullptr)
        --length;
    return length > 0 ? std::string(text, length) : "Windows error " + std::to_string(error);
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_NAME;
}

// The folder part of `path`, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    // "C:out.vcd" names a file in drive C's current folder.
    const std::size_t folderEnd = slash != std::string::npos           ? slash + 1
                                  : path.size() >= 2 && path[1] == ':' ? 2
                                                                       : 0;
    return path.substr(0, folderEnd);
}

// Whether the process `id` has ended: one that cannot be opened for lack of
// rights still runs.
bool HasEnded(DWORD id)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Opens what `path` names for `access`; backup semantics open a folder too,
// so that it can be told apart.
HANDLE OpenExisting(const char* path, DWORD access)
{
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// `path` in UTF-16, read in the ANSI code page as the ANSI calls read it.
std::wstring Wide(const std::string& path)
{
    const int length =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// `wide` in the ANSI code page, unless a character of it has no place
// there: then false, never a look-alike that names another file.
bool Narrow(const std::wstring& wide, std::string& text)
{
    const UINT codePage = GetACP();
    // UTF-8 holds every character; the used-default flag is not for it.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const standIn = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, standIn);
    if (length == 0 && size != 0)
        return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, standIn);
    return !usedDefault;
}

struct Described {
    FileKind kind = FileKind::Other;
    FileId id;
    std::uint64_t size = 0;
    bool readOnly = false;
};

Described Describe(HANDLE file)
{
    Described what;
    BY_HANDLE_FILE_INFORMATION info{};
    switch (GetFileType(file)) {
    case FILE_TYPE_CHAR:  // NUL, CON, COM1
        what.kind = FileKind::CharacterDevice;
        break;
    case FILE_TYPE_DISK:
        if (!GetFileInformationByHandle(file, &info))
            break;
        what.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory
                                                                            : FileKind::Regular;
        what.id = {info.dwVolumeSerialNumber,
                   (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        what.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        what.readOnly = what.kind == FileKind::Regular &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        break;
    default:  // a pipe
        break;
    }
    return what;
}

}  // namespace

void CloseIfOpen(std::intptr_t& handle)
{
    if (handle != kNoHandle)
        CloseHandle(AsHandle(handle));
    handle = kNoHandle;
}

PathInfo Inspect(const std::string& path)
{
    const HANDLE file = OpenExisting(path.c_str(), 0);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND)
            return {};
        return {FileKind::Missing, {}, false, Reason(cause)};
    }
    const Described what = Describe(file);
    CloseHandle(file);
    return {what.kind, what.id, false, {}, what.readOnly};
}

ReadFile ReadFile::Open(const char* path, Failure& failure, std::string& reason)
{
    const HANDLE opened = OpenExisting(path, GENERIC_READ);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        failure = IsMissing(cause) ? Failure::Missing : Failure::Unopenable;
        reason = Reason(cause);
        return {};
    }
    ReadFile file;
    file.handle_ = reinterpret_cast<std::intptr_t>(opened);
    const Described what = Describe(opened);
    if (what.kind != FileKind::Regular) {
        failure = Failure::NotRegular;
        reason = what.kind == FileKind::Directory ? "a directory" : "not a regular file";
        return {};
    }
    file.size_ = what.size;
    file.id_ = what.id;
    failure = Failure::None;
    return file;
}

std::int64_t ReadFile::Read(std::uint8_t* buffer, std::size_t size)
{
    DWORD count = 0;
    if (!::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(size), &count, nullptr))
        return -1;
    return count;
}

WriteFile WriteFile::CreateBeside(const std::string& path, std::string& temporaryPath,
                                  std::string& error)
{
    // A name in the same folder, so that the rename stays on one volume;
    // CREATE_NEW makes it a file of our own even if the name was planted.
    static std::atomic<unsigned> serial{0};
    const std::string folder = FolderOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + TemporaryName(GetCurrentProcessId(), serial++);
        const HANDLE file =
            CreateFileA(temporaryPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return WriteFile(reinterpret_cast<std::intptr_t>(file));
        const DWORD cause = GetLastError();
        if (cause != ERROR_FILE_EXISTS && cause != ERROR_ALREADY_EXISTS) {
            error = Reason(cause);
            return {};
        }
    }
    error = Reason(ERROR_FILE_EXISTS);
    return {};
}

WriteFile WriteFile::OpenDevice(const std::string& path, std::string& error)
{
    WriteFile file(reinterpret_cast<std::intptr_t>(
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) {
        error = Reason(GetLastError());
        return {};
    }
    if (GetFileType(AsHandle(file.handle_)) != FILE_TYPE_CHAR) {
        error = "not a character device";
        return {};
    }
    return file;
}

bool WriteFile::Write(const void* data, std::size_t size, std::string& error)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD count = 0;
        if (!::WriteFile(AsHandle(handle_), bytes, static_cast<DWORD>(size), &count, nullptr)) {
            error = Reason(GetLastError());
            return false;
        }
        bytes += count;
        size -= count;
    }
    return true;
}

bool WriteFile::Close(std::string& error)
{
    const HANDLE handle = AsHandle(std::exchange(handle_, kNoHandle));
    if (!CloseHandle(handle)) {
        error = Reason(GetLastError());
        return false;
    }
    return true;
}

namespace {

// FileRenameInfoEx of FILE_INFO_BY_HANDLE_CLASS (Windows 10 1607 and later),
// which the headers give only to programs that need that version.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// The rename that replaces a file other programs hold open with delete
// sharing, as POSIX does: the old file lives on for them, nameless. False
// where the system or the file system lacks it.
bool RenameReplacingOpenFile(const std::string& from, const std::string& to)
{
    const std::wstring target = Wide(to);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(target.c_str(), MAX_PATH, full.data(), nullptr);
    if (length >= MAX_PATH) {
        full.resize(length);
        length = GetFullPathNameW(target.c_str(), length, full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return false;
    full.resize(length);
    const HANDLE file = CreateFileW(Wide(from).c_str(), DELETE | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD nameBytes = static_cast<DWORD>(full.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, full.data(), nameBytes);
    const BOOL renamed =
        SetFileInformationByHandle(file, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()));
    CloseHandle(file);
    return renamed != FALSE;
}

// Writes the bytes of `from` over the file `to` in place, for a program
// that holds `to` open with write sharing, and removes `from`. A link at
// `to` is not written through: the rename's failure, `renameFailure`, stands.
bool CopyOver(const std::string& from, const std::string& to, DWORD renameFailure,
              std::string& error)
{
    const HANDLE target = CreateFileA(
        to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        error = cause == ERROR_SHARING_VIOLATION ? "another program holds it open" : Reason(cause);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(target, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(target);
        error = Reason(renameFailure);
        return false;
    }
    std::intptr_t source =
        reinterpret_cast<std::intptr_t>(OpenExisting(from.c_str(), GENERIC_READ));
    bool copied = source != kNoHandle;
    if (!copied)
        error = Reason(GetLastError());
    std::vector<char> chunk(1 << 16);
    for (DWORD count = 0; copied;) {
        if (!::ReadFile(AsHandle(source), chunk.data(), static_cast<DWORD>(chunk.size()), &count,
                        nullptr)) {
            error = Reason(GetLastError());
            copied = false;
        } else if (count == 0) {
            break;
        }
        DWORD written = 0;
        if (copied && !::WriteFile(target, chunk.data(), count, &written, nullptr)) {
            error = Reason(GetLastError());
            copied = false;
        }
    }
    if (copied && !SetEndOfFile(target)) {
        error = Reason(GetLastError());
        copied = false;
    }
    CloseIfOpen(source);
    if (!CloseHandle(target) && copied) {
        error = Reason(GetLastError());
        copied = false;
    }
    if (copied)
        DeleteFileA(from.c_str());
    return copied;
}

}  // namespace

bool Rename(const std::string& from, const std::string& to, std::string& error)
{
    if (RenameReplacingOpenFile(from, to) ||
        MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    // A file that another program holds open cannot be replaced by a rename
    // of the old kind, whatever its sharing.
    const DWORD cause = GetLastError();
    if ((cause == ERROR_ACCESS_DENIED || cause == ERROR_SHARING_VIOLATION) &&
        Inspect(to).kind == FileKind::Regular)
        return CopyOver(from, to, cause, error);
    error = Reason(cause);
    return false;
}

bool AppendToFile(const std::string& path, const std::string& text, std::uint64_t& size,
                  std::string& error)
{
    std::intptr_t file = reinterpret_cast<std::intptr_t>(CreateFileA(
        path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file == kNoHandle) {
        error = Reason(GetLastError());
        return false;
    }
    bool written = GetFileType(AsHandle(file)) == FILE_TYPE_DISK;
    if (!written)
        error = "not a regular file";
    DWORD count = 0;
    if (written && !::WriteFile(AsHandle(file), text.data(), static_cast<DWORD>(text.size()),
                                &count, nullptr)) {
        error = Reason(GetLastError());
        written = false;
    }
    LARGE_INTEGER length{};
    if (written && !GetFileSizeEx(AsHandle(file), &length)) {
        error = Reason(GetLastError());
        written = false;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    CloseIfOpen(file);
    return written;
}

EnvironmentValue ReadEnvironment(const char* name)
{
    const std::wstring wideName = Wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return {};
        if (length < value.size()) {
            value.resize(length);
            break;
        }
        value.resize(length);
    }
    EnvironmentValue read{true, false, {}};
    read.unwritable = !Narrow(value, read.text);
    if (read.unwritable)
        read.text.clear();
    return read;
}

void Remove(const std::string& path)
{
    DeleteFileA(path.c_str());
}

void RemoveAbandonedTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    WIN32_FIND_DATAA entry;
    const HANDLE found = FindFirstFileA((folder + TemporaryNameWildcard()).c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE)
        return;
    do {
        const auto process = TemporaryNameProcess(entry.cFileName);
        if (process && HasEnded(*process))
            DeleteFileA((folder + entry.cFileName).c_str());
    } while (FindNextFileA(found, &entry));
    FindClose(found);
}

bool MakeFolder(const std::string& path, std::string& error)
{
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = Reason(GetLastError());
        return false;
    }
    return true;
}

bool IsOwnFolder(const std::string& path, std::string& why)
{
    // The folder is under the user's profile, which Windows keeps to its
    // owner by the folders' permissions.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        why = Reason(GetLastError());
    else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        why = "it is a symbolic link";
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        why = "it is not a folder";
    else
        return true;
    return false;
}

std::vector<std::string> UserStateFolders(const std::function<const char*(const char*)>& lookup)
{
    const char* local = lookup("LOCALAPPDATA");
    const bool absolute =
        local != nullptr && ((std::isalpha(static_cast<unsigned char>(local[0])) &&
                              local[1] == ':' && (local[2] == '\\' || local[2] == '/')) ||
                             (local[0] == '\\' && local[1] == '\\'));
    if (!absolute)
        return {};
    return {local};
}

std::uint64_t PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys < status.ullTotalVirtual ? status.ullTotalPhys
                                                        : status.ullTotalVirtual;
}

unsigned QuotaCores(const std::string&)
{
    // A job's CPU rate is not looked at here.
    return 0;
}

unsigned UsableCores()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1)
            ++count;
        return count;
    }
    return 1;
}

int CurrentCore()
{
    return -1;
}

void LeaveCore(int)
{
    // The system gives each new thread of a process its own ideal
    // processor, in turn, which spreads them already.
}

std::uint8_t* AllocateZeroed(std::size_t bytes, bool)
{
    // Large pages need a privilege an operator's account lacks: small ones.
    return static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreeZeroed(std::uint8_t* memory, std::size_t)
{
    VirtualFree(memory, 0, MEM_RELEASE);
}

void AdviseLargePages(void*, std::size_t)
{
    // As in AllocateZeroed: small pages.
}

}  // namespace vpg::os
