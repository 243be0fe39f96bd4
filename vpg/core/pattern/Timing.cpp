#include "pattern/Timing.h"

#include <algorithm>

#include "pattern/Units.h"

namespace vpg {

namespace {

ClockChoice Clamped(std::uint64_t divider, bool exact)
{
    if (divider < 1)
        return {1, false};
    if (divider > kMaxDivider)
        return {kMaxDivider, false};
    return {divider, exact};
}

// Nearest in period: the divider is period * master, rounded; a half goes up.
ClockChoice NearestPeriod(std::uint64_t femtoseconds, std::uint64_t masterHz)
{
    const u128 scaled = u128{femtoseconds} * masterHz;
    const u128 below = scaled / kFemtoPerSecond;
    const u128 rest = scaled % kFemtoPerSecond;
    if (below > kMaxDivider)
        return {kMaxDivider, false};
    const bool up = 2 * rest >= kFemtoPerSecond;
    return Clamped(static_cast<std::uint64_t>(below) + (up ? 1 : 0), rest == 0);
}

// Nearest in frequency: of d and d + 1 around master / f, the one whose
// master / divider is closer to f; master/d - f = f - master/(d+1) is a tie.
ClockChoice NearestFrequency(std::uint64_t microhertz, std::uint64_t masterHz)
{
    const u128 master = u128{masterHz} * kMicroPerHertz;
    const u128 below = master / microhertz;
    if (below == 0)
        return {1, false};
    if (below > kMaxDivider)
        return {kMaxDivider, false};
    if (master % microhertz == 0)
        return {static_cast<std::uint64_t>(below), true};
    const u128 above = below + 1;
    // Both sides multiplied by below * above: master*(below+above) vs 2*f*below*above.
    const u128 sum = master * (below + above);
    const u128 twice = 2 * u128{microhertz} * below * above;
    const bool takeBelow = sum < twice;
    return Clamped(static_cast<std::uint64_t>(takeBelow ? below : above), false);
}

}  // namespace

ClockChoice ChooseDivider(const Timing& timing, std::uint64_t masterHz)
{
    if (timing.mode == TimingMode::Frequency)
        return NearestFrequency(timing.value, masterHz);
    return NearestPeriod(timing.value, masterHz);
}

TimingReport ReportTiming(const Timing& timing, std::uint64_t masterHz, const ClockChoice& choice)
{
    const long double divider = static_cast<long double>(choice.divider);
    const long double master = static_cast<long double>(masterHz);
    long double asked = 0;
    long double reached = 0;
    if (timing.mode == TimingMode::Frequency) {
        asked = static_cast<long double>(timing.value) / static_cast<long double>(kMicroPerHertz);
        reached = master / divider;
    } else {
        asked = static_cast<long double>(timing.value) / static_cast<long double>(kFemtoPerSecond);
        reached = divider / master;
    }
    const long double error = (reached - asked) / asked * 1e6L;
    return {static_cast<double>(asked), static_cast<double>(reached), static_cast<double>(error)};
}

}  // namespace vpg
