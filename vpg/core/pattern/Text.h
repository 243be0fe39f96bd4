// How the readers quote what they found in a diagnosis, and what a name
// the device shows may hold.
#pragma once

#include <string>
#include <string_view>

namespace vpg {

// `text` in quotes, cut short and with unprintable bytes as \xNN;
// "end of line" when empty.
std::string Shown(std::string_view text);

// Where `text` stops being UTF-8 text without control characters (C0, DEL
// and C1): the offset of the first byte at fault, or npos when none is.
std::size_t FirstUnprintable(std::string_view text);

// The most bytes of `text`, up to `most`, that end on a character boundary.
std::size_t CutAtCharacter(std::string_view text, std::size_t most);

}  // namespace vpg
