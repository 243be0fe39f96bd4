// The virtual device's speed as a user meets it: whole processes, each
// against a reference that does the least the same task could (reading the
// file, writing the dump), in the same run. Each figure is the median of
// alternating runs, on 1 core, 2 cores and all the cores this process may
// use; beside it, the same work done inside this process (no process start,
// no dynamic loading), against the same reference.
//   vpg_bench KXCHECK KXRUN KXCONVERT     the table; exit status 1 when a goal is missed
//   vpg_bench --start KXRUN FILE KIND     one Start with the dump, as the panel makes it
//   vpg_bench --write DIR                 only the files, into DIR
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "device/Device.h"
#include "FileKind.h"
#include "KxRun.h"
#include "formats/KxwReader.h"
#include "formats/Loader.h"
#include "vcd/VcdPattern.h"

extern char** environ;

namespace {

constexpr std::uint64_t kVectors = 10'485'760;        // "10M"
constexpr std::uint64_t kSmallVectors = 1'048'576;    // "1M", the default memory depth
constexpr std::uint64_t kPackedBytes = kVectors * 4;  // 32 channels
constexpr std::uint64_t kDumpedVectors = 2'097'152;   // "2M": a dump of about 110 MB
constexpr int kRounds = 9;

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

// How a KXV file of 32 channels is written: its definitions, and each
// vector's line from its bits (and its time stamp, with TIMESTAMP).
struct KxvShape {
    const char* definitions;
    bool stamped;
    int (*line)(char* out, std::size_t size, std::uint32_t bits, std::uint64_t stamp);
};

constexpr const char* kFieldSignals =
    "SIGNAL CLK 0\nSIGNAL EN 1\nSIGNAL ADDR 13-2\nSIGNAL DATA 31-16\n";

// The common line of several fields: "1 0 0x3A2 0xBEEF".
int FieldsLine(char* out, std::size_t size, std::uint32_t v, std::uint64_t)
{
    return std::snprintf(out, size, "%u %u 0x%03X 0x%04X\n", v & 1, (v >> 1) & 1, (v >> 2) & 0xFFF,
                         v >> 16);
}
constexpr KxvShape kFields{kFieldSignals, false, FieldsLine};

// One wide hex word: "0xDEADBEEF".
constexpr KxvShape kHexWord{"SIGNAL BUS 31-0\n", false,
                            [](char* out, std::size_t size, std::uint32_t v, std::uint64_t) {
                                return std::snprintf(out, size, "0x%08X\n", v);
                            }};

// 32 one-bit signals, B31 (channel 31) first: "1 0 1 1 ...".
std::string BitSignals()
{
    std::string text;
    for (int c = 31; c >= 0; --c)
        text += "SIGNAL B" + std::to_string(c) + " " + std::to_string(c) + "\n";
    return text;
}
const std::string kBitSignals = BitSignals();
const KxvShape kBits{kBitSignals.c_str(), false,
                     [](char* out, std::size_t size, std::uint32_t v, std::uint64_t) {
                         if (size < 64)
                             return 0;
                         for (int c = 31; c >= 0; --c) {
                             out[2 * (31 - c)] = static_cast<char>('0' + ((v >> c) & 1));
                             out[2 * (31 - c) + 1] = c > 0 ? ' ' : '\n';
                         }
                         return 64;
                     }};

// The fields after a time stamp, one or two ticks after the one before.
constexpr KxvShape kStamped{
    kFieldSignals, true, [](char* out, std::size_t size, std::uint32_t v, std::uint64_t stamp) {
        const int n = std::snprintf(out, size, "@%llu ", static_cast<unsigned long long>(stamp));
        return n + FieldsLine(out + n, size - n, v, stamp);
    }};

void WriteKxv(const std::string& path, std::uint64_t count, const KxvShape& shape = kFields)
{
    std::ofstream out(path, std::ios::binary);
    out << "KXV 2\n"
        << shape.definitions << (shape.stamped ? "TIMESTAMP 10ns\n" : "INTERVAL 10ns\n");
    Rig rig;
    char line[80];
    std::uint64_t stamp = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t v = VectorBits(i, rig);
        out.write(line, shape.line(line, sizeof line, v, stamp));
        stamp += 1 + ((v >> 1) & 1);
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
    put(kVectors, 8);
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
    for (std::uint64_t i = 0; i < kVectors; ++i)
        put(VectorBits(i, rig), 4);
}

// Leaves `path` in the page cache as a file read from the disk is, in the
// large pieces the kernel's read-ahead makes. Just written a few KiB at a
// time, it is held in pieces of that size, which every later read walks
// one by one: wc -l on such a 10M-vector file takes about twice as long as
// on the same file read back from the disk, as a user's own file is.
void CacheAsRead(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
    fsync(fd);  // only clean pages leave the cache
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> buffer(1 << 20);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A command with its standard output to `output` (a file it creates, or
// /dev/null); its wall time and peak memory.
struct Command {
    std::vector<std::string> args;
    std::string output = "/dev/null";
};
struct ChildRun {
    double seconds;
    long maxRssKiB;
};
ChildRun Run(const Command& command)
{
    std::vector<std::string> args = command.args;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, command.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = Since(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        std::exit(2);
    }
    return {seconds, usage.ru_maxrss};
}

// The cores of this process, idlest first, and runs on the first `count`
// of them: the children inherit the mask, and the readers size their
// threads from it. The idlest, since other work on the machine (another
// benchmark pinned to the first cores) would otherwise weigh on one side.
class Cores {
public:
    Cores()
    {
        sched_getaffinity(0, sizeof all_, &all_);
        const std::vector<std::uint64_t> before = IdleTicks();
        usleep(300'000);
        const std::vector<std::uint64_t> after = IdleTicks();
        std::vector<std::pair<std::uint64_t, int>> idle;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all_)) {
                const bool known = static_cast<std::size_t>(c) < before.size() &&
                                   static_cast<std::size_t>(c) < after.size();
                idle.push_back({known ? after[c] - before[c] : 0, c});
            }
        std::stable_sort(idle.begin(), idle.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [ticks, c] : idle)
            list_.push_back(c);
    }
    std::size_t Count() const { return list_.size(); }
    std::string Names(std::size_t count) const
    {
        std::string names;
        for (std::size_t i = 0; i < count; ++i)
            names += (i > 0 ? "," : "") + std::to_string(list_[i]);
        return names;
    }
    void Use(std::size_t count) const
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(list_[i], &set);
        sched_setaffinity(0, sizeof set, &set);
    }

private:
    // Each core's idle time so far, from /proc/stat.
    static std::vector<std::uint64_t> IdleTicks()
    {
        std::vector<std::uint64_t> ticks;
        std::ifstream stat("/proc/stat");
        for (std::string name; stat >> name;) {
            std::uint64_t user, nice, system, idle;
            if (name.rfind("cpu", 0) == 0 && name.size() > 3 &&
                stat >> user >> nice >> system >> idle) {
                const auto core = static_cast<std::size_t>(std::stoi(name.substr(3)));
                ticks.resize(std::max(ticks.size(), core + 1));
                ticks[core] = idle;
            }
            stat.ignore(1 << 12, '\n');
        }
        return ticks;
    }

    cpu_set_t all_;
    std::vector<int> list_;
};

struct Row {
    std::string what;
    Command process;
    Command reference;
    std::function<void()> inProcess;  // the same work without a process
    std::string remove;               // a file each run must create anew
    // The goals: at most this ratio on so many cores.
    std::vector<std::pair<std::size_t, double>> goals;
};

struct Cell {
    double process = 0;    // median seconds
    double reference = 0;  // median seconds
    double inProcess = 0;  // median seconds
    double lowRatio = 0;   // the spread of the per-run ratios
    double highRatio = 0;
    double Ratio() const { return process / reference; }
};

Cell Measure(const Row& row)
{
    std::vector<double> process, reference, inProcess, ratios;
    auto fresh = [&row] {
        if (!row.remove.empty())
            std::filesystem::remove(row.remove);
    };
    for (int round = 0; round < kRounds; ++round) {
        fresh();
        reference.push_back(Run(row.reference).seconds);
        fresh();
        process.push_back(Run(row.process).seconds);
        fresh();
        const auto start = Clock::now();
        row.inProcess();
        inProcess.push_back(Since(start));
        ratios.push_back(process.back() / reference.back());
    }
    fresh();
    return {Median(process), Median(reference), Median(inProcess),
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end())};
}

