// Where the dump goes, and what it leaves when it cannot go there: a failed
// or refused dump is a failed Start, and harms no file at the dump's name.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif
#include <filesystem>
#include <set>
#include <string>

#include "device/Device.h"
#include "KxRun.h"
#include "TestFiles.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A KXV file of `vectors` vectors, about 10 bytes of dump each.
std::string CounterKxv(int vectors)
{
    std::string text = "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 8-1\nINTERVAL 10ns\n";
    for (int i = 0; i < vectors; ++i)
        text += std::to_string(i % 2) + " 0x" + "0123456789ABCDEF"[i % 16] + "0\n";
    return text;
}

struct Started {
    std::int32_t code;
    bool running;
    std::string failure;
};

Started StartWithDump(const std::string& input, const std::string& dump)
{
    DeviceSettings settings;
    settings.outputPath = dump;
    VirtualDevice device;
    device.Init(settings);
    const std::int32_t code = device.Start(input.c_str(), kKindKxv, nullptr);
    return {code, device.Running(), device.DumpFailure()};
}

struct RefusalCase {
    const char* name;
    // Prepares the scratch folder (holding the waveform file "in.kxv");
    // returns the dump path.
    std::string (*target)(const test::ScratchDir& dir);
    const char* reason;
    const char* linuxOnly = nullptr;  // why the case is Linux's alone
};

bool MakeFifo(const std::string& path)
{
#if defined(_WIN32)
    return path.empty();
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

constexpr const char* kSymlinksLinuxOnly =
    "a symbolic link on Windows takes a privilege an operator's account lacks";

const RefusalCase kRefusals[] = {
    {"FullDevice", [](const test::ScratchDir&) { return std::string("/dev/full"); },
     "No space left on device", "/dev/full is a Linux device"},
    {"MissingFolder", [](const test::ScratchDir& dir) { return dir.File("none/out.vcd"); },
     "No such file or directory"},
    {"Folder", [](const test::ScratchDir& dir) { return dir.Path().string(); },
     "it is a directory"},
    {"PathTooLong",
     [](const test::ScratchDir& dir) {
         std::string path = dir.Path().string();
         while (path.size() < 4246)
             path += "/.";
         return path + "/out.vcd";
     },
     "File name too long", "the length limit and its words are Linux's (PATH_MAX)"},
    {"Fifo",
     [](const test::ScratchDir& dir) {
         const std::string fifo = dir.File("out.vcd");
         EXPECT_TRUE(MakeFifo(fifo));
         return fifo;
     },
     "it is not a regular file but a FIFO, socket or block device",
     "Windows has no FIFO in its file system"},
    {"TheInputItself", [](const test::ScratchDir& dir) { return dir.File("in.kxv"); },
     "it is the waveform file being started"},
    {"TheInputByAnotherSpelling",
     [](const test::ScratchDir& dir) { return dir.Path().string() + "/./in.kxv"; },
     "it is the waveform file being started"},
    {"TheInputThroughAHardLink",
     [](const test::ScratchDir& dir) {
         fs::create_hard_link(dir.File("in.kxv"), dir.File("out.vcd"));
         return dir.File("out.vcd");
     },
     "it is the waveform file being started"},
    {"TheInputThroughASymlink",
     [](const test::ScratchDir& dir) {
         fs::create_symlink("in.kxv", dir.File("out.vcd"));
         return dir.File("out.vcd");
     },
     "it is the waveform file being started", kSymlinksLinuxOnly},
};

class DumpRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DumpRefusalTest, FailsTheStartAndTouchesNothing)
{
    if (GetParam().linuxOnly != nullptr)
        VPG_LINUX_ONLY(GetParam().linuxOnly);
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    const std::string dump = GetParam().target(dir);
    const std::set<std::string> before = Names(dir.Path());

