// The POSIX side of System.h.
#include "System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vpg {

std::optional<InputFile> OpenInput(const char* path, OpenFault& fault, std::string& why)
{
    // O_NONBLOCK so that a FIFO cannot hold the call; it is refused below.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        const bool missing = cause == ENOENT || cause == ENOTDIR || cause == ENAMETOOLONG;
        fault = missing ? OpenFault::Missing : OpenFault::Unreadable;
        why = std::strerror(cause);
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fault = S_ISDIR(info.st_mode) ? OpenFault::Directory : OpenFault::NotRegular;
        return std::nullopt;
    }
    return InputFile{fd, static_cast<std::uint64_t>(info.st_size)};
}

std::int64_t ReadInput(std::intptr_t handle, std::uint8_t* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = read(static_cast<int>(handle), buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

void CloseInput(std::intptr_t handle)
{
    close(static_cast<int>(handle));
}

std::FILE* CreateOutput(const char* path)
{
    return std::fopen(path, "we");
}

std::uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace vpg
