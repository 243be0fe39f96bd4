// Why a file does not load: the result code, where in the file, and what
// the reader expected there and found instead.
#pragma once

#include <cstdint>
#include <string>

#include "ResultCodes.h"

namespace vpg {

struct Diagnosis {
    enum class Place { None, LineColumn, ByteOffset };

    std::int32_t code = kStarted;
    Place place = Place::None;
    std::uint64_t line = 0;    // 1-based, LineColumn
    std::uint64_t column = 0;  // 1-based byte column, LineColumn
    std::uint64_t offset = 0;  // ByteOffset
    std::string expected;
    std::string found;

    bool Ok() const { return code == kStarted; }
};

inline Diagnosis AtLine(std::int32_t code, std::uint64_t line, std::uint64_t column,
                        std::string expected, std::string found)
{
    return {
        code, Diagnosis::Place::LineColumn, line, column, 0, std::move(expected), std::move(found)};
}

inline Diagnosis AtOffset(std::int32_t code, std::uint64_t offset, std::string expected,
                          std::string found)
{
    return {
        code, Diagnosis::Place::ByteOffset, 0, 0, offset, std::move(expected), std::move(found)};
}

inline Diagnosis Nowhere(std::int32_t code, std::string expected, std::string found)
{
    return {code, Diagnosis::Place::None, 0, 0, 0, std::move(expected), std::move(found)};
}

}  // namespace vpg
