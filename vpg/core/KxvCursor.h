// The character classes and the cursor the KXV reader walks a line with.
#pragma once

#include <cstdint>
#include <string_view>

namespace vpg {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }
    // At the end of the line or of what comes before a comment.
    bool AtEnd() const { return pos >= text.size() || text[pos] == '#'; }
    bool AtDelimiter() const { return AtEnd() || IsBlank(text[pos]); }
    // The word at the cursor, up to a blank, a comment or the end.
    std::string_view Peek() const
    {
        std::size_t end = pos;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != '#')
            ++end;
        return text.substr(pos, end - pos);
    }
    std::string_view Word()
    {
        const std::string_view word = Peek();
        pos += word.size();
        return word;
    }
    std::uint64_t Column() const { return pos + 1; }
};

}  // namespace vpg
