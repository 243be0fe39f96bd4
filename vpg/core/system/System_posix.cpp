#include "system/System.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "system/TemporaryName.h"

namespace vpg::os {

namespace {

std::string Reason(int cause)
{
    return std::strerror(cause);
}

FileId IdOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

FileKind KindOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::Directory;
    if (S_ISCHR(info.st_mode))
        return FileKind::CharacterDevice;
    return FileKind::Other;
}

void CloseIfOpen(std::intptr_t& handle)
{
    if (handle != kNoHandle)
        close(static_cast<int>(handle));
    handle = kNoHandle;
}

// The folder part of `path`, with its slash; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

PathInfo Inspect(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return {FileKind::Missing, {}, false, Reason(errno)};
    }
    if (!S_ISLNK(info.st_mode))
        return {KindOf(info), IdOf(info), false, {}};
    if (stat(path.c_str(), &info) != 0)
        return {FileKind::Missing, {}, true, {}};
    return {KindOf(info), IdOf(info), true, {}};
}

ReadFile::ReadFile(ReadFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(other.size_), id_(other.id_)
{
}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept
{
    if (this != &other) {
        CloseIfOpen(handle_);
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = other.size_;
        id_ = other.id_;
    }
    return *this;
}

ReadFile::~ReadFile()
{
    CloseIfOpen(handle_);
}

ReadFile ReadFile::Open(const char* path, Failure& failure, std::string& reason)
{
    // O_NONBLOCK so that a FIFO cannot hold the call; it is refused below.
    ReadFile file;
    file.handle_ = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.handle_ == kNoHandle) {
        const int cause = errno;
        failure = cause == ENOENT || cause == ENOTDIR ? Failure::Missing : Failure::Unopenable;
        reason = Reason(cause);
        return {};
    }
    struct stat info {};
    if (fstat(file.handle_, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = Failure::NotRegular;
        reason = S_ISDIR(info.st_mode) ? "a directory" : "not a regular file";
        return {};
    }
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    file.id_ = IdOf(info);
    failure = Failure::None;
    return file;
}

std::int64_t ReadFile::Read(std::uint8_t* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = read(handle_, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

WriteFile::WriteFile(WriteFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle))
{
}

WriteFile& WriteFile::operator=(WriteFile&& other) noexcept
{
    if (this != &other) {
        CloseIfOpen(handle_);
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}

WriteFile::~WriteFile()
{
    CloseIfOpen(handle_);
}

WriteFile WriteFile::CreateBeside(const std::string& path, std::string& temporaryPath,
                                  std::string& error)
{
    // A hidden name in the same folder, so that the rename stays on one file
    // system; O_EXCL makes it a file of our own even if the name was planted.
    static std::atomic<unsigned> serial{0};
    const std::string folder = FolderOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + TemporaryName(static_cast<std::uint32_t>(getpid()), serial++);
        const int handle =
            open(temporaryPath.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (handle >= 0) {
            // The bits its owner gave the file it replaces; the open handle
            // writes on even when they make it read-only.
            struct stat replaced {};
            if (lstat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
                fchmod(handle, replaced.st_mode & 0777);
            return WriteFile(handle);
        }
        if (errno != EEXIST) {
            error = Reason(errno);
            return {};
        }
    }
    error = Reason(EEXIST);
    return {};
}

WriteFile WriteFile::OpenDevice(const std::string& path, std::string& error)
{
    WriteFile file(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (!file) {
        error = Reason(errno);
        return {};
    }
    struct stat info {};
    if (fstat(file.handle_, &info) != 0 || !S_ISCHR(info.st_mode)) {
        error = "not a character device";
        return {};
    }
    // Opened; from here on a write may wait for the device, as any would.
    const int flags = fcntl(file.handle_, F_GETFL);
    if (flags < 0 || fcntl(file.handle_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = Reason(errno);
        return {};
    }
    return file;
}

bool WriteFile::Write(const void* data, std::size_t size, std::string& error)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = write(handle_, bytes, size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = Reason(errno);
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool WriteFile::Close(std::string& error)
{
    const int handle = static_cast<int>(std::exchange(handle_, kNoHandle));
    if (close(handle) != 0 && errno != EINTR) {
        error = Reason(errno);
        return false;
    }
    return true;
}

bool Rename(const std::string& from, const std::string& to, std::string& error)
{
    if (rename(from.c_str(), to.c_str()) != 0) {
        error = Reason(errno);
        return false;
    }
    return true;
}

void Remove(const std::string& path)
{
    unlink(path.c_str());
}

void RemoveAbandonedTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries)) {
        // A process that no longer runs; one of another user's still does
        // (EPERM), and so does a number since taken by another process.
        const auto process = TemporaryNameProcess(entry->d_name);
        if (process && *process <= 0x7fffffff && kill(static_cast<pid_t>(*process), 0) != 0 &&
            errno == ESRCH)
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

bool MakeFolder(const std::string& path, std::string& error)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Reason(errno);
        return false;
    }
    return true;
}

bool IsOwnFolder(const std::string& path, std::string& why)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        why = Reason(errno);
    else if (S_ISLNK(info.st_mode))
        why = "it is a symbolic link";
    else if (!S_ISDIR(info.st_mode))
        why = "it is not a folder";
    else if (info.st_uid != geteuid())
        why = "it belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        why = std::string("others than its owner may write to it (mode ") + mode + ")";
    } else
        return true;
    return false;
}

std::vector<std::string> UserStateFolders(const std::function<const char*(const char*)>& lookup)
{
    const char* state = lookup("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return {state};
    const char* variable = lookup("HOME");
    std::string home = variable != nullptr && variable[0] == '/' ? variable : "";
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // The root is no one's home: it is what HOME says where an account has none.
    struct stat info {};
    if (home.size() <= 1 || stat(home.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return {home + "/.local", home + "/.local/state"};
}

unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // A mask wider than cpu_set_t: the machine's count is the best left.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

std::vector<int> CoresFromNext()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof usable, &usable) != 0)
        return {};
    std::vector<int> cores;
    for (int step = 1; step <= CPU_SETSIZE; ++step)
        if (const int core = (current + step) % CPU_SETSIZE; CPU_ISSET(core, &usable))
            cores.push_back(core);
    return cores;
}

void KeepOnCore(int core)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    sched_setaffinity(0, sizeof one, &one);
}

std::uint8_t* AllocateZeroed(std::size_t bytes, bool largePages)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    if (largePages)
        madvise(memory, bytes, MADV_HUGEPAGE);  // only a hint: small pages serve as well
    return static_cast<std::uint8_t*>(memory);
}

void FreeZeroed(std::uint8_t* memory, std::size_t bytes)
{
    munmap(memory, bytes);
}

std::uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace vpg::os
