// The KXVPG_* settings: defaults, each one read, and the line naming a
// setting that does not parse.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/Settings.h"
#include "TableCases.h"
#include "TestFiles.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

// The tests hand ReadSettings a map in place of the process environment and check either the
// settings it gives or its one-line error. A name missing from the map reads as null, not set,
// while a name with an empty value reads as an empty string; several cases depend on that
// difference. Tables cover where the dump goes and which values are refused, and single tests
// cover the defaults, the limits and model names beyond ASCII.
SettingsOrError ReadFrom(const std::map<std::string, std::string>& environment)
{
    // The pointers handed out belong to the map, often a temporary that is gone when the test
    // looks at the result, so the settings must keep text of their own.
    return ReadSettings([&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(SettingsTest, DefaultsToOneStandardDevice)
{
    const SettingsOrError read = ReadFrom({});
    ASSERT_TRUE(read.settings);
    const DeviceSettings& s = *read.settings;
    EXPECT_TRUE(s.present);
    EXPECT_FALSE(s.initFails);
    EXPECT_EQ(s.device, 0);
    EXPECT_EQ(s.model, "KX Virtual Pattern Generator");
    EXPECT_EQ(s.shape.channels, 32u);
    EXPECT_EQ(s.shape.depth, 1'048'576u);
    EXPECT_EQ(s.shape.clockHz, 100'000'000u);
    EXPECT_FALSE(s.forcedResult);
    // With no home or state folder in the map there is no place for a default dump, and an empty
    // path means none is written.
    EXPECT_EQ(s.outputPath, "");
}

TEST(SettingsTest, ReadsEverySetting)
{
    // Each value differs from its default, so a setting that is not read shows up. Several sit on
    // a limit: 65535 for the device, 63 bytes for the model, 65536 channels and the lowest 32-bit
    // result. The clock has a leading plus sign, which is accepted.
    const SettingsOrError read = ReadFrom({{"KXVPG_PRESENT", "0"},
                                           {"KXVPG_INIT_FAIL", "1"},
                                           {"KXVPG_DEVICE", "65535"},
                                           {"KXVPG_MODEL", std::string(63, 'M')},
                                           {"KXVPG_CHANNELS", "65536"},
                                           {"KXVPG_DEPTH", "16"},
                                           {"KXVPG_CLOCK_HZ", "+30000000"},
                                           {"KXVPG_FORCE_RESULT", "-2147483648"},
                                           {"KXVPG_OUTPUT", "/tmp/out.vcd"}});
    ASSERT_TRUE(read.settings) << read.error;
    const DeviceSettings& s = *read.settings;
    EXPECT_FALSE(s.present);
    EXPECT_TRUE(s.initFails);
    EXPECT_EQ(s.device, 65535);
    EXPECT_EQ(s.model, std::string(63, 'M'));
    EXPECT_EQ(s.shape.channels, 65536u);
    EXPECT_EQ(s.shape.depth, 16u);
    EXPECT_EQ(s.shape.clockHz, 30'000'000u);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(s.forcedResult, -2147483647 - 1);
    EXPECT_EQ(s.outputPath, "/tmp/out.vcd");
}

// "~" in a case stands for a home folder that exists, the test's own.
struct DumpPathCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* path;  // where the dump goes; empty: nowhere
    // The default dump's folders, made when missing; empty for KXVPG_OUTPUT's.
    std::vector<std::string> folders;
};

// A state folder counts if it is an absolute path; empty or relative, it is passed over for HOME.
// HOME in turn must be absolute, an existing folder and not the root, or there is no dump.
// KXVPG_OUTPUT comes before both, and set but empty it turns the dump off even with a usable home.
// The folders run from the outermost inwards, as they have to be made; the home itself is not
// among them, but the state folder is.
const DumpPathCase kDumpPaths[] = {
    {"StateFolder",
     {{"XDG_STATE_HOME", "/s"}, {"HOME", "~"}},
     "/s/qiro/output.vcd",
     {"/s", "/s/qiro"}},
    {"HomeWithoutStateFolder",
     {{"HOME", "~"}},
     "~/.local/state/qiro/output.vcd",
     {"~/.local", "~/.local/state", "~/.local/state/qiro"}},
    {"EmptyStateFolder",
     {{"XDG_STATE_HOME", ""}, {"HOME", "~"}},
     "~/.local/state/qiro/output.vcd",
     {"~/.local", "~/.local/state", "~/.local/state/qiro"}},
    {"RelativeStateFolder",
     {{"XDG_STATE_HOME", "state"}, {"HOME", "~"}},
     "~/.local/state/qiro/output.vcd",
     {"~/.local", "~/.local/state", "~/.local/state/qiro"}},
    {"HomeWithATrailingSlash",
     {{"HOME", "~/"}},
     "~/.local/state/qiro/output.vcd",
     {"~/.local", "~/.local/state", "~/.local/state/qiro"}},
    {"NoHome", {}, "", {}},
    {"RelativeHome", {{"HOME", "h"}}, "", {}},
    {"MissingHome", {{"HOME", "~/none/sub"}}, "", {}},
    {"HomeIsAFile", {{"HOME", "~/file"}}, "", {}},
    {"RootAsHome", {{"HOME", "/"}}, "", {}},
    {"OutputNamed", {{"KXVPG_OUTPUT", "run.vcd"}, {"HOME", "~"}}, "run.vcd", {}},
    {"OutputOff", {{"KXVPG_OUTPUT", ""}, {"HOME", "~"}}, "", {}},
};

class DumpPathTest : public testing::TestWithParam<DumpPathCase> {};

TEST_P(DumpPathTest, FollowsKxvpgOutputOrTheUsersStateFolder)
{
    VPG_LINUX_ONLY("the state folder of the XDG base directories");
    const test::ScratchDir home;
    // The plain file that the HomeIsAFile case names as its home.
    test::WriteText(home.File("file"), "");
    const auto atHome = [&home](std::string text) {
        // Replaces a leading "~" and leaves other text as it is, so the inputs and the expected
        // paths can go through the same function.
        if (text.starts_with("~"))
            text.replace(0, 1, home.Path().string());
        return text;
    };
    std::map<std::string, std::string> environment;
    for (const auto& [name, value] : GetParam().environment)
        environment[name] = atHome(value);
    std::vector<std::string> folders;
    for (const std::string& folder : GetParam().folders)
        folders.push_back(atHome(folder));

    const SettingsOrError read = ReadFrom(environment);
    // Having nowhere to put the dump is no error: the cases with an empty path must still give
    // settings.
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_EQ(read.settings->outputPath, atHome(GetParam().path));
    EXPECT_EQ(read.settings->outputFolders, folders);
}

INSTANTIATE_TEST_SUITE_P(Table, DumpPathTest, testing::ValuesIn(kDumpPaths), CaseName());

TEST(SettingsTest, OnWindowsTheDefaultDumpIsInTheLocalApplicationData)
{
    if (!test::kOnWindows)
        GTEST_SKIP() << "Windows only";
    // The part added to the folder uses forward slashes, so the expected path mixes both kinds.
    EXPECT_EQ(ReadFrom({{"LOCALAPPDATA", "C:\\Users\\op\\AppData\\Local"}}).settings->outputPath,
              "C:\\Users\\op\\AppData\\Local/qiro/output.vcd");
    // A relative folder is refused here too, and HOME does not step in for it on Windows.
    EXPECT_EQ(ReadFrom({{"LOCALAPPDATA", "Local"}, {"HOME", "/h"}}).settings->outputPath, "");
}

struct BadSetting {
    const char* name;
    const char* value;
    const char* error;
};

// Numbers must fill the whole value: a leading space or a trailing letter is refused like a number
// out of range. Byte positions count from 1, so the line feed in "Rig\n$end" is at byte 4, and a
// bad sequence is reported at its first byte. The last rows are a sequence cut short, an overlong
// form and a surrogate, which UTF-8 does not allow. One literal is split after \xFC because the f
// that follows would be read as another hex digit.
const BadSetting kBad[] = {
    {"KXVPG_PRESENT", "2", "KXVPG_PRESENT: expected an integer from 0 to 1, found \"2\""},
    {"KXVPG_INIT_FAIL", "yes", "KXVPG_INIT_FAIL: expected an integer from 0 to 1, found \"yes\""},
    {"KXVPG_DEVICE", "65536", "KXVPG_DEVICE: expected an integer from 0 to 65535, found \"65536\""},
    {"KXVPG_CHANNELS", "0", "KXVPG_CHANNELS: expected an integer from 1 to 65536, found \"0\""},
    {"KXVPG_CHANNELS", " 32", "KXVPG_CHANNELS: expected an integer from 1 to 65536, found \" 32\""},
    {"KXVPG_CHANNELS", "32k", "KXVPG_CHANNELS: expected an integer from 1 to 65536, found \"32k\""},
    {"KXVPG_DEPTH", "",
     "KXVPG_DEPTH: expected an integer from 1 to 4611686018427387904, found \"\""},
    {"KXVPG_CLOCK_HZ", "-1",
     "KXVPG_CLOCK_HZ: expected an integer from 1 to 10000000000, found \"-1\""},
    {"KXVPG_FORCE_RESULT", "2147483648",
     "KXVPG_FORCE_RESULT: expected an integer from -2147483648 to 2147483647, found "
     "\"2147483648\""},
    {"KXVPG_MODEL", "", "KXVPG_MODEL: expected a name of 1 to 63 bytes, found 0 bytes"},
    // What would break the dump's comment or the panel's line: control
    // characters (C0, DEL, C1) and bytes that are no UTF-8.
    {"KXVPG_MODEL", "Rig\n$end",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0x0A at byte 4"},
    {"KXVPG_MODEL", "Rig\x1B[2J",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0x1B at byte 4"},
    {"KXVPG_MODEL", "Rig\x7F",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0x7F at byte 4"},
    {"KXVPG_MODEL", "Rig\xC2\x85",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0xC2 at byte 4"},
    {"KXVPG_MODEL",
     "Pr\xFC"
     "fstand",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0xFC at byte 3"},
    {"KXVPG_MODEL", "Rig \xC3",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0xC3 at byte 5"},
    {"KXVPG_MODEL", "Rig \xC0\xAF",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0xC0 at byte 5"},
    {"KXVPG_MODEL", "Rig \xED\xA0\x80",
     "KXVPG_MODEL: expected UTF-8 text without control characters, found byte 0xED at byte 5"},
};

class BadSettingTest : public testing::TestWithParam<BadSetting> {};

TEST_P(BadSettingTest, IsNamedInOneLine)
{
    // Sets this one variable and leaves the rest at their defaults, so the error can come from
    // nothing else.
    const SettingsOrError read = ReadFrom({{GetParam().name, GetParam().value}});
    EXPECT_FALSE(read.settings);
    EXPECT_EQ(read.error, GetParam().error);
}

// Without a name generator the cases are numbered. The setting names could not serve, as several
// rows share one and test names must be unique.
INSTANTIATE_TEST_SUITE_P(Table, BadSettingTest, testing::ValuesIn(kBad));

TEST(SettingsTest, TakesAModelNameInAnyLanguage)
{
    // The names hold characters of two, three and four bytes in UTF-8.
    for (const std::string name :
         {"Pr\xC3\xBC"
          "fstand 3",
          "\xE8\xA9\xA6\xE9\xA8\x93\xE5\x8F\xB0", "Rig \xF0\x9F\x94\xA7"}) {
        const SettingsOrError read = ReadFrom({{"KXVPG_MODEL", name}});
        ASSERT_TRUE(read.settings) << read.error;
        EXPECT_EQ(read.settings->model, name);
    }
}

TEST(SettingsTest, RefusesAModelNameOfSixtyFourBytes)
{
    // One byte more than the 63 accepted in ReadsEverySetting. The limit counts bytes, so a name
    // in multi-byte characters reaches it with fewer letters.
    const SettingsOrError read = ReadFrom({{"KXVPG_MODEL", std::string(64, 'M')}});
    EXPECT_EQ(read.error, "KXVPG_MODEL: expected a name of 1 to 63 bytes, found 64 bytes");
}

}  // namespace
}  // namespace vpg
