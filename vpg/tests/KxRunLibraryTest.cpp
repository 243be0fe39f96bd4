// KxRun.dll as the panel meets it: loaded by name, settings from the
// environment. Each test runs in a process of its own (ctest), so setenv
// changes no other test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "KxRun.h"
#include "TestFiles.h"

namespace {

struct KxRun {
    explicit KxRun(const char* path = KXRUN_PATH) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    void* handle;
    template <typename F> F* Entry(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    decltype(&ukxInitEx) initEx = Entry<decltype(ukxInitEx)>("ukxInitEx");
    decltype(&ukxGetStatus) getStatus = Entry<decltype(ukxGetStatus)>("ukxGetStatus");
    decltype(&kxInterfaceName) interfaceName = Entry<decltype(kxInterfaceName)>("kxInterfaceName");
    decltype(&ukxAdjVolt) adjVolt = Entry<decltype(ukxAdjVolt)>("ukxAdjVolt");
    decltype(&ukxStart) start = Entry<decltype(ukxStart)>("ukxStart");
    decltype(&ukxStop) stop = Entry<decltype(ukxStop)>("ukxStop");
    decltype(&ukxShutdown) shutdown = Entry<decltype(ukxShutdown)>("ukxShutdown");
    decltype(&ukxKeyEvent) keyEvent = Entry<decltype(ukxKeyEvent)>("ukxKeyEvent");
};

StartParams PanelParams()
{
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 5000);
    return params;
}

TEST(KxRunLibraryTest, RunsThePanelsSequence)
{
    setenv("KXVPG_DEVICE", "7", 1);
    setenv("KXVPG_MODEL", "Training rig", 1);
    const KxRun kx;
    ASSERT_NE(kx.handle, nullptr) << dlerror();
    ASSERT_NE(kx.keyEvent, nullptr);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Example("counter.kxv");
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 99);

    ASSERT_NE(kx.initEx(0, 0), 0);
    const std::uint32_t status = kx.getStatus();
    EXPECT_NE(status & 0xFF, 0u);
    EXPECT_EQ(status >> 16, 7u);
    char name[64];
    kx.interfaceName(static_cast<std::int32_t>(status >> 16), 0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Training rig");
    kx.adjVolt(0, 5000);
    kx.adjVolt(1, 5000);
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(kx.stop(), 0);
    EXPECT_EQ(kx.stop(), 0);
    const std::string kxw = vpg::test::Example("counter.kxw");
    EXPECT_EQ(kx.start(kxw.c_str(), kKindKxw, &params), 0);
    kx.stop();
    kx.shutdown();
    EXPECT_EQ(kx.getStatus(), 0u);
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 99);
    // Only ukxInitEx may follow a shut-down, and it takes the device again.
    ASSERT_NE(kx.initEx(0, 0), 0);
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 0);
}

TEST(KxRunLibraryTest, ASettingThatDoesNotParseFailsInitWithOneLine)
{
    setenv("KXVPG_DEPTH", "lots", 1);
    const KxRun kx;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kx.initEx(0, 0), 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "KxRun: KXVPG_DEPTH: expected an integer from 1 to 4611686018427387904, found \"lots\"\n");
}

TEST(KxRunLibraryTest, InitCanBeMadeToFail)
{
    setenv("KXVPG_INIT_FAIL", "1", 1);
    const KxRun kx;
    EXPECT_EQ(kx.initEx(0, 0), 0);
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.start(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 99);
}

TEST(KxRunLibraryTest, NoDevicePresent)
{
    setenv("KXVPG_PRESENT", "0", 1);
    const KxRun kx;
    EXPECT_NE(kx.initEx(0, 0), 0);
    EXPECT_EQ(kx.getStatus() & 0xFF, 0u);
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.start(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 99);
}

TEST(KxRunLibraryTest, ForcesAnyResult)
{
    setenv("KXVPG_FORCE_RESULT", "-7", 1);
    const KxRun kx;
    ASSERT_NE(kx.initEx(0, 0), 0);
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.start(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), -7);
}

TEST(KxRunLibraryTest, WritesNothingButTheNamedDump)
{
    vpg::test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    setenv("KXVPG_OUTPUT", vcd.c_str(), 1);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const KxRun kx;
    ASSERT_NE(kx.initEx(0, 0), 0);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Fixture("close-frequency.kxv");
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 32769);
    kx.stop();
    kx.shutdown();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.vcd"});
    EXPECT_NE(vpg::test::ReadText(vcd).find("$timescale 10 ns $end"), std::string::npos);
}

