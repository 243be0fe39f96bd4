/*
 * Turns a pattern in memory into the bytes of a text KXV or a binary KXW file and hands them to
 * the sink in pieces. Both writers build the header in a string, then walk the vector store run by
 * run, a run being vectors that lie Width() bytes apart in memory. KXV spells out the bits signal
 * by signal, while KXW copies the packed vectors as they are.
 */
#include "PatternWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vcd/VcdSampler.h"

namespace vpg {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

// "7-4", "0", "3,1": the KXV notation of a signal's channels.
std::string ChannelText(const std::vector<std::uint32_t>& channels)
{
    std::string text;
    for (std::size_t k = 0; k < channels.size();) {
        std::size_t end = k + 1;
        // Signed, since a bus may count down as well as up. Channels 7,6,5,4 have step -1 and
        // become "7-4"; 3,1 has step -2, so each stands alone.
        const long step = end < channels.size()
                              ? static_cast<long>(channels[end]) - static_cast<long>(channels[k])
                              : 0;
        if (step == 1 || step == -1)
            while (end < channels.size() &&
                   static_cast<long>(channels[end]) - static_cast<long>(channels[end - 1]) == step)
                ++end;
        text += (text.empty() ? "" : ",") + std::to_string(channels[k]);
        if (end - k > 1)
            text += "-" + std::to_string(channels[end - 1]);
        k = end;
    }
    return text;
}

// One more than the highest channel used, so gaps count: channels 0 and 9 give 10. Without signals
// it is 0.
std::uint32_t ChannelCount(const Pattern& pattern)
{
    std::uint32_t most = 0;
    for (const Signal& s : pattern.signals)
        for (std::uint32_t c : s.channels)
            most = std::max(most, c + 1);
    return most;
}

// Low byte first: 0x1234 in two bytes is 34 12. Bits that do not fit are dropped, which is why
// WriteKxw tests the channel count before putting it into two bytes.
void Put(std::string& out, std::uint64_t value, unsigned bytes)
{
    for (unsigned k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

void WriteKxv(const Pattern& pattern, const ByteSink& sink)
{
    std::string out = "KXV 2\n";
    for (const Signal& s : pattern.signals)
        out += "SIGNAL " + s.name + " " + ChannelText(s.channels) + "\n";
    const bool stamped = pattern.timing.mode == TimingMode::TimeStamp;
    out += (stamped ? "TIMESTAMP " : "INTERVAL ") + TimeText(pattern.timing.value, "") + "\n";
    // Each digit's channel, in the order the line writes them, and where a blank goes.
    std::vector<std::uint32_t> channels;
    std::vector<bool> blankAfter;
    for (const Signal& s : pattern.signals) {
        channels.insert(channels.end(), s.channels.begin(), s.channels.end());
        blankAfter.resize(channels.size(), false);
        blankAfter.back() = true;
    }
    // The line ends without a blank: a 4-bit bus and a single signal give "0101 1". back() needs
    // at least one channel in the pattern.
    blankAfter.back() = false;
    const VectorStore& vectors = pattern.vectors;
    // Holds a digit and a blank for each channel plus the line break, so the loop can write
    // through a bare pointer.
    std::string line(channels.size() * 2 + 24, ' ');
    for (std::uint64_t i = 0; i < vectors.Size();) {
        std::uint64_t run = 0;
        const std::uint8_t* v = vectors.Run(i, run);
        for (const std::uint64_t end = i + run; i < end; ++i, v += vectors.Width()) {
            if (stamped)
                out += "@" + std::to_string(pattern.ticks[i]) + " ";
            char* p = line.data();
            // Channel 10, for example, is bit 2 of byte 1.
            for (std::size_t k = 0; k < channels.size(); ++k) {
                *p++ = static_cast<char>('0' + ((v[channels[k] / 8] >> (channels[k] % 8)) & 1));
                if (blankAfter[k])
                    *p++ = ' ';
            }
            *p++ = '\n';
            out.append(line.data(), static_cast<std::size_t>(p - line.data()));
            if (out.size() >= kFlushBytes) {
                sink(out.data(), out.size());
                out.clear();
            }
        }
    }
    // Sends what is left, the header included when there are few or no vectors. The size may be 0
    // if the last line caused a flush.
    sink(out.data(), out.size());
}

std::string WriteKxw(const Pattern& pattern, const ByteSink& sink)
{
    // Both refusals come before the first call of the sink, so an error means that no byte was
    // handed out.
    if (pattern.timing.mode == TimingMode::TimeStamp)
        return "a KXW file has no time stamps, and these samples are not evenly spaced; "
               "write a .kxv";
    const std::uint32_t channels = ChannelCount(pattern);
    if (channels > 0xFFFF)
        return "a KXW file has at most 65535 channels, these signals use " +
               std::to_string(channels);
    std::string out("KXW\x1A", 4);
    Put(out, 2, 2);
    Put(out, channels, 2);
    Put(out, pattern.vectors.Size(), 8);
    Put(out, 0, 2);  // INTERVAL, reserved
    Put(out, pattern.signals.size(), 2);
    Put(out, 0, 4);
    Put(out, pattern.timing.value, 8);
    for (const Signal& s : pattern.signals) {
        Put(out, s.name.size(), 1);
        out += s.name;
        Put(out, s.channels.size(), 2);
        for (std::uint32_t c : s.channels)
            Put(out, c, 2);
    }
    const std::size_t bytes = (channels + 7) / 8;
    const VectorStore& vectors = pattern.vectors;
    for (std::uint64_t i = 0; i < vectors.Size();) {
        std::uint64_t run = 0;
        const std::uint8_t* v = vectors.Run(i, run);
        // At equal width the whole run goes out uncopied. The buffered bytes must go before it, or
        // the header would land after the vectors.
        if (vectors.Width() == bytes) {
            sink(out.data(), out.size());
            out.clear();
            sink(reinterpret_cast<const char*>(v), run * bytes);
            i += run;
            continue;
        }
        // A wider store is cut to the bytes that hold channels: 12 channels in 4-byte vectors give
        // 2 bytes each. The flush test follows the whole run, so the buffer can grow by a run's
        // size.
        for (const std::uint64_t end = i + run; i < end; ++i, v += vectors.Width())
            out.append(reinterpret_cast<const char*>(v), bytes);
        if (out.size() >= kFlushBytes) {
            sink(out.data(), out.size());
            out.clear();
        }
    }
    sink(out.data(), out.size());
    return "";
}

}  // namespace vpg
