// Which signals go into a pattern, and on which channels: the list
// "NAME[=CHANNELS],..." with the channels in the KXV notation ("q=7-4"
// puts q's most significant bit on 7). A word of channels alone continues
// the list of the signal before it ("q=7-5,2").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/Pattern.h"

namespace vpg {

inline constexpr std::uint32_t kMostChannels = 65536;

struct SignalChoice {
    std::string name;
    std::vector<std::uint32_t> channels;  // most significant first; empty: the next free ones
};

// The choices written in `text`; an error's words when it does not parse.
std::string ParseSignalChoices(std::string_view text, std::vector<SignalChoice>& choices);

// Gives each signal whose channels are empty `widths[k]` channels: the
// lowest no signal has, its least significant bit on the lowest. An error's
// words when a signal's channels do not match its width or two share one.
std::string AssignChannels(std::vector<Signal>& signals, const std::vector<std::uint32_t>& widths);

}  // namespace vpg
