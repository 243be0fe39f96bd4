// The file-kind rule: the last four characters, a-z read as A-Z.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FileKind.h"

namespace {

struct KindCase {
    const char* path;
    std::optional<std::int32_t> kind;
};

// ".kxv" is exactly four characters, so a bare extension has a kind. Of the names without one,
// "kxw" is too short, "a.kxw " ends in "kxw " and "a_kxw" has the letters but no dot before them.
const KindCase kKinds[] = {
    {"C:\\waves\\pattern.KXW", kKindKxw},
    {"/waves/pattern.kxw", kKindKxw},
    {"a.Kxw", kKindKxw},
    {"b.KXV", kKindKxv},
    {"b.kXv", kKindKxv},
    {".kxv", kKindKxv},
    {"", std::nullopt},
    {"kxw", std::nullopt},
    {"a.kxw ", std::nullopt},
    {"a.kxwv", std::nullopt},
    {"a.kxw.txt", std::nullopt},
    {"a_kxw", std::nullopt},
};

TEST(FileKindTest, TheLastFourCharactersNameTheKind)
{
    for (const KindCase& c : kKinds)
        EXPECT_EQ(c.kind, FileKindOf(c.path)) << '"' << c.path << '"';
}

}  // namespace
