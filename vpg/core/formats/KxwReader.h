// Reads a KXW binary waveform file (docs/kxw-format.md).
#pragma once

#include <cstdint>

#include "pattern/Diagnosis.h"
#include "pattern/Pattern.h"
#include "device/Settings.h"
#include "formats/Source.h"

namespace vpg {

inline constexpr std::uint16_t kKxwVersion = 2;
// Equal to kKxwVersion, so ReadHeader accepts version 2 alone: 1 is too old and 3 is the wrong
// kind.
inline constexpr std::uint16_t kOldestKxwVersion = 2;
inline constexpr std::size_t kKxwHeaderBytes = 32;
inline constexpr char kKxwMagic[4] = {'K', 'X', 'W', '\x1A'};

Diagnosis ReadKxw(Source& source, const DeviceShape& shape, Pattern& pattern);

}  // namespace vpg
