// The character classes and the cursor the KXV reader walks a line with.
#pragma once

#include <cstdint>
#include <string_view>

namespace vpg {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }
    // At the end of the text or its line, or at a comment.
    bool AtEnd() const { return EndsAt(pos); }
    bool AtDelimiter() const { return AtEnd() || IsBlank(text[pos]); }
    // The word at the cursor, up to a blank, a comment or the end.
    std::string_view Peek() const
    {
        std::size_t end = pos;
        while (!EndsAt(end) && !IsBlank(text[end]))
            ++end;
        return text.substr(pos, end - pos);
    }
    bool EndsAt(std::size_t at) const
    {
        if (at >= text.size())
            return true;
        const char c = text[at];
        return c == '#' || c == '\n' ||
               (c == '\r' && (at + 1 == text.size() || text[at + 1] == '\n'));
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
