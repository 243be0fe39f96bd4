// Samples the value changes of a Value Change Dump into vectors: at a
// period from an offset, at the edges of a clock (and a strobe after each),
// or at given times. A sample at time t takes the values after every change
// at t; the file's last time is its end, and no sample is taken there or
// after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pattern/Diagnosis.h"
#include "pattern/Pattern.h"
#include "vcd/VcdReader.h"
#include "vcd/VcdSignals.h"

namespace vpg {

struct SamplePlan {
    enum class Mode { Period, Clock, Times };
    Mode mode = Mode::Period;
    std::uint64_t period = 0;  // femtoseconds, Period
    std::uint64_t offset = 0;  // femtoseconds, Period: the first sample's time
    std::size_t clock = 0;     // Clock: the signal (of VcdSignals::All())
    bool rising = true;
    std::uint64_t strobe = 0;          // Clock: femtoseconds after each edge
    std::vector<std::uint64_t> times;  // Times: femtoseconds, increasing
};

// What an x or a z becomes in a vector.
enum class Unknown { Error, Zero, One, Hold, Keep };

struct SampleRules {
    Unknown unknown = Unknown::Error;
    bool allowGlitches = false;
};

// One signal of the pattern: which signal of the file, on which channels.
struct Picked {
    std::size_t signal;
    Signal out;  // its name in the pattern and its channels
};

struct Samples {
    Pattern pattern;                   // the signals and vectors; the timing is the caller's
    VectorStore unknown;               // Keep: the bits that were x or z in each vector
    std::vector<std::uint64_t> times;  // Clock: each sample's time, in femtoseconds
    std::uint64_t end = 0;             // the file's last time, in femtoseconds
};

// Reads the changes after the header into `samples`.
Diagnosis SampleVcd(VcdReader& reader, const VcdHeader& header, const VcdSignals& signals,
                    const std::vector<Picked>& picked, const SamplePlan& plan,
                    const SampleRules& rules, Samples& samples);

// `femtoseconds` in the largest unit it reaches, exactly: "12.7 ns", "40 ns";
// `blank` between the number and the unit.
std::string TimeText(std::uint64_t femtoseconds, const char* blank = " ");

}  // namespace vpg
