// The closest timing the master clock reaches by an integer divider.
//
// FREQUENCY is matched nearest in frequency and INTERVAL (and the TIMESTAMP
// unit) nearest in period, comparing the two neighbouring dividers. A tie
// goes to the larger divider, the slower timing. The divider is clamped to
// 1..kMaxDivider.
#pragma once

#include <cstdint>

#include "pattern/Pattern.h"

namespace vpg {

inline constexpr std::uint64_t kMaxDivider = 0xFFFFFFFF;

struct ClockChoice {
    std::uint64_t divider = 1;
    bool exact = false;
};

ClockChoice ChooseDivider(const Timing& timing, std::uint64_t masterHz);

// The asked and the reached timing in the unit of the mode (seconds for
// INTERVAL and TIMESTAMP, hertz for FREQUENCY), and the error in ppm.
struct TimingReport {
    double asked;
    double reached;
    double errorPpm;
};
TimingReport ReportTiming(const Timing& timing, std::uint64_t masterHz, const ClockChoice& choice);

}  // namespace vpg
