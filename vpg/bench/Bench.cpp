// Loading speed and peak memory of the readers at the full default memory
// depth, each measured against a reference in the same run:
//   KXV load  vs  `wc -l`           (bound: 3 times)
//   KXW load  vs  `cat >/dev/null`  (bound: 2 times)
//   peak memory of kxcheck  vs  1.25 x packed pattern + 16 MiB
// Usage: vpg_bench KXCHECK
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KxRun.h"
#include "KxwReader.h"
#include "Loader.h"

extern char** environ;

namespace {

constexpr std::uint64_t kDepth = vpg::DeviceShape{}.depth;
constexpr std::uint64_t kPackedBytes = kDepth * 4;  // 32 channels
constexpr int kRounds = 15;

struct Rig {
    std::uint32_t state = 12345;
    std::uint32_t Next() { return state = state * 1664525u + 1013904223u; }
};

// CLK on channel 0, EN on 1, ADDR on 13-2, DATA on 31-16.
std::uint32_t VectorBits(std::uint64_t i, Rig& rig)
{
    const std::uint32_t r = rig.Next();
    return static_cast<std::uint32_t>(i & 1) | ((r >> 31) << 1) | (((r >> 4) & 0xFFF) << 2) |
           ((r & 0xFFFF0000u));
}

void WriteKxv(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "KXV 2\nSIGNAL CLK 0\nSIGNAL EN 1\nSIGNAL ADDR 13-2\nSIGNAL DATA 31-16\nINTERVAL 10ns\n";
    Rig rig;
    char line[64];
    for (std::uint64_t i = 0; i < kDepth; ++i) {
        const std::uint32_t v = VectorBits(i, rig);
        const int n = std::snprintf(line, sizeof line, "%u %u 0x%03X 0x%04X\n", v & 1, (v >> 1) & 1,
                                    (v >> 2) & 0xFFF, v >> 16);
        out.write(line, n);
    }
}

// Streamed like WriteKxv, so that the benchmark stays small itself: a
// child's peak memory includes its parent's at the time it was started.
void WriteKxw(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            out.put(static_cast<char>(value >> (8 * i)));
    };
    out.write(vpg::kKxwMagic, 4);
    put(vpg::kKxwVersion, 2);
    put(32, 2);
    put(kDepth, 8);
    put(0, 1);  // INTERVAL
    put(0, 1);
    put(4, 2);  // signals
    put(0, 4);
    put(10'000'000, 8);  // 10 ns in femtoseconds
    auto signal = [&](const char* name, int high, int low) {
        const std::string text(name);
        put(text.size(), 1);
        out << text;
        put(high - low + 1, 2);
        for (int c = high; c >= low; --c)
            put(c, 2);
    };
    signal("CLK", 0, 0);
    signal("EN", 1, 1);
    signal("ADDR", 13, 2);
    signal("DATA", 31, 16);
    Rig rig;
    for (std::uint64_t i = 0; i < kDepth; ++i)
        put(VectorBits(i, rig), 4);
}

using Clock = std::chrono::steady_clock;

// Runs `argv` with its output to /dev/null; its wall time and peak memory.
struct ChildRun {
    double seconds;
    long maxRssKiB;
    int status;
};
ChildRun RunChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return {seconds, usage.ru_maxrss, status};
}

double LoadSeconds(const std::string& path, std::int32_t kind)
{
    vpg::Pattern pattern;
    const auto start = Clock::now();
    const vpg::LoadOutcome outcome =
        vpg::LoadPattern(path.c_str(), kind, vpg::DeviceShape{}, pattern);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (outcome.Code() != kStarted || pattern.length != kDepth) {
        std::fprintf(stderr, "%s: result %d, %llu vectors\n", path.c_str(), outcome.Code(),
                     static_cast<unsigned long long>(pattern.length));
        std::exit(2);
    }
    return seconds;
}

// The best of kRounds for each side, taken in turns so that both see the same machine.
bool CompareSpeed(const char* what, const std::string& path, std::int32_t kind,
                  std::vector<std::string> reference, double bound)
{
    double load = 1e9;
    double ref = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ref = std::min(ref, RunChild(reference).seconds);
        load = std::min(load, LoadSeconds(path, kind));
    }
    const double ratio = load / ref;
    std::printf("%s load %.2f ms, %s %.2f ms: ratio %.2f (bound %.0f)\n", what, load * 1e3,
                reference[0].c_str(), ref * 1e3, ratio, bound);
    return ratio <= bound;
}

bool CompareMemory(const char* what, const std::string& kxcheck, const std::string& path)
{
    const ChildRun run = RunChild({kxcheck, path});
    const double peak = run.maxRssKiB / 1024.0;
    const double bound = 1.25 * kPackedBytes / (1024.0 * 1024.0) + 16;
    std::printf("%s peak memory of kxcheck %.1f MiB, bound %.1f MiB (packed pattern %.1f MiB): "
                "ratio %.2f\n",
                what, peak, bound, kPackedBytes / (1024.0 * 1024.0), peak / bound);
    return run.status == 0 && peak <= bound;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vpg_bench KXCHECK\n");
        return 2;
    }
    // Beside kxcheck, in the build directory: a scratch place of this run's own.
    std::string dirTemplate =
        (std::filesystem::path(argv[1]).parent_path() / "vpg-bench-XXXXXX").string();
    const std::string dir = mkdtemp(dirTemplate.data());
    const std::string kxv = dir + "/bench.kxv";
    const std::string kxw = dir + "/bench.kxw";
    WriteKxv(kxv);
    WriteKxw(kxw);
    std::printf("%llu vectors of 32 channels; KXV %llu bytes, KXW %llu bytes\n",
                static_cast<unsigned long long>(kDepth),
                static_cast<unsigned long long>(std::filesystem::file_size(kxv)),
                static_cast<unsigned long long>(std::filesystem::file_size(kxw)));
    // Memory first, while this process is still small.
    bool within = CompareMemory("KXV", argv[1], kxv);
    within &= CompareMemory("KXW", argv[1], kxw);
    within &= CompareSpeed("KXV", kxv, kKindKxv, {"wc", "-l", kxv}, 3);
    within &= CompareSpeed("KXW", kxw, kKindKxw, {"cat", kxw}, 2);
    std::filesystem::remove_all(dir);
    std::printf(within ? "all within bounds\n" : "OUT OF BOUNDS\n");
    return within ? 0 : 1;
}
