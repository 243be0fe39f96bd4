/*
 * Converts a VCD or a CSV table into a KXV or KXW file, both kinds chosen by the names' endings.
 * Run gives parsing and Convert to the shared tool runner; Convert turns the input into one
 * Pattern, whichever reader it came from, and a writer sends that through a byte sink into the
 * output file, which is committed at the end. Diagnoses and warnings go to the error stream and a
 * one-line summary to the output. RunKxconvert then adjusts the status if that output cannot be
 * flushed.
 */
#include "Convert.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"
#include "OutputFile.h"
#include "PatternWriter.h"
#include "formats/Source.h"
#include "system/System.h"
#include "vcd/VcdCommandLine.h"
#include "vcd/VcdPattern.h"

namespace vpg {

namespace {

constexpr const char* kUsage =
    "usage: kxconvert [OPTIONS] INPUT OUTPUT\n"
    "Converts a VCD (.vcd) or a CSV table (.csv) into a KXV or KXW file (by OUTPUT's name).\n"
    "  --period TIME            sample every TIME (40ns, 1us, 2.5ns); the output's INTERVAL\n"
    "  --offset TIME            the first sample's time (default 0)\n"
    "  --clock NAME[:rising|:falling]  sample at each such edge of NAME instead\n"
    "  --strobe TIME            sample TIME after each clock edge\n"
    "  --signals NAME[=CHANNELS],...   which signals, in which order, on which channels\n"
    "  --x error|0|1|hold       what an x or z becomes (default error)\n"
    "  --allow-glitches         leave out pulses that fall between two samples\n"
    "  --timescale TIME         the time unit of a VCD without $timescale\n"
    "  --help, --version        print this text or the version and exit\n"
    "Exit status: 0 converted, 1 converted with warnings, 2 not converted (nothing written).\n";

enum class InputKind { Vcd, Csv };

struct CommandLine : VcdCommandLine {
    bool vcdOnly = false;  // an option a CSV file does not take
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The ending must be given in lower case, as the path is lowered before the test; a name that is
// the ending alone does not pass.
bool EndsWith(const std::string& path, std::string_view ending)
{
    return path.size() > ending.size() && Lower(path).ends_with(ending);
}

// The options' values; an error's words when one is wrong.
std::string ParseCommandLine(int argc, const char* const* argv, CommandLine& line)
{
    // This tool adds no options of its own to the shared ones, so the hook turns each name down.
    const auto none = [](const std::string&, const std::string&, std::string&) { return false; };
    const std::string error = ParseVcdCommandLine(argc, argv, {}, none, line);
    // Any option in given other than these two marks the line as VCD-only; Convert refuses it once
    // it knows that the input is a CSV table.
    for (const std::string& name : line.given)
        if (name != "--period" && name != "--signals")
            line.vcdOnly = true;
    return error;
}

std::string Place(const std::string& path, const Diagnosis& d)
{
    if (d.place == Diagnosis::Place::LineColumn)
        return path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
    return path + ":";
}

// Checks the names and options before opening the input, and reads the whole pattern before
// setting up the output, so a bad line or a bad input ends before there is anything to write.
int Convert(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    const std::string& input = line.files[0];
    const std::string& output = line.files[1];
    std::optional<InputKind> kind;
    if (EndsWith(input, ".vcd"))
        kind = InputKind::Vcd;
    else if (EndsWith(input, ".csv"))
        kind = InputKind::Csv;
    if (!kind) {
        err << "kxconvert: " << input << ": the name ends in neither .vcd nor .csv\n";
        return kNotConverted;
    }
    const bool kxw = EndsWith(output, ".kxw");
    if (!kxw && !EndsWith(output, ".kxv")) {
        err << "kxconvert: " << output << ": the name ends in neither .kxv nor .kxw\n";
        return kNotConverted;
    }
    std::string misuse;
    // The last test is what lets the CSV branch further down dereference period.
    if (*kind == InputKind::Vcd)
        misuse = VcdOptionsMisuse(line.vcd);
    else if (line.vcdOnly)
        misuse = "a CSV file takes --period and --signals only";
    else if (!line.vcd.period)
        misuse = "a CSV file needs --period";
    if (!misuse.empty()) {
        err << "kxconvert: " << misuse << "\n";
        return kNotConverted;
    }

    Diagnosis opened;
    std::unique_ptr<FileSource> source = FileSource::Open(input.c_str(), opened);
    if (!source) {
        err << input << ": cannot read it\n  expected " << opened.expected << ", found "
            << opened.found << "\n";
        return kNotConverted;
    }
    Samples samples;
    std::vector<std::string> warnings;
    Diagnosis d;
    if (*kind == InputKind::Vcd) {
        d = PatternOfVcd(*source, line.vcd, samples, warnings);
    } else {
        d = ReadCsv(*source, line.vcd.signals, samples.pattern);
        // ReadCsv is not given the period, so the interval between vectors is filled in here.
        samples.pattern.timing = {TimingMode::Interval, *line.vcd.period};
    }
    if (!d.Ok()) {
        err << Place(input, d) << " not converted\n  expected " << d.expected << ", found "
            << d.found << "\n";
        return kNotConverted;
    }
    const Pattern& pattern = samples.pattern;
    OutputFile file(output, source->Id());
    // Passes the writer's bytes on to file, which it holds by reference. The sink reports no
    // failure to the writer, so a failed write has to show up at Commit.
    const ByteSink sink = [&file](const char* data, std::size_t size) { file.Write(data, size); };
    std::string refusal;
    if (kxw)
        refusal = WriteKxw(pattern, sink);
    else
        WriteKxv(pattern, sink);
    // Of the two writers just the KXW one can refuse a pattern. Returning here skips Commit, in
    // keeping with the usage text, where status 2 means nothing written.
    if (!refusal.empty()) {
        err << output << ": not written\n  " << refusal << "\n";
        return kNotConverted;
    }
    if (!file.Commit()) {
        err << "kxconvert: cannot write \"" << output << "\": " << file.Error() << "\n";
        return kNotConverted;
    }
    // Warnings come after the commit, so a conversion that failed shows its error without them.
    for (const std::string& warning : warnings)
        err << input << ": warning: " << warning << "\n";
    const std::size_t signals = pattern.signals.size();
    // The value is a time in either mode: the interval between vectors, or the length of one tick.
    out << output << ": " << pattern.vectors.Size() << " vectors, " << signals
        << (signals == 1 ? " signal, " : " signals, ")
        << (pattern.timing.mode == TimingMode::TimeStamp ? "TIMESTAMP " : "INTERVAL ")
        << TimeText(pattern.timing.value) << "\n";
    return warnings.empty() ? kConverted : kConvertedWithWarnings;
}

// The exit status; `converting` tells whether a conversion ran.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool& converting)
{
    static constexpr VcdTool kTool = {"kxconvert", kUsage, "kxconvert (QIRO) " QIRO_VERSION "\n",
                                      kConverted, kNotConverted};
    return RunVcdTool<CommandLine>(
        kTool, [&](CommandLine& line) { return ParseCommandLine(argc, argv, line); },
        [&](const CommandLine& line) { return Convert(line, out, err); }, out, err, converting);
}

}  // namespace

int RunKxconvert(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // Set on the way through Run once a conversion is under way; it decides below what a failed
    // flush costs.
    bool converting = false;
    const int status = Run(argc, argv, out, err, converting);
    // A line that did not reach its reader is said on standard error. A
    // conversion's file is written all the same, so that is a warning; the
    // help or the version lost is the whole work failed.
    if (!os::FlushOrSay(out, err, "kxconvert: cannot write to standard output")) {
        if (!converting)
            return kNotConverted;
        // A conversion without warnings goes from status 0 to 1, while a status of 1 or 2 stays as
        // it is.
        return status == kConverted ? kConvertedWithWarnings : status;
    }
    return status;
}

}  // namespace vpg
