// Where the dump goes, and what it leaves when it cannot go there: a failed
// or refused dump is a failed Start, and harms no file at the dump's name.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <process.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "device/Device.h"
#include "dump/GtkwWriter.h"
#include "KxRun.h"
#include "TestFiles.h"
#include "TableCases.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

namespace fs = std::filesystem;

// Gives bare entry names, one level deep. A set is sorted, so two listings compare equal whatever
// order the folder is read in, and a leftover temporary file shows as an extra name.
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
    // Vector i holds CLK = i % 2 and the high hex digit of DATA = i % 16, so i = 10 gives "0 0xA0"
    // and i = 15 gives "1 0xF0". Both signals differ between neighbouring vectors, so each vector
    // brings a change to dump.
    for (int i = 0; i < vectors; ++i)
        text += std::to_string(i % 2) + " 0x" + "0123456789ABCDEF"[i % 16] + "0\n";
    return text;
}

// What is left of a start once its device is gone: the helpers below copy the result and both
// failure texts out before their device goes out of scope.
struct Started {
    std::int32_t code;
    bool running;
    std::string failure;
    std::string saveFailure;
};

// Fills the settings by hand, past ReadSettings, so the process environment has no part in the
// path. A new device for each call keeps one start from influencing the next.
Started StartWithDump(const std::string& input, const std::string& dump)
{
    DeviceSettings settings;
    settings.outputPath = dump;
    VirtualDevice device;
    device.Init(settings);
    const std::int32_t code = device.Start(input.c_str(), kKindKxv, nullptr);
    return {code, device.Running(), device.DumpFailure(), device.SaveFileFailure()};
}

