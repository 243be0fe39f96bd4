#include "pattern/Text.h"

#include <cstdio>

namespace vpg {

namespace {
constexpr std::size_t kShownBytes = 24;
}

std::string Shown(std::string_view text)
{
    if (text.empty())
        return "end of line";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    if (text.size() > kShownBytes)
        out += "...";
    return out + "\"";
}

}  // namespace vpg
