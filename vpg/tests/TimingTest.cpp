// The closest timing the master clock reaches, on a table: nearest in
// frequency for FREQUENCY, nearest in period for INTERVAL and TIMESTAMP, a
// tie to the slower, the divider clamped to 1..kMaxDivider.
#include <gtest/gtest.h>

#include "pattern/Timing.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

constexpr std::uint64_t kMHz = 1'000'000'000'000;  // in microhertz
constexpr std::uint64_t kNs = 1'000'000;           // in femtoseconds

struct TimingCase {
    const char* name;
    TimingMode mode;
    std::uint64_t value;
    std::uint64_t masterHz;
    std::uint64_t divider;
    bool exact;
};

const TimingCase kCases[] = {
    {"Frequency25MHzExact", TimingMode::Frequency, 25 * kMHz, 100'000'000, 4, true},
    {"FrequencyMasterExact", TimingMode::Frequency, 100 * kMHz, 100'000'000, 1, true},
    // 100/41 = 2.44 rounds to 2 (50 MHz, 9 MHz off); 3 gives 33.3 MHz, 7.7 MHz off.
    {"Frequency41MHzNearestInFrequency", TimingMode::Frequency, 41 * kMHz, 100'000'000, 3, false},
    {"Frequency60MHz", TimingMode::Frequency, 60 * kMHz, 100'000'000, 2, false},
    // 75 MHz lies as far from 100 MHz as from 50 MHz.
    {"FrequencyTieGoesSlower", TimingMode::Frequency, 75 * kMHz, 100'000'000, 2, false},
    {"FrequencyAboveMasterClamps", TimingMode::Frequency, 1000 * kMHz, 100'000'000, 1, false},
    {"FrequencyTooSlowClamps", TimingMode::Frequency, 10'000, 100'000'000, kMaxDivider, false},
    {"FrequencyJustReachable", TimingMode::Frequency, 100 * kMHz / kMaxDivider, 100'000'000,
     kMaxDivider, false},
    {"Interval10nsExact", TimingMode::Interval, 10 * kNs, 100'000'000, 1, true},
    {"Interval30nsExact", TimingMode::Interval, 30 * kNs, 100'000'000, 3, true},
    // 24.39 ns (41 MHz as a period) is nearest to 20 ns: divider 2, not 3.
    {"Interval41MHzNearestInPeriod", TimingMode::Interval, 24'390'243, 100'000'000, 2, false},
    {"Interval14ns", TimingMode::Interval, 14 * kNs, 100'000'000, 1, false},
    {"IntervalTieGoesSlower", TimingMode::Interval, 15 * kNs, 100'000'000, 2, false},
    {"IntervalTie25ns", TimingMode::Interval, 25 * kNs, 100'000'000, 3, false},
    {"IntervalBelowMasterClamps", TimingMode::Interval, 1000, 100'000'000, 1, false},
    {"IntervalTooLongClamps", TimingMode::Interval, 100'000'000'000'000'000, 100'000'000,
     kMaxDivider, false},
    {"StampUnitLikeInterval", TimingMode::TimeStamp, 20 * kNs, 100'000'000, 2, true},
    {"OddMasterClockExact", TimingMode::Interval, 100 * kNs, 30'000'000, 3, true},
    {"OddMasterClockFrequency", TimingMode::Frequency, 10 * kMHz, 30'000'000, 3, true},
};

class TimingTest : public testing::TestWithParam<TimingCase> {};

TEST_P(TimingTest, ChoosesTheClosestDivider)
{
    const TimingCase& c = GetParam();
    const ClockChoice choice = ChooseDivider({c.mode, c.value}, c.masterHz);
    EXPECT_EQ(choice.divider, c.divider);
    EXPECT_EQ(choice.exact, c.exact);
}

INSTANTIATE_TEST_SUITE_P(Table, TimingTest, testing::ValuesIn(kCases), CaseName());

TEST(TimingReportTest, GivesTheErrorInPartsPerMillion)
{
    const Timing asked{TimingMode::Frequency, 41 * kMHz};
    const TimingReport report = ReportTiming(asked, 100'000'000, ChooseDivider(asked, 100'000'000));
    EXPECT_DOUBLE_EQ(report.asked, 41e6);
    EXPECT_NEAR(report.reached, 33'333'333.333, 1e-3);
    EXPECT_NEAR(report.errorPpm, -186'991.870, 1e-3);

    const Timing period{TimingMode::Interval, 15 * kNs};
    const TimingReport slower =
        ReportTiming(period, 100'000'000, ChooseDivider(period, 100'000'000));
    EXPECT_NEAR(slower.reached, 20e-9, 1e-18);
    EXPECT_NEAR(slower.errorPpm, 333'333.333, 1e-3);
}

}  // namespace
}  // namespace vpg