void Load(const std::string& path, std::int32_t kind, std::uint64_t count)
{
    vpg::DeviceShape shape;
    shape.depth = kVectors;
    vpg::Pattern pattern;
    const vpg::LoadOutcome outcome = vpg::LoadPattern(path.c_str(), kind, shape, pattern);
    if (outcome.Code() != kStarted || pattern.vectors.Size() != count) {
        std::fprintf(stderr, "%s: result %d, %llu vectors\n", path.c_str(), outcome.Code(),
                     static_cast<unsigned long long>(pattern.length));
        std::exit(2);
    }
}

void StartWithDump(const std::string& path, const std::string& dump)
{
    vpg::DeviceSettings settings;
    settings.shape.depth = kVectors;
    settings.outputPath = dump;
    vpg::VirtualDevice device;
    device.Init(settings);
    if (device.Start(path.c_str(), kKindKxv, nullptr) != kStarted) {
        std::fprintf(stderr, "%s: Start failed\n", path.c_str());
        std::exit(2);
    }
}

// The Start row's process: the runtime library loaded by name, as the panel does.
int StartProcess(const char* library, const char* path, const char* kind)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Init = std::int32_t KXAPI (*)(std::int32_t, std::int32_t);
    using Start = std::int32_t KXAPI (*)(const char*, std::int32_t, const StartParams*);
    using Shutdown = std::int32_t KXAPI (*)();
    const auto init = reinterpret_cast<Init>(dlsym(handle, "ukxInitEx"));
    const auto start = reinterpret_cast<Start>(dlsym(handle, "ukxStart"));
    const auto shutdown = reinterpret_cast<Shutdown>(dlsym(handle, "ukxShutdown"));
    if (init == nullptr || start == nullptr || shutdown == nullptr || init(0, 0) == 0)
        return 2;
    const std::int32_t code = start(path, std::atoi(kind), nullptr);
    shutdown();
    return code == kStarted ? 0 : 1;
}

