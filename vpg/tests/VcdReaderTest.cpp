// The VCD reader and its sampling, as kxconvert uses them: each case a
// VCD, the options, and the KXV it gives or where and why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvReader.h"
#include "PatternWriter.h"
#include "TableCases.h"
#include "vcd/VcdPattern.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

// Turns VCD and CSV texts held in memory into KXV text and compares the whole output, or the line,
// column and wording of the refusal. For VCD, ConvertVcd takes the text from option parsing
// through PatternOfVcd to WriteKxv; the CSV tests call ReadCsv themselves and must set the timing
// before writing. Tables of small cases cover the rules of the two formats, and generated inputs
// of some megabytes check the same readers far into a text. A refusal is a Diagnosis that is not
// Ok, and no KXV is written after one.
struct Converted {
    Diagnosis diagnosis;
    std::string kxv;
    std::vector<std::string> warnings;
};

// The options are a flat list, as on a command line: a flag stands alone, and any other name takes
// the next entry as its value, so such a name must not come last. The list --period, 1ns,
// --allow-glitches makes two passes of the loop. The kxv of the result stays empty when the VCD is
// refused.
Converted ConvertVcd(const std::string& vcd, const std::vector<std::string>& options)
{
    VcdOptions parsed;
    for (std::size_t k = 0; k < options.size(); ++k) {
        const std::string& name = options[k];
        const std::string value = IsVcdFlag(name) ? "" : options[++k];
        std::string error;
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
        // compile only in functions that return void.
        EXPECT_TRUE(ParseVcdOption(name, value, parsed, error)) << name;
        EXPECT_EQ(error, "") << name;
    }
    MemorySource source(vcd);
    Samples samples;
    Converted c;
    c.diagnosis = PatternOfVcd(source, parsed, samples, c.warnings);
    // The sink appends, so the text comes out whole however many pieces it arrives in.
    if (c.diagnosis.Ok())
        WriteKxv(samples.pattern,
                 [&c](const char* data, std::size_t size) { c.kxv.append(data, size); });
    return c;
}

// The header of the counter below: a clock, an enable and a 4-bit count.
constexpr const char* kCounterHeader =
    "$timescale 1ns $end\n"
    "$scope module tb $end\n"
    "$var reg 1 ! clk $end\n"
    "$var reg 1 \" en $end\n"
    "$var reg 4 # count [3:0] $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

// One input with its options and one of two outcomes. A null kxv makes the test compare line,
// column and found; otherwise those three are ignored.
struct ConvertCase {
    const char* name;
    std::string vcd;
    std::vector<std::string> options;
    const char* kxv;  // nullptr: refused
    // Lines and columns count from 1. Zero for both marks a refusal with no place in the text,
    // such as a timescale that is not there or one signal chosen twice in the options.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    const char* found = "";  // a part of what the refusal says it found
};

class VcdConvertTest : public testing::TestWithParam<ConvertCase> {};

TEST_P(VcdConvertTest, GivesItsVectorsOrSaysWhereItIsRefused)
{
    const ConvertCase& c = GetParam();
    const Converted got = ConvertVcd(c.vcd, c.options);
    if (c.kxv != nullptr) {
        // An unexpected refusal ends the case here with its place and wording, before an empty
        // text would be compared.
        ASSERT_TRUE(got.diagnosis.Ok())
            << got.diagnosis.line << ":" << got.diagnosis.column << ": expected "
            << got.diagnosis.expected << ", found " << got.diagnosis.found;
        EXPECT_EQ(got.kxv, c.kxv);
        return;
    }
    // An input accepted against expectation shows the KXV it gave.
    ASSERT_FALSE(got.diagnosis.Ok()) << got.kxv;
    EXPECT_EQ(got.diagnosis.line, c.line) << got.diagnosis.expected;
    EXPECT_EQ(got.diagnosis.column, c.column) << got.diagnosis.expected;
    // Only a part has to match, so a row can give just the telling words.
    EXPECT_NE(got.diagnosis.found.find(c.found), std::string::npos)
        << "found " << got.diagnosis.found << "; expected " << got.diagnosis.expected;
}

