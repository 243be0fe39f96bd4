/*
 * Compares the vectors expected by a pattern file or a sampled VCD with what a second VCD carried
 * at the same moments. Run hands parsing and comparing to the shared tool runner; Compare loads
 * EXPECTED, derives a time for each vector and samples ACTUAL at exactly those times, so both
 * sides share one index and one channel layout. Differences go to the output line by line up to a
 * limit, then as totals, while errors go to the error stream. RunKxcompare flushes last, since a
 * lost report counts as an error.
 */
#include "Compare.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileKind.h"
#include "formats/Loader.h"
#include "system/System.h"
#include "pattern/Units.h"
#include "vcd/VcdCommandLine.h"
#include "vcd/VcdPattern.h"

namespace vpg {

namespace {

// Caps the difference lines, both kinds together; the counting goes on past it, so the summary
// covers the whole range.
constexpr int kMostShown = 20;

constexpr const char* kUsage =
    "usage: kxcompare [--from TIME] [--to TIME] [VCD OPTIONS] EXPECTED ACTUAL\n"
    "Compares what ACTUAL (a VCD: the device's dump, a capture) carried with EXPECTED\n"
    "(a KXV or KXW file, or a VCD sampled as kxconvert would), vector by vector.\n"
    "  --from TIME, --to TIME   compare only the vectors from TIME on, before TIME\n"
    "  --period, --offset, --clock, --strobe, --signals, --timescale\n"
    "                           how to sample an EXPECTED VCD, as in kxconvert\n"
    "  --help, --version        print this text or the version and exit\n"
    "Exit status: 0 equal, 1 different, 2 error.\n";

// Both bounds are in femtoseconds, as the vector times are: from is inclusive, to is exclusive,
// and an empty to leaves the end open.
struct CommandLine : VcdCommandLine {
    std::uint64_t from = 0;
    std::optional<std::uint64_t> to;
};

// --from and --to beside the VCD options; --x and --allow-glitches are
// kxconvert's alone.
std::string ParseCommandLine(int argc, const char* const* argv, CommandLine& line)
{
    // Returns whether the option was one of its two; a time that does not parse still counts as
    // taken, with the reason left in error.
    const auto range = [&](const std::string& name, const std::string& value, std::string& error) {
        if (name == "--from") {
            error = ParseTime(value, line.from);
        } else if (name == "--to") {
            std::uint64_t to = 0;
            error = ParseTime(value, to);
            line.to = to;
        } else {
            return false;
        }
        return true;
    };
    return ParseVcdCommandLine(argc, argv, {"--x", "--allow-glitches"}, range, line);
}

bool IsVcd(const std::string& path)
{
    std::string lower = path;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.size() > 4 && lower.ends_with(".vcd");
}

std::string Place(const std::string& path, const Diagnosis& d)
{
    if (d.place == Diagnosis::Place::LineColumn)
        return path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
    if (d.place == Diagnosis::Place::ByteOffset)
        return path + ": offset " + std::to_string(d.offset) + ":";
    return path + ":";
}

// The time of each expected vector, in femtoseconds.
std::vector<std::uint64_t> VectorTimes(const Samples& samples, const VcdOptions& vcd, bool fromVcd)
{
    const Pattern& pattern = samples.pattern;
    const std::uint64_t count = pattern.vectors.Size();
    if (fromVcd && !samples.times.empty())
        return samples.times;
    std::vector<std::uint64_t> times(count);
    const std::uint64_t start = fromVcd ? vcd.offset : 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        switch (pattern.timing.mode) {
        case TimingMode::Interval:
            times[i] = start + i * pattern.timing.value;
            break;
        case TimingMode::TimeStamp:
            times[i] = pattern.ticks[i] * pattern.timing.value;
            break;
        case TimingMode::Frequency:
            // The value is in microhertz. At 1 MHz, 10^12 of them, vector 1 gives 10^21 / 10^12 =
            // 10^9 fs, or 1 us. The product needs 128 bits, as 10^21 is past 64 bits even for i =
            // 1, and dividing last keeps rounding from adding up over the vectors.
            times[i] = static_cast<std::uint64_t>(u128(i) * kFemtoPerSecond * kMicroPerHertz /
                                                  pattern.timing.value);
            break;
        }
    }
    return times;
}

// Gives one character per channel, in the order of the list. Channel c sits in byte c / 8 at bit c
// % 8, so channel 10 is bit 2 of byte 1. A set unknown bit wins over the stored value, and a null
// unknown means that no bit is x.
std::string Bits(const std::uint8_t* vector, const std::uint8_t* unknown,
                 const std::vector<std::uint32_t>& channels)
{
    std::string text;
    for (std::uint32_t c : channels) {
        const bool x = unknown != nullptr && (unknown[c / 8] >> (c % 8)) & 1;
        text += x ? 'x' : static_cast<char>('0' + ((vector[c / 8] >> (c % 8)) & 1));
    }
    return text;
}

// Loads EXPECTED, takes its vector times, samples ACTUAL at those times, then compares by index. A
// failure before the comparison returns kCompareError with the reason on err and nothing on out.
int Compare(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    const std::string& expectedPath = line.files[0];
    const std::string& actualPath = line.files[1];
    // What was expected: a pattern file as the device reads it, or a VCD sampled.
    Samples expected;
    const bool expectedVcd = IsVcd(expectedPath);
    Diagnosis d;
    if (expectedVcd) {
        if (std::string misuse = VcdOptionsMisuse(line.vcd); !misuse.empty()) {
            err << "kxcompare: EXPECTED is a VCD: " << misuse << "\n";
            return kCompareError;
        }
        // Works on a copy whose rules keep unknown values, because an expected x has to survive
        // sampling to match whatever ACTUAL has there.
        VcdOptions vcd = line.vcd;
        vcd.rules = {Unknown::Keep, true};
        std::vector<std::string> leftOut;
        Diagnosis opened;
        std::unique_ptr<FileSource> source = FileSource::Open(expectedPath.c_str(), opened);
        d = source ? PatternOfVcd(*source, vcd, expected, leftOut) : opened;
    } else {
        const std::optional<std::int32_t> kind = FileKindOf(expectedPath);
        if (!kind) {
            err << "kxcompare: " << expectedPath
                << ": the name ends in none of .kxv, .kxw and .vcd\n";
            return kCompareError;
        }
        // The loader judges the file against this shape, set to 2^40 vectors and kMostChannels in
        // place of a device's own settings. Of the outcome just the diagnosis is used, so a timing
        // warning does not stop a comparison.
        DeviceShape shape;
        shape.channels = kMostChannels;
        shape.depth = std::uint64_t{1} << 40;
        d = LoadPattern(expectedPath.c_str(), *kind, shape, expected.pattern).diagnosis;
    }
    if (!d.Ok()) {
        err << Place(expectedPath, d) << " cannot be compared\n  expected " << d.expected
            << ", found " << d.found << "\n";
        return kCompareError;
    }
    const Pattern& pattern = expected.pattern;
    const std::vector<std::uint64_t> times = VectorTimes(expected, line.vcd, expectedVcd);

    // What was carried: ACTUAL's signals of the same names, at those times.
    Diagnosis opened;
    // From here d holds the first failure and each later step runs while d is Ok, so the reader,
    // the header and the signals are used once they have been filled.
    std::unique_ptr<FileSource> source = FileSource::Open(actualPath.c_str(), opened);
    VcdHeader header;
    std::optional<VcdReader> reader;
    if (source) {
        reader.emplace(*source);
        d = reader->ReadHeader(header);
    } else {
        d = opened;
    }
    // A timescale of 0 means that the header gave none; --timescale fills that gap but does not
    // override a unit in the file.
    if (d.Ok() && header.timescale == 0) {
        if (line.vcd.timescale)
            header.timescale = *line.vcd.timescale;
        else
            d = Nowhere(kFormatError, "$timescale in the header (or --timescale)", "none");
    }
    std::optional<VcdSignals> signals;
    std::vector<Picked> picked;
    if (d.Ok()) {
        signals.emplace(header);
        for (const Signal& s : pattern.signals) {
            std::string error;
            std::size_t index = signals->Find(s.name, error);
            if (!error.empty()) {
                // A name the pattern gave a signal of a longer one ("tb_dut_q").
                for (std::size_t k = 0; k < signals->All().size() && !error.empty(); ++k)
                    if (PatternName(signals->All()[k].path) == s.name) {
                        index = k;
                        error.clear();
                    }
            }
            if (!error.empty()) {
                d = Nowhere(kFormatError, "the signal " + s.name + " in ACTUAL", error);
                break;
            }
            const VcdSignal& found = signals->All()[index];
            // A signal of another kind or width has no bit-for-bit counterpart, so it ends the
            // comparison instead of counting as a difference.
            if (found.kind != VcdKind::Logic || found.width != s.channels.size()) {
                d = Nowhere(kFormatError,
                            s.name + " of " + std::to_string(s.channels.size()) + " bits in ACTUAL",
                            found.path + " of " + std::to_string(found.width) + " bits");
                break;
            }
            // The copy of s brings EXPECTED's channels along, which puts ACTUAL's samples on the
            // same channels and lets Bits read both sides with one list.
            picked.push_back({index, s});
        }
    }
    Samples actual;
    if (d.Ok()) {
        SamplePlan plan;
        plan.mode = SamplePlan::Mode::Times;
        plan.times = times;
        d = SampleVcd(*reader, header, *signals, picked, plan, {Unknown::Keep, true}, actual);
    }
    if (!d.Ok()) {
        err << Place(actualPath, d) << " cannot be compared\n  expected " << d.expected
            << ", found " << d.found << "\n";
        return kCompareError;
    }

    std::uint64_t compared = 0;
    std::uint64_t differing = 0;
    std::uint64_t beyond = 0;  // of those, at or after ACTUAL's end
    std::map<std::string, std::uint64_t> bySignal;
    int shown = 0;
    const VectorStore& want = pattern.vectors;
    const VectorStore& got = actual.pattern.vectors;
    for (std::uint64_t i = 0; i < want.Size(); ++i) {
        // With a vector each 40 ns, --from 100ns --to 200ns leaves those at 120 and 160 ns.
        if (times[i] < line.from || (line.to && times[i] >= *line.to))
            continue;
        ++compared;
        // ACTUAL ran out before this time. The vector counts as different but under no signal's
        // name, since there is nothing to set against it.
        if (i >= got.Size()) {
            ++differing;
            ++beyond;
            if (shown++ < kMostShown)
                out << "vector " << i << " at " << TimeText(times[i]) << ": ACTUAL ends at "
                    << TimeText(actual.end) << "\n";
            continue;
        }
        const std::uint8_t* wantUnknown = expectedVcd ? expected.unknown.At(i) : nullptr;
        bool differs = false;
        for (const Signal& s : pattern.signals) {
            const std::string a = Bits(want.At(i), wantUnknown, s.channels);
            const std::string b = Bits(got.At(i), actual.unknown.At(i), s.channels);
            bool same = true;
            // An expected x matches anything, but a found x fails against 0 or 1: for 1x0, both
            // 110 and 1x0 pass and x10 differs.
            for (std::size_t k = 0; k < a.size(); ++k)
                same = same && (a[k] == 'x' || a[k] == b[k]);
            if (same)
                continue;
            differs = true;
            ++bySignal[s.name];
            if (shown++ < kMostShown)
                out << "vector " << i << " at " << TimeText(times[i]) << ": " << s.name
                    << " expected " << a << ", found " << b << "\n";
        }
        // Adds 0 or 1, so a vector counts once however many signals differ in it, while bySignal
        // counts it for each of them.
        differing += differs;
    }
    // A range no vector lies in compares nothing: no ground for "equal".
    if (compared == 0) {
        err << "kxcompare: " << expectedPath << ": no vector from " << TimeText(line.from)
            << (line.to ? " before " + TimeText(*line.to) : std::string(" on")) << "\n";
        return kCompareError;
    }
    const std::size_t count = pattern.signals.size();
    out << compared << " vectors, " << count << (count == 1 ? " signal: " : " signals: ");
    if (differing == 0) {
        out << "equal\n";
        return kEqual;
    }
    out << differing << (differing == 1 ? " vector differs" : " vectors differ");
    std::string list;
    // The map yields the names in sorted order, for example "clk in 3, data in 1, 2 after ACTUAL's
    // end".
    for (const auto& [name, n] : bySignal)
        list += (list.empty() ? "" : ", ") + name + " in " + std::to_string(n);
    if (beyond > 0)
        list += (list.empty() ? "" : ", ") + std::to_string(beyond) + " after ACTUAL's end";
    out << (list.empty() ? "" : " (" + list + ")") << "\n";
    return kDifferent;
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    static constexpr VcdTool kTool = {"kxcompare", kUsage, "kxcompare (QIRO) " QIRO_VERSION "\n",
                                      kEqual, kCompareError};
    bool comparing = false;
    return RunVcdTool<CommandLine>(
        kTool, [&](CommandLine& line) { return ParseCommandLine(argc, argv, line); },
        [&](const CommandLine& line) { return Compare(line, out, err); }, out, err, comparing);
}

}  // namespace

int RunKxcompare(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const int status = Run(argc, argv, out, err);
    // A report that did not reach its reader is no report: fail.
    if (!os::FlushOrSay(out, err, "kxcompare: cannot write the report to standard output"))
        return kCompareError;
    return status;
}

}  // namespace vpg
