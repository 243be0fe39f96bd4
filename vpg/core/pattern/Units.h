// The units the device keeps timing in (Timing in Pattern.h), held in the
// 128-bit integer that holds a product of two 64-bit values.
#pragma once

#include "pattern/UInt128.h"

namespace vpg {

inline constexpr u128 kFemtoPerSecond = 1'000'000'000'000'000;
inline constexpr u128 kMicroPerHertz = 1'000'000;

}  // namespace vpg
