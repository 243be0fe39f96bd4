// A KXW file built field by field, for the tests that need one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/KxwReader.h"

namespace vpg::test {

// A KXW file built field by field, so that a case can spoil one of them.
struct KxwFile {
    std::uint16_t version = kKxwVersion;
    std::uint16_t channels = 16;
    std::uint8_t timingKind = 0;
    std::uint64_t timingValue = 10'000'000;  // 10 ns
    std::vector<std::pair<std::string, std::vector<std::uint16_t>>> signals = {
        {"CLK", {0}}, {"DATA", {11, 10, 9, 8, 7, 6, 5, 4}}};
    std::vector<std::uint16_t> vectors = {0x0000, 0x05A1, 0x0A50};
    std::optional<std::uint64_t> claimedCount;

    std::string Bytes() const
    {
        std::string out;
        auto put = [&out](std::uint64_t value, int count) {
            for (int i = 0; i < count; ++i)
                out += static_cast<char>(value >> (8 * i));
        };
        out.append(kKxwMagic, 4);
        put(version, 2);
        put(channels, 2);
        put(claimedCount.value_or(vectors.size()), 8);
        put(timingKind, 1);
        put(0, 1);
        put(signals.size(), 2);
        put(0, 4);
        put(timingValue, 8);
        for (const auto& [name, list] : signals) {
            put(name.size(), 1);
            out += name;
            put(list.size(), 2);
            for (std::uint16_t c : list)
                put(c, 2);
        }
        for (std::uint16_t v : vectors)
            put(v, (channels + 7) / 8);
        return out;
    }
};

}  // namespace vpg::test
