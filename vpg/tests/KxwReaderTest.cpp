// The KXW layout: each field's fault at its byte offset, and counts that lie.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KxwFile.h"
#include "formats/KxwReader.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

using test::KxwFile;

// Each test here builds the bytes of a KXW file in memory, runs them through ReadKxw by way of
// this helper and checks the Diagnosis or the filled Pattern. The layout table spoils one thing
// per case and expects a code and a byte offset. Two further tests compare what was read with what
// was written, and the last one uses a source that fails partway.
Diagnosis Read(const std::string& bytes, Pattern& pattern, DeviceShape shape = {})
{
    MemorySource source(bytes);
    return ReadKxw(source, shape, pattern);
}

// Where the signal table begins, and the vectors in the default file.
constexpr std::uint64_t kTable = kKxwHeaderBytes;
// The two sums are the default file's signal entries: a length byte, the name, a two-byte channel
// count and two bytes per channel. CLK with one channel takes 8 bytes and DATA with eight takes
// 23, so the vectors begin 31 bytes after kTable. A change to KxwFile's default signals must be
// followed here.
constexpr std::uint64_t kVectors = kTable + (1 + 3 + 2 + 2) + (1 + 4 + 2 + 16);

// The bytes come from a function, so a case's file is built when its test runs and not while the
// table is initialised. The offset counts from the start of the file.
struct LayoutCase {
    const char* name;
    std::function<std::string()> bytes;
    std::int32_t code;
    std::uint64_t offset;
    DeviceShape shape = {};
};

// Changes fields before the file is encoded, so entries after a changed name or channel list move
// with it.
std::string Spoiled(std::function<void(KxwFile&)> change)
{
    KxwFile file;
    change(file);
    return file.Bytes();
}

// Changes one byte after encoding, for places such as the magic and the reserved bytes. The index
// must lie inside the default file, as operator[] does not check it.
std::string Poked(std::size_t at, char byte)
{
    std::string bytes = KxwFile{}.Bytes();
    bytes[at] = byte;
    return bytes;
}

// A fault is expected where its field begins, even if a later byte is wrong: poking byte 22 is
// reported at 20. DATA's entry starts at kTable + 8, so its third channel is at 8 + 1 + 4 + 2 + 2
// * 2 = 19. The default file has three vectors of two bytes, so a count of 1000 fails at the
// file's end, kVectors + 6, and a count of 2 at the first byte left over, kVectors + 4. The last
// case raises the depth to 2^60 so that 2^50 vectors pass the depth check and meet the host's
// memory.
const LayoutCase kCases[] = {
    {"Empty", [] { return std::string(); }, kWrongKind, 0},
    {"OtherMagic", [] { return Poked(3, 'X'); }, kWrongKind, 0},
    {"HeaderCut", [] { return KxwFile{}.Bytes().substr(0, 20); }, kFormatError, 20},
    {"OldVersion", [] { return Spoiled([](KxwFile& f) { f.version = 1; }); }, kVersionTooOld, 4},
    {"NewerVersion", [] { return Spoiled([](KxwFile& f) { f.version = 3; }); }, kWrongKind, 4},
    {"NoChannels", [] { return Spoiled([](KxwFile& f) { f.channels = 0; }); }, kFormatError, 6},
    {"MoreChannelsThanTheDevice", [] { return Spoiled([](KxwFile& f) { f.channels = 33; }); },
     kChannelBeyondDevice, 6},
    {"UnknownTimingKind", [] { return Spoiled([](KxwFile& f) { f.timingKind = 2; }); },
     kFormatError, 16},
    {"ReservedByte", [] { return Poked(17, 1); }, kFormatError, 17},
    {"ReservedWord", [] { return Poked(22, 1); }, kFormatError, 20},
    {"ZeroTiming", [] { return Spoiled([](KxwFile& f) { f.timingValue = 0; }); }, kFormatError, 24},
    {"NoSignal", [] { return Spoiled([](KxwFile& f) { f.signals.clear(); }); }, kNoSignal, 18},
    {"EmptyName", [] { return Spoiled([](KxwFile& f) { f.signals[1].first = ""; }); }, kFormatError,
     kTable + 8},
    {"BadName", [] { return Spoiled([](KxwFile& f) { f.signals[1].first = "9D"; }); }, kFormatError,
     kTable + 9},
    {"NameTwice", [] { return Spoiled([](KxwFile& f) { f.signals[1].first = "CLK"; }); },
     kSignalConflict, kTable + 9},
    {"SignalWithoutChannel",
     [] { return Spoiled([](KxwFile& f) { f.signals[1].second.clear(); }); }, kSignalWithoutChannel,
     kTable + 13},
    {"ChannelBeyondDevice", [] { return Spoiled([](KxwFile& f) { f.signals[1].second[2] = 40; }); },
     kChannelBeyondDevice, kTable + 19},
    {"ChannelBeyondHeader", [] { return Spoiled([](KxwFile& f) { f.signals[1].second[2] = 20; }); },
     kFormatError, kTable + 19},
    {"ChannelTwice", [] { return Spoiled([](KxwFile& f) { f.signals[1].second[2] = 0; }); },
     kSignalConflict, kTable + 19},
    {"TableCut", [] { return KxwFile{}.Bytes().substr(0, kTable + 10); }, kFormatError,
     kTable + 10},
    {"NoVectors", [] { return Spoiled([](KxwFile& f) { f.vectors.clear(); }); }, kFormatError, 8},
    {"CountBeyondDepth", [] { return Spoiled([](KxwFile& f) { f.claimedCount = 1u << 21; }); },
     kOverDepth, 8},
    {"CountBeyondTheFile", [] { return Spoiled([](KxwFile& f) { f.claimedCount = 1000; }); },
     kFormatError, kVectors + 6},
    {"CountBelowTheFile", [] { return Spoiled([](KxwFile& f) { f.claimedCount = 2; }); },
     kFormatError, kVectors + 4},
    {"CountBeyondTheHost", [] { return Spoiled([](KxwFile& f) { f.claimedCount = 1ull << 50; }); },
     kHostMemory, 8, DeviceShape{32, std::uint64_t{1} << 60, 100'000'000}},
};

class KxwLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(KxwLayoutTest, IsFoundAtItsOffset)
{
    Pattern pattern;
    const Diagnosis d = Read(GetParam().bytes(), pattern, GetParam().shape);
    EXPECT_EQ(d.code, GetParam().code) << d.expected << " / " << d.found;
    // The offset has a meaning only for a place of this kind.
    EXPECT_EQ(d.place, Diagnosis::Place::ByteOffset);
    EXPECT_EQ(d.offset, GetParam().offset) << d.expected << " / " << d.found;
}

INSTANTIATE_TEST_SUITE_P(Layout, KxwLayoutTest, testing::ValuesIn(kCases), CaseName());

TEST(KxwReaderTest, ReadsSignalsTimingAndVectors)
{
    KxwFile file;
    file.timingKind = 1;
    // The value counts millionths of a hertz: 25,000,000 Hz times 1,000,000.
    file.timingValue = 25'000'000'000'000;  // 25 MHz
    Pattern pattern;
    ASSERT_TRUE(Read(file.Bytes(), pattern).Ok());
    ASSERT_EQ(pattern.signals.size(), 2u);
    EXPECT_EQ(pattern.signals[1].name, "DATA");
    // The channels keep the order of the file, here descending, and are not sorted.
    EXPECT_EQ(pattern.signals[1].channels, (std::vector<std::uint32_t>{11, 10, 9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(pattern.timing.mode, TimingMode::Frequency);
    EXPECT_EQ(pattern.timing.value, 25'000'000'000'000u);
    ASSERT_EQ(pattern.length, 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        const std::uint8_t* v = pattern.vectors.At(i);
        // A vector is stored low byte first: 0x1234 has 0x34 in v[0] and 0x12 in v[1].
        EXPECT_EQ(v[0] | v[1] << 8, file.vectors[i]);
    }
}

// More vectors than one block of pattern memory holds.
TEST(KxwReaderTest, ReadsAcrossMemoryBlocks)
{
    KxwFile file;
    file.vectors.resize(700'000);
    // The factor is odd, so the 16-bit values repeat only after 65536 vectors, and a block put in
    // the wrong place shows as a mismatch.
    for (std::size_t i = 0; i < file.vectors.size(); ++i)
        file.vectors[i] = static_cast<std::uint16_t>(i * 31);
    Pattern pattern;
    ASSERT_TRUE(Read(file.Bytes(), pattern).Ok());
    ASSERT_EQ(pattern.vectors.Size(), file.vectors.size());
    // The step shares no factor with a power of two, so the samples fall at varying positions
    // within blocks of such a size.
    for (std::size_t i = 0; i < file.vectors.size(); i += 997) {
        const std::uint8_t* v = pattern.vectors.At(i);
        ASSERT_EQ(v[0] | v[1] << 8, file.vectors[i]) << i;
    }
}

// Delivers its bytes in the first Read, as far as the buffer takes them, and answers -1 from then
// on.
class FailingSource final : public Source {
public:
    explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Read(std::uint8_t* buffer, std::size_t size) override
    {
        if (done_)
            return -1;
        done_ = true;
        const std::size_t count = std::min(size, bytes_.size());
        std::memcpy(buffer, bytes_.data(), count);
        return static_cast<std::int64_t>(count);
    }
    // Claims 100 bytes more than there are, so the size does not tell the reader that the data
    // ends early.
    std::uint64_t Size() const override { return bytes_.size() + 100; }

private:
    std::string bytes_;
    bool done_ = false;
};

TEST(KxwReaderTest, ReportsAReadErrorAsUnreadable)
{
    // The cut falls after the name CLK and before its channel count, so the reader has to ask for
    // more and gets the error. Taken for an end of file, this would be kFormatError, as in the
    // TableCut case.
    FailingSource source(KxwFile{}.Bytes().substr(0, kTable + 4));
    Pattern pattern;
    EXPECT_EQ(ReadKxw(source, DeviceShape{}, pattern).code, kFileUnreadable);
}

}  // namespace
}  // namespace vpg
