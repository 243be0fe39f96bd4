#include "dump/VcdWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "system/System.h"
#include "pattern/Units.h"
#include "system/WorkerPool.h"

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

// The decimal digits of `n` at `out`, which has room for kMostDigits; their count.
constexpr std::size_t kMostDigits = 40;
std::size_t Decimal(u128 n, char* out);

// The same for a number of 64 bits, which every time of the dump but the
// longest is: the count of digits from the bit length, then four digits a
// step from the end.
inline std::size_t Decimal64(std::uint64_t n, char* out)
{
    static constexpr std::uint64_t kPowers[20] = {1,
                                                  10,
                                                  100,
                                                  1'000,
                                                  10'000,
                                                  100'000,
                                                  1'000'000,
                                                  10'000'000,
                                                  100'000'000,
                                                  1'000'000'000,
                                                  10'000'000'000,
                                                  100'000'000'000,
                                                  1'000'000'000'000,
                                                  10'000'000'000'000,
                                                  100'000'000'000'000,
                                                  1'000'000'000'000'000,
                                                  10'000'000'000'000'000,
                                                  100'000'000'000'000'000,
                                                  1'000'000'000'000'000'000,
                                                  10'000'000'000'000'000'000u};
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324"
        "25262728293031323334353637383940414243444546474849"
        "50515253545556575859606162636465666768697071727374"
        "75767778798081828384858687888990919293949596979899";
    const int guess = (std::bit_width(n | 1) * 1233) >> 12;  // about log10
    const std::size_t count = guess + 1 - ((n | 1) < kPowers[guess] ? 1 : 0);
    char* p = out + count;
    for (; n >= 10'000; n /= 10'000) {
        const auto four = static_cast<unsigned>(n % 10'000);
        std::memcpy(p -= 2, kPairs + 2 * (four % 100), 2);
        std::memcpy(p -= 2, kPairs + 2 * (four / 100), 2);
    }
    if (n >= 100) {
        std::memcpy(p -= 2, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10)
        std::memcpy(p - 2, kPairs + 2 * n, 2);
    else
        p[-1] = static_cast<char>('0' + n);
    return count;
}

std::size_t Decimal(u128 n, char* out)
{
    if (n <= UINT64_MAX)
        return Decimal64(static_cast<std::uint64_t>(n), out);
    // Beyond 64 bits: the digits above the last 19, then those.
    constexpr std::uint64_t kNineteenDigits = 10'000'000'000'000'000'000u;
    const std::size_t high = Decimal(n / kNineteenDigits, out);
    std::uint64_t low = static_cast<std::uint64_t>(n % kNineteenDigits);
    for (int k = 18; k >= 0; --k, low /= 10)
        out[high + k] = static_cast<char>('0' + low % 10);
    return high + 19;
}

// The time of a tick in units of the timescale.
struct TickTime {
    bool whole;  // a period of whole units
    u128 unitsPerTick;
    long double exactUnitsPerTick;
    u128 operator()(std::uint64_t tick) const
    {
        if (whole)
            return tick * unitsPerTick;
        return static_cast<u128>(std::roundl(static_cast<long double>(tick) * exactUnitsPerTick));
    }
};

// The value changes of the vectors as VCD text. Any stretch of vectors
// formats on its own (it needs only the vector before it), so that several
// stretches format at once on the workers while the caller writes.
class ChangeText {
public:
    ChangeText(const Pattern& pattern, std::vector<std::uint32_t> channels, TickTime timeOf)
        : pattern_(pattern),
          channels_(std::move(channels)),
          timeOf_(timeOf),
          changed_((channels_.size() + 63) / 64)
    {
        const std::size_t width = pattern.vectors.Width();
        wireOf_.assign(width * 8, kNoWire);
        lines_.resize(channels_.size());
        for (std::size_t w = 0; w < channels_.size(); ++w) {
            wireOf_[channels_[w]] = static_cast<std::uint32_t>(w);
            const std::string id = Identifier(w);
            WireLine& line = lines_[w];
            line.text[0] = '0';
            std::memcpy(line.text + 1, id.data(), id.size());
            line.text[1 + id.size()] = '\n';
            line.length = static_cast<std::uint8_t>(id.size() + 2);
        }
        // Few wires on a narrow vector: the wires a byte of changed bits
        // stands for, looked up for each byte value.
        if (channels_.size() <= 64 && width <= kMostMaskedBytes) {
            byteMasks_.assign(width * 256, 0);
            for (std::size_t b = 0; b < width; ++b)
                for (unsigned bits = 0; bits < 256; ++bits)
                    for (unsigned k = 0; k < 8; ++k)
                        if ((bits >> k) & 1 && wireOf_[b * 8 + k] != kNoWire)
                            byteMasks_[b * 256 + bits] |= std::uint64_t{1} << wireOf_[b * 8 + k];
        }
    }

    // The most bytes the changes of one vector take, with room to spare
    // for a whole slot written at the end.
    std::size_t MostBytes() const
    {
        return 1 + kMostDigits + 1 + sizeof "$dumpvars\n$end\n" + channels_.size() * 8 + 8;
    }

    // Writes the changes of vectors [from, to) at `out`, which has room for
    // MostBytes() each; returns where they end. Uses memory of this
    // object's, so that each thread formats with a copy of its own.
    char* Format(std::uint64_t from, std::uint64_t to, char* out)
    {
        const VectorStore& vectors = pattern_.vectors;
        const std::size_t width = vectors.Width();
        const std::uint8_t* before = from > 0 ? vectors.At(from - 1) : nullptr;
        for (std::uint64_t i = from; i < to;) {
            std::uint64_t run = 0;
            const std::uint8_t* now = vectors.Run(i, run);
            for (const std::uint64_t end = std::min(to, i + run); i < end;
                 ++i, before = now, now += width) {
                if (before == nullptr) {
                    out = Time(i, out);
                    out = Text(out, "$dumpvars\n");
                    for (std::size_t w = 0; w < channels_.size(); ++w)
                        out = Line(w, now, out);
                    out = Text(out, "$end\n");
                    continue;
                }
                out = byteMasks_.empty() ? Changes(i, before, now, out)
                                         : MaskedChanges(i, before, now, out);
            }
        }
        return out;
    }

private:
    static constexpr std::uint32_t kNoWire = UINT32_MAX;
    static constexpr std::size_t kMostMaskedBytes = 16;
    // A wire's change line, "0" or "1", its identifier and "\n", in a slot
    // copied whole.
    struct WireLine {
        char text[8] = {};
        std::uint8_t length = 0;
    };

    // Vector i, which differs from the one before, gets its time even when
    // the bits that differ are no wire's; then the wires that change follow
    // in wire order.
    char* Changes(std::uint64_t i, const std::uint8_t* before, const std::uint8_t* now, char* out)
    {
        const std::size_t width = pattern_.vectors.Width();
        std::uint8_t differs = 0;
        std::size_t low = changed_.size();
        std::size_t high = 0;
        for (std::size_t b = 0; b < width; ++b) {
            unsigned bits = now[b] ^ before[b];
            differs |= static_cast<std::uint8_t>(bits);
            for (; bits != 0; bits &= bits - 1) {
                const std::uint32_t w = wireOf_[b * 8 + std::countr_zero(bits)];
                if (w == kNoWire)
                    continue;
                changed_[w / 64] |= std::uint64_t{1} << (w % 64);
                low = std::min<std::size_t>(low, w / 64);
                high = std::max<std::size_t>(high, w / 64);
            }
        }
        if (differs == 0)
            return out;
        out = Time(i, out);
        for (std::size_t k = low; k <= high && low < changed_.size(); ++k) {
            for (std::uint64_t bits = changed_[k]; bits != 0; bits &= bits - 1)
                out = Line(k * 64 + std::countr_zero(bits), now, out);
            changed_[k] = 0;
        }
        return out;
    }
    // The same with the byte masks, the wires in one word.
    char* MaskedChanges(std::uint64_t i, const std::uint8_t* before, const std::uint8_t* now,
                        char* out) const
    {
        const std::size_t width = pattern_.vectors.Width();
        const std::uint64_t* masks = byteMasks_.data();
        unsigned differs = 0;
        std::uint64_t changed = 0;
        std::uint64_t ones = 0;  // the wires at 1 now
        for (std::size_t b = 0; b < width; ++b, masks += 256) {
            const unsigned bits = now[b] ^ before[b];
            differs |= bits;
            changed |= masks[bits];
            ones |= masks[now[b]];
        }
        if (differs == 0)
            return out;
        out = Time(i, out);
        const WireLine* lines = lines_.data();
        for (; changed != 0; changed &= changed - 1) {
            const int w = std::countr_zero(changed);
            // The slot's first byte is '0'; a wire at 1 makes it '1'.
            char text[sizeof lines[w].text];
            std::memcpy(text, lines[w].text, sizeof text);
            text[0] = static_cast<char>(text[0] + ((ones >> w) & 1));
            std::memcpy(out, text, sizeof text);
            out += lines[w].length;
        }
        return out;
    }

    char* Time(std::uint64_t i, char* out) const
    {
        *out++ = '#';
        const u128 time = timeOf_(pattern_.ticks.empty() ? i : pattern_.ticks[i]);
        out += time <= UINT64_MAX ? Decimal64(static_cast<std::uint64_t>(time), out)
                                  : Decimal(time, out);
        *out++ = '\n';
        return out;
    }
    static char* Text(char* out, const char* text)
    {
        const std::size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return out + n;
    }
    char* Line(std::size_t w, const std::uint8_t* vector, char* out) const
    {
        const std::uint32_t channel = channels_[w];
        std::memcpy(out, lines_[w].text, sizeof lines_[w].text);
        *out = static_cast<char>('0' + ((vector[channel >> 3] >> (channel & 7)) & 1));
        return out + lines_[w].length;
    }

    const Pattern& pattern_;
    std::vector<std::uint32_t> channels_;  // of each wire
    TickTime timeOf_;
    std::vector<std::uint32_t> wireOf_;  // of each channel, or kNoWire
    std::vector<WireLine> lines_;
    std::vector<std::uint64_t> changed_;    // a bit for each wire
    std::vector<std::uint64_t> byteMasks_;  // for each byte and value, its wires
};

// The dump's text on its way to the file. Writes end at whole multiples of
// kAlignBytes into the file, so that the file system fills whole pages of
// its cache and never first clears a page a write covers only in part.
class Output {
public:
    explicit Output(DumpFile& file) : file_(file) { text_.reserve(kFlushBytes + kAlignBytes); }
    // Text formatted elsewhere: a large one is written where it stands,
    // the part before the next aligned end through this buffer.
    void Write(const char* s, std::size_t n)
    {
        const std::size_t head =
            (kAlignBytes - (written_ + text_.size()) % kAlignBytes) % kAlignBytes;
        if (n < head + kAlignBytes) {
            Add(s, n);
            return;
        }
        text_.append(s, head);
        Flush(true);
        const std::size_t middle = (n - head) / kAlignBytes * kAlignBytes;
        file_.Write(s + head, middle);
        written_ += middle;
        text_.append(s + head + middle, n - head - middle);
    }
    Output& operator<<(const std::string& s) { return Add(s.data(), s.size()); }
    Output& operator<<(const char* s) { return Add(s, std::strlen(s)); }
    Output& operator<<(char c) { return Add(&c, 1); }
    Output& operator<<(std::uint64_t n) { return *this << std::to_string(n); }
    // Times may pass 2^64 units: a long pattern at a long period.
    Output& operator<<(u128 n)
    {
        char digits[kMostDigits];
        const std::size_t count = Decimal(n, digits);
        return Add(digits, count);
    }
    void Finish() { Flush(true); }

private:
    static constexpr std::size_t kAlignBytes = 64 * 1024;

    Output& Add(const char* s, std::size_t n)
    {
        text_.append(s, n);
        if (text_.size() >= kFlushBytes)
            Flush(false);
        return *this;
    }
    // Writes what the buffer holds: all of it, or up to an aligned end.
    void Flush(bool all)
    {
        std::size_t n = text_.size();
        if (!all)
            n -= (written_ + n) % kAlignBytes;
        file_.Write(text_.data(), n);
        written_ += n;
        text_.erase(0, n);
    }
    DumpFile& file_;
    std::string text_;
    std::uint64_t written_ = 0;  // bytes gone to the file
};

// Formats the changes in stretches, a batch of them on the workers while
// the caller writes the batch before, and writes them in order.
void WriteChanges(const ChangeText& text, std::uint64_t count, Output& out)
{
    // Bytes a stretch may take at most: a few large writes to a batch.
    constexpr std::size_t kStretchBytes = std::size_t{4} << 20;
    // Past a few threads the writing binds.
    constexpr unsigned kMostThreads = 4;
    const std::size_t most = text.MostBytes();
    const std::uint64_t perStretch = std::max<std::size_t>(1, kStretchBytes / most);
    const std::uint64_t stretches = (count + perStretch - 1) / perStretch;
    const auto threads = static_cast<unsigned>(
        std::min<std::uint64_t>({os::UsableCores(), kMostThreads, stretches}));
    const std::size_t perBatch = std::max(1u, threads);
    auto batchSize = [&](std::uint64_t first) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(perBatch, stretches - first));
    };
    // Two batches: one formats while the other is written. Their memory is
    // touched only as far as the text reaches.
    struct Stretch {
        std::unique_ptr<char[]> text;
        char* end = nullptr;
    };
    std::vector<Stretch> batches[2];
    for (auto& batch : batches) {
        batch.resize(perBatch);
        for (Stretch& stretch : batch)
            stretch.text.reset(new char[perStretch * most]);
    }
    std::vector<ChangeText> formatters(perBatch, text);  // one for each place in a batch
    std::uint64_t firsts[2] = {0, 0};
    std::function<void(std::size_t)> tasks[2];
    for (int set = 0; set < 2; ++set)
        tasks[set] = [&, set](std::size_t k) {
            const std::uint64_t from = (firsts[set] + k) * perStretch;
            const std::uint64_t to = std::min(count, from + perStretch);
            Stretch& stretch = batches[set][k];
            stretch.end = formatters[k].Format(from, to, stretch.text.get());
        };
    // Without workers, Start runs the batch here.
    WorkerPool pool(threads > 1 ? threads : 0);  // last, so that its workers stop first
    auto start = [&](int set, std::uint64_t first) {
        firsts[set] = first;
        pool.Start(batchSize(first), tasks[set]);
    };
    if (stretches > 0)
        start(0, 0);
    int set = 0;
    for (std::uint64_t first = 0; first < stretches; first += perBatch, set = 1 - set) {
        pool.Wait();
        if (first + perBatch < stretches)
            start(1 - set, first + perBatch);
        for (std::size_t k = 0; k < batchSize(first); ++k) {
            const Stretch& stretch = batches[set][k];
            out.Write(stretch.text.get(),
                      static_cast<std::size_t>(stretch.end - stretch.text.get()));
        }
    }
    pool.Wait();
}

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
        const auto step = [&](std::size_t k) {
            return static_cast<std::int64_t>(channels[k + 1]) - channels[k];
        };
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