// Starts `input` on a device set up from the environment `variables`.
Started StartFromEnvironment(const std::map<std::string, std::string>& variables,
                             const std::string& input)
{
    // A variable missing from the map reads as nullptr, which means unset; one mapped to "" would
    // read as set but empty. The returned pointer stays good because the map outlives the call.
    const SettingsOrError read = ReadSettings([&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    // Settings that are refused never reach a device: -1 takes the place of a start code, and the
    // message goes into `failure`, where the tests print it.
    if (!read.settings)
        return {-1, false, read.error, {}};
    VirtualDevice device;
    device.Init(*read.settings);
    const std::int32_t code = device.Start(input.c_str(), kKindKxv, nullptr);
    return {code, device.Running(), device.DumpFailure(), device.SaveFileFailure()};
}

// Every path under `folder`, symlinks not followed.
std::set<std::string> Tree(const fs::path& folder)
{
    std::set<std::string> paths;
    // Goes into subfolders and keeps whole paths, unlike Names, so a file written deep inside the
    // folder also changes the result.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(entry.path().string());
    return paths;
}

// `target` is a plain function pointer, so the lambdas in the table cannot capture anything; what
// a case needs has to come from `dir`.
struct RefusalCase {
    const char* name;
    // Prepares the scratch folder (holding the waveform file "in.kxv");
    // returns the dump path.
    std::string (*target)(const test::ScratchDir& dir);
    // The end of the failure text, after the quoted path and a colon. It is compared exactly.
    const char* reason;
    const char* linuxOnly = nullptr;  // why the case is Linux's alone
};

bool MakeFifo(const std::string& path)
{
#if defined(_WIN32)
    // Present so that the table compiles here too; the Fifo case is marked as Linux's alone. A
    // path that is not empty gives false, which would fail the case's EXPECT_TRUE.
    return path.empty();
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

constexpr const char* kSymlinksLinuxOnly =
    "a symbolic link on Windows takes a privilege an operator's account lacks";

// Reasons that begin "it is" are the device's own words; the others are the system's error texts,
// so a change of wording in the device touches only the first kind.
const RefusalCase kRefusals[] = {
    {"FullDevice", [](const test::ScratchDir&) { return std::string("/dev/full"); },
     "No space left on device", "/dev/full is a Linux device"},
    {"MissingFolder", [](const test::ScratchDir& dir) { return dir.File("none/out.vcd"); },
     "No such file or directory"},
    {"Folder", [](const test::ScratchDir& dir) { return dir.Path().string(); },
     "it is a directory"},
    {"PathTooLong",
     [](const test::ScratchDir& dir) {
         // Each "/." names the same folder again, so only the length is wrong with this path. The
         // loop ends at 4246 or 4247 characters, and "/out.vcd" makes that 4254 or 4255, above the
         // 4096 of PATH_MAX, while each single name in it stays short.
         std::string path = dir.Path().string();
         while (path.size() < 4246)
             path += "/.";
         return path + "/out.vcd";
     },
     "File name too long", "the length limit and its words are Linux's (PATH_MAX)"},
    {"Fifo",
     [](const test::ScratchDir& dir) {
         // Opening a FIFO for writing normally waits for a reader, and none comes here. The
         // refusal therefore has to come before such an open, or the test would hang instead of
         // failing.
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
         // A hard link is a second name for the same file, with no link to resolve. Comparing
         // paths cannot reveal it; the identity of the file has to be compared.
         fs::create_hard_link(dir.File("in.kxv"), dir.File("out.vcd"));
         return dir.File("out.vcd");
     },
     "it is the waveform file being started"},
    {"TheInputThroughASymlink",
     [](const test::ScratchDir& dir) {
         // A relative link target is resolved from the folder the link is in, so this reaches the
         // input whatever the working folder is.
         fs::create_symlink("in.kxv", dir.File("out.vcd"));
         return dir.File("out.vcd");
     },
     "it is the waveform file being started", kSymlinksLinuxOnly},
    {"ASymlinkToADevice",
     [](const test::ScratchDir& dir) {
         // The same device given by its own path is accepted, as WritesToACharacterDeviceDirectly
         // shows; what is refused here is reaching it through a link.
         fs::create_symlink("/dev/null", dir.File("out.vcd"));
         return dir.File("out.vcd");
     },
     "it is a symbolic link to a device", kSymlinksLinuxOnly},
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
    // Taken after `target` has run, because some cases put a link or a FIFO at "out.vcd"
    // themselves. An earlier listing would count those as the device's doing.
    const std::set<std::string> before = Names(dir.Path());

    const Started started = StartWithDump(input, dump);
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_FALSE(started.running);
    // The path is quoted just as it was given: the "/./in.kxv" spelling comes back unresolved.
    EXPECT_EQ(started.failure,
              "KXVPG_OUTPUT: cannot write the dump to \"" + dump + "\": " + GetParam().reason);
    // Matters most where the dump path leads to the input: opening it for writing would have
    // emptied the waveform file before anything was read from it.
    EXPECT_EQ(test::ReadText(input), CounterKxv(4));
    // Equal listings mean that neither a temporary file nor a save file was left behind.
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

    // Writing through the link would overwrite other.txt. The checks below tell the two outcomes
    // apart: the other file keeps its text, and "out.vcd" is no longer a link.
    const Started started = StartWithDump(input, dir.File("out.vcd"));
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_EQ(test::ReadText(dir.File("other.txt")), "someone else's file\n");
    EXPECT_FALSE(fs::is_symlink(dir.File("out.vcd")));
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "$date ", the opening of a dump.
    EXPECT_EQ(test::ReadText(dir.File("out.vcd")).rfind("$date ", 0), 0u);
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"in.kxv", "other.txt", "out.gtkw", "out.vcd"}));
}

TEST(DumpTest, WritesToACharacterDeviceDirectly)
{
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    const Started started = StartWithDump(input, test::kOnWindows ? "NUL" : "/dev/null");
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_TRUE(started.running);
    // A dump thrown away has no view beside it.
    EXPECT_EQ(started.saveFailure, "");
    if (!test::kOnWindows) {
        // This is the name SaveFilePath's rule gives for a dump without an extension. A process
        // with the right to write in /dev could really leave such a file there.
        EXPECT_FALSE(fs::exists("/dev/null.gtkw"));
    }
}

