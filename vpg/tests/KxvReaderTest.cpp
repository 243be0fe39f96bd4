// The KXV grammar: where each fault is found, and where each value lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/KxvReader.h"
#include "formats/LineReader.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

constexpr const char* kHead = "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 11-4\nINTERVAL 10ns\n";

// Without a shape the default DeviceShape applies, which has no channel 33 (RangeBeyondDevice
// relies on that); tests of wider buses or of the depth pass their own.
Diagnosis Read(const std::string& text, Pattern& pattern, DeviceShape shape = {})
{
    MemorySource source(text);
    return ReadKxv(source, shape, pattern);
}

// A source that hands out a few bytes at a time, as a slow file might.
class TricklingSource final : public Source {
public:
    // Only a view is kept, so the text has to outlive the source. The step must be above zero, or
    // the first read would return 0 just as the end of the text does.
    TricklingSource(std::string_view bytes, std::size_t step)
        : bytes_(bytes), size_(bytes.size()), step_(step)
    {
    }
    std::int64_t Read(std::uint8_t* buffer, std::size_t size) override
    {
        // The tightest of three limits wins: the room in the buffer, the step, and what is left.
        // Given a large buffer, 10,000 bytes at a step of 4093 come as 4093, 4093 and 1814, then 0
        // at the end.
        const std::size_t count = std::min({size, step_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), count);
        bytes_.remove_prefix(count);
        return static_cast<std::int64_t>(count);
    }
    // The full length, stored separately because bytes_ shrinks with each read.
    std::uint64_t Size() const override { return size_; }

private:
    std::string_view bytes_;
    std::uint64_t size_;
    std::size_t step_;
};

// The index must be below the number of vectors read. The copy has the stored width, so comparing
// it checks the width as well as the bits. Channel n is bit n % 8 of byte n / 8: channel 11 is
// 0x08 in byte 1.
std::vector<std::uint8_t> Vector(const Pattern& pattern, std::uint64_t index)
{
    const std::uint8_t* bytes = pattern.vectors.At(index);
    return {bytes, bytes + pattern.vectors.Width()};
}

struct FaultCase {
    const char* name;
    std::string text;
    std::int32_t code;
    std::uint64_t line;
    // Counted from 1, leaving out a byte order mark at the start of the file: "beta" is at 7 with
    // or without one. Something missing at the end of a line is placed just past its text, so a
    // lone "1" that lacks its second value gives 2.
    std::uint64_t column;
};

