// libFuzzer target: any bytes through the VCD reader and its sampling end
// in vectors or a diagnosis, within the memory the samples need.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vcd/VcdPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Sampled at the edges of a signal "clk", and every second: a file's
    // times reach 2^64 femtoseconds at most, so 18,446 samples.
    for (const bool clocked : {false, true}) {
        vpg::MemorySource source(bytes);
        vpg::VcdOptions options;
        if (clocked)
            options.clock = "clk";
        else
            options.period = 1'000'000'000'000'000;
        options.timescale = 1;
        options.rules.unknown = vpg::Unknown::Hold;
        vpg::Samples samples;
        std::vector<std::string> warnings;
        const vpg::Diagnosis d = vpg::PatternOfVcd(source, options, samples, warnings);
        if (d.Ok() && (samples.pattern.vectors.Size() == 0 || samples.pattern.signals.empty()))
            std::abort();
    }
    return 0;
}
