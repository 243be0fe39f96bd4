// Where a reader takes its bytes from: a file, or memory (tests, fuzzers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "pattern/Diagnosis.h"
#include "system/System.h"

namespace vpg {

class Source {
public:
    virtual ~Source() = default;
    // Bytes read into `buffer`, 0 at the end, -1 when reading failed.
    virtual std::int64_t Read(std::uint8_t* buffer, std::size_t size) = 0;
    // The size when opened; a file that changes while read shows as truncated.
    virtual std::uint64_t Size() const = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
    std::int64_t Read(std::uint8_t* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return size_; }

private:
    std::string_view bytes_;  // what is left to read
    std::uint64_t size_;
};

class FileSource final : public Source {
public:
    // Opens a regular file for reading; on failure `error` says why (1 or 2).
    static std::unique_ptr<FileSource> Open(const char* path, Diagnosis& error);
    std::int64_t Read(std::uint8_t* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return file_.Size(); }
    os::FileId Id() const { return file_.Id(); }

private:
    explicit FileSource(os::ReadFile file) : file_(std::move(file)) {}
    os::ReadFile file_;
};

// Reads until `size` bytes or the end; the count, or -1 on a read error.
std::int64_t ReadFully(Source& source, std::uint8_t* buffer, std::size_t size);

}  // namespace vpg
