#include "Source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace vpg {

std::int64_t MemorySource::Read(std::uint8_t* buffer, std::size_t size)
{
    const std::size_t count = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return static_cast<std::int64_t>(count);
}

std::unique_ptr<FileSource> FileSource::Open(const char* path, Diagnosis& error)
{
    // O_NONBLOCK so that a FIFO cannot hold the call; it is refused below.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        const bool missing = cause == ENOENT || cause == ENOTDIR || cause == ENAMETOOLONG;
        error = Nowhere(missing ? kFileNotFound : kFileUnreadable, "a readable file",
                        std::strerror(cause));
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = Nowhere(kFileUnreadable, "a regular file",
                        S_ISDIR(info.st_mode) ? "a directory" : "not a regular file");
        return nullptr;
    }
    return std::unique_ptr<FileSource>(
        new FileSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

FileSource::~FileSource()
{
    close(fd_);
}

std::int64_t FileSource::Read(std::uint8_t* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = read(fd_, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

std::int64_t ReadFully(Source& source, std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t count = source.Read(buffer + done, size - done);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace vpg
