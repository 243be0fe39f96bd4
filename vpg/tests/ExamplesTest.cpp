// The shipped examples do what their descriptions say: the counter counts
// once per rising edge of its clock and holds while its enable is low, and
// its KXW twin holds the same vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileKind.h"
#include "formats/Loader.h"
#include "TestFiles.h"

namespace vpg {
namespace {

struct CounterStep {
    int clk, en, count;
    bool operator==(const CounterStep&) const = default;
};

// The value of `signal` in vector `index`, its first channel the most
// significant bit.
int ValueOf(const Pattern& pattern, const Signal& signal, std::uint64_t index)
{
    const std::uint8_t* bits = pattern.vectors.At(index);
    int value = 0;
    for (const std::uint32_t channel : signal.channels)
        value = value << 1 | ((bits[channel / 8] >> (channel % 8)) & 1);
    return value;
}

std::vector<CounterStep> CounterSteps(const std::string& path, std::int32_t kind)
{
    Pattern pattern;
    const LoadOutcome outcome = LoadPattern(path.c_str(), kind, DeviceShape{}, pattern);
    EXPECT_EQ(outcome.Code(), kStarted) << outcome.diagnosis.found;
    std::vector<CounterStep> steps;
    if (pattern.signals.size() != 3)
        return steps;
    EXPECT_EQ(pattern.signals[0].name, "CLK");
    EXPECT_EQ(pattern.signals[1].name, "EN");
    EXPECT_EQ(pattern.signals[2].name, "COUNT");
    EXPECT_EQ(pattern.signals[2].channels, (std::vector<std::uint32_t>{7, 6, 5, 4}));
    for (std::uint64_t i = 0; i < pattern.length; ++i)
        steps.push_back({ValueOf(pattern, pattern.signals[0], i),
                         ValueOf(pattern, pattern.signals[1], i),
                         ValueOf(pattern, pattern.signals[2], i)});
    return steps;
}

TEST(ExamplesTest, CounterCountsOnRisingEdgesWhileEnabled)
{
    const std::vector<CounterStep> steps = CounterSteps(test::Example("counter.kxv"), kKindKxv);
    ASSERT_EQ(steps.size(), 40u);
    EXPECT_EQ(steps[0], (CounterStep{0, 1, 0}));
    int heldEdges = 0;
    int wraps = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const CounterStep& before = steps[i - 1];
        const CounterStep& now = steps[i];
        EXPECT_NE(now.clk, before.clk) << "vector " << i << ": CLK toggles on every vector";
        const bool counts = before.clk == 0 && now.clk == 1 && now.en == 1;
        EXPECT_EQ(now.count, counts ? (before.count + 1) % 16 : before.count) << "vector " << i;
        heldEdges += before.clk == 0 && now.clk == 1 && now.en == 0;
        wraps += counts && now.count == 0;
    }
    // The description's holding and wrapping are there to be seen.
    EXPECT_EQ(heldEdges, 4);
    EXPECT_EQ(wraps, 1);
}

TEST(ExamplesTest, CounterKxwHoldsTheSameVectorsAsTheKxv)
{
    EXPECT_EQ(CounterSteps(test::Example("counter.kxw"), kKindKxw),
              CounterSteps(test::Example("counter.kxv"), kKindKxv));
}

}  // namespace
}  // namespace vpg
