// The units the device keeps timing in (Timing in Pattern.h), and the
// integer that holds a product of two 64-bit values.
#pragma once

namespace vpg {

using u128 = unsigned __int128;

inline constexpr u128 kFemtoPerSecond = 1'000'000'000'000'000;
inline constexpr u128 kMicroPerHertz = 1'000'000;

}  // namespace vpg