// Beside the dump, GTKWave's save file: the dump it views, every signal in
// the file's order (a bus as one trace of its bits, in hex), and a zoom at
// which the whole run, 40 vectors of 40 ns, fills the waves' width.
TEST(DumpTest, WritesAGtkWaveSaveFileBesideTheDump)
{
    test::ScratchDir dir;
    const std::string dump = dir.File("out.vcd");
    const Started started = StartWithDump(test::Example("counter.kxv"), dump);
    ASSERT_EQ(started.code, kStarted) << started.failure;
    EXPECT_EQ(started.saveFailure, "");
    const std::string save = test::ReadText(dir.File("out.gtkw"));
    // The newline in front ties the match to the start of a line; the path inside the quotes is
    // the dump's full path as it was set.
    EXPECT_NE(save.find("\n[dumpfile] \"" + dump + "\"\n"), std::string::npos) << save;
    EXPECT_NE(save.find("\n@28\nkxvpg.CLK\n@28\nkxvpg.EN\n@22\nkxvpg.COUNT[3:0]\n"),
              std::string::npos)
        << save;
    EXPECT_EQ(save.find("COUNT [", 0), std::string::npos) << "a bus's bits as traces of their own";
    const std::size_t zoomLine = save.find("\n*");
    // Has to stop the test: npos + 2 wraps round to 1, and the number would then be read from an
    // unrelated place in the text.
    ASSERT_NE(zoomLine, std::string::npos) << save;
    // stod stops at the first character that does not belong to the number, so whatever follows
    // the zoom on its line is ignored. For this run it should be about -8.718: 2^8.718 is about
    // 421, which over 200 is 2.105 ns a pixel, and times 760 gives 1600 ns. The tolerance of 1 ns
    // lets the zoom be off by about 0.0009.
    const double zoom = std::stod(save.substr(zoomLine + 2));
    // GTKWave shows 2^-zoom / 200 ns a pixel here; the waves are 760 pixels wide.
    EXPECT_NEAR(std::exp2(-zoom) / 200 * 760, 1600, 1) << save;
}

TEST(DumpTest, ASaveFileThatCannotBeWrittenLeavesTheStartAndSaysSo)
{
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    // A folder at the save file's name blocks it without any change of permissions, so the case
    // works for root too. The dump's own name stays free.
    fs::create_directory(dir.File("out.gtkw"));
    const Started started = StartWithDump(input, dir.File("out.vcd"));
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_TRUE(started.running);
    EXPECT_EQ(started.saveFailure, "KXVPG_OUTPUT: cannot write the dump's GTKWave save file to \"" +
                                       dir.File("out.gtkw") + "\": it is a directory");
    EXPECT_EQ(test::ReadText(dir.File("out.vcd")).rfind("$date ", 0), 0u);
}

struct SaveFileCase {
    const char* name;
    const char* dump;
    // The expected name is empty where the dump already ends in ".gtkw", since the save file would
    // otherwise take the dump's own name.
    const char* save;  // "" for none
};

// Only the last dot of the last path component starts an extension: "run.1.vcd" loses just ".vcd",
// the dot in "runs.d" belongs to a folder, and the leading dot of ".vcd" marks a hidden file, so
// there the new extension is added.
const SaveFileCase kSaveFiles[] = {
    {"ExtensionReplaced", "runs/out.vcd", "runs/out.gtkw"},
    {"LastExtensionOnly", "run.1.vcd", "run.1.gtkw"},
    {"NoExtension", "runs.d/out", "runs.d/out.gtkw"},
    {"HiddenFileWithoutExtension", "runs/.vcd", "runs/.vcd.gtkw"},
    {"DumpNamedAsASaveFile", "view.gtkw", ""},
};

class SaveFileTest : public testing::TestWithParam<SaveFileCase> {};

TEST_P(SaveFileTest, IsTheDumpsNameWithItsOwnExtension)
{
    EXPECT_EQ(SaveFilePath(GetParam().dump), GetParam().save);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveFileTest, testing::ValuesIn(kSaveFiles), CaseName());

