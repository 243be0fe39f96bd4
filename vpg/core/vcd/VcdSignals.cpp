/*
 * Turns the header's variable declarations into a list of distinct signals and resolves names
 * against it. The constructor goes over the variables twice: the first pass gathers indexed bits
 * by path, and the second, which needs those groups complete, emits the signals and fills both
 * lookup maps with positions in signals_. Find only reads those maps. The two naming functions
 * keep no state and derive pattern names from a signal's last part or path.
 */
#include "vcd/VcdSignals.h"

#include <algorithm>
#include <map>
#include <set>

#include "pattern/Pattern.h"

namespace vpg {

namespace {

// "[3]": the bit's index; -1 for anything else.
long BitIndex(const std::string& select)
{
    // The size test comes first, so front() and back() never see an empty string. Ten characters
    // leave at most eight digits, so the index stays within 99999999 and fits a 32-bit long.
    if (select.size() < 3 || select.front() != '[' || select.back() != ']' || select.size() > 10)
        return -1;
    long index = 0;
    for (std::size_t k = 1; k + 1 < select.size(); ++k) {
        if (select[k] < '0' || select[k] > '9')
            return -1;
        index = index * 10 + (select[k] - '0');
    }
    return index;
}

}  // namespace

VcdSignals::VcdSignals(const VcdHeader& header)
{
    // The bits of a bus written one by one, by scope and name.
    struct Bits {
        std::map<long, std::uint32_t> codes;
        std::size_t first;  // the first bit's declaration
    };
    std::map<std::string, Bits> buses;
    std::set<std::string> plain;  // paths declared without a bit index
    for (std::size_t k = 0; k < header.vars.size(); ++k) {
        const VcdVar& var = header.vars[k];
        // A range such as "[7:0]" fails at the ':' and counts as plain, as does an indexed
        // variable that is wider than one bit.
        const long index = var.width == 1 && var.kind == VcdKind::Logic ? BitIndex(var.select) : -1;
        if (index < 0) {
            plain.insert(var.Path());
            continue;
        }
        Bits& bits = buses.try_emplace(var.Path(), Bits{{}, k}).first->second;
        // emplace keeps the first code when an index is declared again.
        bits.codes.emplace(index, var.code);
    }
    // A bus: indices 0 to n-1, n of at least 2, no variable of its own name.
    auto busOf = [&](const VcdVar& var) -> const Bits* {
        const auto found = buses.find(var.Path());
        if (found == buses.end() || found->second.codes.size() < 2 || plain.count(var.Path()))
            return nullptr;
        const Bits& bits = found->second;
        // The keys are distinct and sorted, so these two ends rule out gaps: indices 0, 1, 3 make
        // three codes, and 3 is not 2.
        if (bits.codes.begin()->first != 0 ||
            bits.codes.rbegin()->first != static_cast<long>(bits.codes.size()) - 1)
            return nullptr;
        return &bits;
    };

    std::map<std::vector<std::uint32_t>, std::size_t> byCodes;
    for (std::size_t k = 0; k < header.vars.size(); ++k) {
        const VcdVar& var = header.vars[k];
        VcdSignal signal;
        signal.path = var.Path();
        signal.name = var.reference;
        signal.kind = var.kind;
        signal.line = var.line;
        if (const Bits* bits = busOf(var)) {
            if (bits->first != k)
                continue;  // the bus stands where its first bit was declared
            // Descending indices put the most significant bit first, as VcdSignal::codes requires.
            for (auto it = bits->codes.rbegin(); it != bits->codes.rend(); ++it)
                signal.codes.push_back(it->second);
            signal.width = static_cast<std::uint32_t>(bits->codes.size());
        } else {
            signal.codes = {var.code};
            signal.width = var.width;
        }
        // For codes already seen, seen->second is the earlier signal's position, so a second path
        // leads to the same entry.
        const auto [seen, added] = byCodes.emplace(signal.codes, signals_.size());
        if (!byPath_.count(signal.path))
            byPath_.emplace(signal.path, seen->second);
        if (!added) {
            // An alias may bring a new last part. Listing a position twice would make Find call a
            // single signal ambiguous.
            std::vector<std::size_t>& named = byName_[signal.name];
            if (std::find(named.begin(), named.end(), seen->second) == named.end())
                named.push_back(seen->second);
            continue;
        }
        // Runs before the move, which empties signal, and before the push, while size() is still
        // the new position.
        byName_[signal.name].push_back(signals_.size());
        signals_.push_back(std::move(signal));
    }
}

std::size_t VcdSignals::Find(std::string_view name, std::string& error) const
{
    error.clear();
    const std::string key(name);
    if (const auto found = byPath_.find(key); found != byPath_.end())
        return found->second;
    const auto found = byName_.find(key);
    if (found == byName_.end()) {
        error = "no signal of that name in the file";
        return 0;
    }
    if (found->second.size() > 1) {
        error = "more than one signal of that name: " + signals_[found->second[0]].path + ", " +
                signals_[found->second[1]].path + "; name one with its scopes";
        return 0;
    }
    return found->second[0];
}

std::string PatternName(std::string_view text)
{
    std::string name;
    for (char c : text) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += word ? c : '_';
    }
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        name.insert(0, "_");
    // Cutting last counts the inserted '_' towards the limit.
    if (name.size() > kMaxNameBytes)
        name.resize(kMaxNameBytes);
    return name;
}

std::vector<std::string> PatternNames(const std::vector<const VcdSignal*>& signals,
                                      std::string& error)
{
    error.clear();
    std::map<std::string, int> uses;
    for (const VcdSignal* s : signals)
        ++uses[PatternName(s->name)];
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const VcdSignal* s : signals) {
        std::string name = PatternName(s->name);
        // Uses are counted on converted names, so "a-b" and "a_b" clash and both take their paths,
        // "tb.a-b" becoming "tb_a_b".
        if (uses[name] > 1)
            name = PatternName(s->path);
        // Paths can still collide once converted or cut. The first clash is reported, and the
        // result keeps one name per signal.
        if (!taken.insert(name).second && error.empty())
            error = "two signals take the name " + name + " in the pattern (" + s->path + ")";
        names.push_back(name);
    }
    return names;
}

}  // namespace vpg
