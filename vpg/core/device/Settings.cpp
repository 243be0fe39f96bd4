/*
 * Turns the KXVPG_* variables, fetched through the caller's lookup, into one DeviceSettings.
 * ReadSettings starts from the defaults, runs the numeric settings through a table, then checks
 * the model name and picks the dump's path; the first bad value ends it with an error and no
 * settings. The state folders are worked out here only when KXVPG_OUTPUT is unset.
 */
#include "device/Settings.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "pattern/Text.h"
#include "system/System.h"

namespace vpg {

namespace {

constexpr std::size_t kMaxModelBytes = 63;

// Takes the text only when the whole of it is one decimal integer from low to high. A leading '+'
// is skipped by hand because from_chars does not accept one.
template <typename Int>
bool ParseInteger(const char* text, Int low, Int high, Int& value)
{
    const std::string_view view(text);
    const char* first = view.data();
    if (!view.empty() && view[0] == '+')
        ++first;
    const char* last = view.data() + view.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // Reaching the end matters: for "12x" from_chars reads 12 and reports no error, yet the text
    // is refused. A number too large for Int comes back as an error.
    return error == std::errc{} && end == last && first != last && value >= low && value <= high;
}

std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// One row per numeric setting: where its value goes and the range it takes.
struct NumberSetting {
    const char* name;
    std::int64_t low;
    std::int64_t high;
    void (*store)(DeviceSettings&, std::int64_t);
};

// The ranges are what make the narrowing casts lossless: 65535 is the most a uint16_t holds. When
// several settings are bad, the earliest row is the one reported.
const NumberSetting kNumberSettings[] = {
    {"KXVPG_PRESENT", 0, 1, [](DeviceSettings& s, std::int64_t v) { s.present = v != 0; }},
    {"KXVPG_INIT_FAIL", 0, 1, [](DeviceSettings& s, std::int64_t v) { s.initFails = v != 0; }},
    {"KXVPG_DEVICE", 0, 65535,
     [](DeviceSettings& s, std::int64_t v) { s.device = static_cast<std::uint16_t>(v); }},
    {"KXVPG_CHANNELS", 1, 65536,
     [](DeviceSettings& s, std::int64_t v) { s.shape.channels = static_cast<std::uint32_t>(v); }},
    {"KXVPG_DEPTH", 1, std::int64_t{1} << 62,
     [](DeviceSettings& s, std::int64_t v) { s.shape.depth = static_cast<std::uint64_t>(v); }},
    {"KXVPG_CLOCK_HZ", 1, 10'000'000'000,
     [](DeviceSettings& s, std::int64_t v) { s.shape.clockHz = static_cast<std::uint64_t>(v); }},
    {"KXVPG_FORCE_RESULT", std::numeric_limits<std::int32_t>::min(),
     std::numeric_limits<std::int32_t>::max(),
     [](DeviceSettings& s, std::int64_t v) { s.forcedResult = static_cast<std::int32_t>(v); }},
};

// The dump when KXVPG_OUTPUT is unset: output.vcd in QIRO's state folder,
// with the folders to make; none when there is no state folder.
void SetDefaultDump(const Lookup& lookup, DeviceSettings& settings)
{
    // With no state folder outputPath stays empty, so the start goes without a dump instead of
    // failing.
    settings.outputFolders = StateFolders(lookup);
    if (settings.outputFolders.empty())
        return;
    settings.outputPath = settings.outputFolders.back() + "/output.vcd";
}

}  // namespace

SettingsOrError ReadSettings(const Lookup& lookup)
{
    DeviceSettings settings;
    for (const NumberSetting& row : kNumberSettings) {
        const char* text = lookup(row.name);
        // An unset variable keeps the default, but one set to an empty text is an error, since it
        // holds no digits.
        if (text == nullptr)
            continue;
        std::int64_t value = 0;
        if (!ParseInteger(text, row.low, row.high, value))
            return {std::nullopt, std::string(row.name) + ": expected an integer from " +
                                      std::to_string(row.low) + " to " + std::to_string(row.high) +
                                      ", found " + Quoted(text)};
        row.store(settings, value);
    }
    if (const char* model = lookup("KXVPG_MODEL")) {
        const std::string_view name(model);
        if (name.empty() || name.size() > kMaxModelBytes)
            return {std::nullopt, "KXVPG_MODEL: expected a name of 1 to 63 bytes, found " +
                                      std::to_string(name.size()) + " bytes"};
        // The name goes into the dump's comment and the panel's window:
        // a line break or an escape there would forge or garble them.
        if (const std::size_t bad = FirstUnprintable(name); bad != std::string_view::npos) {
            // The cast to unsigned char keeps a byte such as 0xC3 from being sign-extended to
            // 0xFFFFFFC3. The position in the message counts from 1.
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(name[bad]));
            return {std::nullopt,
                    "KXVPG_MODEL: expected UTF-8 text without control "
                    "characters, found byte " +
                        std::string(byte) + " at byte " + std::to_string(bad + 1)};
        }
        settings.model = name;
    }
    if (const char* output = lookup("KXVPG_OUTPUT")) {
        settings.outputPath = output;  // empty: no dump
    } else {
        SetDefaultDump(lookup, settings);
    }
    return {settings, {}};
}

std::vector<std::string> StateFolders(const Lookup& lookup)
{
    std::vector<std::string> folders = os::UserStateFolders(lookup);
    // The new folder must stay last, as callers take it with back(): "a", "a/b" becomes "a",
    // "a/b", "a/b/qiro".
    if (!folders.empty())
        folders.push_back(folders.back() + "/qiro");
    return folders;
}

}  // namespace vpg
