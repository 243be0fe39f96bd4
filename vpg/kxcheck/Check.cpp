/*
 * Runs kxcheck: parses the arguments, reads the device settings through the caller's lookup, loads
 * each waveform file against them and prints what a start would give. RunKxcheck calls Run, which
 * answers a wrong line, --help and --version itself and passes the paths to CheckFiles; that
 * settles each file's kind and calls CheckFile. The loader's diagnosis decides whether a file gets
 * an expected/found line or its timing and pattern. Exit codes grow with severity, so the largest
 * becomes the status, unless the output cannot be flushed.
 */
#include "Check.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KxRun.h"
#include "formats/Loader.h"
#include "StartResults.h"

namespace vpg {

namespace {

// A unit's size in seconds or hertz. WithUnit takes the first entry that a value reaches, so each
// table must run from the largest unit to the smallest.
struct UnitStep {
    double size;
    const char* name;
};
constexpr UnitStep kSeconds[] = {{1, "s"},     {1e-3, "ms"},  {1e-6, "us"},
                                 {1e-9, "ns"}, {1e-12, "ps"}, {1e-15, "fs"}};
constexpr UnitStep kHertz[] = {{1e9, "GHz"}, {1e6, "MHz"}, {1e3, "kHz"}, {1, "Hz"}};

// `value` in the largest unit of `steps` it reaches, to six significant digits.
template <std::size_t N>
std::string WithUnit(double value, const UnitStep (&steps)[N])
{
    // The smallest unit stands ready for a value below all of them, so zero seconds prints as "0
    // fs".
    const UnitStep* step = &steps[N - 1];
    // The tolerance of 1e-12 lets a value that rounding left a hair under a unit still take it.
    // For example, 2.5e-8 s misses s, ms and us, reaches ns and prints as "25 ns".
    for (const UnitStep& s : steps)
        if (value >= s.size * (1 - 1e-12)) {
            step = &s;
            break;
        }
    char text[64];
    std::snprintf(text, sizeof text, "%.6g %s", value / step->size, step->name);
    return text;
}

const char* ModeName(TimingMode mode)
{
    switch (mode) {
    case TimingMode::Interval:
        return "INTERVAL";
    case TimingMode::Frequency:
        return "FREQUENCY";
    case TimingMode::TimeStamp:
        return "TIMESTAMP";
    }
    return "";
}

// The colon at the end is part of each form, so the caller can go straight on with its message:
// "a.kxw:3:7:", "a.kxv: offset 12:" or just "a.kxw:".
std::string Place(const std::string& path, const Diagnosis& d)
{
    switch (d.place) {
    case Diagnosis::Place::LineColumn:
        return path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
    case Diagnosis::Place::ByteOffset:
        return path + ": offset " + std::to_string(d.offset) + ":";
    case Diagnosis::Place::None:
        break;
    }
    return path + ":";
}

void PrintTiming(const Pattern& pattern, const ClockChoice& clock, const DeviceShape& shape,
                 std::ostream& out)
{
    const TimingReport report = ReportTiming(pattern.timing, shape.clockHz, clock);
    const bool hertz = pattern.timing.mode == TimingMode::Frequency;
    auto show = [hertz](double v) { return hertz ? WithUnit(v, kHertz) : WithUnit(v, kSeconds); };
    char error[32];
    // A negative zero equals 0 too, so this prints it as "0.000" and not as "-0.000".
    std::snprintf(error, sizeof error, "%.3f", report.errorPpm == 0 ? 0.0 : report.errorPpm);
    out << "  timing: " << ModeName(pattern.timing.mode) << " " << show(report.asked) << " asked, "
        << show(report.reached) << " reached, divider " << clock.divider << " of the "
        << WithUnit(static_cast<double>(shape.clockHz), kHertz) << " master clock, error " << error
        << " ppm\n";
    const std::size_t signals = pattern.signals.size();
    out << "  pattern: " << signals << (signals == 1 ? " signal, " : " signals, ") << pattern.length
        << " vectors of the memory depth " << shape.depth << "\n";
}

}  // namespace

// Loads one file and reports on it, with the kind already settled by the caller. An absent device
// or exhausted memory becomes a diagnosis like one from the loader, so one reporting path serves
// them all.
int CheckFile(const std::string& path, std::int32_t kind, const DeviceSettings& settings,
              std::ostream& out)
{
    Pattern pattern;
    LoadOutcome outcome;
    if (settings.present)
        try {
            outcome = LoadPattern(path.c_str(), kind, settings.shape, pattern);
        } catch (const std::bad_alloc&) {
            outcome.diagnosis =
                Nowhere(kHostMemory, "memory for the file", "none left on the host");
        }
    else
        outcome.diagnosis = Nowhere(kNoDevice, "a device present", "KXVPG_PRESENT=0");
    const std::int32_t code = outcome.Code();
    const StartResult& result = FindStartResult(code);
    out << Place(path, outcome.diagnosis) << " result " << code << ": "
        << (result.message != nullptr ? result.message : "output starts") << "\n";
    // The diagnosis, not the code, tells refusal from acceptance: an accepted file may still carry
    // a code other than kStarted, which ends as the warning status below. Pattern and clock are
    // read after this point, once the load has succeeded.
    if (!outcome.diagnosis.Ok()) {
        out << "  expected " << outcome.diagnosis.expected << ", found " << outcome.diagnosis.found
            << "\n";
        return kExitError;
    }
    PrintTiming(pattern, outcome.clock, settings.shape, out);
    return code == kStarted ? kExitStarts : kExitWarning;
}

namespace {

// The option that names each kind ("--kind=kxw"), joined by `separator`.
std::string KindOptions(std::string_view separator)
{
    std::string options;
    for (const FileKindName& k : kFileKinds)
        options +=
            (options.empty() ? "" : std::string(separator)) + "--kind=" + LowerCaseLetters(k);
    return options;
}

std::string Usage()
{
    // The option column is as wide as the list of kind options.
    const std::string kinds = KindOptions(", ");
    // Pads a name to the column width; taking the larger of both sizes keeps resize from cutting a
    // name longer than the list of kinds.
    const auto option = [&kinds](std::string name) {
        name.resize(std::max(kinds.size(), name.size()), ' ');
        return "  " + name + "  ";
    };
    return "usage: kxcheck [" + KindOptions("|") + "] [--] FILE...\n" +
           "Checks each waveform FILE as the virtual pattern generator's Start would.\n" +
           option(kinds) + "read every FILE as that kind, whatever its name\n" + option("--help") +
           "print this text and exit\n" + option("--version") + "print the version and exit\n" +
           "Exit status: 0 every FILE would start, 1 the worst is the closest-timing\n" +
           "warning, 2 a FILE would be refused, or the command line or a setting is wrong.\n";
}

// ".KXW nor .KXV": the extensions, for the name that has none of them.
std::string NeitherExtension()
{
    std::string extensions;
    for (const FileKindName& k : kFileKinds)
        extensions += (extensions.empty() ? "." : " nor .") + std::string(k.letters);
    return extensions;
}

// What the parser found, before anything is acted on. The paths point into argv, so argv must
// outlive this object.
struct CommandLine {
    // Empty until --kind is given, which leaves each file's kind to its name; a repeated --kind
    // replaces the earlier one.
    std::optional<std::int32_t> kind;
    std::vector<const char*> paths;
    bool help = false;
    bool version = false;
    std::string error;  // what is wrong with it, for the line before the usage
};

// The kind that `arg` names if it is a kind's option.
std::optional<std::int32_t> KindOption(std::string_view arg)
{
    for (const FileKindName& k : kFileKinds)
        if (arg == "--kind=" + LowerCaseLetters(k))
            return k.kind;
    return std::nullopt;
}

// Options may come anywhere before "--"; after it every word is a file.
CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    bool optionsEnded = false;
    // Starts at 1 to skip the program's name and stops at the first error, so one mistake is
    // reported at a time.
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        // The order of the tests matters: a lone "-" and words without a leading dash are files,
        // and KindOption comes before the "--kind=" prefix test, which would otherwise call a
        // valid kind unknown. The 7 in substr is the length of "--kind=".
        if (optionsEnded || arg == "-" || !arg.starts_with("-"))
            line.paths.push_back(argv[i]);
        else if (arg == "--")
            optionsEnded = true;
        else if (const auto kind = KindOption(arg))
            line.kind = *kind;
        else if (arg == "--kind" || arg == "--kind=")
            line.error = "--kind takes its value after '=': " + KindOptions(" or ");
        else if (arg.starts_with("--kind="))
            line.error = "unknown kind \"" + std::string(arg.substr(7)) + "\" in " +
                         std::string(arg) + ": expected " + KindOptions(" or ");
        else if (arg == "--help")
            line.help = true;
        else if (arg == "--version")
            line.version = true;
        else
            line.error = "unknown option \"" + std::string(arg) +
                         "\" (a file whose name begins with - goes after --)";
    }
    return line;
}

