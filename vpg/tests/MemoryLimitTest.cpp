// Memory running out while a file is read, stored or dumped is result 6,
// never the end of the process. On Linux: kxcheck and a host of KxRun.dll,
// each in a child process under a table of address-space limits
// (RLIMIT_AS). On Windows, where a 32-bit process's 2 GiB are the limit:
// a Start in this process with all of its address space taken but a table
// of headrooms.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "KxRun.h"
#include "TestFiles.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// The limits, in MiB: from too little to read the file (but enough to start
// kxcheck) to enough to read and dump it on many cores; a step of 1 MiB
// meets each point at which the workers' stacks leave a task no memory.
constexpr int kLeastMiB = 4;
constexpr int kMostMiB = 112;
// Near the table's top whether the file fits depends on how many threads
// took memory of their own at once, which the run's timing decides; under
// this limit it always fits.
constexpr int kAmpleMiB = 1024;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VPG_SKIP_UNDER_SANITIZERS()                                                       \
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space for their shadow " \
                    "memory, which RLIMIT_AS counts"
#else
#define VPG_SKIP_UNDER_SANITIZERS() static_cast<void>(0)
#endif

// The device's full depth of vectors, plain or with a time stamp each: the
// workers parse parts of it at once, and the stamps are kept per part.
std::string WriteLargeKxv(const vpg::test::ScratchDir& dir, bool stamped)
{
    std::string text = "KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 31-1\n";
    text += stamped ? "TIMESTAMP 10ns\n" : "INTERVAL 10ns\n";
    char line[64];
    for (std::uint32_t i = 0; i < (1u << 20); ++i) {
        const int n = stamped ? std::snprintf(line, sizeof line, "@%u %u 0x%08X\n", i, i % 2,
                                              (i * 2654435761u) & 0x7FFFFFFFu)
                              : std::snprintf(line, sizeof line, "%u 0x%08X\n", i % 2,
                                              (i * 2654435761u) & 0x7FFFFFFFu);
        text.append(line, static_cast<std::size_t>(n));
    }
    const std::string path = dir.File(stamped ? "stamped.kxv" : "plain.kxv");
    vpg::test::WriteText(path, text);
    return path;
}

#if !defined(_WIN32)

// The bytes of address space this process holds.
std::uint64_t AddressSpaceBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