// kxconvert's work on the dump, without the writing: the VCD sampled at its period.
void ConvertDump(const std::string& path)
{
    vpg::Diagnosis error;
    const std::unique_ptr<vpg::FileSource> source = vpg::FileSource::Open(path.c_str(), error);
    vpg::VcdOptions options;
    options.period = 10'000'000;
    vpg::Samples samples;
    std::vector<std::string> warnings;
    if (!source || !vpg::PatternOfVcd(*source, options, samples, warnings).Ok() ||
        samples.pattern.vectors.Size() != kDumpedVectors) {
        std::fprintf(stderr, "%s: not converted\n", path.c_str());
        std::exit(2);
    }
}

// The input files, in the page cache as a user's own files are.
void WriteInputs(const std::string& dir)
{
    WriteKxv(dir + "/small.kxv", kSmallVectors);
    WriteKxv(dir + "/large.kxv", kVectors);
    WriteKxw(dir + "/large.kxw");
    WriteKxv(dir + "/tiny.kxv", 1);
    WriteKxv(dir + "/hex-word.kxv", kVectors, kHexWord);
    WriteKxv(dir + "/bits.kxv", kSmallVectors, kBits);
    WriteKxv(dir + "/stamped.kxv", kSmallVectors, kStamped);
    WriteKxv(dir + "/dumped.kxv", kDumpedVectors);
    for (const char* name : {"small.kxv", "large.kxv", "large.kxw", "tiny.kxv", "hex-word.kxv",
                             "bits.kxv", "stamped.kxv", "dumped.kxv"})
        CacheAsRead(dir + "/" + name);
}

