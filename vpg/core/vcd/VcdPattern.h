// A Value Change Dump made into a pattern, as kxconvert and kxcompare take
// it: which signals on which channels, when to sample, what x becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/Source.h"
#include "pattern/Diagnosis.h"
#include "vcd/SignalChoice.h"
#include "vcd/VcdSampler.h"

namespace vpg {

struct VcdOptions {
    std::optional<std::uint64_t> period;  // femtoseconds
    std::uint64_t offset = 0;
    std::string clock;  // a signal's name; empty: sample at the period
    bool rising = true;
    std::uint64_t strobe = 0;
    std::optional<std::uint64_t> timescale;  // for a file without one
    std::vector<SignalChoice> signals;       // empty: every signal
    SampleRules rules;
    bool offsetGiven = false;
    bool strobeGiven = false;
};

// Takes the option `name` (--period, --offset, --clock, --strobe,
// --signals, --x, --allow-glitches, --timescale) and its value; false when
// `name` is none of them. `error` gets the words of a wrong value.
bool ParseVcdOption(std::string_view name, const std::string& value, VcdOptions& options,
                    std::string& error);
// Whether `name` takes no value (--allow-glitches).
bool IsVcdFlag(std::string_view name);
// Why the options do not go together; empty when they do.
std::string VcdOptionsMisuse(const VcdOptions& options);

// "40ns", "2.5 ns", "1us" as femtoseconds; an error's words when it is not a time.
std::string ParseTime(std::string_view text, std::uint64_t& femtoseconds);

// The pattern of the VCD in `source`, with its timing; `warnings` names
// what was left out.
Diagnosis PatternOfVcd(Source& source, const VcdOptions& options, Samples& samples,
                       std::vector<std::string>& warnings);

}  // namespace vpg
