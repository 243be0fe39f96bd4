// Writes one pass of a pattern as a Value Change Dump, streamed.
//
// Each channel of a signal is one wire: a single-channel signal under its
// name, a bus as its bits "NAME [i]" (i = 0 the least significant), which
// GTKWave, PulseView and sigrok-cli all read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "dump/DumpFile.h"
#include "pattern/Pattern.h"
#include "pattern/Timing.h"
#include "pattern/UInt128.h"

namespace vpg {

// The scope that holds every wire of the dump.
inline constexpr const char* kDumpScope = "kxvpg";

struct DumpHeader {
    std::string date;  // when the dump was made, DumpDate's form
    std::uint16_t device = 0;
    std::string model;
    std::uint32_t channels = 0;
    std::uint64_t masterHz = 0;
    ClockChoice clock;
    std::int32_t adjustedLevels[2] = {0, 0};     // set by ukxAdjVolt
    std::optional<std::int32_t> paramLevels[2];  // carried in StartParams
};

// "2026-12-21 13:44:07 UTC".
std::string DumpDate(std::chrono::system_clock::time_point when);

// How long a dump runs: its last time, in units of its timescale.
struct DumpLength {
    u128 endTime = 0;
    std::uint64_t timescaleFemtoseconds = 1;
};

// Writes the dump into `file`; a write that fails stays in `file`.
DumpLength WriteVcd(DumpFile& file, const Pattern& pattern, const DumpHeader& header);

}  // namespace vpg
