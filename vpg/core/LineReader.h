// Splits a source into lines without holding more than one buffer of it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Source.h"

namespace vpg {

inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

class LineReader {
public:
    enum class Status { Line, End, TooLong, ReadError };

    explicit LineReader(Source& source);

    // The next line without its line break ("\n" or "\r\n").
    Status Next(std::string_view& line);
    // The number of the line Next returned last, from 1.
    std::uint64_t Number() const { return number_; }

private:
    bool Refill();

    Source& source_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    std::uint64_t number_ = 0;
};

}  // namespace vpg
