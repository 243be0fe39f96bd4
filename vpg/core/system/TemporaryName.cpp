/*
 * Builds the name of a file that is still being written and reads the process number back out of
 * such a name. Building, searching and reading share two fixed parts, so changing one changes all
 * three.
 */
#include "system/TemporaryName.h"

#include <charconv>

namespace vpg::os {

namespace {

constexpr std::string_view kPrefix = ".kxvpg-";
constexpr std::string_view kSuffix = ".tmp";

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string TemporaryName(std::uint32_t process, unsigned serial)
{
    return std::string(kPrefix) + std::to_string(process) + "-" + std::to_string(serial) +
           std::string(kSuffix);
}

std::string TemporaryNameWildcard()
{
    return std::string(kPrefix) + "*" + std::string(kSuffix);
}

std::optional<std::uint32_t> TemporaryNameProcess(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    // The suffix has no '-', the prefix's last character, so the two cannot overlap in a short
    // name and the length cannot wrap below zero.
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !IsDigits(name.substr(0, dash)) ||
        !IsDigits(name.substr(dash + 1)))
        return std::nullopt;
    std::uint32_t process = 0;
    // Only digits are left here, so this fails just for a number beyond 32 bits, such as
    // 4294967296.
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, process);
    if (error != std::errc{})
        return std::nullopt;
    return process;
}

}  // namespace vpg::os