// KXVPG_OUTPUT unset: the user's state folder; set but empty: no dump at all.
TEST(KxRunLibraryTest, DumpsIntoTheStateFolderUnlessKxvpgOutputIsEmpty)
{
    struct Case {
        const char* output;  // KXVPG_OUTPUT, or nullptr for unset
        bool dumped;
    };
    for (const Case c : {Case{nullptr, true}, Case{"", false}}) {
        SCOPED_TRACE(c.output == nullptr ? "unset" : "empty");
        vpg::test::ScratchDir dir;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
        if (c.output != nullptr)
            setenv("KXVPG_OUTPUT", c.output, 1);
        else
            unsetenv("KXVPG_OUTPUT");
        const KxRun kx;
        ASSERT_NE(kx.initEx(0, 0), 0);
        const StartParams params = PanelParams();
        EXPECT_EQ(kx.start(vpg::test::Example("counter.kxv").c_str(), kKindKxv, &params), 0);
        kx.shutdown();
        EXPECT_EQ(std::filesystem::exists(dir.File("state/qiro/output.vcd")), c.dumped);
        EXPECT_EQ(std::filesystem::exists(dir.File("state")), c.dumped);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.dumped ? 1 : 0);
    }
}

TEST(KxRunLibraryTest, ADumpThatCannotBeWrittenFailsTheStartWithOneLine)
{
    setenv("KXVPG_OUTPUT", "/dev/full", 1);
    const KxRun kx;
    ASSERT_NE(kx.initEx(0, 0), 0);
    const StartParams params = PanelParams();
    testing::internal::CaptureStderr();
    EXPECT_EQ(kx.start(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 15);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KxRun: KXVPG_OUTPUT: cannot write the dump to \"/dev/full\": "
              "No space left on device\n");
}

// The dump takes its name by a rename, so the library mapped from that name
// keeps its pages: cut in place, the next call would die of SIGBUS.
TEST(KxRunLibraryTest, ADumpOverTheLoadedLibraryLeavesItRunning)
{
    vpg::test::ScratchDir dir;
    const std::string library = dir.File("KxRun.dll");
    std::filesystem::copy_file(KXRUN_PATH, library);
    setenv("KXVPG_OUTPUT", library.c_str(), 1);
    const KxRun kx(library.c_str());
    ASSERT_NE(kx.handle, nullptr) << dlerror();
    ASSERT_NE(kx.initEx(0, 0), 0);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Example("counter.kxv");
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(kx.stop(), 0);
    EXPECT_EQ(kx.shutdown(), 0);
    ASSERT_NE(kx.initEx(0, 0), 0);
    EXPECT_EQ(kx.start(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(vpg::test::ReadText(library).rfind("$date ", 0), 0u);
}

// A rig may call from several threads: each call waits for the one running,
// so a Stop never frees the pattern a Start is loading or dumping.
TEST(KxRunLibraryTest, CallsFromSeveralThreadsTakeTurns)
{
    vpg::test::ScratchDir dir;
    std::string text = "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 8-1\nINTERVAL 10ns\n";
    for (int i = 0; i < 2000; ++i)
        text += std::to_string(i % 2) + " 0x" + std::to_string(10 + i % 90) + "\n";
    const std::string file = dir.File("pattern.kxv");
    vpg::test::WriteText(file, text);
    setenv("KXVPG_OUTPUT", dir.File("out.vcd").c_str(), 1);
    const KxRun kx;
    ASSERT_NE(kx.initEx(0, 0), 0);

    constexpr int kRounds = 200;
    std::atomic<int> unexpected{0};
    auto expect = [&](bool ok) {
        if (!ok)
            ++unexpected;
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        const StartParams params = PanelParams();
        for (int i = 0; i < kRounds; ++i) {
            const std::int32_t code = kx.start(file.c_str(), kKindKxv, &params);
            expect(code == 0 || code == 99);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i)
            expect(kx.stop() == 0);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            expect(kx.initEx(0, 0) != 0);
            expect(kx.shutdown() == 0);
        }
    });
    threads.emplace_back([&] {
        char name[64];
        for (int i = 0; i < kRounds; ++i) {
            const std::uint32_t status = kx.getStatus();
            expect(status == 0 || status == 1);
            const std::int32_t named = kx.interfaceName(0, 0, 0, name, sizeof name);
            expect(named == 0 || named == 99);
            const std::int32_t level = kx.adjVolt(i % 2, 5000);
            expect(level == 0 || level == 99);
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(unexpected, 0);
}

}  // namespace
