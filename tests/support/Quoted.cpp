/*
 * Turns arbitrary bytes into printable text, so that a failure message shows control characters.
 */
#include "Quoted.h"

#include <cstdio>

std::string Quoted(const std::string& bytes)
{
    // Each end is 20 bytes long, so the recursion stops after one level.
    if (bytes.size() > 100)
        return Quoted(bytes.substr(0, 20)) + " ... " + Quoted(bytes.substr(bytes.size() - 20)) +
               " (" + std::to_string(bytes.size()) + " bytes)";
    std::string text = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            // A newline becomes \x0A: four characters and the NUL.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text + "\"";
}