// A control group of this process's own with a CPU quota of half a core,
// which it joins while it lives (the children it starts too): cgroup v1's
// cpu controller, or v2 with the cpu controller given to the new group.
// Making one needs root; `why` then says what failed.
class HalfCoreGroup {
public:
    HalfCoreGroup()
    {
        std::string group1, group2, mount1, mount2;
        std::ifstream groups("/proc/self/cgroup");
        for (std::string line; std::getline(groups, line);) {
            const std::size_t first = line.find(':');
            const std::size_t second = line.find(':', first + 1);
            const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
            if (line.rfind("0::", 0) == 0)
                group2 = line.substr(second + 1);
            else if (controllers.find(",cpu,") != std::string::npos)
                group1 = line.substr(second + 1);
        }
        std::ifstream mounts("/proc/self/mountinfo");
        for (std::string line; std::getline(mounts, line);) {
            std::stringstream fields(line);
            std::string field, point, type, source, super;
            for (int i = 0; i < 5 && fields >> field; ++i)
                point = field;
            while (fields >> field && field != "-") {
            }
            fields >> type >> source >> super;
            if (type == "cgroup" && ("," + super + ",").find(",cpu,") != std::string::npos)
                mount1 = point;
            else if (type == "cgroup2")
                mount2 = point;
        }
        const std::string name = "/vpg-bench-" + std::to_string(getpid());
        if (!mount1.empty() && !group1.empty()) {
            Join(mount1 + (group1 == "/" ? "" : group1), name, "cpu.cfs_quota_us", "50000");
        } else if (!mount2.empty()) {
            const std::string parent = mount2 + (group2 == "/" ? "" : group2);
            Write(parent + "/cgroup.subtree_control", "+cpu");
            Join(parent, name, "cpu.max", "50000 100000");
        } else {
            why = "no cpu control group mounted";
        }
    }
    ~HalfCoreGroup()
    {
        if (!folder_.empty()) {
            Write(parent_ + "/cgroup.procs", std::to_string(getpid()));
            rmdir(folder_.c_str());
        }
    }
    bool Joined() const { return why.empty(); }
    std::string why;

private:
    static bool Write(const std::string& path, const std::string& text)
    {
        std::ofstream file(path);
        file << text << std::flush;
        return static_cast<bool>(file);
    }
    void Join(const std::string& parent, const std::string& name, const char* quotaFile,
              const char* quota)
    {
        const std::string folder = parent + name;
        if (mkdir(folder.c_str(), 0755) != 0) {
            why = "cannot make " + folder + ": " + std::strerror(errno);
            return;
        }
        folder_ = folder;
        parent_ = parent;
        if (!Write(folder + "/" + quotaFile, quota) ||
            !Write(folder + "/cgroup.procs", std::to_string(getpid())))
            why = "cannot set the quota of " + folder + " or join it";
    }
    std::string folder_;
    std::string parent_;
};

