// The virtual device's calls into the operating system: reading the
// waveform file, writing the dump beside its final name and renaming it
// into place, removing what killed dumps left, making the default dump's
// folder and telling whether it is the user's own, telling which file a
// path names, the user's folder for state files, the host's memory, the
// pattern's memory and how many cores to work on. System_posix.cpp is the POSIX side,
// System_win32.cpp the Windows one (paths with drive letters, either slash,
// spaces); every failure comes back as the system's own reason, in words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vpg::os {

// Which file a path names, whatever its spelling (links, "./", symlinks).
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

// A file's handle is the system's own: a descriptor, or a Windows HANDLE;
// -1 is neither a valid descriptor nor a valid file HANDLE.
inline constexpr std::intptr_t kNoHandle = -1;

// Closes `handle` unless it is kNoHandle, which it becomes.
void CloseIfOpen(std::intptr_t& handle);

enum class FileKind { Missing, Regular, Directory, CharacterDevice, Other };

struct PathInfo {
    FileKind kind = FileKind::Missing;
    FileId id;          // Regular and CharacterDevice
    bool link = false;  // the path is a symbolic link; kind and id are what it names
    std::string error;  // why the path could not be looked at; kind is then Missing
    // A Regular file that this process may not write, or that no one may
    // (no write bit; on Windows the read-only attribute).
    bool readOnly = false;
};

// What `path` names, through a symlink. A path that names nothing, or a
// symlink that leads nowhere, is Missing with no error.
PathInfo Inspect(const std::string& path);

// A file opened for reading, never blocking on a FIFO or device.
class ReadFile {
public:
    enum class Failure { None, Missing, Unopenable, NotRegular };

    ReadFile() = default;
    ReadFile(ReadFile&& other) noexcept;
    ReadFile& operator=(ReadFile&& other) noexcept;
    ~ReadFile();

    // Opens a regular file; otherwise `failure` and `reason` say why. A path
    // too long to open is Unopenable: the file may well be there.
    static ReadFile Open(const char* path, Failure& failure, std::string& reason);

    explicit operator bool() const { return handle_ != kNoHandle; }
    // Bytes read into `buffer`, 0 at the end, -1 when reading failed.
    std::int64_t Read(std::uint8_t* buffer, std::size_t size);
    std::uint64_t Size() const { return size_; }
    FileId Id() const { return id_; }

private:
    std::intptr_t handle_ = kNoHandle;
    std::uint64_t size_ = 0;
    FileId id_;
};

// A file opened for writing.
class WriteFile {
public:
    WriteFile() = default;
    WriteFile(WriteFile&& other) noexcept;
    WriteFile& operator=(WriteFile&& other) noexcept;
    ~WriteFile();

    // A new regular file in the folder of `path`, under a temporary name
    // (system/TemporaryName.h) nothing else uses, which `temporaryPath`
    // receives; it has the permission bits of the regular file at `path`,
    // when there is one, so that a dump replacing it keeps them.
    static WriteFile CreateBeside(const std::string& path, std::string& temporaryPath,
                                  std::string& error);
    // An existing character device, opened without waiting for it; a
    // symlink at `path` is not followed.
    static WriteFile OpenDevice(const std::string& path, std::string& error);

    explicit operator bool() const { return handle_ != kNoHandle; }
    // All `size` bytes, or false and the reason.
    bool Write(const void* data, std::size_t size, std::string& error);
    // Closes the file; false when the system reports a late write failure.
    bool Close(std::string& error);

private:
    explicit WriteFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = kNoHandle;
};

// Puts the file `from` in the place of `to`, replacing whatever was there
// (a symlink itself, not what it names) in one step. On Windows a file that
// another program holds open is replaced too where the system can (a rename
// of POSIX semantics); where it cannot, and that program lets others write,
// `from` is copied over it in place. Held with no such sharing, the reason
// says that another program holds it.
bool Rename(const std::string& from, const std::string& to, std::string& error);
// Removes the temporary files that CreateBeside made in the folder of
// `path` for processes that no longer run: what dumps that were killed left.
void RemoveAbandonedTemporaries(const std::string& path);
// Makes the folder `path`, not those above it (for its owner only, where
// the system has modes); true when the folder is there.
bool MakeFolder(const std::string& path, std::string& error);
// Whether `path` is a folder itself, not a symlink to one, that the user
// owns and no one else may write to (on Windows: a folder, not a link);
// otherwise `why` says what it is.
bool IsOwnFolder(const std::string& path, std::string& why);
// Appends `text` to the regular file `path`, made for its owner only (where
// the system has modes) when missing; `size` receives the file's size after.
bool AppendToFile(const std::string& path, const std::string& text, std::uint64_t& size,
                  std::string& error);

// The value of the environment variable `name` in the code page the
// device's paths are in (on Windows the process's ANSI code page, UTF-8 with
// the programs' manifest). `unwritable`: the value has a character that code
// page cannot hold without a stand-in, so no value is given.
struct EnvironmentValue {
    bool set = false;
    bool unwritable = false;
    std::string text;
};
EnvironmentValue ReadEnvironment(const char* name);

// The user's folder for a program's state files, from the environment
// `lookup` reads, with the folders above it that a program may make when
// they are missing, outermost first: $XDG_STATE_HOME alone, or, when that is
// unset or relative, $HOME/.local and $HOME/.local/state while HOME is an
// existing folder other than the root; %LOCALAPPDATA% on Windows. Empty
// when the environment names no such folder.
std::vector<std::string> UserStateFolders(const std::function<const char*(const char*)>& lookup);
void Remove(const std::string& path);

// The cores this process may run on, at least 1: its affinity mask, which
// a container or taskset may keep below the machine's count, and the CPU
// quota of its control group (QuotaCores), as the Go and Java runtimes
// size their threads.
unsigned UsableCores();
// The core the calling thread runs on now, or -1 when the system does not
// say.
int CurrentCore();
// Moves the calling thread to a core other than `core` when its affinity
// allows one; it is not kept there, and goes wherever the system sends it
// later.
void LeaveCore(int core);
// The cores a CPU quota on this process gives, rounded up: cgroup v2
// cpu.max, or v1 cpu.cfs_quota_us over cpu.cfs_period_us, the least of
// the process's group and those above it; 0 when there is none (always on
// Windows). The files are read under `root`, "" for the system's own.
unsigned QuotaCores(const std::string& root = "");

// Zeroed memory straight from the system, `bytes` of it, or nullptr when
// the host has none left. With `largePages`, in pages as large as the
// system gives, which a large pattern faults in far fewer times.
std::uint8_t* AllocateZeroed(std::size_t bytes, bool largePages);
void FreeZeroed(std::uint8_t* memory, std::size_t bytes);
// Asks for large pages, as AllocateZeroed does, for memory not yet touched
// that came from elsewhere (a large vector's); only a hint.
void AdviseLargePages(void* memory, std::size_t bytes);

// The host's physical memory in bytes (for a 32-bit process, no more than
// its address space); 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

// Flushes a tool's standard output. When that fails, writes `failure` on
// `err`, with the reason when the flush left one, and gives false. A write
// that failed earlier left the stream failed, and its reason is gone.
bool FlushOrSay(std::ostream& out, std::ostream& err, const char* failure);

}  // namespace vpg::os
