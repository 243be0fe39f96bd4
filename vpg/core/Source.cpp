/*
 * Supplies bytes from memory or from an open file through one Read call, which returns the count,
 * 0 at the end or a negative value on failure. A single Read may give less than was asked, and
 * ReadFully repeats it for callers that need a full buffer.
 */
#include "Source.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "System.h"

namespace vpg {

std::int64_t MemorySource::Read(std::uint8_t* buffer, std::size_t size)
{
    const std::size_t count = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return static_cast<std::int64_t>(count);
}

// On failure this returns nullptr with error filled in; on success the returned object owns the
// handle and closes it when destroyed.
std::unique_ptr<FileSource> FileSource::Open(const char* path, Diagnosis& error)
{
    OpenFault fault{};
    std::string why;
    const std::optional<InputFile> file = OpenInput(path, fault, why);
    if (!file) {
        switch (fault) {
        case OpenFault::Missing:
            error = Nowhere(kFileNotFound, "a readable file", why);
            break;
        case OpenFault::Unreadable:
            error = Nowhere(kFileUnreadable, "a readable file", why);
            break;
        case OpenFault::Directory:
            error = Nowhere(kFileUnreadable, "a regular file", "a directory");
            break;
        case OpenFault::NotRegular:
            error = Nowhere(kFileUnreadable, "a regular file", "not a regular file");
            break;
        }
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(file->handle, file->size));
}

FileSource::~FileSource()
{
    CloseInput(handle_);
}

std::int64_t FileSource::Read(std::uint8_t* buffer, std::size_t size)
{
    return ReadInput(handle_, buffer, size);
}

// A result below size means the source ended early. A failure gives -1 even when earlier reads had
// already put bytes in the buffer.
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