double MiB(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--start")
        return StartProcess(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::string(argv[1]) == "--write") {
        // The same files, for the benchmark under Wine (run-wine.sh).
        WriteInputs(argv[2]);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: vpg_bench KXCHECK KXRUN KXCONVERT\n");
        return 2;
    }
    const std::string kxcheck = argv[1];
    const std::string kxrun = std::filesystem::absolute(argv[2]).string();
    const std::string kxconvert = argv[3];
    // Beside kxcheck, in the build directory: a scratch place of this run's own.
    std::string dirTemplate =
        (std::filesystem::path(kxcheck).parent_path() / "vpg-bench-XXXXXX").string();
    const std::string dir = mkdtemp(dirTemplate.data());
    const std::string small = dir + "/small.kxv";
    const std::string kxv = dir + "/large.kxv";
    const std::string kxw = dir + "/large.kxw";
    const std::string tiny = dir + "/tiny.kxv";
    const std::string hexWord = dir + "/hex-word.kxv";
    const std::string bits = dir + "/bits.kxv";
    const std::string stamped = dir + "/stamped.kxv";
    const std::string dump = dir + "/dump.vcd";
    const std::string reference = dir + "/reference.vcd";
    const std::string dumped = dir + "/dumped.kxv";
    const std::string dumpedVcd = dir + "/dumped.vcd";
    const std::string converted = dir + "/converted.kxw";
    WriteInputs(dir);
    setenv("KXVPG_DEPTH", std::to_string(kVectors).c_str(), 1);
    const std::string startPath = std::filesystem::read_symlink("/proc/self/exe").string();

    // The dump the reference copies: the Start row's own output.
    setenv("KXVPG_OUTPUT", reference.c_str(), 1);
    Run({{startPath, "--start", kxrun, kxv, "1"}});
    // The VCD kxconvert reads: the device's own dump of 2M vectors.
    setenv("KXVPG_OUTPUT", dumpedVcd.c_str(), 1);
    Run({{startPath, "--start", kxrun, dumped, "1"}});
    setenv("KXVPG_OUTPUT", dump.c_str(), 1);
    // The files just written, and what runs before wrote, go to the disk
    // before any run is timed: their write-back would fall into the runs.
    sync();
    CacheAsRead(reference);
    CacheAsRead(dumpedVcd);
    std::printf(
        "32 channels; KXV 1M vectors %.0f MB, 10M vectors %.0f MB; KXW 10M vectors "
        "%.0f MB; the dump of the 10M KXV %.0f MB; the dump of 2M vectors %.0f MB\n",
        std::filesystem::file_size(small) / 1e6, std::filesystem::file_size(kxv) / 1e6,
        std::filesystem::file_size(kxw) / 1e6, std::filesystem::file_size(reference) / 1e6,
        std::filesystem::file_size(dumpedVcd) / 1e6);

    // Memory first, while this process is still small.
    bool within = true;
    const double bound = MiB(kPackedBytes) + 16;
    for (const auto& [what, path] : {std::pair{"KXV", kxv}, {"KXW", kxw}}) {
        const double peak = Run({{kxcheck, path}}).maxRssKiB / 1024.0;
        std::printf(
            "kxcheck peak memory, %s 10M vectors: %.1f MiB; goal at most the packed "
            "pattern %.0f MiB + 16 MiB = %.0f MiB: %s\n",
            what, peak, MiB(kPackedBytes), bound, peak <= bound ? "within" : "MISSED");
        within &= peak <= bound;
    }

    const std::vector<Row> rows = {
        {"KXV 1M vectors: kxcheck against wc -l",
         {{kxcheck, small}},
         {{"wc", "-l", small}},
         [&] { Load(small, kKindKxv, kSmallVectors); },
         "",
         {{2, 3}}},
        {"KXV 10M vectors: kxcheck against wc -l",
         {{kxcheck, kxv}},
         {{"wc", "-l", kxv}},
         [&] { Load(kxv, kKindKxv, kVectors); },
         "",
         {{1, 6}, {2, 3}}},
        {"KXV 10M vectors of one hex word: kxcheck against wc -l",
         {{kxcheck, hexWord}},
         {{"wc", "-l", hexWord}},
         [&] { Load(hexWord, kKindKxv, kVectors); },
         "",
         {{2, 3}}},
        {"KXV 1M vectors of 32 one-bit signals: kxcheck against wc -l",
         {{kxcheck, bits}},
         {{"wc", "-l", bits}},
         [&] { Load(bits, kKindKxv, kSmallVectors); },
         "",
         {{2, 3}}},
        {"KXV 1M time-stamped vectors: kxcheck against wc -l",
         {{kxcheck, stamped}},
         {{"wc", "-l", stamped}},
         [&] { Load(stamped, kKindKxv, kSmallVectors); },
         "",
         {{2, 3}}},
        {"KXW 10M vectors: kxcheck against cat",
         {{kxcheck, kxw}},
         {{"cat", kxw}},
         [&] { Load(kxw, kKindKxw, kVectors); },
         "",
         {{2, 2}}},
        {"Start of 10M KXV vectors with the dump, against cat writing it",
         {{startPath, "--start", kxrun, kxv, "1"}},
         {{"cat", reference}, dump},
         [&] { StartWithDump(kxv, dump); },
         dump,
         {{2, 3}}},
        {"VCD 2M vectors (the device's dump): kxconvert to KXW against wc -l",
         {{kxconvert, "--period", "10ns", dumpedVcd, converted}},
         {{"wc", "-l", dumpedVcd}},
         [&] { ConvertDump(dumpedVcd); },
         converted,
         {{2, 8}}},
    };
    Cores cores;
    std::vector<std::size_t> columns = {1, 2, cores.Count()};
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [&](std::size_t n) { return n > cores.Count(); }),
                  columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());

    std::printf(
        "\nratio of the process to its reference (in brackets: the same work in this "
        "process); median of %d alternating runs; 1 core: %s, 2 cores: %s (the idlest)\n",
        kRounds, cores.Names(1).c_str(),
        cores.Names(std::min<std::size_t>(2, cores.Count())).c_str());
    std::printf("%-64s", "");
    for (std::size_t n : columns)
        std::printf(" %9zu core%s    ", n, n == 1 ? " " : "s");
    std::printf("  goal\n");
    std::vector<std::string> details;
    Cell smallOnTwo;
    for (const Row& row : rows) {
        std::printf("%-64s", row.what.c_str());
        std::string goals;
        for (const auto& [n, goal] : row.goals)
            goals += (goals.empty() ? "at most " : ", ") + std::to_string(static_cast<int>(goal)) +
                     "x on " + std::to_string(n) + (n == 1 ? " core" : " cores");
        for (std::size_t n : columns) {
            cores.Use(n);
            const Cell cell = Measure(row);
            cores.Use(cores.Count());
            std::printf(" %7.2fx (%5.2fx) ", cell.Ratio(), cell.inProcess / cell.reference);
            std::fflush(stdout);
            if (&row == &rows[0] && n == 2)
                smallOnTwo = cell;
            char line[256];
            std::snprintf(line, sizeof line,
                          "  %-64s %2zu core%s: %7.1f ms against %6.1f ms, in this process "
                          "%7.1f ms; per-run ratios %.2f-%.2f",
                          row.what.c_str(), n, n == 1 ? " " : "s", cell.process * 1e3,
                          cell.reference * 1e3, cell.inProcess * 1e3, cell.lowRatio,
                          cell.highRatio);
            details.push_back(line);
            for (const auto& [goalCores, goal] : row.goals)
                if (n == goalCores) {
                    within &= cell.Ratio() <= goal;
                    details.back() += cell.Ratio() <= goal ? "; goal within" : "; goal MISSED";
                }
        }
        std::printf("  %s\n", goals.c_str());
    }
    std::printf("\n");
    for (const std::string& line : details)
        std::printf("%s\n", line.c_str());

    // What a process costs before it reads a byte: kxcheck and wc on a
    // one-vector file. Of a ratio, the process start both have cancels out
    // only in part: the difference is kxcheck's own, and the start shared
    // weighs more beside a short reference.
    cores.Use(std::min<std::size_t>(2, cores.Count()));
    std::vector<double> fixed, fixedReference;
    for (int round = 0; round < kRounds; ++round) {
        fixedReference.push_back(Run({{"wc", "-l", tiny}}).seconds);
        fixed.push_back(Run({{kxcheck, tiny}}).seconds);
    }
    cores.Use(cores.Count());
    const double fixedSeconds = Median(fixed);
    const double fixedReferenceSeconds = Median(fixedReference);
    std::printf(
        "\nfixed cost on 2 cores (a one-vector file): kxcheck %.1f ms, wc -l %.1f ms; of "
        "the KXV 1M ratio on 2 cores (%.2f), kxcheck's start makes %.2f, and its %+.1f ms "
        "against wc's start %+.2f\n",
        fixedSeconds * 1e3, fixedReferenceSeconds * 1e3, smallOnTwo.Ratio(),
        fixedSeconds / smallOnTwo.reference, (fixedSeconds - fixedReferenceSeconds) * 1e3,
        (fixedSeconds - fixedReferenceSeconds) / smallOnTwo.reference);

    // Under a CPU quota of half a core the pool takes its size from the
    // quota: all cores' Start is then no slower than one core's.
    {
        constexpr double kQuotaGoal = 1.2;
        HalfCoreGroup group;
        if (group.Joined()) {
            const Row row{
                "",
                {{startPath, "--start", kxrun, small, "1"}},
                {{"taskset", "-c", cores.Names(1), startPath, "--start", kxrun, small, "1"}},
                [] {},
                dump,
                {}};
            const Cell cell = Measure(row);
            const bool quotaWithin = cell.Ratio() <= kQuotaGoal;
            within &= quotaWithin;
            std::printf(
                "\nunder a CPU quota of half a core: Start of 1M KXV vectors with the dump on "
                "all %zu cores %.1f ms against %.1f ms on one; ratio %.2f, goal at most %.1fx: "
                "%s\n",
                cores.Count(), cell.process * 1e3, cell.reference * 1e3, cell.Ratio(), kQuotaGoal,
                quotaWithin ? "within" : "MISSED");
        } else {
            std::printf("\nunder a CPU quota: not measured (%s)\n", group.why.c_str());
        }
    }

    std::filesystem::remove_all(dir);
    std::printf(within ? "every goal within\n" : "A GOAL MISSED\n");
    return within ? 0 : 1;
}