// Checks every file of the command line; the worst status wins.
int CheckFiles(const CommandLine& line, const DeviceSettings& settings, std::ostream& out,
               std::ostream& err)
{
    int worst = kExitStarts;
    for (const char* path : line.paths) {
        const std::optional<std::int32_t> kind = line.kind ? line.kind : FileKindOf(path);
        if (!kind) {
            err << "kxcheck: " << path << ": the name ends in neither " << NeitherExtension()
                << "; name the kind with --kind\n";
            worst = kExitError;
            continue;
        }
        worst = std::max(worst, CheckFile(path, *kind, settings, out));
        // Each report goes out as its file is done; one that cannot is lost.
        if (!out.flush())
            break;
    }
    return worst;
}

// Deals with errors first, then help, then version, and reads the settings last, so a bad setting
// does not stop --help or --version from answering.
int Run(int argc, const char* const* argv, const Lookup& lookup, std::ostream& out,
        std::ostream& err)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.error.empty())
        err << "kxcheck: " << line.error << "\n";
    // A line with nothing to do gets the usage without an error message; --help or --version needs
    // no file.
    if (!line.error.empty() || (line.paths.empty() && !line.help && !line.version)) {
        err << Usage();
        return kExitError;
    }
    if (line.help) {
        out << Usage();
        return kExitStarts;
    }
    if (line.version) {
        out << "kxcheck (QIRO) " QIRO_VERSION "\n";
        return kExitStarts;
    }
    const SettingsOrError read = ReadSettings(lookup);
    if (!read.settings) {
        err << "kxcheck: " << read.error << "\n";
        return kExitError;
    }
    return CheckFiles(line, *read.settings, out, err);
}

}  // namespace

int RunKxcheck(int argc, const char* const* argv, const Lookup& lookup, std::ostream& out,
               std::ostream& err)
{
    const int status = Run(argc, argv, lookup, out, err);
    // A report that did not reach its reader is no report: say so, and fail.
    // The failed write left its reason in errno; nothing has run since.
    if (!out.flush()) {
        err << "kxcheck: cannot write the report to standard output";
        if (errno != 0)
            err << ": " << std::strerror(errno);
        err << "\n";
        return kExitError;
    }
    return status;
}

}  // namespace vpg
