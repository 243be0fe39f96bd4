// kxcompare: what each channel carried (a VCD: the device's dump or a
// capture) against what was expected (a KXV or KXW file, or a VCD),
// vector by vector.
#pragma once

#include <ostream>

namespace vpg {

inline constexpr int kEqual = 0;
inline constexpr int kDifferent = 1;
inline constexpr int kCompareError = 2;

// The whole program: arguments, files, report; returns the exit status.
int RunKxcompare(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vpg