bool LimitAddressSpace(std::uint64_t bytes)
{
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// How a child process ended, for the failure message.
std::string Ending(int status)
{
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

int WaitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        ;
    return status;
}

// kxcheck under `limitMiB`: its exit status and what it wrote.
struct Check {
    int status = 0;
    std::string report;
    std::string errors;
};

Check RunKxcheck(const vpg::test::ScratchDir& dir, const std::string& file, int limitMiB)
{
    const std::string out = dir.File("report.txt");
    const std::string err = dir.File("errors.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int report = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (report < 0 || errors < 0 || dup2(report, 1) < 0 || dup2(errors, 2) < 0 ||
            !LimitAddressSpace(limitMiB * kMiB))
            _exit(125);
        execl(KXCHECK_PATH, KXCHECK_PATH, file.c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
    Check check;
    check.status = WaitFor(child);
    check.report = vpg::test::ReadText(out);
    check.errors = vpg::test::ReadText(err);
    return check;
}

// ukxStart of KxRun.dll in a child of this process, its address space
// limited to `headroomMiB` beyond what it holds once the library is loaded:
// the child's exit status is the result.
int StartInChild(const std::string& file, int headroomMiB)
{
    const pid_t child = fork();
    if (child == 0) {
        void* library = dlopen(KXRUN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            _exit(125);
        const auto initEx = reinterpret_cast<decltype(&ukxInitEx)>(dlsym(library, "ukxInitEx"));
        const auto start = reinterpret_cast<decltype(&ukxStart)>(dlsym(library, "ukxStart"));
        if (initEx == nullptr || start == nullptr || initEx(0, 0) == 0 ||
            !LimitAddressSpace(AddressSpaceBytes() + headroomMiB * kMiB))
            _exit(125);
        const StartParams params{};
        _exit(start(file.c_str(), kKindKxv, &params));
    }
    return WaitFor(child);
}

class MemoryLimitTest : public testing::TestWithParam<bool> {};

TEST_P(MemoryLimitTest, KxcheckReportsResult6AtEveryLimit)
{
    VPG_SKIP_UNDER_SANITIZERS();
    const vpg::test::ScratchDir dir;
    const std::string file = WriteLargeKxv(dir, GetParam());
    bool shortOfMemory = false;
    Check check;
    for (int limit = kLeastMiB; limit <= kMostMiB; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit) + " MiB");
        check = RunKxcheck(dir, file, limit);
        ASSERT_TRUE(WIFEXITED(check.status)) << Ending(check.status) << "\n" << check.errors;
        const bool starts = WEXITSTATUS(check.status) == 0;
        if (!starts) {
            EXPECT_EQ(WEXITSTATUS(check.status), 2) << check.report << check.errors;
            EXPECT_NE(check.report.find(" result 6: Memory Not Enough.\n"), std::string::npos)
                << check.report << check.errors;
        }
        shortOfMemory = shortOfMemory || !starts;
    }
    EXPECT_TRUE(shortOfMemory) << "no limit of the table was too small for the file";
    check = RunKxcheck(dir, file, kAmpleMiB);
    EXPECT_EQ(WEXITSTATUS(check.status), 0) << "an ample limit was too small for the file\n"
                                            << check.report << check.errors;
}

TEST_P(MemoryLimitTest, StartGivesResult6AtEveryLimitAndTheHostGoesOn)
{
    VPG_SKIP_UNDER_SANITIZERS();
    const vpg::test::ScratchDir dir;
    const std::string file = WriteLargeKxv(dir, GetParam());
    // The dump formatted in full, and written nowhere.
    vpg::test::SetEnv("KXVPG_OUTPUT", "/dev/null");
    bool shortOfMemory = false;
    int status = 0;
    for (int headroom = 0; headroom <= kMostMiB - 16; ++headroom) {
        SCOPED_TRACE("headroom " + std::to_string(headroom) + " MiB");
        status = StartInChild(file, headroom);
        ASSERT_TRUE(WIFEXITED(status)) << Ending(status);
        const int result = WEXITSTATUS(status);
        EXPECT_TRUE(result == 0 || result == 6) << "result " << result;
        shortOfMemory = shortOfMemory || result == 6;
    }
    EXPECT_TRUE(shortOfMemory) << "no limit of the table was too small for the file";
    status = StartInChild(file, kAmpleMiB);
    vpg::test::UnsetEnv("KXVPG_OUTPUT");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an ample limit was too small for the file";
}

#else

// Takes all of this process's address space but a block of `headroom`
// bytes, until it goes.
class AddressSpaceTaken {
public:
    explicit AddressSpaceTaken(std::size_t headroom)
    {
        taken_.reserve(std::size_t{1} << 16);  // 4 GiB in the smallest pieces
        void* kept =
            headroom > 0 ? VirtualAlloc(nullptr, headroom, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
        for (std::size_t size = std::size_t{1} << 30; size >= (std::size_t{64} << 10); size /= 2)
            while (taken_.size() < taken_.capacity())
                if (void* piece = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
                    taken_.push_back(piece);
                else
                    break;
        if (kept != nullptr)
            VirtualFree(kept, 0, MEM_RELEASE);
    }
    ~AddressSpaceTaken()
    {
        for (void* piece : taken_)
            VirtualFree(piece, 0, MEM_RELEASE);
    }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

private:
    std::vector<void*> taken_;
};

class MemoryLimitTest : public testing::TestWithParam<bool> {};

TEST_P(MemoryLimitTest, StartGivesResult6AtEveryLimitAndTheHostGoesOn)
{
    const vpg::test::ScratchDir dir;
    const std::string file = WriteLargeKxv(dir, GetParam());
    // The dump formatted in full, and written nowhere.
    vpg::test::SetEnv("KXVPG_OUTPUT", "NUL");
    HMODULE library = LoadLibraryA(KXRUN_PATH);
    ASSERT_NE(library, nullptr);
    const auto entry = [library](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
    const auto initEx = reinterpret_cast<decltype(&ukxInitEx)>(entry("ukxInitEx"));
    const auto start = reinterpret_cast<decltype(&ukxStart)>(entry("ukxStart"));
    const auto stop = reinterpret_cast<decltype(&ukxStop)>(entry("ukxStop"));
    ASSERT_TRUE(initEx != nullptr && start != nullptr && stop != nullptr);
    ASSERT_NE(initEx(0, 0), 0);
    const StartParams params{};
    std::vector<std::int32_t> results;
    results.reserve(kMostMiB);
    for (int headroom = 0; headroom <= kMostMiB; headroom += 4) {
        const AddressSpaceTaken taken(static_cast<std::size_t>(headroom) << 20);
        results.push_back(start(file.c_str(), kKindKxv, &params));
        stop();
    }
    // With the address space left as it is.
    const std::int32_t ample = start(file.c_str(), kKindKxv, &params);
    stop();
    vpg::test::UnsetEnv("KXVPG_OUTPUT");
    FreeLibrary(library);
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == 0 || results[i] == 6)
            << "headroom " << 4 * i << " MiB: result " << results[i];
    EXPECT_NE(std::find(results.begin(), results.end(), 6), results.end())
        << "no limit of the table was too small for the file";
    EXPECT_EQ(ample, 0) << "the whole address space was too small for the file";
}

#endif

INSTANTIATE_TEST_SUITE_P(Vectors, MemoryLimitTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Stamped" : "Plain";
                         });

}  // namespace
