// The waveform formats the device reads: each file kind of runtime/FileKind.h
// (its number and extension) with its reader. A new format is a row here and
// its reader, after its kind has joined the runtime's contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "FileKind.h"
#include "formats/KxvReader.h"
#include "formats/KxwReader.h"

namespace vpg {

struct Format {
    std::int32_t kind;
    Diagnosis (*read)(Source& source, const DeviceShape& shape, Pattern& pattern);
};

inline constexpr Format kFormats[] = {
    {kKindKxw, ReadKxw},
    {kKindKxv, ReadKxv},
};

// The device reads every kind of the contract, in its order, and no other,
// so what names the kinds (kFileKinds) names the formats too.
static_assert([] {
    if (std::size(kFormats) != std::size(kFileKinds))
        return false;
    for (std::size_t i = 0; i < std::size(kFormats); ++i)
        if (kFormats[i].kind != kFileKinds[i].kind)
            return false;
    return true;
}());

}  // namespace vpg
