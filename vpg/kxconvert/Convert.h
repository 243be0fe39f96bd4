// kxconvert: a simulator's VCD or a CSV table into a KXV or KXW file.
#pragma once

#include <ostream>

namespace vpg {

inline constexpr int kConverted = 0;
inline constexpr int kConvertedWithWarnings = 1;
inline constexpr int kNotConverted = 2;

// The whole program: arguments, files, report; returns the exit status.
int RunKxconvert(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vpg
