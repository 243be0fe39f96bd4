// KxRun.dll as the panel meets it: loaded by name, settings from the
// environment. Each test loads the library afresh and starts from no
// settings, so that tests sharing a process (as under Wine) meet a new
// device.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "KxRun.h"
#include "TestFiles.h"

namespace {

#if defined(_WIN32)
void* OpenLibrary(const char* path)
{
    return LoadLibraryA(path);
}
void* Symbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void CloseLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}
std::string LoadError()
{
    return "error " + std::to_string(GetLastError());
}
#else
void* OpenLibrary(const char* path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void* Symbol(void* library, const char* name)
{
    return dlsym(library, name);
}
void CloseLibrary(void* library)
{
    dlclose(library);
}
std::string LoadError()
{
    return dlerror();
}
#endif

struct KxRun {
    explicit KxRun(const char* path = KXRUN_PATH) : handle(OpenLibrary(path)) {}
    ~KxRun()
    {
        if (handle != nullptr)
            CloseLibrary(handle);
    }
    KxRun(const KxRun&) = delete;
    KxRun& operator=(const KxRun&) = delete;
    void* handle;
    template <typename F>
    F* Entry(const char* name) const
    {
        return handle != nullptr ? reinterpret_cast<F*>(Symbol(handle, name)) : nullptr;
    }
#define KXRUN_ENTRY(name, bytes) decltype(&::name) name = Entry<decltype(::name)>(#name);
    KXRUN_ENTRY_POINTS(KXRUN_ENTRY)
#undef KXRUN_ENTRY
};

class KxRunLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"KXVPG_PRESENT", "KXVPG_INIT_FAIL", "KXVPG_DEVICE", "KXVPG_MODEL", "KXVPG_CHANNELS",
              "KXVPG_DEPTH", "KXVPG_CLOCK_HZ", "KXVPG_FORCE_RESULT", "KXVPG_OUTPUT"})
            vpg::test::UnsetEnv(name);
    }
};

// The working folder for one scope; Windows removes no folder still in use.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_ = std::filesystem::current_path();
};

// The user's state folder, for one scope.
class StateFolder {
public:
    explicit StateFolder(const std::string& folder)
    {
        if (const char* saved = std::getenv(vpg::test::kStateVariable))
            before_ = saved;
        vpg::test::SetEnv(vpg::test::kStateVariable, folder);
    }
    ~StateFolder()
    {
        if (before_)
            vpg::test::SetEnv(vpg::test::kStateVariable, *before_);
        else
            vpg::test::UnsetEnv(vpg::test::kStateVariable);
    }

private:
    std::optional<std::string> before_;
};

StartParams PanelParams()
{
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 5000);
    return params;
}

TEST_F(KxRunLibraryTest, RunsThePanelsSequence)
{
    vpg::test::SetEnv("KXVPG_DEVICE", "7");
    vpg::test::SetEnv("KXVPG_MODEL", "Training rig");
    const KxRun kx;
    ASSERT_NE(kx.handle, nullptr) << LoadError();
    ASSERT_NE(kx.ukxKeyEvent, nullptr);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Example("counter.kxv");
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 99);

    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    const std::uint32_t status = kx.ukxGetStatus();
    EXPECT_NE(status & 0xFF, 0u);
    EXPECT_EQ(status >> 16, 7u);
    char name[64];
    kx.kxInterfaceName(static_cast<std::int32_t>(status >> 16), 0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Training rig");
    kx.ukxAdjVolt(0, 5000);
    kx.ukxAdjVolt(1, 5000);
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(kx.ukxStop(), 0);
    EXPECT_EQ(kx.ukxStop(), 0);
    const std::string kxw = vpg::test::Example("counter.kxw");
    EXPECT_EQ(kx.ukxStart(kxw.c_str(), kKindKxw, &params), 0);
    kx.ukxStop();
    kx.ukxShutdown();
    EXPECT_EQ(kx.ukxGetStatus(), 0u);
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 99);
    // Only ukxInitEx may follow a shut-down, and it takes the device again.
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 0);
}

TEST_F(KxRunLibraryTest, ASettingThatDoesNotParseFailsInitWithOneLine)
{
    vpg::test::SetEnv("KXVPG_DEPTH", "lots");
    const KxRun kx;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kx.ukxInitEx(0, 0), 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "KxRun: KXVPG_DEPTH: expected an integer from 1 to 4611686018427387904, found \"lots\"\n");
}

