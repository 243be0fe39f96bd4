// A waveform as the device holds it, whichever file it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pattern/VectorStore.h"

namespace vpg {

struct Signal {
    std::string name;
    std::vector<std::uint32_t> channels;  // most significant bit first
};

enum class TimingMode { Interval, Frequency, TimeStamp };

struct Timing {
    TimingMode mode = TimingMode::Interval;
    // Interval and TimeStamp: femtoseconds per vector or per time-stamp unit.
    // Frequency: microhertz.
    std::uint64_t value = 0;
};

struct Pattern {
    std::vector<Signal> signals;
    Timing timing;
    VectorStore vectors;
    // TimeStamp mode only: the tick of each vector, counted from the first.
    std::vector<std::uint64_t> ticks;
    // Vectors in device memory, time stamps laid onto the clock.
    std::uint64_t length = 0;
};

// The name rule shared by both formats: a letter or '_', then letters,
// digits and '_', at most kMaxNameBytes.
inline constexpr std::size_t kMaxNameBytes = 64;
bool IsSignalName(const std::string& name);

}  // namespace vpg