#if !defined(_WIN32)
// A file size limit fails a write in the middle of the dump, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The whole limit is saved and only its soft part is lowered. The hard limit stays as it
        // was, so an ordinary user's process may raise the soft one again afterwards.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process. Once it is ignored, the write that passes the limit
        // returns an error instead, which the device can report as "File too large".
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler does, so at no point is the low limit in force
        // while the signal could end the process.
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
    // Written before the limit is set, since the input alone would break it: 100,000 lines of 7
    // bytes are about 700 kB, against 64 KiB.
    test::WriteText(big, CounterKxv(100'000));
    ASSERT_EQ(StartWithDump(small, dump).code, kStarted);
    // The exact bytes of a good dump, to compare with after the failed start.
    const std::string good = test::ReadText(dump);

    Started started;
    {
        // The limit holds for the whole process, test output to a file included, so its scope
        // covers the start and nothing else. At about 10 bytes a vector the dump would reach some
        // 1 MB and fails early on.
        const FileSizeLimit limit(64 * 1024);
        started = StartWithDump(big, dump);
    }
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_FALSE(started.running);
    EXPECT_EQ(started.failure,
              "KXVPG_OUTPUT: cannot write the dump to \"" + dump + "\": File too large");
    // Equal bytes show that the new dump was not written over the old one in place.
    EXPECT_EQ(test::ReadText(dump), good);
    // out.gtkw comes from the first start. The half-written dump has left no temporary file.
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"big.kxv", "out.gtkw", "out.vcd", "small.kxv"}));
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
    // Answers for the state variable alone; KXVPG_OUTPUT and the rest read as unset, which is what
    // selects the default dump.
    const SettingsOrError read = ReadSettings([&](const char* name) -> const char* {
        return std::string(name) == stateVariable ? state.c_str() : nullptr;
    });
    ASSERT_TRUE(read.settings);
    VirtualDevice device;
    device.Init(*read.settings);
    // One device is started twice with no stop between. The count must grow: a 7-vector dump ends
    // at "#7", which the 4-vector dump does not contain, whereas in the order 7, 4 a stale first
    // dump would also hold "#4" and pass.
    for (int vectors : {4, 7}) {
        test::WriteText(input, CounterKxv(vectors));
        ASSERT_EQ(device.Start(input.c_str(), kKindKxv, nullptr), kStarted) << device.DumpFailure();
        const std::string dump = test::ReadText(state + "/qiro/output.vcd");
        EXPECT_NE(dump.find("\n#" + std::to_string(vectors) + "\n"), std::string::npos) << dump;
    }
    EXPECT_EQ(Names(state + "/qiro"), (std::set<std::string>{"output.gtkw", "output.vcd"}));
    if (!test::kOnWindows) {
        // Both folders were made by the device, so both must have mode 0700. The mask leaves out
        // the bits beyond the nine for owner, group and others.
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
    // The folders to make, outermost first. With this list filled, the failure text speaks of the
    // default dump; StartWithDump leaves it alone and gets a text that names KXVPG_OUTPUT.
    settings.outputFolders = {state, state + "/qiro"};
    VirtualDevice device;
    device.Init(settings);
    // "state" exists, though as a file, so the error arises one level further down and the message
    // names "/qiro".
    EXPECT_EQ(device.Start(input.c_str(), kKindKxv, nullptr), kDumpFailed);
    EXPECT_FALSE(device.Running());
    EXPECT_EQ(device.DumpFailure(),
              "the default dump (KXVPG_OUTPUT unset): cannot make the folder \"" + state +
                  "/qiro\": Not a directory");
}

// A home that exists gets its state folders, for its owner alone; one that
// does not exist gets none, and $XDG_STATE_HOME is made, but not the
// folders above it.
TEST(DumpTest, TheDefaultDumpMakesOnlyTheStateFoldersOfAHomeThatExists)
{
    VPG_LINUX_ONLY("the state folder of the XDG base directories");
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    fs::create_directory(dir.File("home"));

    Started started = StartFromEnvironment({{"HOME", dir.File("home")}}, input);
    EXPECT_EQ(started.code, kStarted) << started.failure;
    // The device had to make all three levels, and each has to be private, not just the innermost.
    for (const char* folder : {"home/.local", "home/.local/state", "home/.local/state/qiro"})
        EXPECT_EQ(fs::status(dir.File(folder)).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    EXPECT_TRUE(fs::is_regular_file(dir.File("home/.local/state/qiro/output.vcd")));

    // A home that is missing does not fail the start. The last check of the test confirms that
    // "none" was not made for it.
    started = StartFromEnvironment({{"HOME", dir.File("none/sub")}}, input);
    EXPECT_EQ(started.code, kStarted) << started.failure;

    const std::string state = dir.File("none/state");
    // XDG_STATE_HOME goes before HOME: the usable home is no fallback, and the start fails on the
    // folder that was named. Its parent "none" is missing, hence the system's "No such file or
    // directory".
    started = StartFromEnvironment({{"XDG_STATE_HOME", state}, {"HOME", dir.File("home")}}, input);
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_EQ(started.failure, "the default dump (KXVPG_OUTPUT unset): cannot make the folder \"" +
                                   state + "\": No such file or directory");
    // Covers the last two starts together: neither has made "none".
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"home", "in.kxv"}));
}