const ConvertCase kConvertCases[] = {
    {"CounterAtItsPeriod",
     std::string(kCounterHeader) + "#0\n$dumpvars\n0!\n1\"\nb0 #\n$end\n#10\n1!\nb1 #\n#20\n0!\n"
                                   "#30\n1!\nb10 #\n#40\n",
     {"--period", "10ns"},
     "KXV 2\nSIGNAL clk 0\nSIGNAL en 1\nSIGNAL count 5-2\nINTERVAL 10ns\n"
     "0 1 0000\n1 1 0001\n0 1 0001\n1 1 0010\n"},
    {"AClockSampledAtItsOwnPeriodLosesAPhase",
     std::string(kCounterHeader) + "#0\n0!\n1\"\nb0 #\n#10\n1!\n#20\n0!\n#30\n1!\n#40\n",
     {"--period", "20ns"},
     nullptr,
     13,
     1,
     "tb.clk 1 from 10 ns to 20 ns, between the samples at 0 ns and 20 ns"},
    {"SampleAtAnOffsetTakesTheValuesAfterItsChanges",
     std::string(kCounterHeader) +
         "#0\n0!\n1\"\nb0 #\n#10\n1!\nb1 #\n#20\n0!\n#30\n1!\nb10 #\n#40\n",
     {"--period", "10ns", "--offset", "10ns", "--signals", "count"},
     "KXV 2\nSIGNAL count 3-0\nINTERVAL 10ns\n0001\n0001\n0010\n"},
    {"TimescaleOnThreeLinesWithABlank",
     "$timescale\n  100 ps\n$end\n$var wire 1 a x $end\n$enddefinitions $end\n#0\n0a\n#5\n1a\n"
     "#10\n",
     {"--period", "500ps"},
     "KXV 2\nSIGNAL x 0\nINTERVAL 500ps\n0\n1\n"},
    {"ShortVectorsExtendWithZeroAndX",
     "$timescale 1 ps $end\n$var wire 4 ! q $end\n$enddefinitions $end\n#0\nb1 !\n#1\nbx1 !\n"
     "#2\n",
     {"--period", "1ps", "--x", "1"},
     "KXV 2\nSIGNAL q 3-0\nINTERVAL 1ps\n0001\n1111\n"},
    {"CommentsAnywhereDumpoffGoesToXAndAFirstTimeAfterZero",
     "$comment made by hand $end\n$timescale 10ns $end\n$scope module top $end\n"
     "$comment inside $end\n$var wire 1 ! a $end\n$upscope $end\n$enddefinitions $end\n"
     "$comment before the first time $end\n#3\n$dumpvars 1! $end\n#4\n$dumpoff x! $end\n#5\n"
     "$dumpon 1! $end\n#6\n",
     {"--period", "10ns", "--offset", "30ns", "--x", "0"},
     "KXV 2\nSIGNAL a 0\nINTERVAL 10ns\n1\n0\n1\n"},
    {"CodesOfManyPrintableCharacters",
     "$timescale 1ns $end\n$var wire 1 {#~ a $end\n$var wire 1 $} b $end\n$enddefinitions $end\n"
     "#0\n1{#~\n0$}\n#1\n0{#~\n1$}\n#2\n",
     {"--period", "1ns"},
     "KXV 2\nSIGNAL a 0\nSIGNAL b 1\nINTERVAL 1ns\n1 0\n0 1\n"},
    {"ASignalSeenFromTwoScopesIsOne",
     "$timescale 1ns $end\n$scope module tb $end\n$var wire 2 ! q [1:0] $end\n"
     "$scope module dut $end\n$var wire 2 ! q [1:0] $end\n$var wire 1 \" r $end\n$upscope $end\n"
     "$upscope $end\n$enddefinitions $end\n#0\nb10 !\n0\"\n#1\n",
     {"--period", "1ns"},
     "KXV 2\nSIGNAL q 1-0\nSIGNAL r 2\nINTERVAL 1ns\n10 0\n"},
    {"ASignalSeenFromTwoScopesNamedTwice",
     "$timescale 1ns $end\n$scope module tb $end\n$var wire 2 ! q [1:0] $end\n"
     "$scope module dut $end\n$var wire 2 ! q [1:0] $end\n$upscope $end\n"
     "$upscope $end\n$enddefinitions $end\n#0\nb10 !\n#1\n",
     {"--period", "1ns", "--signals", "tb.dut.q=3-2,tb.q"},
     nullptr,
     0,
     0,
     "tb.q is tb.q, named before"},
    {"TheBitsOfABusWrittenOneByOneAreTheBus",
     "$timescale 10 ns $end\n$scope module kxvpg $end\n$var wire 1 ! CLK $end\n"
     "$var wire 1 \" COUNT [2] $end\n$var wire 1 # COUNT [1] $end\n$var wire 1 $ COUNT [0] $end\n"
     "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\n1\"\n0#\n1$\n$end\n#4\n1!\n0\"\n#8\n",
     {"--period", "40ns", "--signals", "COUNT=6-4,CLK=0"},
     "KXV 2\nSIGNAL COUNT 6-4\nSIGNAL CLK 0\nINTERVAL 40ns\n101 0\n001 1\n"},
    {"RisingClockAndAStrobe",
     std::string(kCounterHeader) + "#0\n0!\n1\"\nb0 #\n#10\n1!\n#12\nb1 #\n#20\n0!\n#30\n1!\n"
                                   "#32\nb10 #\n#40\n0!\n#50\n",
     {"--clock", "clk", "--strobe", "2ns", "--signals", "count"},
     "KXV 2\nSIGNAL count 3-0\nINTERVAL 20ns\n0001\n0010\n"},
    {"IrregularFallingEdgesGiveTimeStamps",
     std::string(kCounterHeader) + "#0\n1!\n1\"\nb0 #\n#10\n0!\n#15\n1!\n#20\n0!\nb1 #\n#25\n1!\n"
                                   "#40\n0!\nb11 #\n#41\n",
     {"--clock", "tb.clk:falling", "--signals", "count"},
     "KXV 2\nSIGNAL count 3-0\nTIMESTAMP 10ns\n@0 0000\n@1 0001\n@3 0011\n"},
    {"RealsAndEventsAreLeftOut",
     "$timescale 1ns $end\n$var real 64 ! r $end\n$var event 1 \" e $end\n$var wire 1 # w $end\n"
     "$enddefinitions $end\n#0\nr1.5 !\n1\"\n1#\n#1\nr2.5 !\n#2\n",
     {"--period", "1ns"},
     "KXV 2\nSIGNAL w 0\nINTERVAL 1ns\n1\n1\n"},
    {"AGlitchBetweenTwoSamplesWithLeave",
     "$timescale 100ps $end\n$var wire 1 ! g $end\n$enddefinitions $end\n#0\n0!\n#12\n1!\n#19\n"
     "0!\n#30\n",
     {"--period", "1ns", "--allow-glitches"},
     "KXV 2\nSIGNAL g 0\nINTERVAL 1ns\n0\n0\n0\n"},
    {"AGlitchBetweenTwoSamples",
     "$timescale 100ps $end\n$var wire 1 ! g $end\n$enddefinitions $end\n#0\n0!\n#12\n1!\n#19\n"
     "0!\n#30\n",
     {"--period", "1ns"},
     nullptr,
     7,
     1,
     "g 1 from 1.2 ns to 1.9 ns, between the samples at 1 ns and 2 ns"},
    {"AnXTakenByASample",
     std::string(kCounterHeader) + "#0\n0!\n1\"\nb0 #\n#10\nbx #\n#20\n",
     {"--period", "5ns", "--signals", "count"},
     nullptr,
     13,
     1,
     "xxxx"},
    {"ABusXFromTheStart",
     std::string(kCounterHeader) + "#0\n0!\n1\"\nbx #\n#10\nb1 #\n#20\n",
     {"--period", "5ns", "--signals", "count"},
     nullptr,
     5,
     1,
     "xxxx, unknown from the start"},
    {"AnXNeverSetInTheFile",
     std::string(kCounterHeader) + "#0\n0!\n#10\n",
     {"--period", "5ns", "--signals", "en"},
     nullptr,
     4,
     1,
     "x, unknown from the start"},
    {"NoTimescale",
     "$var wire 1 ! a $end\n$enddefinitions $end\n#0\n1!\n#1\n",
     {"--period", "1ns"},
     nullptr,
     0,
     0,
     "none"},
    {"NoTimescaleButTheOption",
     "$var wire 1 ! a $end\n$enddefinitions $end\n#0\n1!\n#1\n",
     {"--period", "1ns", "--timescale", "1ns"},
     "KXV 2\nSIGNAL a 0\nINTERVAL 1ns\n1\n"},
    {"ACodeDeclaredAgainAsAReal",
     "$timescale 1ns $end\n$var wire 1 ! a $end\n$var real 1 ! b $end\n$enddefinitions $end\n"
     "#0\n1!\n#1\n",
     {"--period", "1ns"},
     nullptr,
     3,
     13,
     "1 bit, real"},
    {"ACodeDeclaredAgainWider",
     "$timescale 1ns $end\n$var wire 1 ! a $end\n$var wire 4 ! b $end\n$enddefinitions $end\n"
     "#0\n1!\n#1\n",
     {"--period", "1ns"},
     nullptr,
     3,
     13,
     "4 bits, logic"},
    {"AnUndeclaredCode",
     std::string(kCounterHeader) + "#0\n0!\n1%\n#1\n",
     {"--period", "1ns"},
     nullptr,
     10,
     2,
     "\"%\""},
    {"TimeGoingBack",
     std::string(kCounterHeader) + "#0\n0!\n#5\n1!\n#4\n",
     {"--period", "1ns", "--x", "0"},
     nullptr,
     12,
     1,
     "\"#4\""},
    {"AVectorTooLong",
     std::string(kCounterHeader) + "#0\nb10101 #\n",
     {"--period", "1ns"},
     nullptr,
     9,
     1,
     "\"10101\""},
    {"StdLogicWeakLevelsAreLevels",
     "$timescale 1ns $end\n$var wire 1 ! a $end\n$var wire 4 \" q $end\n$enddefinitions $end\n"
     "#0\nL!\nbHL01 \"\n#1\nh!\nbH \"\n#2 l!\nbhl \"\n#3\nH\"\n#4\n",
     {"--period", "1ns"},
     "KXV 2\nSIGNAL a 0\nSIGNAL q 4-1\nINTERVAL 1ns\n0 1001\n1 0001\n0 0010\n0 0001\n"},
    {"StdLogicUnknownsAreXAndExtendAsX",
     "$timescale 1ns $end\n$var wire 1 ! a $end\n$var wire 4 \" q $end\n$enddefinitions $end\n"
     "#0\nU!\nbU-W0 \"\n#1\nw!\nb-1 \"\n#2\n-!\nbu \"\n#3\n",
     {"--period", "1ns", "--x", "1"},
     "KXV 2\nSIGNAL a 0\nSIGNAL q 4-1\nINTERVAL 1ns\n1 1110\n1 1111\n1 1111\n"},
    {"AnUnsetStdLogicValueTakenByASample",
     "$timescale 1ns $end\n$var wire 1 ! a $end\n$var wire 4 \" q $end\n$enddefinitions $end\n"
     "#0\n0!\nb0 \"\n#1\nU!\n#2\n",
     {"--period", "1ns"},
     nullptr,
     9,
     1,
     "x"},
    {"AByteOrderMarkBeforeTheHeader",
     "\xEF\xBB\xBF$timescale 1ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n#0\n1!\n#1\n",
     {"--period", "1ns"},
     "KXV 2\nSIGNAL a 0\nINTERVAL 1ns\n1\n"},
    {"AFaultOnTheLineOfAByteOrderMark",
     "\xEF\xBB\xBF$timescale 1ns $end stray\n$var wire 1 ! a $end\n$enddefinitions $end\n",
     {"--period", "1ns"},
     nullptr,
     1,
     21,
     "\"stray\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, VcdConvertTest, testing::ValuesIn(kConvertCases), CaseName());

// A file longer than the reader's block, with a vector value and its code
// split across blocks somewhere: the same vectors as the value changes say.
TEST(VcdReaderTest, ReadsAcrossBlocks)
{
    // The code of b is two quote characters, so that a code, too, is long enough to be split
    // between blocks.
    std::string vcd =
        "$timescale 1ns $end\n$var wire 8 ! v $end\n$var wire 1 \"\" b $end\n"
        "$enddefinitions $end\n";
    std::string kxv = "KXV 2\nSIGNAL v 7-0\nSIGNAL b 8\nINTERVAL 1ns\n";
    // v takes the low eight bits of t * 37, which differ from one step to the next, so a vector
    // lost or repeated shows. At t = 7 the product 259 leaves 3: v is 00000011, and b, the lowest
    // bit of t, is 1.
    for (int t = 0; t < 200'000; ++t) {
        std::string bits;
        for (int k = 7; k >= 0; --k)
            bits += static_cast<char>('0' + ((t * 37 >> k) & 1));
        // A vector value is set apart from its code by a blank, while a single bit stands directly
        // before its code.
        vcd += "#" + std::to_string(t) + "\nb" + bits + " !\n" + ((t & 1) ? "1" : "0") + "\"\"\n";
        kxv += bits + " " + ((t & 1) ? "1" : "0") + "\n";
    }
    // This time closes the file and takes no sample, so the expected text has 200,000 vectors, for
    // the times 0 to 199,999.
    vcd += "#200000\n";
    // Keeps the text above 3 MiB, so that a shorter loop cannot quietly turn this into a test of a
    // small file.
    ASSERT_GT(vcd.size(), std::size_t{3} << 20);
    const Converted got = ConvertVcd(vcd, {"--period", "1ns"});
    ASSERT_TRUE(got.diagnosis.Ok()) << got.diagnosis.expected << " / " << got.diagnosis.found;
    EXPECT_EQ(got.kxv, kxv);
}

// One fault for the large file: the text that replaces a change of signal b, with the column and
// wording expected of the refusal. The line is not given here, because the test counts it while it
// builds the file.
struct PlaceCase {
    const char* name;
    const char* line;  // in place of a change deep in the file
    // Points at the faulty token, not at the start of its line: an x after three blanks is in
    // column 4, and in 1$ the undeclared code is in column 2, after its value.
    std::uint64_t column;
    // Compared whole, unlike the found of ConvertCase.
    const char* found;
};

class VcdPlaceTest : public testing::TestWithParam<PlaceCase> {};

// A file as the device writes it (a line a change of a one-character code,
// a line a time), of several blocks: a fault far into it is found at its
// line and column.
TEST_P(VcdPlaceTest, SaysWhereAFaultIsFarIntoTheFile)
{
    const PlaceCase& c = GetParam();
    std::string vcd =
        "$timescale 1ns $end\n$var wire 1 ! a $end\n$var wire 1 \" b $end\n"
        "$var wire 1 # c $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\n0\"\n0#\n$end\n";
    // The number of the next line to be written; the text above has eleven.
    std::uint64_t line = 12;
    std::uint64_t faultLine = 0;
    for (int t = 1; t < 400'000; ++t) {
        vcd += "#" + std::to_string(t) + "\n";
        ++line;
        // Signal k changes only at times where t * 7 shifted right by k is a multiple of 3. The
        // number of lines for each time therefore varies, and the line has to be counted along the
        // way.
        for (int k = 0; k < 3; ++k) {
            if ((t * 7 >> k) % 3 != 0)
                continue;
            // This point is reached only if the filter above lets the pair through: 300,000 * 7
            // shifted right by 1 is 1,050,000, a multiple of 3. Another time or signal may be
            // filtered out, and the file would then hold no fault.
            if (t == 300'000 && k == 1) {
                vcd += std::string(c.line) + "\n";
                // Taken before the count moves on, so it is the faulty line itself and not the one
                // after it.
                faultLine = line;
            } else {
                // The value is bit k of t. The code is counted up from the exclamation mark, which
                // gives the three codes declared in the header for k from 0 to 2.
                vcd += std::string(1, static_cast<char>('0' + (t >> k & 1))) +
                       static_cast<char>('!' + k) + "\n";
            }
            ++line;
        }
    }
    // Still zero if the filter skipped the chosen change.
    ASSERT_NE(faultLine, 0u);
    ASSERT_GT(vcd.size(), std::size_t{3} << 20);
    // No --x option is given, so an unknown value taken by a sample is refused and not replaced by
    // a level.
    const Converted got = ConvertVcd(vcd, {"--period", "1ns", "--allow-glitches"});
    EXPECT_EQ(got.diagnosis.line, faultLine);
    EXPECT_EQ(got.diagnosis.column, c.column);
    EXPECT_EQ(got.diagnosis.found, c.found);
}

// googletest accepts only unique names made of letters, digits and underscores here, which binds
// the name of each row.
INSTANTIATE_TEST_SUITE_P(Cases, VcdPlaceTest,
                         testing::Values(PlaceCase{"XAtTheLineStart", "x\"", 1, "x"},
                                         PlaceCase{"XAfterBlanks", "   x\"", 4, "x"},
                                         PlaceCase{"XAfterAnotherChange", "1! x\"", 4, "x"},
                                         PlaceCase{"UndeclaredCode", "1$", 2, "\"$\""},
                                         PlaceCase{"UnsetStdLogicAtTheLineStart", "U\"", 1, "x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One table with the signals chosen from it, and one of two outcomes, picked by kxv as in
// ConvertCase.
struct CsvCase {
    const char* name;
    const char* csv;
    // Left empty, it takes the columns in header order on channels counted up from 0. Otherwise it
    // sets the order of the signals and may name their channels: S on 9 and D with none named give
    // S 9 and D 7-0.
    std::vector<SignalChoice> choices;
    const char* kxv;  // nullptr: refused
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    const char* found = "";
};

class CsvTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvTest, GivesItsVectorsOrSaysWhereItIsRefused)
{
    const CsvCase& c = GetParam();
    MemorySource source(c.csv);
    Pattern pattern;
    const Diagnosis d = ReadCsv(source, c.choices, pattern);
    if (c.kxv != nullptr) {
        ASSERT_TRUE(d.Ok()) << d.line << ":" << d.column << ": expected " << d.expected
                            << ", found " << d.found;
        // The table carries no times, so the pattern gets its timing here, before it is written:
        // 40,000,000 femtoseconds, which come out as INTERVAL 40ns.
        pattern.timing = {TimingMode::Interval, 40'000'000};
        std::string kxv;
        WriteKxv(pattern, [&kxv](const char* data, std::size_t size) { kxv.append(data, size); });
        EXPECT_EQ(kxv, c.kxv);
        return;
    }
    ASSERT_FALSE(d.Ok());
    EXPECT_EQ(d.line, c.line) << d.expected;
    EXPECT_EQ(d.column, c.column) << d.expected;
    EXPECT_NE(d.found.find(c.found), std::string::npos) << d.found;
}

const CsvCase kCsvCases[] = {
    {"Commas",
     "CLK,EN,COUNT[3:0]\n0,1,0\n1,1,0x3\n0,0,0b1010\n1,1,15\n",
     {},
     "KXV 2\nSIGNAL CLK 0\nSIGNAL EN 1\nSIGNAL COUNT 5-2\nINTERVAL 40ns\n"
     "0 1 0000\n1 1 0011\n0 0 1010\n1 1 1111\n"},
    {"SemicolonsBlanksAndCrLf",
     "A ; B[0:1]\r\n1 ; 2\r\n\r\n0 ; 1\r\n",
     {},
     "KXV 2\nSIGNAL A 0\nSIGNAL B 2-1\nINTERVAL 40ns\n1 10\n0 01\n"},
    {"AByteOrderMarkBeforeTheHeader",
     "\xEF\xBB\xBF"
     "CLK,EN\n0,1\n",
     {},
     "KXV 2\nSIGNAL CLK 0\nSIGNAL EN 1\nINTERVAL 40ns\n0 1\n"},
    {"TabsAndChosenChannels",
     "D[7:0]\tS\n0xA5\t1\n",
     {{"S", {9}}, {"D", {}}},
     "KXV 2\nSIGNAL S 9\nSIGNAL D 7-0\nINTERVAL 40ns\n1 10100101\n"},
    {"AValueTooWide", "CLK,N[1:0]\n0,4\n", {}, nullptr, 2, 3, "\"4\""},
    {"NotABit", "CLK;N[1:0]\n0;1\n2;1\n", {}, nullptr, 3, 1, "\"2\""},
    {"ABadHexDigit", "N[7:0]\n0x1G\n", {}, nullptr, 2, 1, "\"0x1G\""},
    {"TooFewValues", "A,B,C\n1,0\n", {}, nullptr, 2, 4, "2"},
    {"ABadBus", "A,B[3-0]\n1,0\n", {}, nullptr, 1, 3, "\"B[3-0]\""},
    {"NoRow", "A,B\n", {}, nullptr, 2, 1, "the end of the file"},
    {"TwoColumnsOfOneName", "A,B, A\n0,1,0\n", {}, nullptr, 1, 6, "two named A"},
    {"QuotedNamesAndValues",
     "\"CLK\", \"COUNT[3:0]\"\r\n \"1\" ,\"0x3\"\r\n",
     {},
     "KXV 2\nSIGNAL CLK 0\nSIGNAL COUNT 4-1\nINTERVAL 40ns\n1 0011\n"},
    {"QuotesHoldSeparatorsQuotesAndLineBreaks",
     "\"A,B\";\"C\"\"D\";\"E\nF\"\n1;0;\"1\"\n",
     {},
     "KXV 2\nSIGNAL A_B 0\nSIGNAL C_D 1\nSIGNAL E_F 2\nINTERVAL 40ns\n1 0 1\n"},
    {"ALineBreakInQuotesIsALine", "\"A\nB\",C\n1,2\n", {}, nullptr, 3, 3, "\"2\""},
    {"AnUnclosedQuote", "A,B\n1,\"0\n", {}, nullptr, 2, 3, "the end of the file"},
    {"TextAfterAClosingQuote", "A,B\n1,\"0\" x\n", {}, nullptr, 2, 7, "\"x\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CsvTest, testing::ValuesIn(kCsvCases), CaseName());

// A table longer than the reader's block, a quoted value somewhere across
// two blocks: its vectors, and a fault far into it at its row and column.
TEST(CsvReaderTest, ReadsAcrossBlocks)
{
    constexpr int kRows = 300'000;
    // Must stay below kRows, or the second pass would build a table without a fault.
    constexpr int kFaultRow = 250'000;
    // The sound table comes first, then the same table with one value changed, so that a refusal
    // in the second pass can be put down to that value.
    for (const bool fault : {false, true}) {
        std::string csv = "N[7:0],B\n";
        std::string kxv = "KXV 2\nSIGNAL N 7-0\nSIGNAL B 8\nINTERVAL 40ns\n";
        for (int r = 0; r < kRows; ++r) {
            std::string bits;
            for (int k = 7; k >= 0; --k)
                bits += static_cast<char>('0' + ((r * 37 >> k) & 1));
            // The number is the same low byte that bits spells out: r = 7 gives 3 and 00000011. In
            // the faulty row the one-bit column B gets a 2.
            csv += "\"" + std::to_string(r * 37 % 256) + "\"," +
                   (fault && r == kFaultRow ? "2" : std::to_string(r & 1)) + "\n";
            kxv += bits + " " + std::to_string(r & 1) + "\n";
        }
        // Holds the table above 2 MiB, so that fewer rows cannot quietly defeat the purpose of the
        // test.
        ASSERT_GT(csv.size(), std::size_t{2} << 20);
        MemorySource source(csv);
        Pattern pattern;
        const Diagnosis d = ReadCsv(source, {}, pattern);
        if (fault) {
            EXPECT_EQ(d.line, std::uint64_t{kFaultRow} + 2);
            // Before the value of B stand the digits of N, two quotes and a comma. Row 250,000 has
            // N = 208, which makes six characters and puts the 2 in column 7.
            EXPECT_EQ(d.column, std::to_string(kFaultRow * 37 % 256).size() + 4);
            EXPECT_EQ(d.found, "\"2\"");
            // After a refusal there are no vectors to compare, so the rest is for the sound table
            // alone.
            continue;
        }
        ASSERT_TRUE(d.Ok()) << d.expected << " / " << d.found;
        pattern.timing = {TimingMode::Interval, 40'000'000};
        std::string got;
        WriteKxv(pattern, [&got](const char* data, std::size_t size) { got.append(data, size); });
        EXPECT_EQ(got, kxv);
    }
}

}  // namespace
}  // namespace vpg
