// The file kinds passed to ukxStart, and the rule that names a file's kind.
// A new kind changes the contract with every runtime library: the device
// must read it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int32_t kKindKxw = 0;
inline constexpr std::int32_t kKindKxv = 1;

struct FileKindName {
    std::int32_t kind;
    std::string_view letters;  // of the extension, after its dot: "KXW"
};

// Each kind with its extension, in the order of the kinds' numbers.
inline constexpr FileKindName kFileKinds[] = {{kKindKxw, "KXW"}, {kKindKxv, "KXV"}};

// The kind of the file at `path`, from its last four characters with a-z
// read as A-Z: a dot and a kind's letters (".KXW"); none for any other name.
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
    for (const FileKindName& k : kFileKinds)
        if (upper[0] == '.' && upper.substr(1) == k.letters)
            return k.kind;
    return std::nullopt;
}

// A kind's letters in lower case ("kxw"), as file patterns and command
// lines write them.
inline std::string LowerCaseLetters(const FileKindName& k)
{
    std::string lower(k.letters);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// Whether `path` names a waveform file: one of a kind above.
constexpr bool IsWaveformFileName(std::string_view path)
{
    return FileKindOf(path).has_value();
}