    const Started started = StartWithDump(input, dump);
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_FALSE(started.running);
    EXPECT_EQ(started.failure,
              "KXVPG_OUTPUT: cannot write the dump to \"" + dump + "\": " + GetParam().reason);
    EXPECT_EQ(test::ReadText(input), CounterKxv(4));
    EXPECT_EQ(Names(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, DumpRefusalTest, testing::ValuesIn(kRefusals), CaseName());

TEST(DumpTest, ReplacesASymlinkRatherThanTheFileItNames)
{
    VPG_LINUX_ONLY(kSymlinksLinuxOnly);
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    test::WriteText(dir.File("other.txt"), "someone else's file\n");
    fs::create_symlink("other.txt", dir.File("out.vcd"));

    const Started started = StartWithDump(input, dir.File("out.vcd"));
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_EQ(test::ReadText(dir.File("other.txt")), "someone else's file\n");
    EXPECT_FALSE(fs::is_symlink(dir.File("out.vcd")));
    EXPECT_EQ(test::ReadText(dir.File("out.vcd")).rfind("$date ", 0), 0u);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"in.kxv", "other.txt", "out.vcd"}));
}

TEST(DumpTest, WritesToACharacterDeviceDirectly)
{
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    const Started started = StartWithDump(input, test::kOnWindows ? "NUL" : "/dev/null");
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_TRUE(started.running);
}

#if !defined(_WIN32)
// A file size limit fails a write in the middle of the dump, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};
#endif

TEST(DumpTest, AFailedDumpLeavesTheEarlierOneWhole)
{
    VPG_LINUX_ONLY("the file size limit that fails the write is POSIX's");
#if !defined(_WIN32)
    test::ScratchDir dir;
    const std::string small = dir.File("small.kxv");
    const std::string big = dir.File("big.kxv");
    const std::string dump = dir.File("out.vcd");
    test::WriteText(small, CounterKxv(4));
    test::WriteText(big, CounterKxv(100'000));
    ASSERT_EQ(StartWithDump(small, dump).code, kStarted);
    const std::string good = test::ReadText(dump);

    Started started;
    {
        const FileSizeLimit limit(64 * 1024);
        started = StartWithDump(big, dump);
    }
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_FALSE(started.running);
    EXPECT_EQ(started.failure,
              "KXVPG_OUTPUT: cannot write the dump to \"" + dump + "\": File too large");
    EXPECT_EQ(test::ReadText(dump), good);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"big.kxv", "out.vcd", "small.kxv"}));
#endif
}

// With KXVPG_OUTPUT unset, the dump goes to the user's state folder, which
// the device makes on first use, for the user alone.
TEST(DumpTest, TheDefaultDumpMakesItsFolderAndReplacesTheLastOne)
{
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    const std::string state = dir.File("state");
    const char* stateVariable = test::kStateVariable;
    const SettingsOrError read = ReadSettings([&](const char* name) -> const char* {
        return std::string(name) == stateVariable ? state.c_str() : nullptr;
    });
    ASSERT_TRUE(read.settings);
    VirtualDevice device;
    device.Init(*read.settings);
    for (int vectors : {4, 7}) {
        test::WriteText(input, CounterKxv(vectors));
        ASSERT_EQ(device.Start(input.c_str(), kKindKxv, nullptr), kStarted) << device.DumpFailure();
        const std::string dump = test::ReadText(state + "/qiro/output.vcd");
        EXPECT_NE(dump.find("\n#" + std::to_string(vectors) + "\n"), std::string::npos) << dump;
    }
    EXPECT_EQ(Names(state + "/qiro"), std::set<std::string>{"output.vcd"});
    if (!test::kOnWindows) {
        for (const std::string& folder : {state, state + "/qiro"})
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
                << folder;
    }
}

TEST(DumpTest, ADefaultDumpWhoseFolderCannotBeMadeFailsTheStart)
{
    VPG_LINUX_ONLY("the system's reason in its POSIX words");
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    const std::string state = dir.File("state");  // a file, not a folder
    test::WriteText(input, CounterKxv(4));
    test::WriteText(state, "");
    DeviceSettings settings;
    settings.outputPath = state + "/qiro/output.vcd";
    settings.outputIsDefault = true;
    VirtualDevice device;
    device.Init(settings);
    EXPECT_EQ(device.Start(input.c_str(), kKindKxv, nullptr), kDumpFailed);
    EXPECT_FALSE(device.Running());
    EXPECT_EQ(device.DumpFailure(),
              "the default dump (KXVPG_OUTPUT unset): cannot make the folder \"" + state +
                  "/qiro\": Not a directory");
}

}  // namespace
}  // namespace vpg
