/*
 * Files each finished signal under its position in the caller's list, the same number Claim gave
 * its channels beforehand.
 */
#include "formats/SignalTable.h"

namespace vpg {

int SignalTable::Find(const std::string& name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? -1 : found->second;
}

void SignalTable::Add(Signal signal, std::vector<Signal>& signals)
{
    byName_.emplace(signal.name, static_cast<int>(signals.size()));
    signals.push_back(std::move(signal));
}

}  // namespace vpg
