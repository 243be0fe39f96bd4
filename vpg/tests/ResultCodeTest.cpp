// One fixture for each result code: what ukxStart returns for it, and what
// kxcheck prints (the text after the file's path).
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <sstream>
#include <vector>

#include "Check.h"
#include "device/Device.h"
#include "KxRun.h"
#include "TestFiles.h"
#include "StartMessages.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

// What kxcheck prints first after the path for `code`: where, then the
// panel's message.
std::string Reported(const std::string& where, std::int32_t code)
{
    // The caller's `where` brings its own punctuation: ":7:1: " and 4 give ":7:1: result 4: ", the
    // message and a line end. The message comes from StartMessageText, so these tests do not pin
    // its wording.
    return where + "result " + std::to_string(code) + ": " + StartMessageText(code) + "\n";
}

// One row serves both parameterised tests: the first starts a VirtualDevice with the file and
// compares the code, the second runs CheckFile on it and compares the whole report and the exit
// status. A new result code therefore needs one fixture file and one row.
struct CodeCase {
    const char* name;
    const char* file;
    std::int32_t code;
    // The report from the end of the path to its last line end, compared in full.
    std::string output;
    // Raised above the default where a count has to pass the depth check.
    std::uint64_t depth = DeviceShape{}.depth;
    bool present = true;
};

// The file huge.kxw appears twice: its 2^42 vectors exceed the default depth and give 12, while a
// depth of exactly 2^42 lets them through to the host's memory and gives 6. For the truncated file
// the offset is its end, 63 + 159 = 222. A stamp 1048576 ticks after the first needs 1048577
// vectors, one more than the depth. In CloseTiming, 100 MHz divided by 3 is 33.3333 MHz, and
// (33.3333 - 41) / 41 is -186991.870 ppm; dividing by 2 would give 50 MHz, which is further from
// 41.
const CodeCase kCases[] = {
    {"Started", "start.kxv", 0,
     ": result 0: output starts\n"
     "  timing: INTERVAL 10 ns asked, 10 ns reached, divider 1 of the 100 MHz master clock, "
     "error 0.000 ppm\n"
     "  pattern: 2 signals, 4 vectors of the memory depth 1048576\n"},
    {"StartedKxw", "start.kxw", 0,
     ": result 0: output starts\n"
     "  timing: FREQUENCY 25 MHz asked, 25 MHz reached, divider 4 of the 100 MHz master clock, "
     "error 0.000 ppm\n"
     "  pattern: 3 signals, 40 vectors of the memory depth 1048576\n"},
    {"FileNotFound", "missing.kxv", 1,
     Reported(": ", 1) + "  expected a readable file, found No such file or directory\n"},
    {"FileUnreadable", "folder.kxv", 2,
     Reported(": ", 2) + "  expected a regular file, found a directory\n"},
    {"WrongKind", "kxv-text.kxw", 3,
     Reported(": offset 0: ", 3) + "  expected the KXW magic \"KXW\\x1A\", found \"KXV \"\n"},
    {"FormatError", "bad-value.kxv", 4,
     Reported(":7:1: ", 4) + "  expected 0 or 1 for CLK, found \"2\"\n"},
    {"Truncated", "truncated.kxw", 4,
     Reported(": offset 222: ", 4) +
         "  expected 160 bytes of vectors from offset 63, found 159 bytes\n"},
    {"VersionTooOld", "version-1.kxv", 5,
     Reported(":1:5: ", 5) + "  expected version 2 or newer, found version 1\n"},
    {"VersionTooOldKxw", "version-1.kxw", 5,
     Reported(": offset 4: ", 5) + "  expected version 2 or newer, found version 1\n"},
    {"HostMemory", "huge.kxw", 6,
     Reported(": offset 8: ", 6) +
         "  expected a pattern the host's memory holds, found 4398046511104 vectors of 4 bytes\n",
     std::uint64_t{1} << 42},
    {"SignalConflict", "duplicate-signal.kxv", 7,
     Reported(":4:8: ", 7) +
         "  expected a signal name not defined before, found \"CLK\", defined on line 2\n"},
    {"ChannelBeyondDevice", "channel-beyond.kxv", 8,
     Reported(":4:14: ", 8) + "  expected a channel from 0 to 31, found channel 32\n"},
    {"StampNotIncreasing", "stamps-backwards.kxv", 9,
     Reported(":6:1: ", 9) + "  expected a time stamp above 5 (line 5), found 5\n"},
    {"StampsWithFixedTiming", "stamps-and-interval.kxv", 10,
     Reported(":4:1: ", 10) +
         "  expected TIMESTAMP alone, or INTERVAL or FREQUENCY alone, found TIMESTAMP after the "
         "INTERVAL of line 3\n"},
    {"NoSignal", "no-signal.kxv", 11,
     Reported(":3:1: ", 11) +
         "  expected a SIGNAL definition before the first vector, found \"0\"\n"},
    {"OverDepth", "stamp-gap.kxv", 12,
     Reported(":6:1: ", 12) +
         "  expected at most 1048576 vectors (the memory depth) with the time stamps laid onto the "
         "clock, found time stamp 1048576, 1048576 ticks after the first\n"},
    {"OverDepthKxw", "huge.kxw", 12,
     Reported(": offset 8: ", 12) +
         "  expected at most 1048576 vectors (the memory depth), found 4398046511104 vectors\n"},
    {"MissingStamp", "missing-stamp.kxv", 13,
     Reported(":5:1: ", 13) +
         "  expected @ and the vector's time stamp (TIMESTAMP on line 3), found \"0\"\n"},
    {"SignalWithoutChannel", "signal-without-channel.kxv", 14,
     Reported(":3:12: ", 14) + "  expected the channels of DATA, found end of line\n"},
    {"NoDevice", "start.kxv", 99,
     Reported(": ", 99) + "  expected a device present, found KXVPG_PRESENT=0\n",
     DeviceShape{}.depth, false},
    {"CloseTiming", "close-frequency.kxv", 32769,
     Reported(": ", 32769) +
         "  timing: FREQUENCY 41 MHz asked, 33.3333 MHz reached, divider 3 of the 100 MHz master "
         "clock, error -186991.870 ppm\n"
         "  pattern: 1 signal, 2 vectors of the memory depth 1048576\n"},
};

