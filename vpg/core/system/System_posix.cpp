#include "system/System.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

// The folder part of `path`, with its slash; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

void CloseIfOpen(std::intptr_t& handle)
{
    if (handle != kNoHandle)
        close(static_cast<int>(handle));
    handle = kNoHandle;
}

PathInfo Inspect(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return {FileKind::Missing, {}, false, Reason(errno)};
    }
    const bool link = S_ISLNK(info.st_mode);
    if (link && stat(path.c_str(), &info) != 0)
        return {FileKind::Missing, {}, true, {}};
    const bool readOnly =
        S_ISREG(info.st_mode) && ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0);
    return {KindOf(info), IdOf(info), link, {}, readOnly};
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

bool AppendToFile(const std::string& path, const std::string& text, std::uint64_t& size,
                  std::string& error)
{
    std::intptr_t handle =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (handle == kNoHandle) {
        error = Reason(errno);
        return false;
    }
    const int descriptor = static_cast<int>(handle);
    struct stat info {};
    bool written = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    if (!written)
        error = "not a regular file";
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t count = write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) {
            error = Reason(errno);
            written = false;
        }
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    if (written && fstat(descriptor, &info) != 0) {
        error = Reason(errno);
        written = false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    CloseIfOpen(handle);
    return written;
}

EnvironmentValue ReadEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? EnvironmentValue{true, false, value} : EnvironmentValue{};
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

namespace {

// A small file's first line, empty when it cannot be read.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// A path of /proc/self/mountinfo, with its octal escapes ("\040" for a space).
std::string Unescaped(const std::string& text)
{
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) &&
            octal(text[i + 3])) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whether `name` is an item of a comma-separated list.
bool Lists(const std::string& commaList, const std::string& name)
{
    std::stringstream items(commaList);
    for (std::string item; std::getline(items, item, ',');)
        if (item == name)
            return true;
    return false;
}

// Where a control-group hierarchy is mounted: the version 2 one, or the
// version 1 one of the cpu controller.
struct Hierarchy {
    std::string mountPoint;  // under `root`
    std::string mountRoot;   // the group the mount point shows
    std::string group;       // the process's group in it
};

// The cores a quota of `quota` microseconds per `period` gives, rounded up.
unsigned CoresOf(double quota, double period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    const double cores = std::ceil(quota / period);
    return cores >= 1 ? static_cast<unsigned>(std::min(cores, 65536.0)) : 1;
}

// The least of the quotas of the group `hierarchy` names and those above
// it, in cores; 0 when none has one.
unsigned QuotaOf(const Hierarchy& hierarchy, bool version2)
{
    const std::string& root = hierarchy.mountRoot;
    if (hierarchy.group.rfind(root, 0) != 0)
        return 0;  // a group outside what is mounted
    std::string below = root == "/" ? hierarchy.group : hierarchy.group.substr(root.size());
    if (!below.empty() && below[0] != '/')
        return 0;
    unsigned least = 0;
    for (;;) {
        const std::string folder = hierarchy.mountPoint + below;
        unsigned cores = 0;
        if (version2) {
            // "max 100000", or "50000 100000".
            std::stringstream max(FirstLine(folder + "/cpu.max"));
            std::string quota;
            double period = 0;
            if (max >> quota >> period && quota != "max")
                cores = CoresOf(std::atof(quota.c_str()), period);
        } else {
            // -1 when there is none.
            cores = CoresOf(std::atof(FirstLine(folder + "/cpu.cfs_quota_us").c_str()),
                            std::atof(FirstLine(folder + "/cpu.cfs_period_us").c_str()));
        }
        if (cores > 0 && (least == 0 || cores < least))
            least = cores;
        const std::size_t slash = below.find_last_of('/');
        if (below.empty() || slash == std::string::npos)
            return least;
        below.resize(slash);
    }
}

}  // namespace

unsigned QuotaCores(const std::string& root)
{
    // The process's group in each hierarchy: "0::/path" in version 2,
    // "4:cpu,cpuacct:/path" in version 1.
    std::string group2;
    std::string group1;
    bool has2 = false;
    bool has1 = false;
    std::ifstream groups(root + "/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        if (line.substr(0, first) == "0" && controllers.empty()) {
            group2 = line.substr(second + 1);
            has2 = true;
        } else if (Lists(controllers, "cpu")) {
            group1 = line.substr(second + 1);
            has1 = true;
        }
    }
    // Their mounts: "ID PARENT DEV ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER".
    unsigned least = 0;
    std::ifstream mounts(root + "/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::stringstream fields(line);
        std::vector<std::string> before;
        std::string field;
        while (fields >> field && field != "-")
            before.push_back(field);
        std::string type, source, super;
        if (before.size() < 5 || !(fields >> type >> source >> super))
            continue;
        const bool version2 = type == "cgroup2" && has2;
        const bool version1 = type == "cgroup" && has1 && Lists(super, "cpu");
        if (!version2 && !version1)
            continue;
        const Hierarchy hierarchy{root + Unescaped(before[4]), Unescaped(before[3]),
                                  version2 ? group2 : group1};
        const unsigned cores = QuotaOf(hierarchy, version2);
        if (cores > 0 && (least == 0 || cores < least))
            least = cores;
    }
    return least;
}

unsigned UsableCores()
{
    unsigned cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    } else {
        // A mask wider than cpu_set_t: the machine's count is the best left.
        const unsigned machine = std::thread::hardware_concurrency();
        cores = machine > 0 ? machine : 1;
    }
    const unsigned quota = QuotaCores();
    return quota > 0 && quota < cores ? quota : cores;
}

int CurrentCore()
{
    return sched_getcpu();
}

void LeaveCore(int core)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (core < 0 || core >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(core, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    cpu_set_t others = allowed;
    CPU_CLR(core, &others);
    // Setting the narrower mask moves the thread at once; the whole mask
    // given back leaves it where it now is.
    if (sched_setaffinity(0, sizeof others, &others) == 0)
        sched_setaffinity(0, sizeof allowed, &allowed);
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

void AdviseLargePages(void* memory, std::size_t bytes)
{
    // The whole pages within the memory.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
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
