/*
 * Parses a KXW file in one forward pass: a fixed 32-byte header, then the signal definitions, then
 * packed vectors that must end exactly where the file does. Read runs these stages in order and
 * stops at the first diagnosis that is not Ok. The stages share one ByteReader, whose offset
 * places errors in the file, and one SignalTable, which finds repeated names and channels. The
 * pattern is filled along the way, so after a failure it may hold the timing, signals or vectors
 * of a partly read file.
 */
#include "formats/KxwReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/SignalTable.h"
#include "pattern/Text.h"
#include "pattern/Units.h"

namespace vpg {

namespace {

// Starts from the last byte, so the first ends up lowest whatever the host's byte order: bytes 34
// 12 give 0x12, then 0x12 << 8 | 0x34 = 0x1234. With a count above 8 the highest bytes would be
// shifted out.
std::uint64_t LoadLE(const std::uint8_t* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

std::string Number(std::uint64_t value)
{
    return std::to_string(value);
}

// The source behind a small buffer, counting the offset of each byte taken.
class ByteReader {
public:
    explicit ByteReader(Source& source) : source_(source), buffer_(64 * 1024) {}

    std::uint64_t Offset() const { return offset_; }
    bool Failed() const { return failed_; }

    // Up to `count` bytes; fewer at the end of the file or on a read error.
    std::size_t TakeUpTo(std::uint8_t* out, std::size_t count)
    {
        std::size_t taken = 0;
        // Fill overwrites the buffer from its start, so it may run only once all bytes held are
        // taken. A count of 0 does not touch the source.
        while (taken < count && (begin_ < end_ || Fill())) {
            const std::size_t part = std::min(count - taken, end_ - begin_);
            std::memcpy(out + taken, buffer_.data() + begin_, part);
            begin_ += part;
            // Counts bytes handed out, not bytes read ahead: after the header it is 32, even if
            // the buffer already holds much more of the file.
            offset_ += part;
            taken += part;
        }
        return taken;
    }

    // False at the end of the file (or on a read error, see Failed).
    bool Take(std::uint8_t* out, std::size_t count) { return TakeUpTo(out, count) == count; }

    // Like Take, but reads large counts straight into `out`.
    bool TakeBulk(std::uint8_t* out, std::size_t count)
    {
        // The bytes held come first in the file, so they go out before the source is read
        // directly. With 100 held and 1000 wanted, 100 are copied and 900 read into `out`. If the
        // buffer covers the whole count, ReadFully is asked for 0 bytes and returns 0.
        const std::size_t buffered = std::min(count, end_ - begin_);
        if (!Take(out, buffered))
            return false;
        const std::int64_t got = ReadFully(source_, out + buffered, count - buffered);
        // A short count at the end of the file leaves this false, which lets Short tell a
        // truncated file from a read error.
        failed_ = got < 0;
        if (got > 0)
            offset_ += static_cast<std::uint64_t>(got);
        return got == static_cast<std::int64_t>(count - buffered);
    }

private:
    bool Fill()
    {
        const std::int64_t got = source_.Read(buffer_.data(), buffer_.size());
        failed_ = got < 0;
        // The bounds are reset on failure too, so the buffer counts as empty and old bytes are not
        // handed out twice.
        begin_ = 0;
        end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        return got > 0;
    }

    Source& source_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
};

class KxwReader {
public:
    // The table is sized by the device's channels, not the header's, so a channel that passes the
    // device check in ReadSignal is a valid index for Owner and Claim.
    KxwReader(Source& source, const DeviceShape& shape, Pattern& pattern)
        : source_(source), bytes_(source), shape_(shape), pattern_(pattern), table_(shape.channels)
    {
    }

    Diagnosis Read();

private:
    Diagnosis ReadHeader(std::uint16_t& channels, std::uint64_t& count, std::uint16_t& signals);
    Diagnosis ReadSignal(std::uint16_t index, std::uint16_t signals, std::uint16_t channels);
    Diagnosis ReadVectors(std::uint16_t channels, std::uint64_t count);
    // The file ended, or could not be read, where `what` was expected.
    Diagnosis Short(const std::string& what)
    {
        if (bytes_.Failed())
            return AtOffset(kFileUnreadable, bytes_.Offset(), what, "a read error");
        return AtOffset(kFormatError, bytes_.Offset(), what, "end of file");
    }

    // Asked only for its size by this class. Bytes are taken through bytes_, or its offset would
    // no longer match the place in the file.
    Source& source_;
    ByteReader bytes_;
    const DeviceShape& shape_;
    // Its signals must be empty at the start: the table numbers owners from 0 and ReadSignal uses
    // those numbers as indexes into that vector.
    Pattern& pattern_;
    SignalTable table_;
};

// The order is fixed by the format: no field says where the vectors start, they follow wherever
// the last signal definition ended.
Diagnosis KxwReader::Read()
{
    std::uint16_t channels = 0;
    std::uint64_t count = 0;
    std::uint16_t signals = 0;
    if (Diagnosis d = ReadHeader(channels, count, signals); !d.Ok())
        return d;
    for (std::uint16_t i = 0; i < signals; ++i)
        if (Diagnosis d = ReadSignal(i, signals, channels); !d.Ok())
            return d;
    return ReadVectors(channels, count);
}

// The vector count is passed on unchecked. ReadVectors judges it after the signals, so a bad
// signal is reported ahead of a bad count.
Diagnosis KxwReader::ReadHeader(std::uint16_t& channels, std::uint64_t& count,
                                std::uint16_t& signals)
{
    std::uint8_t header[kKxwHeaderBytes] = {};
    const auto got = static_cast<std::int64_t>(bytes_.TakeUpTo(header, sizeof header));
    // Tested before the magic, so that a failing read is not reported as a file of another kind.
    if (bytes_.Failed())
        return AtOffset(kFileUnreadable, got, "a readable file", "a read error");
    // Fewer than 4 bytes also count as the wrong kind, while a file with the right magic that ends
    // before byte 32 is reported as truncated below.
    if (got < 4 || std::memcmp(header, kKxwMagic, 4) != 0)
        return AtOffset(kWrongKind, 0, "the KXW magic \"KXW\\x1A\"",
                        Shown(std::string_view(reinterpret_cast<char*>(header),
                                               std::min<std::int64_t>(got, 4))));
    if (got < static_cast<std::int64_t>(kKxwHeaderBytes))
        return AtOffset(kFormatError, static_cast<std::uint64_t>(got),
                        "a header of " + Number(kKxwHeaderBytes) + " bytes", "end of file");
    const auto version = static_cast<std::uint16_t>(LoadLE(header + 4, 2));
    if (version < kOldestKxwVersion)
        return AtOffset(kVersionTooOld, 4, "version " + Number(kOldestKxwVersion) + " or newer",
                        "version " + Number(version));
    if (version > kKxwVersion)
        return AtOffset(
            kWrongKind, 4,
            "version " + Number(kKxwVersion) + " at most (the newest this reader knows)",
            "version " + Number(version));
    channels = static_cast<std::uint16_t>(LoadLE(header + 6, 2));
    count = LoadLE(header + 8, 8);
    const std::uint8_t timingKind = header[16];
    signals = static_cast<std::uint16_t>(LoadLE(header + 18, 2));
    const std::uint64_t timingValue = LoadLE(header + 24, 8);
    if (channels == 0)
        return AtOffset(kFormatError, 6, "a channel count from 1 to 65535", "0");
    if (channels > shape_.channels)
        return AtOffset(kChannelBeyondDevice, 6,
                        "at most " + Number(shape_.channels) + " channels (the device's)",
                        Number(channels) + " channels");
    // Has to reject other values here, as the assignment to the timing below takes everything but
    // 0 for a frequency.
    if (timingKind > 1)
        return AtOffset(kFormatError, 16, "timing kind 0 (INTERVAL) or 1 (FREQUENCY)",
                        Number(timingKind));
    if (header[17] != 0 || LoadLE(header + 20, 4) != 0) {
        // The offset is that of the reserved field, 17 or 20, so a nonzero byte at 22 is reported
        // at 20.
        const std::uint64_t at = header[17] != 0 ? 17 : 20;
        return AtOffset(kFormatError, at, "reserved bytes of zero", "a nonzero byte");
    }
    if (timingValue == 0)
        return AtOffset(kFormatError, 24, "a timing value above zero", "0");
    if (signals == 0)
        return AtOffset(kNoSignal, 18, "at least one signal", "0 signals");
    pattern_.timing = {timingKind == 0 ? TimingMode::Interval : TimingMode::Frequency, timingValue};
    return {};
}

// A definition is a length byte, the name, a two-byte channel count and two bytes for each
// channel: a three-letter name with 2 channels takes 1 + 3 + 2 + 4 = 10 bytes. Offsets are saved
// before each Take, which moves past the field an error has to point at.
Diagnosis KxwReader::ReadSignal(std::uint16_t index, std::uint16_t signals, std::uint16_t channels)
{
    const std::string which = "signal " + Number(index + 1u) + " of " + Number(signals);
    const std::uint64_t lengthAt = bytes_.Offset();
    std::uint8_t length = 0;
    if (!bytes_.Take(&length, 1))
        return Short("the name length of " + which);
    if (length == 0 || length > kMaxNameBytes)
        return AtOffset(kFormatError, lengthAt, "a name length from 1 to " + Number(kMaxNameBytes),
                        Number(length));
    std::string name(length, '\0');
    const std::uint64_t nameAt = bytes_.Offset();
    if (!bytes_.Take(reinterpret_cast<std::uint8_t*>(name.data()), length))
        return Short("the name of " + which);
    if (!IsSignalName(name))
        return AtOffset(kFormatError, nameAt,
                        "a signal name (a letter or _, then letters, digits or _)", Shown(name));
    // A repeated name must not reach Add: the map would keep its old entry while the signal list
    // grew, and the owners Claim records, numbered by the map's size, would then point at the
    // wrong signals.
    if (table_.Find(name) >= 0)
        return AtOffset(kSignalConflict, nameAt, "a signal name not used before",
                        Shown(name) + " a second time");
    std::uint8_t field[2];
    const std::uint64_t countAt = bytes_.Offset();
    if (!bytes_.Take(field, 2))
        return Short("the channel count of " + name);
    const auto count = static_cast<std::uint16_t>(LoadLE(field, 2));
    if (count == 0)
        return AtOffset(kSignalWithoutChannel, countAt, "at least one channel for " + name,
                        "0 channels");
    Signal signal{name, {}};
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint64_t at = bytes_.Offset();
        if (!bytes_.Take(field, 2))
            return Short("channel " + Number(i + 1u) + " of " + name);
        const auto channel = static_cast<std::uint32_t>(LoadLE(field, 2));
        // The device limit comes first and also keeps Owner within its array. With 64 device
        // channels and 16 in the header, channel 70 fails here and channel 20 fails the next
        // check, under a different code.
        if (channel >= shape_.channels)
            return AtOffset(kChannelBeyondDevice, at,
                            "a channel from 0 to " + Number(shape_.channels - 1),
                            "channel " + Number(channel));
        if (channel >= channels)
            return AtOffset(kFormatError, at,
                            "a channel below the header's channel count " + Number(channels),
                            "channel " + Number(channel));
        // The owner may be this very signal, listing a channel twice. Its index then equals the
        // size of the signal list, since Add has not run yet, and the name has to come from the
        // local variable.
        if (const int owner = table_.Owner(channel); owner >= 0)
            return AtOffset(kSignalConflict, at, "a channel not assigned yet",
                            "channel " + Number(channel) + ", assigned to " +
                                (owner < static_cast<int>(pattern_.signals.size())
                                     ? pattern_.signals[owner].name
                                     : name));
        table_.Claim(channel);
        signal.channels.push_back(channel);
    }
    table_.Add(std::move(signal), pattern_.signals);
    return {};
}

Diagnosis KxwReader::ReadVectors(std::uint16_t channels, std::uint64_t count)
{
    if (count == 0)
        return AtOffset(kFormatError, 8, "at least one vector", "0 vectors");
    if (count > shape_.depth)
        return AtOffset(kOverDepth, 8,
                        "at most " + Number(shape_.depth) + " vectors (the memory depth)",
                        Number(count) + " vectors");
    // Rounds up to whole bytes at eight channels a byte: 8 channels give 1, 9 give 2.
    const std::size_t width = (channels + 7u) / 8u;
    // Multiplied in 128 bits, since a wrapped product could pass the size checks below. Once the
    // range test has passed, the later casts to 64 bits lose nothing.
    const u128 bytes = u128{count} * width;
    if (bytes > UINT64_MAX || !HostCanHold(static_cast<std::uint64_t>(bytes)))
        return AtOffset(kHostMemory, 8, "a pattern the host's memory holds",
                        Number(count) + " vectors of " + Number(width) + " bytes");
    const std::uint64_t start = bytes_.Offset();
    // The size dates from the opening, so a file that has grown since may have been read past it;
    // the subtraction would then wrap.
    const std::uint64_t available = source_.Size() > start ? source_.Size() - start : 0;
    const std::string expected = Number(static_cast<std::uint64_t>(bytes)) +
                                 " bytes of vectors from offset " + Number(start);
    // The size must match exactly. For 1000 vectors of 2 bytes from offset 50, a file of 2049
    // bytes fails here at offset 2049, and one of 2051 fails the next check at offset 2050.
    if (available < bytes)
        return AtOffset(kFormatError, std::max(start, source_.Size()), expected,
                        Number(available) + " bytes");
    if (available > bytes)
        return AtOffset(kFormatError, start + static_cast<std::uint64_t>(bytes),
                        "end of file after the vectors",
                        Number(available - static_cast<std::uint64_t>(bytes)) + " more bytes");
    pattern_.vectors = VectorStore(width, count);
    // Room may grant fewer vectors than asked for, so they are read and committed part by part.
    for (std::uint64_t left = count; left > 0;) {
        std::uint64_t granted = 0;
        std::uint8_t* room = pattern_.vectors.Room(left, granted);
        if (room == nullptr)
            return AtOffset(kHostMemory, bytes_.Offset(), "memory for the vectors",
                            "none left on the host");
        // Can still fall short after the size check, when the file was cut or a read fails in the
        // meantime.
        if (!bytes_.TakeBulk(room, granted * width))
            return Short(expected);
        pattern_.vectors.Commit(granted);
        left -= granted;
    }
    // Set last, so a failed read of the vectors leaves the length as it was.
    pattern_.length = count;
    return {};
}

}  // namespace

Diagnosis ReadKxw(Source& source, const DeviceShape& shape, Pattern& pattern)
{
    return KxwReader(source, shape, pattern).Read();
}

}  // namespace vpg