// Turns the row into what both tests need: the device's settings, the fixture's path and the file
// kind.
class ResultCodeTest : public testing::TestWithParam<CodeCase> {
protected:
    DeviceSettings Settings() const
    {
        // Starts from the defaults and not from the environment, so KXVPG_* variables set on the
        // machine do not change the expected results.
        DeviceSettings settings;
        settings.shape.depth = GetParam().depth;
        settings.present = GetParam().present;
        return settings;
    }
    std::string Path() const { return test::Fixture(GetParam().file); }
    // The kind follows from the name, not the content, which is how kxv-text.kxw comes to be read
    // as KXW and gives 3. The optional is dereferenced unchecked, so each row's file name must end
    // in .kxv or .kxw.
    std::int32_t Kind() const { return *FileKindOf(Path()); }
};

TEST_P(ResultCodeTest, UkxStartReturnsTheCode)
{
    VirtualDevice device;
    device.Init(Settings());
    StartParams params{};
    EXPECT_EQ(device.Start(Path().c_str(), Kind(), &params), GetParam().code);
    // A close timing is a warning: the code is not 0, yet the output runs. After the other codes
    // the device must stand still.
    const bool runs = GetParam().code == kStarted || GetParam().code == kCloseTiming;
    EXPECT_EQ(device.Running(), runs);
}

TEST_P(ResultCodeTest, KxcheckSaysWhereAndWhy)
{
    std::ostringstream out;
    const int status = CheckFile(Path(), Kind(), Settings(), out);
    EXPECT_EQ(out.str(), Path() + GetParam().output);
    // Three outcomes: started, started with a warning, and one exit status shared by all the
    // errors.
    const int expected = GetParam().code == kStarted       ? kExitStarts
                         : GetParam().code == kCloseTiming ? kExitWarning
                                                           : kExitError;
    EXPECT_EQ(status, expected);
}

// The row names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Fixtures, ResultCodeTest, testing::ValuesIn(kCases), CaseName());

