/*
 * Turns raw bytes into text fit for a message, and finds where bytes stop being printable UTF-8 or
 * where a string can be cut. The functions share no state.
 */
#include "pattern/Text.h"

#include <cstdio>

namespace vpg {

namespace {
// Counts input bytes: an escaped one takes four characters, so 24 can show as 96.
constexpr std::size_t kShownBytes = 24;
}

std::string Shown(std::string_view text)
{
    if (text.empty())
        return "end of line";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
        // Unsigned, so that bytes from 0x80 up fail the range test and print as two hex digits.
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

std::size_t FirstUnprintable(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length of the sequence and the least code point it may
        // spell, which rules out overlong forms.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        // Length 0 marks a byte that cannot lead; otherwise the sequence must fit in what is left.
        if (length == 0 || text.size() - i < length)
            return i;
        // Keeps the lead byte's payload bits: E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            code = code << 6 | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        const bool surrogate = code >= 0xD800 && code < 0xE000;
        // E0 9F BF spells 0x7FF, below the 0x800 three bytes need, so it is refused.
        if (code < kLeast[length] || code > 0x10FFFF || control || surrogate)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

std::size_t CutAtCharacter(std::string_view text, std::size_t most)
{
    if (most >= text.size())
        return text.size();
    // Back from the first byte left out to the lead byte of its character.
    std::size_t cut = most;
    // With C3 A9 and `most` 1, text[1] is a continuation byte, so the cut falls to 0.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

}  // namespace vpg
