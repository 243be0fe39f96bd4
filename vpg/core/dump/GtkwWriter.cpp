#include "dump/GtkwWriter.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace vpg {

namespace {

// The window the save file asks for, and the part of it the waves get:
// the width less the signal names and GTKWave's frames and scroll bar.
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 600;
constexpr int kNamesWidth = 160;
constexpr int kWaveWidth = kWindowWidth - kNamesWidth - 80;
// GTKWave shows 2^-zoom / 200 of its time units a pixel, its unit being the
// timescale's ("10 ns": ns).
constexpr long double kPixelsPerUnitAtZoomZero = 200;

// The trace flags of GTKWave's save files: right-justified names, with the
// value of a bus in hex and of a wire in binary.
constexpr const char* kWireFlags = "@28";
constexpr const char* kBusFlags = "@22";

#if defined(_WIN32)
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// The dump's name as the save file's [dumpfile] line can hold it: none for
// a name with a quote or a control character, which the line cannot carry.
bool Quotable(const std::string& path)
{
    for (const unsigned char c : path)
        if (c == '"' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The zoom at which `length` fills the waves' width.
double FittingZoom(const DumpLength& length)
{
    std::uint64_t unit = 1;
    while (unit * 1000 <= length.timescaleFemtoseconds)
        unit *= 1000;
    const long double units = static_cast<long double>(length.endTime) *
                              static_cast<long double>(length.timescaleFemtoseconds / unit);
    if (units <= 0)
        return 0;
    return static_cast<double>(-std::log2(units * kPixelsPerUnitAtZoomZero / kWaveWidth));
}

}  // namespace

std::string SaveFilePath(const std::string& dumpPath)
{
    const std::size_t folder = dumpPath.find_last_of(kSeparators);
    const std::size_t nameBegins = folder == std::string::npos ? 0 : folder + 1;
    const std::size_t dot = dumpPath.rfind('.');
    const std::string stem =
        dot != std::string::npos && dot > nameBegins ? dumpPath.substr(0, dot) : dumpPath;
    const std::string path = stem + ".gtkw";
    return path == dumpPath ? std::string() : path;
}

void WriteGtkw(DumpFile& file, const Pattern& pattern, const std::string& dumpPath,
               const DumpLength& length)
{
    std::string text = "[*] GTKWave save file of the KxRun virtual pattern generator's dump\n";
    if (Quotable(dumpPath))
        text += "[dumpfile] \"" + dumpPath + "\"\n";
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "*%.6f -1\n", FittingZoom(length));
    text += "[timestart] 0\n[size] " + std::to_string(kWindowWidth) + ' ' +
            std::to_string(kWindowHeight) + "\n[pos] -1 -1\n" + zoom +
            "[sst_expanded] 0\n[signals_width] " + std::to_string(kNamesWidth) + '\n';
    for (const Signal& signal : pattern.signals) {
        const std::size_t width = signal.channels.size();
        if (width == 1)
            text += std::string(kWireFlags) + '\n' + kDumpScope + '.' + signal.name + '\n';
        else
            text += std::string(kBusFlags) + '\n' + kDumpScope + '.' + signal.name + '[' +
                    std::to_string(width - 1) + ":0]\n";
    }
    file.Write(text.data(), text.size());
}

}  // namespace vpg