const FaultCase kFaults[] = {
    {"EmptyFile", "", kWrongKind, 1, 1},
    {"NotKxv", "KXW\x1a\x02\x00", kWrongKind, 1, 1},
    {"KeywordRunsOn", "KXV2\n", kWrongKind, 1, 1},
    {"KeywordAlone", "KXV\n", kWrongKind, 1, 1},
    {"KeywordAloneAtTheEnd", "KXV", kWrongKind, 1, 1},
    {"NoVersion", "KXV \n", kFormatError, 1, 5},
    {"NewerVersion", "KXV 3\n", kWrongKind, 1, 5},
    {"AfterVersion", "KXV 2 beta\n", kFormatError, 1, 7},
    {"ByteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBFKXV 2\n", kWrongKind, 1, 1},
    {"ByteOrderMarkAfterTheVersion", "KXV 2\xEF\xBB\xBF\n", kFormatError, 1, 5},
    {"ByteOrderMarkOnAVector",
     std::string(kHead) + "\xEF\xBB\xBF"
                          "1 0x00\n",
     kFormatError, 5, 1},
    {"AfterVersionBehindAByteOrderMark", "\xEF\xBB\xBFKXV 2 beta\n", kFormatError, 1, 7},
    {"UnknownKeyword", "KXV 2\nSIGNALS A 0\n", kFormatError, 2, 1},
    {"NameStartsWithDigit", "KXV 2\nSIGNAL 9A 0\n", kFormatError, 2, 8},
    {"NameTooLong", "KXV 2\nSIGNAL " + std::string(65, 'A') + " 0\n", kFormatError, 2, 8},
    {"ChannelTwice", "KXV 2\nSIGNAL A 3,3\n", kSignalConflict, 2, 12},
    {"ChannelOfAnother", "KXV 2\nSIGNAL A 0\nSIGNAL B 1,0\n", kSignalConflict, 3, 12},
    {"RangeBeyondDevice", "KXV 2\nSIGNAL A 30-33\n", kChannelBeyondDevice, 3 - 1, 10},
    {"HugeChannel", "KXV 2\nSIGNAL A 99999999999999999999\n", kChannelBeyondDevice, 2, 10},
    {"ListEndsInComma", "KXV 2\nSIGNAL A 0,\n", kFormatError, 2, 12},
    {"SecondChannelList", "KXV 2\nSIGNAL A 0 1\n", kFormatError, 2, 12},
    {"NoUnit", "KXV 2\nINTERVAL 10\n", kFormatError, 2, 12},
    {"UnknownUnit", "KXV 2\nINTERVAL 10 parsecs\n", kFormatError, 2, 13},
    {"FrequencyInSeconds", "KXV 2\nFREQUENCY 10ns\n", kFormatError, 2, 13},
    {"ZeroInterval", "KXV 2\nINTERVAL 0ns\n", kFormatError, 2, 10},
    {"BelowFemtosecond", "KXV 2\nINTERVAL 0.5fs\n", kFormatError, 2, 10},
    {"BeyondSixtyFourBits", "KXV 2\nINTERVAL 20000s\n", kFormatError, 2, 10},
    {"IntervalWithoutLeadingDigit", "KXV 2\nINTERVAL .5ns\n", kFormatError, 2, 10},
    {"FrequencyWithoutLeadingDigit", "KXV 2\nFREQUENCY .5MHz\n", kFormatError, 2, 11},
    {"StampUnitWithoutLeadingDigit", "KXV 2\nTIMESTAMP .5ns\n", kFormatError, 2, 11},
    {"TwoTimings", "KXV 2\nINTERVAL 10ns\nFREQUENCY 1MHz\n", kFormatError, 3, 1},
    {"StampsAfterFrequency", "KXV 2\nFREQUENCY 1MHz\nTIMESTAMP 1ns\n", kStampsWithFixedTiming, 3,
     1},
    {"StampedVectorAtInterval", std::string(kHead) + "@5 1 0x00\n", kStampsWithFixedTiming, 5, 1},
    {"NoTimingBeforeVectors", "KXV 2\nSIGNAL A 0\n1\n", kFormatError, 3, 1},
    {"NoVectors", std::string(kHead), kFormatError, 5, 1},
    {"ValueMissing", std::string(kHead) + "1\n", kFormatError, 5, 2},
    {"ValueTooMany", std::string(kHead) + "1 0x00 1\n", kFormatError, 5, 8},
    {"HexBeyondWidth", std::string(kHead) + "1 0x1FF\n", kFormatError, 5, 3},
    {"HexWithoutDigits", std::string(kHead) + "1 0x\n", kFormatError, 5, 3},
    {"BinaryTooShort", std::string(kHead) + "1 1010\n", kFormatError, 5, 3},
    {"BinaryTooLong", std::string(kHead) + "1 101010101\n", kFormatError, 5, 3},
    {"NotADigit", std::string(kHead) + "1 1010101x\n", kFormatError, 5, 3},
    {"LoneCarriageReturn", std::string(kHead) + "1\r0x00\n", kFormatError, 5, 1},
    {"SignalAmongVectors", std::string(kHead) + "1 0x00\nSIGNAL X 20\n", kFormatError, 6, 1},
    {"StampWithoutDigits", "KXV 2\nSIGNAL A 0\nTIMESTAMP 1ns\n@ 1\n", kFormatError, 4, 1},
    {"StampBeyondSixtyFourBits", "KXV 2\nSIGNAL A 0\nTIMESTAMP 1ns\n@18446744073709551616 1\n",
     kFormatError, 4, 1},
    {"StampRepeated", "KXV 2\nSIGNAL A 0\nTIMESTAMP 1ns\n@7 1\n@7 0\n", kStampNotIncreasing, 5, 1},
    {"StampGapBeyondDepth", "KXV 2\nSIGNAL A 0\nTIMESTAMP 1ns\n@0 1\n@18446744073709551615 0\n",
     kOverDepth, 5, 1},
    {"LineTooLong", std::string(kHead) + std::string(kMaxLineBytes + 10, ' ') + "\n", kFormatError,
     5, kMaxLineBytes + 1},
    {"FaultAfterALineOfTheMostBytes",
     std::string(kHead) + "0 0x00\r\n#" + std::string(kMaxLineBytes - 1, 'c') + "\r\n1 0x100\r\n",
     kFormatError, 7, 3},
    {"LineTooLongBeforeCrLf", "KXV 2\n#" + std::string(kMaxLineBytes, 'c') + "\r\n", kFormatError,
     2, kMaxLineBytes + 1},
    {"EndlessLine", std::string(kHead) + std::string(3 * kMaxLineBytes, '1'), kFormatError, 5,
     kMaxLineBytes + 1},
};

class KxvFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(KxvFaultTest, IsFoundWhereItIs)
{
    Pattern pattern;
    const Diagnosis d = Read(GetParam().text, pattern);
    EXPECT_EQ(d.code, GetParam().code) << d.expected << " / " << d.found;
    // Line and column are only meaningful for this kind of place, so it is checked along with
    // them.
    EXPECT_EQ(d.place, Diagnosis::Place::LineColumn);
    EXPECT_EQ(d.line, GetParam().line);
    EXPECT_EQ(d.column, GetParam().column) << d.expected << " / " << d.found;
}

// ValuesIn turns each row into a test of its own, so a new fault needs only a new row in kFaults.
INSTANTIATE_TEST_SUITE_P(Grammar, KxvFaultTest, testing::ValuesIn(kFaults), CaseName());

TEST(KxvReaderTest, PutsEachBitOnItsChannel)
{
    Pattern pattern;
    // A runs down from 3 to 0, B is scattered, C runs up (its MSB on 8).
    const Diagnosis d = Read(
        "KXV 2\nSIGNAL A 3-0\nSIGNAL B 4,6,5\nSIGNAL C 8-11\nINTERVAL 1us\n"
        "1010 101 0001\n0xA 0x5 0x8\n",
        pattern);
    // Stops the test here on a failure, since the lines below index vectors that a failed read may
    // not have stored.
    ASSERT_TRUE(d.Ok()) << d.expected;
    // Channels 3, 1 (A), 4, 5 (B) and 11 (C) are high.
    EXPECT_EQ(Vector(pattern, 0), (std::vector<std::uint8_t>{0x3A, 0x08}));
    // Hex is the same value: A 1010, B 101, C 1000 (its MSB, channel 8).
    EXPECT_EQ(Vector(pattern, 1), (std::vector<std::uint8_t>{0x3A, 0x01}));
    // At a fixed interval each vector takes one tick, so the length is the vector count; with
    // stamps it is the last tick plus one.
    EXPECT_EQ(pattern.length, 2u);
    EXPECT_EQ(pattern.timing.mode, TimingMode::Interval);
    // Intervals are held in femtoseconds: 1 us is 10^9 of them.
    EXPECT_EQ(pattern.timing.value, 1'000'000'000u);
}

TEST(KxvReaderTest, ReadsBusesWiderThanAWord)
{
    Pattern pattern;
    DeviceShape shape;
    // The bus reaches channel 69, which the default shape would refuse.
    shape.channels = 128;
    const Diagnosis d = Read("KXV 2\nSIGNAL W 69-0\nFREQUENCY 1kHz\n0x200000000000000001\n" +
                                 std::string("1") + std::string(69, '0') + "\n",
                             pattern, shape);
    ASSERT_TRUE(d.Ok()) << d.expected << " / " << d.found;
    // Nine bytes hold channels 0 to 71. The width follows the highest channel in use, 69, and not
    // the 128 of the device, which would take 16 bytes.
    std::vector<std::uint8_t> first(9, 0);
    first[0] = 0x01;
    first[8] = 0x20;  // channel 69
    EXPECT_EQ(Vector(pattern, 0), first);
    // The binary value needs exactly 70 digits, one for each channel. Its leading 1 is the MSB, so
    // it lands on channel 69 and every other bit stays clear.
    std::vector<std::uint8_t> second(9, 0);
    second[8] = 0x20;
    EXPECT_EQ(Vector(pattern, 1), second);
}

// The last vector has no line break after it and must still be counted. The text also puts a space
// between a number and its unit, and a comment after a definition and after a vector.
TEST(KxvReaderTest, TakesCommentsBlankLinesTabsAndCrLf)
{
    Pattern pattern;
    const Diagnosis d = Read(
        "KXV 2 # version\r\n\r\nSIGNAL\tA 0 # clock\r\n   \r\n"
        "INTERVAL 12.5 ns\r\n# vectors\r\n1\t# first\r\n  0",
        pattern);
    ASSERT_TRUE(d.Ok()) << d.expected << " / " << d.found;
    EXPECT_EQ(pattern.length, 2u);
    EXPECT_EQ(Vector(pattern, 0)[0], 1);
    EXPECT_EQ(Vector(pattern, 1)[0], 0);
    // A fraction is fine as long as it comes out as whole femtoseconds: 12.5 ns is 12,500,000,
    // while the 0.5fs in kFaults is refused.
    EXPECT_EQ(pattern.timing.value, 12'500'000u);
}

// A value before CR CR LF ends at the first CR, as the line ends at the
// second; the lines after it are read on.
TEST(KxvReaderTest, TakesAValueBeforeTwoCarriageReturns)
{
    Pattern pattern;
    const Diagnosis d = Read(std::string(kHead) + "0 0x00\n1 0x01\r\r\n0 0x02\n", pattern);
    ASSERT_TRUE(d.Ok()) << d.line << ":" << d.column << " " << d.expected;
    EXPECT_EQ(pattern.length, 3u);
    // The vector after the odd break shows that reading went on in step: 0x02 sets bit 1 of DATA,
    // which is channel 5, or 0x20 in the first byte.
    EXPECT_EQ(Vector(pattern, 2), (std::vector<std::uint8_t>{0x20, 0x00}));
}

// As Notepad saves "UTF-8 with BOM": the mark before the first line.
TEST(KxvReaderTest, TakesAByteOrderMarkBeforeTheFirstLine)
{
    Pattern pattern;
    const Diagnosis d =
        Read("\xEF\xBB\xBFKXV 2\r\nSIGNAL A 0\r\nINTERVAL 10ns\r\n1\r\n0\r\n", pattern);
    ASSERT_TRUE(d.Ok()) << d.expected << " / " << d.found;
    EXPECT_EQ(pattern.length, 2u);
}

// A line holds kMaxLineBytes bytes, its break (LF or CR LF) not counted:
// among the definitions and among the vectors, all in one buffer or
// trickling in, so that the break may come in the next read.
TEST(KxvReaderTest, TakesLinesOfTheMostBytesWithEitherBreak)
{
    // The '#' is one of the kMaxLineBytes bytes, hence one 'c' fewer. The vector below is padded
    // likewise, its text "1 0x5A" taking 6 bytes. One more byte in either would be a fault.
    const std::string comment = "#" + std::string(kMaxLineBytes - 1, 'c');
    const std::string vector = "1 0x5A" + std::string(kMaxLineBytes - 6, ' ');
    for (const std::string lineBreak : {"\n", "\r\n"})
        for (const bool amongVectors : {false, true})
            for (const std::size_t step : {std::size_t{1} << 30, std::size_t{4093}}) {
                // Among vectors the long lines stand between two short ones, giving 3 vectors in
                // all. Among definitions, substr(6) drops "KXV 2" and its LF from kHead, because
                // that line is written here with the break under test, and 1 vector follows.
                const std::string text = amongVectors
                                             ? std::string(kHead) + "0 0x00" + lineBreak + comment +
                                                   lineBreak + vector + lineBreak + "0 0x01"
                                             : "KXV 2" + lineBreak + comment + lineBreak +
                                                   std::string(kHead).substr(6) + "0 0x00";
                TricklingSource source(text, step);
                Pattern pattern;
                const Diagnosis d = ReadKxv(source, DeviceShape{}, pattern);
                // A failure does not end the loops, so the message names the combination and the
                // others still run.
                EXPECT_TRUE(d.Ok()) << (amongVectors ? "vectors" : "definitions") << ", "
                                    << lineBreak.size() << "-byte break, step " << step << ": "
                                    << d.line << ":" << d.column << " " << d.expected;
                EXPECT_EQ(pattern.vectors.Size(), amongVectors ? 3u : 1u);
            }
}

TEST(KxvReaderTest, ReadsFrequenciesInMicrohertz)
{
    Pattern pattern;
    ASSERT_TRUE(Read("KXV 2\nSIGNAL A 0\nFREQUENCY 33.333MHz\n1\n", pattern).Ok());
    EXPECT_EQ(pattern.timing.mode, TimingMode::Frequency);
    // Frequencies are held in microhertz: 33.333 MHz is 33,333,000 Hz, times 10^6.
    EXPECT_EQ(pattern.timing.value, 33'333'000'000'000u);
}

TEST(KxvReaderTest, CountsTicksFromTheFirstStamp)
{
    Pattern pattern;
    ASSERT_TRUE(Read("KXV 2\nSIGNAL A 0\nTIMESTAMP 10ns\n@100 1\n@105 0\n@107 1\n", pattern).Ok());
    // The first stamp, 100, is taken off each one: 100, 105 and 107 become 0, 5 and 7. The last
    // vector lasts one tick, which makes the length 8.
    EXPECT_EQ(pattern.ticks, (std::vector<std::uint64_t>{0, 5, 7}));
    EXPECT_EQ(pattern.length, 8u);
}

TEST(KxvReaderTest, StopsAtTheMemoryDepth)
{
    Pattern pattern;
    DeviceShape shape;
    shape.depth = 2;
    const Diagnosis d = Read(std::string(kHead) + "0 0x00\n1 0x01\n0 0x02\n", pattern, shape);
    EXPECT_EQ(d.code, kOverDepth);
    EXPECT_EQ(d.line, 7u);
}

// Large files are read in blocks, several threads to a block; what they
// find must be what one line after another finds.
class KxvLargeFileTest : public testing::Test {
protected:
    static constexpr int kLines = 400'000;  // more than one buffer of text

    // Plainly written, or, with `styled`, two lines in three otherwise: the
    // same values through the general grammar.
    static std::string Line(int i, bool styled = false)
    {
        // As 7 is odd, the data runs through all 256 values before repeating and neighbours
        // differ, so a lost or swapped vector shows up.
        const int data = (i * 7) & 0xFF;
        char text[64];
        if (styled && i % 3 == 1) {
            std::snprintf(text, sizeof text, "  %d\t0X%02x # note\r\n", i & 1, data);
        } else if (styled && i % 3 == 2) {
            std::string bits;
            // Highest bit first, the order in which DATA 11-4 takes its digits. For i = 5 the data
            // is 35, written 00100011.
            for (int b = 7; b >= 0; --b)
                bits += (data >> b) & 1 ? '1' : '0';
            // The second break adds a blank line, so in styled text a vector's index no longer
            // gives its line. Tests that compute a line from an index use plain text.
            std::snprintf(text, sizeof text, "%d %s\n\n", i & 1, bits.c_str());
        } else {
            std::snprintf(text, sizeof text, "%d 0x%02X\n", i & 1, data);
        }
        return text;
    }
    // The fault replaces the whole line of vector faultAt, so it must bring its own line break
    // and, where wanted, its own stamp. With -1 no line is replaced.
    static std::string Text(bool stamps, int faultAt = -1, const std::string& fault = "",
                            bool styled = false)
    {
        std::string text =
            stamps ? "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 11-4\nTIMESTAMP 10ns\n" : kHead;
        for (int i = 0; i < kLines; ++i) {
            if (i == faultAt)
                text += fault;
            else
                text += (stamps ? "@" + std::to_string(2 * i) + " " : "") + Line(i, styled);
        }
        return text;
    }
    static constexpr std::uint64_t kFirstVectorLine = 5;
};

TEST_F(KxvLargeFileTest, ReadsEveryVector)
{
    // Plain, stamped, and styled text without stamps. Each is read once with the whole text on
    // offer and once in small pieces, and must give the same vectors.
    for (auto [stamps, styled] : {std::pair{false, false}, {true, false}, {false, true}}) {
        const std::string text = Text(stamps, -1, "", styled);
        for (std::size_t step : {text.size(), std::size_t{4093}}) {
            TricklingSource source(text, step);
            Pattern pattern;
            ASSERT_TRUE(ReadKxv(source, DeviceShape{}, pattern).Ok());
            ASSERT_EQ(pattern.vectors.Size(), std::uint64_t{kLines});
            for (int i = 0; i < kLines; ++i) {
                // CLK is bit 0 and DATA starts at bit 4. For i = 3 that is 1 | 21 << 4, or 0x151,
                // stored as 0x51 and then 0x01.
                const std::uint16_t bits =
                    static_cast<std::uint16_t>((i & 1) | ((i * 7) & 0xFF) << 4);
                const std::uint8_t* v = pattern.vectors.At(i);
                // Ends the test at the first wrong vector, as one shift could otherwise report
                // hundreds of thousands.
                ASSERT_EQ(v[0] | v[1] << 8, bits) << "vector " << i << ", step " << step;
            }
            if (stamps) {
                EXPECT_EQ(pattern.ticks.back(), 2u * (kLines - 1));
                EXPECT_EQ(pattern.length, 2u * (kLines - 1) + 1);
            }
        }
    }
}

TEST_F(KxvLargeFileTest, FindsTheFirstFaultOnItsLine)
{
    // The faults lie early, late and on the very last vector. In the second case a good line comes
    // first, so the fault is on the second line of the replacement. The stamp @5 fails because the
    // vector before it has 639,998.
    struct Case {
        bool stamps;
        int at;
        std::string fault;
        std::int32_t code;
    } cases[] = {
        {false, 350'001, "1 0x100\n", kFormatError},
        {false, 3, "1 0x1\n1 0x100\n", kFormatError},
        {true, 320'000, "@5 1 0x00\n", kStampNotIncreasing},
        {true, 399'999, "1 0x00\n", kMissingStamp},
    };
    for (const Case& c : cases) {
        Pattern pattern;
        const Diagnosis d = Read(Text(c.stamps, c.at, c.fault), pattern);
        EXPECT_EQ(d.code, c.code) << c.at;
        // One more line when text follows the first break: "1 0x1\n1 0x100\n" at 3 gives 5 + 3 + 1
        // = 9. For a single line the break is the last byte, and nothing is added.
        const std::uint64_t extra = c.fault.find('\n') + 1 < c.fault.size() ? 1 : 0;
        EXPECT_EQ(d.line, kFirstVectorLine + c.at + extra) << c.at << ": " << d.expected;
    }
}

TEST_F(KxvLargeFileTest, StopsAtTheMemoryDepthOnItsLine)
{
    DeviceShape shape;
    shape.depth = 300'000;
    Pattern pattern;
    const Diagnosis d = Read(Text(false), pattern, shape);
    EXPECT_EQ(d.code, kOverDepth);
    EXPECT_EQ(d.line, kFirstVectorLine + shape.depth);
}

}  // namespace
}  // namespace vpg
