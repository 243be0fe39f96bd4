/*
 * Supplies bytes from memory or from a file through one Read call, which may return fewer than
 * asked for. ReadFully repeats that call for callers that need the full size.
 */
#include "formats/Source.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vpg {

std::int64_t MemorySource::Read(std::uint8_t* buffer, std::size_t size)
{
    const std::size_t count = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    // Dropping the bytes copied is what moves the reading on; once the view is empty the count is
    // 0, which marks the end.
    bytes_.remove_prefix(count);
    return static_cast<std::int64_t>(count);
}

std::unique_ptr<FileSource> FileSource::Open(const char* path, Diagnosis& error)
{
    os::ReadFile::Failure failure = os::ReadFile::Failure::None;
    std::string reason;
    os::ReadFile file = os::ReadFile::Open(path, failure, reason);
    // Success leaves `error` untouched, so callers tell failure by the null pointer.
    switch (failure) {
    case os::ReadFile::Failure::None:
        return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
    case os::ReadFile::Failure::Missing:
        error = Nowhere(kFileNotFound, "a readable file", reason);
        break;
    case os::ReadFile::Failure::Unopenable:
        error = Nowhere(kFileUnreadable, "a readable file", reason);
        break;
    case os::ReadFile::Failure::NotRegular:
        error = Nowhere(kFileUnreadable, "a regular file", reason);
        break;
    }
    return nullptr;
}

std::int64_t FileSource::Read(std::uint8_t* buffer, std::size_t size)
{
    return file_.Read(buffer, size);
}

std::int64_t ReadFully(Source& source, std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t count = source.Read(buffer + done, size - done);
        // Bytes that arrived before the failure stay in `buffer`, but their count is not returned.
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace vpg
