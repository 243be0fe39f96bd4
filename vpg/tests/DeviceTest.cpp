// The virtual device's state across Init, Start, Stop and Release.
#include <gtest/gtest.h>

#include <cstring>

#include "device/Device.h"
#include "TestFiles.h"

namespace vpg {
namespace {

// Starts a fixture with both levels at 5000 and the other parameters zero. The tests pass kind 1,
// the default, with .kxv files and 0 with the .kxw file.
std::int32_t StartFixture(VirtualDevice& device, const char* name, std::int32_t kind = 1)
{
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 5000);
    return device.Start(test::Fixture(name).c_str(), kind, &params);
}

TEST(DeviceTest, HoldsNoDeviceBeforeInit)
{
    VirtualDevice device;
    EXPECT_EQ(device.Status(), 0u);
    EXPECT_EQ(StartFixture(device, "start.kxv"), kNoDevice);
    // Stop succeeds even without a device, unlike Start and InterfaceName.
    EXPECT_EQ(device.Stop(), 0);
    // Known text in the buffer shows that a refused call writes nothing into it.
    char name[64] = "untouched";
    EXPECT_EQ(device.InterfaceName(0, name, sizeof name), kNoDevice);
    EXPECT_STREQ(name, "untouched");
}

TEST(DeviceTest, StartsStopsAndStopsAgain)
{
    VirtualDevice device;
    device.Init(DeviceSettings{});
    EXPECT_EQ(StartFixture(device, "start.kxv"), kStarted);
    EXPECT_TRUE(device.Running());
    EXPECT_EQ(device.Stop(), 0);
    EXPECT_FALSE(device.Running());
    // Stopping twice is no error, and the next start needs no new Init.
    EXPECT_EQ(device.Stop(), 0);
    EXPECT_EQ(StartFixture(device, "start.kxw", 0), kStarted);
    EXPECT_TRUE(device.Running());
}

TEST(DeviceTest, AFailedStartLeavesOutputStopped)
{
    VirtualDevice device;
    device.Init(DeviceSettings{});
    // An ASSERT, because the case means something only if output is running when the bad file
    // comes: the failed start has to end it.
    ASSERT_EQ(StartFixture(device, "start.kxv"), kStarted);
    EXPECT_EQ(StartFixture(device, "bad-value.kxv"), kFormatError);
    EXPECT_FALSE(device.Running());
    // The device is still held: the next file starts.
    EXPECT_EQ(StartFixture(device, "close-frequency.kxv"), kCloseTiming);
    // kCloseTiming is a result with which output does run, unlike kFormatError above.
    EXPECT_TRUE(device.Running());
}

TEST(DeviceTest, GivesNoDeviceAfterRelease)
{
    VirtualDevice device;
    device.Init(DeviceSettings{});
    ASSERT_EQ(StartFixture(device, "start.kxv"), kStarted);
    // Released while running, without a Stop before it, so Release itself has to end the output. A
    // later Init makes the same object usable again.
    device.Release();
    EXPECT_FALSE(device.Running());
    EXPECT_EQ(device.Status(), 0u);
    EXPECT_EQ(StartFixture(device, "start.kxv"), kNoDevice);
    device.Init(DeviceSettings{});
    EXPECT_EQ(StartFixture(device, "start.kxv"), kStarted);
}

TEST(DeviceTest, AbsentDeviceAnswersNoDevice)
{
    DeviceSettings settings;
    // After Init with this setting the device answers as one that was never initialized.
    settings.present = false;
    VirtualDevice device;
    device.Init(settings);
    EXPECT_EQ(device.Status(), 0u);
    EXPECT_EQ(StartFixture(device, "start.kxv"), kNoDevice);
    EXPECT_EQ(device.AdjustLevel(0, 5000), kNoDevice);
}

TEST(DeviceTest, ReportsItsNumberAndName)
{
    DeviceSettings settings;
    settings.device = 0x1234;
    settings.model = "Bench rig";
    VirtualDevice device;
    device.Init(settings);
    // The device number fills the upper 16 bits, and the lower half is 1.
    EXPECT_EQ(device.Status(), 0x1234'0001u);
    char name[64];
    // Filled with x so that the string ends only where the device wrote a terminator.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(device.InterfaceName(0x1234, name, sizeof name), 0);
    EXPECT_STREQ(name, "Bench rig");
    // Six bytes hold the five letters of "Bench" and the terminator; a name cut short still
    // returns 0.
    char shortName[6];
    EXPECT_EQ(device.InterfaceName(0x1234, shortName, sizeof shortName), 0);
    EXPECT_STREQ(shortName, "Bench");
    EXPECT_EQ(device.InterfaceName(0, name, sizeof name), kNoDevice);
}

// A name cut to fit the caller's buffer keeps whole characters: "Pr\u00FCf"
// with room for three bytes is "Pr", not "Pr" and half of the u-umlaut.
TEST(DeviceTest, CutsTheNameOnACharacterBoundary)
{
    DeviceSettings settings;
    // The literal is split because a hex escape takes in every hex digit after it, and the f would
    // become part of \xBC.
    settings.model =
        "Pr\xC3\xBC"
        "f \xE2\x9C\x93";
    VirtualDevice device;
    device.Init(settings);
    // The name is 9 bytes long: P, r, two for the u-umlaut, f, a blank and three for the check
    // mark, so only size 10 holds it with its terminator. Size 4 leaves 3 bytes, which would split
    // the umlaut, and gives "Pr". Sizes 7, 8 and 9 leave 6, 7 and 8 bytes, too few for the check
    // mark, so all three end at the blank.
    const struct {
        std::int32_t size;
        const char* name;
    } cases[] = {{3, "Pr"},
                 {4, "Pr"},
                 {5, "Pr\xC3\xBC"},
                 {7,
                  "Pr\xC3\xBC"
                  "f "},
                 {8,
                  "Pr\xC3\xBC"
                  "f "},
                 {9,
                  "Pr\xC3\xBC"
                  "f "},
                 {10,
                  "Pr\xC3\xBC"
                  "f \xE2\x9C\x93"}};
    for (const auto& c : cases) {
        char name[16];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(device.InterfaceName(0, name, c.size), 0);
        EXPECT_STREQ(name, c.name) << "room for " << c.size;
    }
}

TEST(DeviceTest, KeepsTheLevels)
{
    VirtualDevice device;
    device.Init(DeviceSettings{});
    EXPECT_EQ(device.AdjustLevel(0, 3300), 0);
    EXPECT_EQ(device.AdjustLevel(1, -1200), 0);
    // An index other than 0 and 1 gives -1, and the checks below show that both levels stay as
    // set.
    EXPECT_EQ(device.AdjustLevel(2, 5000), -1);
    EXPECT_EQ(device.Level(0), 3300);
    EXPECT_EQ(device.Level(1), -1200);
}

// One file name serves for all five results, so the setting decides and not the file. Running must
// agree with the forced code: on for 0 and kCloseTiming, off for 4, -1 and 15.
TEST(DeviceTest, AForcedResultReplacesTheOutcome)
{
    struct Case {
        std::int32_t forced;
        bool runs;
    } cases[] = {{0, true}, {kCloseTiming, true}, {4, false}, {-1, false}, {15, false}};
    for (const Case& c : cases) {
        DeviceSettings settings;
        settings.forcedResult = c.forced;
        VirtualDevice device;
        device.Init(settings);
        EXPECT_EQ(StartFixture(device, "missing.kxv"), c.forced);
        EXPECT_EQ(device.Running(), c.runs) << c.forced;
    }
}

}  // namespace
}  // namespace vpg