TEST_F(KxRunLibraryTest, InitCanBeMadeToFail)
{
    vpg::test::SetEnv("KXVPG_INIT_FAIL", "1");
    const KxRun kx;
    EXPECT_EQ(kx.ukxInitEx(0, 0), 0);
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.ukxStart(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 99);
}

TEST_F(KxRunLibraryTest, NoDevicePresent)
{
    vpg::test::SetEnv("KXVPG_PRESENT", "0");
    const KxRun kx;
    EXPECT_NE(kx.ukxInitEx(0, 0), 0);
    EXPECT_EQ(kx.ukxGetStatus() & 0xFF, 0u);
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.ukxStart(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 99);
}

// A forced 15 says on standard error that it was forced, where a real one
// names the dump and why it failed.
TEST_F(KxRunLibraryTest, ForcesAnyResult)
{
    const struct {
        const char* result;
        const char* error;
    } cases[] = {{"-7", ""},
                 {"15",
                  "KxRun: KXVPG_FORCE_RESULT: result 15 forced; no file read, no dump "
                  "written\n"}};
    for (const auto& c : cases) {
        vpg::test::SetEnv("KXVPG_FORCE_RESULT", c.result);
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        const StartParams params = PanelParams();
        testing::internal::CaptureStderr();
        EXPECT_EQ(kx.ukxStart(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params),
                  std::stoi(c.result));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    }
}

TEST_F(KxRunLibraryTest, WritesNothingButTheNamedDump)
{
    vpg::test::ScratchDir dir;
    const std::string vcd = dir.File("out.vcd");
    vpg::test::SetEnv("KXVPG_OUTPUT", vcd.c_str());
    const WorkingFolder working(dir.Path());
    const KxRun kx;
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Fixture("close-frequency.kxv");
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 32769);
    kx.ukxStop();
    kx.ukxShutdown();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The dump and its GTKWave save file.
    EXPECT_EQ(names, (std::vector<std::string>{"out.gtkw", "out.vcd"}));
    EXPECT_NE(vpg::test::ReadText(vcd).find("$timescale 10 ns $end"), std::string::npos);
}

// KXVPG_OUTPUT unset: the user's state folder; set but empty: no dump at all.
TEST_F(KxRunLibraryTest, DumpsIntoTheStateFolderUnlessKxvpgOutputIsEmpty)
{
    struct Case {
        const char* output;  // KXVPG_OUTPUT, or nullptr for unset
        bool dumped;
    };
    // Windows' environment cannot hold an empty value.
    std::vector<Case> cases = {{nullptr, true}};
    if (!vpg::test::kOnWindows)
        cases.push_back({"", false});
    for (const Case c : cases) {
        SCOPED_TRACE(c.output == nullptr ? "unset" : "empty");
        vpg::test::ScratchDir dir;
        const WorkingFolder working(dir.Path());
        const StateFolder state(dir.File("state"));
        if (c.output != nullptr)
            vpg::test::SetEnv("KXVPG_OUTPUT", c.output);
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        const StartParams params = PanelParams();
        EXPECT_EQ(kx.ukxStart(vpg::test::Example("counter.kxv").c_str(), kKindKxv, &params), 0);
        kx.ukxShutdown();
        EXPECT_EQ(std::filesystem::exists(dir.File("state/qiro/output.vcd")), c.dumped);
        EXPECT_EQ(std::filesystem::exists(dir.File("state")), c.dumped);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
                  c.dumped ? 1 : 0);
    }
}

// What the device writes to standard error about a failure also goes, after
// the date and time, to the log in QIRO's state folder, which an operator
// with no console can read.
TEST_F(KxRunLibraryTest, LogsEachFailureInTheStateFolder)
{
    vpg::test::ScratchDir dir;
    const StateFolder state(dir.File("state"));
    vpg::test::SetEnv("KXVPG_OUTPUT", dir.Path().string());
    const StartParams params = PanelParams();
    {
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(kx.ukxStart(vpg::test::Example("counter.kxv").c_str(), kKindKxv, &params), 15);
        testing::internal::GetCapturedStderr();
    }
    vpg::test::SetEnv("KXVPG_DEPTH", "lots");
    {
        const KxRun kx;
        testing::internal::CaptureStderr();
        EXPECT_EQ(kx.ukxInitEx(0, 0), 0);
        testing::internal::GetCapturedStderr();
    }
    const std::string log = vpg::test::ReadText(dir.File("state/qiro/KxRun.log"));
    const std::string when = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC ";
    std::string folder;  // the scratch folder's path as a pattern
    for (const char c : dir.Path().string()) {
        if (std::string_view("\\.^$|()[]{}*+?").find(c) != std::string_view::npos)
            folder += '\\';
        folder += c;
    }
    EXPECT_TRUE(
        std::regex_match(log, std::regex(when + "KxRun: KXVPG_OUTPUT: cannot write the dump to \"" +
                                         folder + "\": it is a directory\n" + when +
                                         "KxRun: KXVPG_DEPTH: expected an integer from 1 to "
                                         "4611686018427387904, found \"lots\"\n")))
        << log;
}

