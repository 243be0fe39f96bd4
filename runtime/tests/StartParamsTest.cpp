// The block's bytes are the contract with the runtime library, so they are
// checked as bytes, on every target the panel is built for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "StartParams.h"

namespace {

struct Le32Case {
    std::int32_t value;
    std::uint8_t bytes[4];
};

// 5000 is 0x1388, so its low byte 0x88 comes first; the negative values take the sign bit through
// the unsigned shifts and back.
const Le32Case kLe32Cases[] = {
    {5000, {0x88, 0x13, 0x00, 0x00}},      {0, {0x00, 0x00, 0x00, 0x00}},
    {-1, {0xff, 0xff, 0xff, 0xff}},        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
    {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
};

TEST(StartParamsTest, IntegersAreStoredLeastSignificantByteFirstAndReadBack)
{
    for (const Le32Case& c : kLe32Cases) {
        // No expected byte is 0xaa, so one that StoreLE32 left unwritten would show.
        std::uint8_t field[4] = {0xaa, 0xaa, 0xaa, 0xaa};
        StoreLE32(field, c.value);
        // Compared apart from LoadLE32: the same wrong order in both functions would still read
        // back the right value.
        EXPECT_EQ(0, std::memcmp(field, c.bytes, 4)) << c.value;
        EXPECT_EQ(c.value, LoadLE32(field)) << c.value;
    }
}

TEST(StartParamsTest, LevelsSitAtBytes8And12OfTheBlock)
{
    StartParams params = {};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, -2);

    std::uint8_t bytes[sizeof params];
    std::memcpy(bytes, &params, sizeof params);
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        // Zero covers the reserved bytes and also 10 and 11, the upper half of 5000. -2 is
        // 0xfffffffe, hence 0xfe at 12 and 0xff after it.
        std::uint8_t expected = 0;
        switch (i) {
        case 8:
            expected = 0x88;
            break;
        case 9:
            expected = 0x13;
            break;
        case 12:
            expected = 0xfe;
            break;
        case 13:
        case 14:
        case 15:
            expected = 0xff;
            break;
        }
        EXPECT_EQ(expected, bytes[i]) << "byte " << i;
    }
}

}  // namespace
