// The command line kxconvert and kxcompare share, and the steps both take
// before their own work.
#pragma once

#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vcd/VcdPattern.h"

namespace vpg {

struct VcdCommandLine {
    VcdOptions vcd;
    std::vector<std::string> files;
    std::vector<std::string> given;  // the options' names, in their order
    bool help = false;
    bool version = false;
};

// An option of the tool's own: false when `name` is none of them; `error`
// gets the words of a wrong value.
using OwnOption =
    std::function<bool(const std::string& name, const std::string& value, std::string& error)>;

// Reads file names, --help, --version, "--" and the VCD options (less those
// in `notTaken`) into `line`, and the tool's own options through `own`; the
// words of the first fault, or empty.
std::string ParseVcdCommandLine(int argc, const char* const* argv,
                                const std::vector<std::string_view>& notTaken, const OwnOption& own,
                                VcdCommandLine& line);

// Exit statuses and texts of a tool, for RunVcdTool.
struct VcdTool {
    const char* name;
    const char* usage;
    const char* version;
    int success;
    int error;
};

// The steps before a tool's work: the command line read (`parse`), --help
// and --version answered, two files asked for; then `work`, where running
// out of memory is an error as any other. `working` tells whether it ran.
template <class Line, class Parse, class Work>
int RunVcdTool(const VcdTool& tool, Parse parse, Work work, std::ostream& out, std::ostream& err,
               bool& working)
{
    Line line;
    const std::string error = parse(line);
    if (!error.empty()) {
        err << tool.name << ": " << error << "\n" << tool.usage;
        return tool.error;
    }
    if (line.help) {
        out << tool.usage;
        return tool.success;
    }
    if (line.version) {
        out << tool.version;
        return tool.success;
    }
    if (line.files.size() != 2) {
        err << tool.usage;
        return tool.error;
    }
    working = true;
    try {
        return work(line);
    } catch (const std::bad_alloc&) {
        err << tool.name << ": no memory left on the host\n";
        return tool.error;
    }
}

}  // namespace vpg
