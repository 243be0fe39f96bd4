// The 512-byte parameter block passed to ukxStart.
//
// It is defined byte by byte, with its integers stored little-endian, so
// that the block has the same bytes on every host and compiler.
#pragma once

#include <cstddef>
#include <cstdint>

struct StartParams {
    std::uint8_t reserved0[8];
    std::uint8_t level0[4];  // little-endian int32: output level 0, millivolts
    std::uint8_t level1[4];  // little-endian int32: output level 1, millivolts
    std::uint8_t reserved1[496];
};

static_assert(sizeof(StartParams) == 512);
static_assert(offsetof(StartParams, level0) == 8);
static_assert(offsetof(StartParams, level1) == 12);
static_assert(alignof(StartParams) == 1);

inline void StoreLE32(std::uint8_t (&field)[4], std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline std::int32_t LoadLE32(const std::uint8_t (&field)[4])
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t{field[i]} << (8 * i);
    return static_cast<std::int32_t>(bits);
}