// File Name and KXVPG_OUTPUT as an operator writes them: folders and names
// with spaces; on Windows a drive letter and backslashes, or slashes.
TEST_F(KxRunLibraryTest, TakesPathsInTheSystemsOwnForm)
{
    vpg::test::ScratchDir dir;
    const std::filesystem::path folder = dir.Path() / "Waveform files";
    std::filesystem::create_directory(folder);
    const std::filesystem::path input = folder / "Counter run.kxv";
    std::filesystem::copy_file(vpg::test::Example("counter.kxv"), input);
    std::vector<std::string> forms = {input.string()};
    if (vpg::test::kOnWindows) {
        std::string slashes = input.string();
        std::replace(slashes.begin(), slashes.end(), '\\', '/');
        forms.push_back(slashes);
        ASSERT_EQ(input.string().substr(1, 2), ":\\");
    }
    const StartParams params = PanelParams();
    std::string first;
    for (const std::string& path : forms) {
        const std::string dump = path.substr(0, path.size() - 4) + " dump.vcd";
        vpg::test::SetEnv("KXVPG_OUTPUT", dump);
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        EXPECT_EQ(kx.ukxStart(path.c_str(), kKindKxv, &params), 0) << path;
        const std::string written = vpg::test::ReadText(dump);
        EXPECT_NE(written.find("$enddefinitions $end"), std::string::npos) << dump;
        // The first line is the time of writing, which may tick between two Starts.
        const std::string body = written.substr(written.find('\n') + 1);
        if (first.empty())
            first = body;
        EXPECT_EQ(body, first) << dump;
        std::filesystem::remove(dump);
    }
}

#if defined(_WIN32)
// The text of the dump at `path` after its first line, the time of writing.
std::string DumpBody(const std::string& path)
{
    const std::string text = vpg::test::ReadText(path);
    return text.substr(text.find('\n') + 1);
}

