/*
 * Writes a pattern as a VCD text dump. WriteVcd first picks a timescale from the clock, then
 * writes the header, one wire for each channel of each signal, and the value changes. All text
 * goes through Output, which gathers it and passes it to the file in large pieces. The wire list
 * built with the declarations also drives the change loop, so identifiers and channels stay
 * matched.
 */
#include "VcdWriter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Units.h"

namespace vpg {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

struct Scale {
    std::uint64_t femtoseconds;
    const char* text;
};
// The VCD timescales, largest first.
constexpr Scale kScales[] = {
    {100'000'000'000'000'000, "100 s"},
    {10'000'000'000'000'000, "10 s"},
    {1'000'000'000'000'000, "1 s"},
    {100'000'000'000'000, "100 ms"},
    {10'000'000'000'000, "10 ms"},
    {1'000'000'000'000, "1 ms"},
    {100'000'000'000, "100 us"},
    {10'000'000'000, "10 us"},
    {1'000'000'000, "1 us"},
    {100'000'000, "100 ns"},
    {10'000'000, "10 ns"},
    {1'000'000, "1 ns"},
    {100'000, "100 ps"},
    {10'000, "10 ps"},
    {1'000, "1 ps"},
    {100, "100 fs"},
    {10, "10 fs"},
    {1, "1 fs"},
};

// One wire: the channel it shows and its VCD identifier.
struct Wire {
    std::uint32_t channel;
    std::string id;
};

// Writes index in base 94 with the printable characters '!' to '~', lowest digit first: 0 gives
// "!", 93 gives "~", and 94 gives '!' followed by '"'. Different indexes never share an
// identifier.
std::string Identifier(std::size_t index)
{
    std::string id;
    do {
        id += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return id;
}

// VCD sections end at "$end"; a '$' inside a text would end them early.
std::string Plain(std::string text)
{
    for (char& c : text)
        if (c == '$')
            c = '_';
    return text;
}

// Channels are packed eight to a byte, lowest bit first: channel 10 is bit 2 of byte 1.
bool Bit(const std::uint8_t* vector, std::uint32_t channel)
{
    return (vector[channel >> 3] >> (channel & 7)) & 1;
}

// Nothing is flushed on destruction, so Finish must be called after the last text or the tail of
// the dump is lost.
class Output {
public:
    explicit Output(DumpFile& file) : file_(file) { text_.reserve(kFlushBytes + 4096); }
    Output& operator<<(const std::string& s) { return Add(s.data(), s.size()); }
    Output& operator<<(const char* s) { return Add(s, std::strlen(s)); }
    Output& operator<<(char c) { return Add(&c, 1); }
    Output& operator<<(std::uint64_t n) { return *this << std::to_string(n); }
    // Times may pass 2^64 units: a long pattern at a long period.
    Output& operator<<(u128 n)
    {
        // The largest 128-bit value has 39 digits, so 40 characters hold any number; they are
        // filled from the end backwards.
        char digits[40];
        char* p = digits + sizeof digits;
        do {
            *--p = static_cast<char>('0' + static_cast<int>(n % 10));
            n /= 10;
        } while (n != 0);
        return Add(p, static_cast<std::size_t>(digits + sizeof digits - p));
    }
    void Finish() { Flush(); }

private:
    Output& Add(const char* s, std::size_t n)
    {
        text_.append(s, n);
        if (text_.size() >= kFlushBytes)
            Flush();
        return *this;
    }
    void Flush()
    {
        file_.Write(text_.data(), text_.size());
        text_.clear();
    }
    DumpFile& file_;
    std::string text_;
};

std::string Level(std::int32_t mV)
{
    return std::to_string(mV) + " mV";
}

// "0", or runs of neighbouring channels as "7 to 4, 9", in the signal's order.
std::string ChannelRuns(const std::vector<std::uint32_t>& channels)
{
    std::string text;
    for (std::size_t first = 0; first < channels.size();) {
        std::size_t last = first;
        // The subtraction is done in 64 signed bits so that a falling pair gives -1 and does not
        // wrap.
        const auto step = [&](std::size_t k) {
            return static_cast<std::int64_t>(channels[k + 1]) - channels[k];
        };
        // A run needs neighbours one apart and keeps its direction: 3, 4, 3 becomes "3 to 4, 3".
        if (first + 1 < channels.size() && (step(first) == 1 || step(first) == -1))
            while (last + 1 < channels.size() && step(last) == step(first))
                ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(channels[first]);
        if (last > first)
            text += " to " + std::to_string(channels[last]);
        first = last + 1;
    }
    return text;
}

}  // namespace

std::string DumpDate(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    // Rounding down to the second, then to the day, leaves the time of day as their difference, in
    // UTC.
    const sys_seconds second = floor<seconds>(when);
    const sys_days day = floor<days>(second);
    const year_month_day date(day);
    const hh_mm_ss time(second - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02lld UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                  static_cast<long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

void WriteVcd(DumpFile& file, const Pattern& pattern, const DumpHeader& header)
{
    // The product needs 128 bits: from a divider of 18447 on it no longer fits in 64. masterHz
    // must not be 0, as it divides below.
    const u128 scaled = u128{header.clock.divider} * kFemtoPerSecond;
    const bool whole = scaled % header.masterHz == 0;
    const std::uint64_t periodFs = static_cast<std::uint64_t>(scaled / header.masterHz);
    // The largest timescale that divides the period; for a period of no
    // whole femtoseconds, the largest with a thousand units to a period, so
    // that rounding moves no edge by more than a thousandth of a vector.
    const Scale* scale = &kScales[std::size(kScales) - 1];
    // A 100 MHz clock with divider 1 has a period of 10,000,000 fs, so "10 ns" is chosen with one
    // unit per tick. At 30 MHz the period is 33,333,333 fs and a fraction, and "10 ps" is the
    // first scale with at least 1000 units in it. Fractional periods under 1000 fs keep the 1 fs
    // default.
    for (const Scale& s : kScales)
        if (whole ? periodFs % s.femtoseconds == 0 : periodFs / s.femtoseconds >= 1000) {
            scale = &s;
            break;
        }
    const u128 unitsPerTick = periodFs / scale->femtoseconds;
    const long double exactUnitsPerTick =
        static_cast<long double>(scaled) /
        (static_cast<long double>(header.masterHz) * static_cast<long double>(scale->femtoseconds));
    // The time of tick t in units of the timescale.
    auto timeOf = [&](std::uint64_t tick) -> u128 {
        if (whole)
            return tick * unitsPerTick;
        // Each time is computed from tick 0 and rounded once, so errors do not add up: at 30 MHz,
        // tick 1 is 3333 and tick 3 is 10000.
        return static_cast<u128>(std::roundl(static_cast<long double>(tick) * exactUnitsPerTick));
    };

    Output out(file);
    out << "$date " << Plain(header.date) << " $end\n"
        << "$version KxRun virtual pattern generator $end\n$comment\n"
        << "  device " << std::uint64_t{header.device} << ": " << Plain(header.model) << ", "
        << std::uint64_t{header.channels} << " channels, master clock " << header.masterHz
        << " Hz, divider " << header.clock.divider << "\n"
        << "  levels set by ukxAdjVolt: level 0 " << Level(header.adjustedLevels[0]) << ", level 1 "
        << Level(header.adjustedLevels[1]) << "\n";
    if (header.paramLevels[0] && header.paramLevels[1])
        out << "  levels in StartParams: level 0 " << Level(*header.paramLevels[0]) << ", level 1 "
            << Level(*header.paramLevels[1]) << "\n";
    // Which pins carry each signal, for matching the dump to the hardware.
    for (const Signal& signal : pattern.signals) {
        const std::size_t width = signal.channels.size();
        out << "  " << signal.name;
        if (width > 1)
            out << " [" << std::uint64_t{width - 1} << ":0]";
        out << (width > 1 ? " on channels " : " on channel ") << ChannelRuns(signal.channels)
            << "\n";
    }
    out << "$end\n$timescale " << scale->text << " $end\n$scope module kxvpg $end\n";

    std::vector<Wire> wires;
    for (const Signal& signal : pattern.signals) {
        const std::size_t width = signal.channels.size();
        for (std::size_t k = 0; k < width; ++k) {
            // The wire's position in the list is its identifier's index, so a channel used by two
            // signals gets two separate wires.
            wires.push_back({signal.channels[k], Identifier(wires.size())});
            out << "$var wire 1 " << wires.back().id << ' ' << signal.name;
            // The first channel listed is the highest bit: for channels 7 to 4, channel 7 is [3]
            // and channel 4 is [0].
            if (width > 1)
                out << " [" << std::uint64_t{width - 1 - k} << ']';
            out << " $end\n";
        }
    }
    out << "$upscope $end\n$enddefinitions $end\n";

    const VectorStore& vectors = pattern.vectors;
    const std::size_t width = vectors.Width();
    for (std::uint64_t i = 0; i < vectors.Size(); ++i) {
        const std::uint8_t* now = vectors.At(i);
        const std::uint8_t* before = i > 0 ? vectors.At(i - 1) : nullptr;
        // A repeated vector writes nothing, since VCD values hold until they change. The
        // comparison covers all channels, so a change on one that no signal uses still writes a
        // time, with no values under it.
        if (before != nullptr && std::memcmp(now, before, width) == 0)
            continue;
        // Without a tick list, each vector lasts one tick and its index is its time.
        out << '#' << timeOf(pattern.ticks.empty() ? i : pattern.ticks[i]) << '\n';
        // The first vector gives every wire a starting value; later ones list only the wires that
        // differ from the vector before.
        if (before == nullptr)
            out << "$dumpvars\n";
        for (const Wire& wire : wires) {
            const bool bit = Bit(now, wire.channel);
            if (before == nullptr || bit != Bit(before, wire.channel))
                out << (bit ? '1' : '0') << wire.id << '\n';
        }
        if (before == nullptr)
            out << "$end\n";
    }
    // The closing time gives the last vector its duration, which no later change would show.
    out << '#' << timeOf(pattern.length) << '\n';
    out.Finish();
}

}  // namespace vpg
