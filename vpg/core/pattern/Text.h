// How the readers quote what they found in a diagnosis.
#pragma once

#include <string>
#include <string_view>

namespace vpg {

// `text` in quotes, cut short and with unprintable bytes as \xNN;
// "end of line" when empty.
std::string Shown(std::string_view text);

}  // namespace vpg
