// kxcheck: what ukxStart would make of a waveform file, and where and why.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "device/Settings.h"

namespace vpg {

inline constexpr int kExitStarts = 0;
inline constexpr int kExitWarning = 1;
inline constexpr int kExitError = 2;

// Prints the result, the diagnosis and the timing for `path`; returns the exit status.
int CheckFile(const std::string& path, std::int32_t kind, const DeviceSettings& settings,
              std::ostream& out);

// The whole program: arguments, environment, output; returns the exit status.
int RunKxcheck(int argc, const char* const* argv, const Lookup& lookup, std::ostream& out,
               std::ostream& err);

}  // namespace vpg
