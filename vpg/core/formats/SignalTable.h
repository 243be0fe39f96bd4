// The checks every signal definition passes, in either format: a new name,
// at least one channel, channels within the device and not yet assigned.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pattern/Pattern.h"

namespace vpg {

class SignalTable {
public:
    explicit SignalTable(std::uint32_t deviceChannels) : owner_(deviceChannels, kFree) {}

    // The signal already called `name`, or -1.
    int Find(const std::string& name) const;
    // The signal channel `channel` is assigned to, or -1 (channel < device channels).
    int Owner(std::uint32_t channel) const { return owner_[channel]; }
    std::uint32_t DeviceChannels() const { return static_cast<std::uint32_t>(owner_.size()); }

    // Assigns `channel` to the signal being defined, the one Add adds next.
    void Claim(std::uint32_t channel) { owner_[channel] = static_cast<int>(byName_.size()); }
    // Adds the signal whose channels were claimed, under a name not yet used.
    void Add(Signal signal, std::vector<Signal>& signals);

private:
    static constexpr int kFree = -1;
    std::vector<int> owner_;
    std::unordered_map<std::string, int> byName_;
};

}  // namespace vpg