// A viewer or an editor holding the last dump open: with the sharing the C
// runtime's fopen gives (read and write), or with delete sharing too, the
// next Start writes the new dump there; held with no sharing, the Start
// fails with one line that says so, and the old dump stays as it was.
TEST_F(KxRunLibraryTest, ADumpHeldOpenByAnotherProgram)
{
    struct Case {
        const char* what;
        DWORD sharing;
        std::int32_t result;
    };
    const Case cases[] = {
        {"read and write sharing", FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
        {"read, write and delete sharing", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         0},
        {"no sharing", 0, 15},
    };
    const StartParams params = PanelParams();
    const std::string first = vpg::test::Example("counter.kxv");
    const std::string second = vpg::test::Fixture("start.kxv");
    vpg::test::ScratchDir expected;
    vpg::test::SetEnv("KXVPG_OUTPUT", expected.File("first.vcd"));
    {
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        ASSERT_EQ(kx.ukxStart(first.c_str(), kKindKxv, &params), 0);
        vpg::test::SetEnv("KXVPG_OUTPUT", expected.File("second.vcd"));
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        ASSERT_EQ(kx.ukxStart(second.c_str(), kKindKxv, &params), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vpg::test::ScratchDir dir;
        const std::string vcd = dir.File("out.vcd");
        vpg::test::SetEnv("KXVPG_OUTPUT", vcd);
        const KxRun kx;
        ASSERT_NE(kx.ukxInitEx(0, 0), 0);
        ASSERT_EQ(kx.ukxStart(first.c_str(), kKindKxv, &params), 0);
        const HANDLE viewer = CreateFileA(vcd.c_str(), GENERIC_READ, c.sharing, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
        testing::internal::CaptureStderr();
        EXPECT_EQ(kx.ukxStart(second.c_str(), kKindKxv, &params), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        CloseHandle(viewer);
        if (c.result == 0) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(DumpBody(vcd), DumpBody(expected.File("second.vcd")));
        } else {
            EXPECT_EQ(said, "KxRun: KXVPG_OUTPUT: cannot write the dump to \"" + vcd +
                                "\": another program holds it open\n");
            EXPECT_EQ(DumpBody(vcd), DumpBody(expected.File("first.vcd")));
        }
        // The dump and its save file beside it, and no temporary left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    }
}

// Where the code page is not UTF-8 (a program without the manifest, as this
// test is), a setting it cannot hold is refused: a look-alike name would be
// another file.
TEST_F(KxRunLibraryTest, ASettingTheCodePageCannotHoldFailsInit)
{
    ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8));
    vpg::test::ScratchDir dir;
    const std::string lookAlike = dir.File("Lodz.vcd");
    vpg::test::WriteText(lookAlike, "another file\n");
    const std::wstring named = dir.Path().wstring() + L"\\\u0141\u00f3d\u017a.vcd";
    _wputenv((L"KXVPG_OUTPUT=" + named).c_str());
    const KxRun kx;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kx.ukxInitEx(0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KxRun: KXVPG_OUTPUT: the value has characters that this system's code page "
              "cannot hold; name a folder without them\n");
    const StartParams params = PanelParams();
    EXPECT_EQ(kx.ukxStart(vpg::test::Example("counter.kxv").c_str(), kKindKxv, &params), 99);
    EXPECT_EQ(vpg::test::ReadText(lookAlike), "another file\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
#endif

TEST_F(KxRunLibraryTest, ADumpThatCannotBeWrittenFailsTheStartWithOneLine)
{
    VPG_LINUX_ONLY("/dev/full is a Linux device");
    vpg::test::SetEnv("KXVPG_OUTPUT", "/dev/full");
    const KxRun kx;
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    const StartParams params = PanelParams();
    testing::internal::CaptureStderr();
    EXPECT_EQ(kx.ukxStart(vpg::test::Fixture("start.kxv").c_str(), kKindKxv, &params), 15);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KxRun: KXVPG_OUTPUT: cannot write the dump to \"/dev/full\": "
              "No space left on device\n");
}

// The dump takes its name by a rename, so the library mapped from that name
// keeps its pages: cut in place, the next call would die of SIGBUS.
TEST_F(KxRunLibraryTest, ADumpOverTheLoadedLibraryLeavesItRunning)
{
    VPG_LINUX_ONLY("Windows lets no file take a loaded library's name");
    vpg::test::ScratchDir dir;
    const std::string library = dir.File("KxRun.dll");
    std::filesystem::copy_file(KXRUN_PATH, library);
    vpg::test::SetEnv("KXVPG_OUTPUT", library.c_str());
    const KxRun kx(library.c_str());
    ASSERT_NE(kx.handle, nullptr) << LoadError();
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    const StartParams params = PanelParams();
    const std::string file = vpg::test::Example("counter.kxv");
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(kx.ukxStop(), 0);
    EXPECT_EQ(kx.ukxShutdown(), 0);
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);
    EXPECT_EQ(kx.ukxStart(file.c_str(), kKindKxv, &params), 0);
    EXPECT_EQ(vpg::test::ReadText(library).rfind("$date ", 0), 0u);
}

// A rig may call from several threads: each call waits for the one running,
// so a Stop never frees the pattern a Start is loading or dumping.
TEST_F(KxRunLibraryTest, CallsFromSeveralThreadsTakeTurns)
{
    vpg::test::ScratchDir dir;
    std::string text = "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 8-1\nINTERVAL 10ns\n";
    for (int i = 0; i < 2000; ++i)
        text += std::to_string(i % 2) + " 0x" + std::to_string(10 + i % 90) + "\n";
    const std::string file = dir.File("pattern.kxv");
    vpg::test::WriteText(file, text);
    vpg::test::SetEnv("KXVPG_OUTPUT", dir.File("out.vcd").c_str());
    const KxRun kx;
    ASSERT_NE(kx.ukxInitEx(0, 0), 0);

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
            const std::int32_t code = kx.ukxStart(file.c_str(), kKindKxv, &params);
            expect(code == 0 || code == 99);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i)
            expect(kx.ukxStop() == 0);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            expect(kx.ukxInitEx(0, 0) != 0);
            expect(kx.ukxShutdown() == 0);
        }
    });
    threads.emplace_back([&] {
        char name[64];
        for (int i = 0; i < kRounds; ++i) {
            const std::uint32_t status = kx.ukxGetStatus();
            expect(status == 0 || status == 1);
            const std::int32_t named = kx.kxInterfaceName(0, 0, 0, name, sizeof name);
            expect(named == 0 || named == 99);
            const std::int32_t level = kx.ukxAdjVolt(i % 2, 5000);
            expect(level == 0 || level == 99);
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(unexpected, 0);
}

}  // namespace
