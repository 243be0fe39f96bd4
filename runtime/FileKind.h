// The file kinds passed to ukxStart, and the rule that names a file's kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::int32_t kKindKxw = 0;
inline constexpr std::int32_t kKindKxv = 1;

// The kind of the file at `path`, from its last four characters with a-z
// read as A-Z: ".KXW" or ".KXV"; none for any other name.
constexpr std::optional<std::int32_t> FileKindOf(std::string_view path)
{
    if (path.size() < 4)
        return std::nullopt;
    char tail[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = path[path.size() - 4 + i];
        tail[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string_view upper(tail, 4);
    if (upper == ".KXW")
        return kKindKxw;
    if (upper == ".KXV")
        return kKindKxv;
    return std::nullopt;
}
