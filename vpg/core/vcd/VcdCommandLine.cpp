/*
 * Walks the arguments once, sorting them into file names, the two answers --help and --version,
 * and options with their values, and stops at the first fault. Asking for help does not end the
 * walk, so a fault further on is still reported. The tool's own options are tried before the
 * shared ones and win when both know a name.
 */
#include "vcd/VcdCommandLine.h"

#include <algorithm>

namespace vpg {

namespace {

// A file whose name begins with '-' reads as an option; "--" ends them.
std::string UnknownOption(const std::string& name)
{
    return "unknown option " + name + " (a file name that begins with - goes after --)";
}

}  // namespace

std::string ParseVcdCommandLine(int argc, const char* const* argv,
                                const std::vector<std::string_view>& notTaken, const OwnOption& own,
                                VcdCommandLine& line)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            line.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? line.help : line.version) = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name(arg.substr(0, equals));
        const bool taken = std::find(notTaken.begin(), notTaken.end(), name) == notTaken.end();
        // Only a shared flag goes without a value; an option known to `own` always needs one.
        const bool flag = taken && IsVcdFlag(name);
        std::string value;
        if (equals != std::string_view::npos) {
            value = std::string(arg.substr(equals + 1));
        } else if (!flag && i + 1 < argc) {
            // The next argument is the value whatever it looks like, even when it begins with '-'.
            value = argv[++i];
        } else if (!flag) {
            VcdOptions scratch;  // only to tell an option from a stray name
            std::string ignored;
            // `own` is called with an empty value just to learn whether it knows the name; the
            // parse fails either way.
            const bool known =
                taken && (own(name, "", ignored) || ParseVcdOption(name, "", scratch, ignored));
            return known ? name + ": expected a value after it" : UnknownOption(name);
        }
        std::string error;
        if (!taken || !(own(name, value, error) || ParseVcdOption(name, value, line.vcd, error)))
            return UnknownOption(name);
        line.given.push_back(name);
        if (!error.empty())
            return name + ": " + error;
    }
    return "";
}

}  // namespace vpg
