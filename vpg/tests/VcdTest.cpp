// The dump Start writes: its header, and the pattern as sigrok-cli reads it back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/Device.h"
#include "FileKind.h"
#include "KxwFile.h"
#include "formats/Loader.h"
#include "dump/VcdWriter.h"
#include "TestFiles.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

// Starts `path` on a device that dumps to `vcd`, levels as the panel sets them.
void StartWithDump(const std::string& path, std::int32_t kind, const std::string& vcd,
                   const std::string& model = "KX Virtual Pattern Generator")
{
    DeviceSettings settings;
    settings.outputPath = vcd;
    settings.model = model;
    VirtualDevice device;
    device.Init(settings);
    device.AdjustLevel(0, 3300);
    device.AdjustLevel(1, 5000);
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 4800);
    const std::int32_t code = device.Start(path.c_str(), kind, &params);
    ASSERT_TRUE(code == kStarted || code == kCloseTiming) << code;
}

std::string RunCommand(const std::string& command)
{
    std::string output;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    char chunk[4096];
    for (std::size_t n; pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
        output.append(chunk, n);
    return output;
}

TEST(VcdTest, HeaderNamesTheDeviceLevelsTimescaleAndSignals)
{
    test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    StartWithDump(test::Fixture("start.kxv"), 1, vcd);
    const std::string text = test::ReadText(vcd);
    for (const char* part : {
             "device 0: KX Virtual Pattern Generator, 32 channels, master clock 100000000 Hz, "
             "divider 1\n",
             "levels set by ukxAdjVolt: level 0 3300 mV, level 1 5000 mV\n",
             "levels in StartParams: level 0 5000 mV, level 1 4800 mV\n",
             "  CLK on channel 0\n",
             "  DATA [7:0] on channels 11 to 4\n",
             "$timescale 10 ns $end\n",
             "$var wire 1 ! CLK $end\n",
             "$var wire 1 \" DATA [7] $end\n",
             "$var wire 1 ) DATA [0] $end\n",
         })
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Four vectors of 10 ns end at 40 ns.
    EXPECT_EQ(text.substr(text.size() - 3), "#4\n");
    // The dump says when it was made, in the form DumpDate gives.
    ASSERT_TRUE(text.starts_with("$date ")) << text.substr(0, 40);
    EXPECT_EQ(text.find(" UTC $end\n"), std::string("$date 2026-12-21 13:44:07").size());
}

TEST(VcdTest, DateIsUniversalTime)
{
    using namespace std::chrono;
    EXPECT_EQ(DumpDate(system_clock::time_point{}), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(DumpDate(sys_days{2026y / December / 21} + 13h + 44min + 7s + 999ms),
              "2026-12-21 13:44:07 UTC");
    EXPECT_EQ(DumpDate(sys_days{2000y / February / 29} + 23h + 59min + 59s),
              "2000-02-29 23:59:59 UTC");
}

// The header names the channels of each signal, most significant first, so
// that a dump can be matched to the device's pins.
TEST(VcdTest, HeaderNamesTheChannelsOfEachSignal)
{
    struct Case {
        const char* channels;  // as the KXV file lists them
        const char* named;
    };
    const Case cases[] = {
        {"3", "S on channel 3"},
        {"7-4", "S [3:0] on channels 7 to 4"},
        {"4-7", "S [3:0] on channels 4 to 7"},
        {"1,0", "S [1:0] on channels 1 to 0"},
        {"0,2", "S [1:0] on channels 0, 2"},
        {"7-4,9,12-10", "S [7:0] on channels 7 to 4, 9, 12 to 10"},
        {"2,3,1,0", "S [3:0] on channels 2 to 3, 1 to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        test::ScratchDir dir;
        const std::string kxv = dir.File("s.kxv");
        const std::string vcd = dir.File("out.vcd");
        test::WriteText(kxv,
                        std::string("KXV 2\nSIGNAL S ") + c.channels + "\nINTERVAL 1us\n0x0\n");
        DeviceSettings settings;
        settings.outputPath = vcd;
        VirtualDevice device;
        device.Init(settings);
        ASSERT_EQ(device.Start(kxv.c_str(), 1, nullptr), kStarted);
        EXPECT_NE(test::ReadText(vcd).find(std::string("\n  ") + c.named + "\n$end\n"),
                  std::string::npos)
            << test::ReadText(vcd);
    }
}

// A 30 MHz master clock has no whole number of femtoseconds to a period (33.3 ns).
TEST(VcdTest, RoundsAPeriodOfNoWholeFemtoseconds)
{
    test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    DeviceSettings settings;
    settings.outputPath = vcd;
    settings.shape.clockHz = 30'000'000;
    VirtualDevice device;
    device.Init(settings);
    ASSERT_EQ(device.Start(test::Fixture("start.kxv").c_str(), 1, nullptr), kCloseTiming);
    const std::string text = test::ReadText(vcd);
    for (const char* part : {"$timescale 10 ps $end\n", "\n#3333\n", "\n#6667\n", "\n#10000\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.substr(text.size() - 7), "#13333\n");
    EXPECT_EQ(text.find("levels in StartParams"), std::string::npos);
}

TEST(VcdTest, KeepsAModelNameFromEndingASection)
{
    test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    StartWithDump(test::Fixture("start.kxv"), 1, vcd, "Rig $end 2");
    EXPECT_NE(test::ReadText(vcd).find("device 0: Rig _end 2,"), std::string::npos);
}

// A long pattern is dumped in stretches, on several threads where there
// are cores; the text must be what one vector after another gives: a time
// for each vector that differs from the one before (in any bit, a wire's or
// not), then the wires that change, in wire order.
TEST(VcdTest, ALongPatternDumpsAsOneVectorAfterAnother)
{
    constexpr std::uint64_t kVectors = 70'000;  // several stretches
    // A few wires, whose changes are looked up a byte at a time, and more
    // than 64, found bit by bit; each with bits no wire shows.
    for (std::uint16_t channels : {12, 100}) {
        const std::uint16_t half = channels / 2;
        // A: the upper half, the top channel its most significant bit; B: 0;
        // C: 1 up to half - 1, channel 1 its most significant bit.
        const std::vector<std::pair<std::string, std::vector<std::uint16_t>>> signals = [&] {
            std::vector<std::uint16_t> a, c;
            for (int k = channels - 1; k >= half; --k)
                a.push_back(static_cast<std::uint16_t>(k));
            for (int k = 1; k < half; ++k)
                c.push_back(static_cast<std::uint16_t>(k));
            return std::vector<std::pair<std::string, std::vector<std::uint16_t>>>{
                {"A", a}, {"B", {0}}, {"C", c}};
        }();
        const std::size_t width = (channels + 7) / 8;
        std::vector<std::uint8_t> vectors(kVectors * width);
        std::uint32_t state = 7;
        for (std::uint64_t i = 0; i < kVectors; ++i) {
            std::uint8_t* v = &vectors[i * width];
            if (i > 0 && i % 5 == 0) {  // the same again
                std::memcpy(v, v - width, width);
                continue;
            }
            if (i > 0 && i % 7 == 0) {  // a change in no wire's bits
                std::memcpy(v, v - width, width);
                v[width - 1] ^= 0x80;
                continue;
            }
            for (std::size_t b = 0; b < width; ++b)
                v[b] = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
        }

        test::KxwFile file;  // 10 ns vectors
        file.channels = channels;
        file.signals = signals;
        file.vectors.clear();
        file.claimedCount = kVectors;
        std::string kxw = file.Bytes();
        kxw.append(reinterpret_cast<const char*>(vectors.data()), vectors.size());

        test::ScratchDir dir;
        const std::string path = dir.File("long.kxw");
        const std::string vcd = dir.File("out.vcd");
        test::WriteText(path, kxw);
        DeviceSettings settings;
        settings.outputPath = vcd;
        settings.shape.channels = channels;
        VirtualDevice device;
        device.Init(settings);
        ASSERT_EQ(device.Start(path.c_str(), kKindKxw, nullptr), kStarted);

        std::vector<std::uint16_t> wires;
        for (const auto& signal : signals)
            wires.insert(wires.end(), signal.second.begin(), signal.second.end());
        auto id = [](std::size_t index) {
            std::string text;
            do {
                text += static_cast<char>('!' + index % 94);
                index /= 94;
            } while (index > 0);
            return text;
        };
        auto bit = [&](std::uint64_t i, std::uint16_t channel) {
            return (vectors[i * width + channel / 8] >> (channel % 8)) & 1;
        };
        std::string expected;
        for (std::uint64_t i = 0; i < kVectors; ++i) {
            if (i > 0 && std::memcmp(&vectors[i * width], &vectors[(i - 1) * width], width) == 0)
                continue;
            expected += "#" + std::to_string(i) + "\n" + (i == 0 ? "$dumpvars\n" : "");
            for (std::size_t w = 0; w < wires.size(); ++w)
                if (i == 0 || bit(i, wires[w]) != bit(i - 1, wires[w]))
                    expected += (bit(i, wires[w]) ? "1" : "0") + id(w) + "\n";
            expected += i == 0 ? "$end\n" : "";
        }
        expected += "#" + std::to_string(kVectors) + "\n";

        const std::string text = test::ReadText(vcd);
        const std::string definitions = "$enddefinitions $end\n";
        const std::size_t body = text.find(definitions);
        ASSERT_NE(body, std::string::npos);
        EXPECT_TRUE(text.compare(body + definitions.size(), std::string::npos, expected) == 0)
            << channels << " channels";
    }
}

struct ReadBackCase {
    const char* name;
    std::string path;
    std::int32_t kind;
    int samplesPerTick;  // the tick in units of the timescale
};

class VcdReadBackTest : public testing::TestWithParam<ReadBackCase> {};

// sigrok-cli's rows, one per sample, against the pattern laid onto the clock.
TEST_P(VcdReadBackTest, SigrokReadsThePattern)
{
    VPG_LINUX_ONLY("sigrok-cli, which reads the dump back, is a Linux program");
    test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    StartWithDump(GetParam().path, GetParam().kind, vcd);

    Pattern pattern;
    ASSERT_TRUE(LoadPattern(GetParam().path.c_str(), GetParam().kind, DeviceShape{}, pattern)
                    .diagnosis.Ok());
    std::string names;
    std::vector<std::uint32_t> wires;
    for (const Signal& signal : pattern.signals)
        for (std::size_t k = 0; k < signal.channels.size(); ++k) {
            wires.push_back(signal.channels[k]);
            names += (names.empty() ? "" : ", ") + signal.name;
            if (signal.channels.size() > 1)
                names += "[" + std::to_string(signal.channels.size() - 1 - k) + "]";
        }
    std::vector<std::string> expected;
    std::uint64_t vector = 0;
    for (std::uint64_t tick = 0; tick < pattern.length; ++tick) {
        while (!pattern.ticks.empty() && vector + 1 < pattern.ticks.size() &&
               pattern.ticks[vector + 1] <= tick)
            ++vector;
        const std::uint8_t* bits = pattern.vectors.At(pattern.ticks.empty() ? tick : vector);
        std::string row;
        for (std::uint32_t channel : wires)
            row += std::string(row.empty() ? "" : ",") +
                   (((bits[channel / 8] >> (channel % 8)) & 1) ? "1" : "0");
        for (int i = 0; i < GetParam().samplesPerTick; ++i)
            expected.push_back(row);
    }

    const std::string output = RunCommand("sigrok-cli -I vcd -i '" + vcd + "' -O csv 2>&1");
    std::vector<std::string> rows;
    std::string channels;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        if (line.rfind("; Channels", 0) == 0)
            channels = line.substr(line.find(": ") + 2);
        else if (!line.empty() && (line[0] == '0' || line[0] == '1'))
            rows.push_back(line);
    }
    EXPECT_EQ(channels, names) << output.substr(0, 2000);
    EXPECT_EQ(rows, expected) << output.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VcdReadBackTest,
    testing::Values(ReadBackCase{"Interval", test::Fixture("start.kxv"), 1, 1},
                    ReadBackCase{"TimeStamps", test::Example("handshake.kxv"), 1, 1},
                    ReadBackCase{"Kxw", test::Example("counter.kxw"), 0, 4},
                    ReadBackCase{"CloseFrequency", test::Fixture("close-frequency.kxv"), 1, 3}),
    CaseName());

}  // namespace
}  // namespace vpg