// The folder of the default dump that another user could read or plant
// files in, as ssh treats ~/.ssh.
struct ForeignFolderCase {
    const char* name;
    // Puts "qiro" into the state folder `state`.
    void (*prepare)(const std::string& state);
    // Follows the quoted folder and a colon in the failure text, compared exactly.
    const char* reason;
    bool asRoot = false;  // the case needs the right to give a folder away
};

const ForeignFolderCase kForeignFolders[] = {
    {"WritableByOthers",
     [](const std::string& state) {
         fs::create_directory(state + "/qiro");
         // Set in a second step because the umask cuts the mode a new folder gets. This call sets
         // exactly 0777, the mode quoted in the reason.
         fs::permissions(state + "/qiro", fs::perms::all);
     },
     "others than its owner may write to it (mode 0777)"},
    {"WritableByItsGroup",
     [](const std::string& state) {
         fs::create_directory(state + "/qiro");
         fs::permissions(state + "/qiro", fs::perms::owner_all | fs::perms::group_all);
     },
     "others than its owner may write to it (mode 0770)"},
    {"ASymlinkToAnotherFolder",
     [](const std::string& state) {
         fs::create_directory(state + "/elsewhere");
         // The folder behind the link is private and the user's own, so the link itself is the
         // only ground for refusal.
         fs::permissions(state + "/elsewhere", fs::perms::owner_all);
         fs::create_symlink("elsewhere", state + "/qiro");
     },
     "it is a symbolic link"},
    {"AFile", [](const std::string& state) { test::WriteText(state + "/qiro", ""); },
     "it is not a folder"},
#if !defined(_WIN32)
    {"AnotherUsers",
     [](const std::string& state) {
         // Mode 0700 leaves the owner as the only thing wrong. The row is compiled for POSIX alone
         // because it calls chown.
         fs::create_directory(state + "/qiro");
         fs::permissions(state + "/qiro", fs::perms::owner_all);
         EXPECT_EQ(chown((state + "/qiro").c_str(), 65534, 65534), 0);
     },
     "it belongs to another user (uid 65534)", true},
#endif
};

class ForeignFolderTest : public testing::TestWithParam<ForeignFolderCase> {};

TEST_P(ForeignFolderTest, TheDefaultDumpIsNotWrittenThere)
{
    VPG_LINUX_ONLY("the owner and mode of a folder are POSIX's");
#if !defined(_WIN32)
    if (GetParam().asRoot && geteuid() != 0)
        GTEST_SKIP() << "only root may give a folder to another user";
#endif
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    const std::string state = dir.File("state");
    test::WriteText(input, CounterKxv(4));
    fs::create_directory(state);
    GetParam().prepare(state);
    // Taken after `prepare`, so it includes what the case put there. In the symlink case
    // "elsewhere" lies inside `state` and is walked too, so a dump written through the link would
    // show.
    const std::set<std::string> before = Tree(state);

    const Started started = StartFromEnvironment({{"XDG_STATE_HOME", state}}, input);
    EXPECT_EQ(started.code, kDumpFailed);
    EXPECT_FALSE(started.running);
    EXPECT_EQ(started.failure, "the default dump (KXVPG_OUTPUT unset): cannot use the folder \"" +
                                   state + "/qiro\": " + GetParam().reason);
    EXPECT_EQ(Tree(state), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, ForeignFolderTest, testing::ValuesIn(kForeignFolders),
                         CaseName());

// The user's own folder holds no one else's links: one at the dump's name is
// the user's, replaced like an earlier dump, whatever it names.
TEST(DumpTest, InItsOwnFolderTheDefaultDumpReplacesALinkAtItsName)
{
    VPG_LINUX_ONLY(kSymlinksLinuxOnly);
    // One link leads to a device and one to a file; the second is resolved from "qiro", so it
    // reaches state/other.txt. With a dump path set by the user, a link to a device is refused
    // instead, as in ASymlinkToADevice.
    for (const char* target : {"/dev/null", "../other.txt"}) {
        test::ScratchDir dir;
        const std::string input = dir.File("in.kxv");
        const std::string state = dir.File("state");
        test::WriteText(input, CounterKxv(4));
        fs::create_directories(state + "/qiro");
        // Under a umask of 002 the new folder would have mode 0775 and be refused as writable by
        // its group, before the link came into play.
        fs::permissions(state + "/qiro", fs::perms::owner_all);
        test::WriteText(state + "/other.txt", "someone else's file\n");
        fs::create_symlink(target, state + "/qiro/output.vcd");

        const Started started = StartFromEnvironment({{"XDG_STATE_HOME", state}}, input);
        EXPECT_EQ(started.code, kStarted) << target << ": " << started.failure;
        EXPECT_FALSE(fs::is_symlink(state + "/qiro/output.vcd")) << target;
        EXPECT_EQ(test::ReadText(state + "/qiro/output.vcd").rfind("$date ", 0), 0u) << target;
        EXPECT_EQ(test::ReadText(state + "/other.txt"), "someone else's file\n");
    }
}

int ThisProcess()
{
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

// A dump killed while it wrote leaves its temporary file, named after its
// process; the next dump into the folder removes it once that process has
// ended, and leaves the files of dumps still being written.
TEST(DumpTest, RemovesWhatKilledDumpsLeftInItsFolder)
{
    test::ScratchDir dir;
    const std::string input = dir.File("in.kxv");
    test::WriteText(input, CounterKxv(4));
    // No system gives a process this number.
    const std::string killed = ".kxvpg-2147483644-0.tmp";
    // This process is certainly alive while the test runs, so a file carrying its number counts as
    // a dump still being written and must stay.
    const std::string running = ".kxvpg-" + std::to_string(ThisProcess()) + "-4000000000.tmp";
    // The process number is as dead as the first one's, but "x" stands where a number belongs. The
    // name is not one a dump makes, so the file must stay.
    const std::string notADumps = ".kxvpg-2147483644-x.tmp";
    for (const std::string& name : {killed, running, notADumps})
        test::WriteText(dir.File(name), "part of a dump");

    const Started started = StartWithDump(input, dir.File("out.vcd"));
    EXPECT_EQ(started.code, kStarted) << started.failure;
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"in.kxv", "out.gtkw", "out.vcd", running, notADumps}));
}

