// The KXVPG_* settings: defaults, each one read, and the line naming a
// setting that does not parse.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/Settings.h"
#include "TableCases.h"
#include "TestFiles.h"

namespace vpg {
namespace {

using ::PrintTo;  // the cases here print as their names

SettingsOrError ReadFrom(const std::map<std::string, std::string>& environment)
{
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
    EXPECT_EQ(s.outputPath, "");
}

TEST(SettingsTest, ReadsEverySetting)
{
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
    EXPECT_EQ(s.forcedResult, -2147483647 - 1);
    EXPECT_EQ(s.outputPath, "/tmp/out.vcd");
}

struct DumpPathCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* path;  // where the dump goes; empty: nowhere
    bool isDefault;
};

const DumpPathCase kDumpPaths[] = {
    {"StateFolder", {{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/qiro/output.vcd", true},
    {"HomeWithoutStateFolder", {{"HOME", "/h"}}, "/h/.local/state/qiro/output.vcd", true},
    {"EmptyStateFolder",
     {{"XDG_STATE_HOME", ""}, {"HOME", "/h"}},
     "/h/.local/state/qiro/output.vcd",
     true},
    {"RelativeStateFolder",
     {{"XDG_STATE_HOME", "state"}, {"HOME", "/h"}},
     "/h/.local/state/qiro/output.vcd",
     true},
    {"NoHome", {}, "", false},
    {"RelativeHome", {{"HOME", "h"}}, "", false},
    {"OutputNamed", {{"KXVPG_OUTPUT", "run.vcd"}, {"HOME", "/h"}}, "run.vcd", false},
    {"OutputOff", {{"KXVPG_OUTPUT", ""}, {"HOME", "/h"}}, "", false},
};

class DumpPathTest : public testing::TestWithParam<DumpPathCase> {};

TEST_P(DumpPathTest, FollowsKxvpgOutputOrTheUsersStateFolder)
{
    VPG_LINUX_ONLY("the state folder of the XDG base directories");
    const SettingsOrError read = ReadFrom(GetParam().environment);
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_EQ(read.settings->outputPath, GetParam().path);
    EXPECT_EQ(read.settings->outputIsDefault, GetParam().isDefault);
}

INSTANTIATE_TEST_SUITE_P(Table, DumpPathTest, testing::ValuesIn(kDumpPaths), CaseName());

TEST(SettingsTest, OnWindowsTheDefaultDumpIsInTheLocalApplicationData)
{
    if (!test::kOnWindows)
        GTEST_SKIP() << "Windows only";
    EXPECT_EQ(ReadFrom({{"LOCALAPPDATA", "C:\\Users\\op\\AppData\\Local"}}).settings->outputPath,
              "C:\\Users\\op\\AppData\\Local/qiro/output.vcd");
    EXPECT_EQ(ReadFrom({{"LOCALAPPDATA", "Local"}, {"HOME", "/h"}}).settings->outputPath, "");
}

struct BadSetting {
    const char* name;
    const char* value;
    const char* error;
};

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
};

class BadSettingTest : public testing::TestWithParam<BadSetting> {};

TEST_P(BadSettingTest, IsNamedInOneLine)
{
    const SettingsOrError read = ReadFrom({{GetParam().name, GetParam().value}});
    EXPECT_FALSE(read.settings);
    EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, BadSettingTest, testing::ValuesIn(kBad));

TEST(SettingsTest, RefusesAModelNameOfSixtyFourBytes)
{
    const SettingsOrError read = ReadFrom({{"KXVPG_MODEL", std::string(64, 'M')}});
    EXPECT_EQ(read.error, "KXVPG_MODEL: expected a name of 1 to 63 bytes, found 64 bytes");
}

}  // namespace
}  // namespace vpg
