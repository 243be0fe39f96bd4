// The signals of a Value Change Dump as a pattern sees them: each
// identifier code once (a variable seen from two scopes is one signal), and
// the bits "NAME [i]" of one scope, the device's own way of writing a bus,
// put back together into the bus NAME.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vcd/VcdReader.h"

namespace vpg {

struct VcdSignal {
    std::string path;                  // scopes and name joined by '.': "tb.dut.q", "kxvpg.COUNT"
    std::string name;                  // the last part: "q", "COUNT"
    std::vector<std::uint32_t> codes;  // the codes of its bits' groups, most significant first
    std::uint32_t width = 0;
    VcdKind kind = VcdKind::Logic;
    std::uint64_t line = 0;  // where it is first declared
};

class VcdSignals {
public:
    explicit VcdSignals(const VcdHeader& header);

    const std::vector<VcdSignal>& All() const { return signals_; }
    // The signal NAME names: its path (any of its scopes') or its last part
    // when only one signal has it; an empty `error` when found.
    std::size_t Find(std::string_view name, std::string& error) const;

private:
    std::vector<VcdSignal> signals_;
    std::unordered_map<std::string, std::size_t> byPath_;
    std::unordered_map<std::string, std::vector<std::size_t>> byName_;
};

// A name a KXV or KXW file takes: letters, digits and '_' (others become
// '_'), beginning with a letter or '_', at most 64 bytes.
std::string PatternName(std::string_view text);

// Pattern names for these signals: the last part of each, or the whole
// path where two share a last part; an empty `error` when they are distinct.
std::vector<std::string> PatternNames(const std::vector<const VcdSignal*>& signals,
                                      std::string& error);

}  // namespace vpg