// The temporary name fits wherever the dump's own name does.
TEST(DumpTest, TakesADumpNameAsLongAsTheSystemDoes)
{
    VPG_LINUX_ONLY("the longest name, 255 bytes, is Linux's");
    for (const std::size_t length : {244u, 255u}) {
        test::ScratchDir dir;
        const std::string input = dir.File("in.kxv");
        test::WriteText(input, CounterKxv(4));
        // Length 244 gives 240 letters and ".vcd", with a save name of 245 bytes, which fits.
        // Length 255 gives 251 letters, and the save name comes to 256, one too many.
        const std::string name = std::string(length - 4, 'd') + ".vcd";

        // The save file's name is a byte longer: beyond the longest name
        // it is not written, and the start stands.
        const std::string save = std::string(length - 4, 'd') + ".gtkw";
        const bool saveFits = save.size() <= 255;

        const Started started = StartWithDump(input, dir.File(name));
        EXPECT_EQ(started.code, kStarted) << length << ": " << started.failure;
        std::set<std::string> expected{"in.kxv", name};
        if (saveFits)
            expected.insert(save);
        EXPECT_EQ(Names(dir.Path()), expected);
        // A failure text must be there exactly when the save file is not: the start succeeds
        // either way, so this text is the only report of it.
        EXPECT_EQ(started.saveFailure.empty(), saveFits) << started.saveFailure;
    }
}

TEST(DumpTest, ADumpThatReplacesAFileKeepsItsPermissionBits)
{
    VPG_LINUX_ONLY("permission bits are POSIX's");
    using fs::perms;
    // The modes are 0600, 0444 and 0740. The second lets no one write to the file, yet the dump
    // still replaces it, because taking over a name needs write permission on the folder and not
    // on the old file.
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_read | perms::group_read | perms::others_read,
                             perms::owner_all | perms::group_read}) {
        test::ScratchDir dir;
        const std::string input = dir.File("in.kxv");
        const std::string dump = dir.File("out.vcd");
        test::WriteText(input, CounterKxv(4));
        test::WriteText(dump, "an earlier dump\n");
        // Comes after the text is written: with 0444 set first, an ordinary user could not write
        // the earlier dump.
        fs::permissions(dump, mode);

        const Started started = StartWithDump(input, dump);
        EXPECT_EQ(started.code, kStarted) << started.failure;
        EXPECT_EQ(fs::status(dump).permissions(), mode);
        EXPECT_EQ(test::ReadText(dump).rfind("$date ", 0), 0u);
    }
}

}  // namespace
}  // namespace vpg