DumpLength WriteVcd(DumpFile& file, const Pattern& pattern, const DumpHeader& header)
{
    const u128 scaled = u128{header.clock.divider} * kFemtoPerSecond;
    const bool whole = scaled % header.masterHz == 0;
    const std::uint64_t periodFs = static_cast<std::uint64_t>(scaled / header.masterHz);
    // The largest timescale that divides the period; for a period of no
    // whole femtoseconds, the largest with a thousand units to a period, so
    // that rounding moves no edge by more than a thousandth of a vector.
    const Scale* scale = &kScales[std::size(kScales) - 1];
    for (const Scale& s : kScales)
        if (whole ? periodFs % s.femtoseconds == 0 : periodFs / s.femtoseconds >= 1000) {
            scale = &s;
            break;
        }
    const TickTime timeOf{
        whole, periodFs / scale->femtoseconds,
        static_cast<long double>(scaled) / (static_cast<long double>(header.masterHz) *
                                            static_cast<long double>(scale->femtoseconds))};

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
    out << "$end\n$timescale " << scale->text << " $end\n$scope module " << kDumpScope << " $end\n";

    std::vector<std::uint32_t> channels;  // of each wire
    for (const Signal& signal : pattern.signals) {
        const std::size_t width = signal.channels.size();
        for (std::size_t k = 0; k < width; ++k) {
            out << "$var wire 1 " << Identifier(channels.size()) << ' ' << signal.name;
            channels.push_back(signal.channels[k]);
            if (width > 1)
                out << " [" << std::uint64_t{width - 1 - k} << ']';
            out << " $end\n";
        }
    }
    out << "$upscope $end\n$enddefinitions $end\n";

    WriteChanges(ChangeText(pattern, std::move(channels), timeOf), pattern.vectors.Size(), out);
    const u128 end = timeOf(pattern.length);
    out << '#' << end << '\n';
    out.Finish();
    return {end, scale->femtoseconds};
}

}  // namespace vpg