#if !defined(_WIN32)
// A copy of a fixture in folders nested deeper than a path can name:
// made and removed through folder handles, one level at a time.
class FileBeyondThePathLimit {
public:
    FileBeyondThePathLimit(const test::ScratchDir& dir, const std::string& fixture)
        : path_(dir.Path().string())
    {
        const std::string level(200, 'd');
        int folder = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Each round adds 201 bytes, a slash and 200 letters, so a scratch path of 20 bytes passes
        // 4096 after 21 levels. A single name of 200 bytes stays within Linux's limit of 255.
        while (path_.size() <= 4096) {
            EXPECT_EQ(mkdirat(folder, level.c_str(), 0700), 0);
            // The parent's handle stays open because the destructor can reach the nested folders
            // only through it.
            folders_.push_back(folder);
            // Resolves one name relative to the open parent, so the length of the whole path does
            // not matter.
            folder = openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            path_ += "/" + level;
        }
        // The deepest folder, which holds the file, comes last.
        folders_.push_back(folder);
        const std::string bytes = test::ReadText(test::Fixture(fixture));
        const int file = openat(folder, fixture.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(file);
        name_ = fixture;
        path_ += "/" + fixture;
    }
    ~FileBeyondThePathLimit()
    {
        const std::string level(200, 'd');
        unlinkat(folders_.back(), name_.c_str(), 0);
        // Works from the inside out, since a folder must be empty before it can be removed. The
        // scratch folder at index 0 is not removed here; its handle is just closed.
        for (std::size_t i = folders_.size() - 1; i > 0; --i) {
            close(folders_[i]);
            unlinkat(folders_[i - 1], level.c_str(), AT_REMOVEDIR);
        }
        close(folders_[0]);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string name_;
    // Open handles owned by this object, outermost first: each folder lies directly inside the one
    // before it.
    std::vector<int> folders_;
};
#endif

// The file is there; the path cannot reach it. Not "File Not Found.".
TEST(ReadFailureTest, AFileBeyondThePathLimitCannotBeRead)
{
    VPG_LINUX_ONLY("the folders beyond the path limit are made through folder handles (openat)");
#if !defined(_WIN32)
    test::ScratchDir dir;
    // Declared after dir and so destroyed before it, while the scratch folder that holds the
    // nested ones is still in place.
    const FileBeyondThePathLimit file(dir, "start.kxv");
    VirtualDevice device;
    device.Init(DeviceSettings{});
    EXPECT_EQ(device.Start(file.Path().c_str(), kKindKxv, nullptr), kFileUnreadable);
    std::ostringstream out;
    EXPECT_EQ(CheckFile(file.Path(), kKindKxv, DeviceSettings{}, out), kExitError);
    // The reason is the system's text for ENAMETOOLONG, which sets this apart from result 1 and
    // its "No such file or directory".
    EXPECT_EQ(out.str(), file.Path() + Reported(": ", 2) +
                             "  expected a readable file, found File name too long\n");
#endif
}

TEST(KxcheckTest, TakesTheKindFromTheNameAsThePanelDoes)
{
    // Letter case does not matter, and a name that is nothing but the extension counts.
    // std::filesystem's extension() would give an empty string for ".Kxv". A trailing space is not
    // trimmed, and "kxw" without its dot is no extension.
    EXPECT_EQ(FileKindOf("a.kxw"), kKindKxw);
    EXPECT_EQ(FileKindOf("A.KXV"), kKindKxv);
    EXPECT_EQ(FileKindOf(".Kxv"), kKindKxv);
    EXPECT_EQ(FileKindOf("a.kxwv"), std::nullopt);
    EXPECT_EQ(FileKindOf("a.kxw "), std::nullopt);
    EXPECT_EQ(FileKindOf("kxw"), std::nullopt);
}

TEST(KxcheckTest, RefusesAnUnknownKindAndABadSetting)
{
    std::ostringstream out;
    std::ostringstream err;
    const char* unknownKind[] = {"kxcheck", "pattern.txt"};
    // The lookup function takes the place of the environment; null means that a variable is not
    // set.
    EXPECT_EQ(RunKxcheck(
                  2, unknownKind, [](const char*) { return nullptr; }, out, err),
              kExitError);
    EXPECT_NE(err.str().find("--kind"), std::string::npos);

    const std::string path = test::Fixture("start.kxv");
    const char* withFile[] = {"kxcheck", path.c_str()};
    // Drops the first run's message, as the next one is compared in full.
    err.str("");
    auto badChannels = [](const char* name) {
        return std::string(name) == "KXVPG_CHANNELS" ? "many" : nullptr;
    };
    EXPECT_EQ(RunKxcheck(2, withFile, badChannels, out, err), kExitError);
    EXPECT_EQ(err.str(),
              "kxcheck: KXVPG_CHANNELS: expected an integer from 1 to 65536, found \"many\"\n");
}

TEST(KxcheckTest, UsesTheDeviceSettings)
{
    const std::string path = test::Fixture("start.kxv");
    const char* args[] = {"kxcheck", path.c_str()};
    // Eight channels are too few for start.kxv, which starts on the default 32. Result 8 thus
    // shows that the setting reached the check.
    auto eightChannels = [](const char* name) {
        return std::string(name) == "KXVPG_CHANNELS" ? "8" : nullptr;
    };
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunKxcheck(2, args, eightChannels, out, err), kExitError);
    EXPECT_NE(out.str().find("result 8:"), std::string::npos) << out.str();
}

// An argument as an operator types it: a folder and a name with spaces; on
// Windows a drive letter and backslashes.
TEST(KxcheckTest, TakesAPathInTheSystemsOwnForm)
{
    test::ScratchDir dir;
    const std::filesystem::path folder = dir.Path() / "Waveform files";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "Start here.kxv").string();
    std::filesystem::copy_file(test::Fixture("start.kxv"), path);
    const char* args[] = {"kxcheck", path.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunKxcheck(
                  2, args, [](const char*) { return nullptr; }, out, err),
              kExitStarts);
    // With a start position of 0, rfind matches at the beginning or not at all, so this checks how
    // the report begins and leaves the timing and pattern lines open.
    EXPECT_EQ(out.str().rfind(path + ": result 0: output starts\n", 0), 0u) << out.str();
}

}  // namespace
}  // namespace vpg
