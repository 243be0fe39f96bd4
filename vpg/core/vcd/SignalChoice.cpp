/*
 * Turns the text of a signal list into choices, and gives channels to the signals that came
 * without any. Both functions return an error's words, or an empty string on success, and both may
 * have changed their output before they fail, so a caller drops it then.
 */
#include "vcd/SignalChoice.h"

#include <set>

namespace vpg {

namespace {

bool ParseChannel(std::string_view text, std::uint32_t& channel)
{
    // Five digits make at most 99999, so the sum below cannot overflow; leading zeros count
    // towards the five.
    if (text.empty() || text.size() > 5)
        return false;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value >= kMostChannels)
        return false;
    channel = value;
    return true;
}

// "7-4" or "3": the channels in order; false when it is neither.
bool ParseRange(std::string_view text, std::vector<std::uint32_t>& channels)
{
    const std::size_t dash = text.find('-');
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    if (dash == std::string_view::npos) {
        if (!ParseChannel(text, from))
            return false;
        to = from;
    } else if (!ParseChannel(text.substr(0, dash), from) ||
               !ParseChannel(text.substr(dash + 1), to)) {
        return false;
    }
    // Counts up or down and tests after the push, so that both ends are included and a range down
    // to 0 stops before the unsigned value wraps: "2-0" gives 2, 1, 0.
    for (std::uint32_t c = from;; c = from > to ? c - 1 : c + 1) {
        channels.push_back(c);
        if (c == to)
            break;
    }
    return true;
}

}  // namespace

std::string ParseSignalChoices(std::string_view text, std::vector<SignalChoice>& choices)
{
    std::size_t from = 0;
    // With <= an empty text, or one that ends in a comma, still yields an empty last item, which
    // fails below as a missing name.
    while (from <= text.size()) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view item = text.substr(from, comma - from);
        from = comma + 1;
        const std::size_t equals = item.find('=');
        // ParseRange appends only once the whole range has parsed, so a failed try leaves the
        // earlier channels as they were and the item is read as a name. In "q=7-5,2" the 2 joins
        // q; in "q,2" it names a signal, as q has no channels to continue.
        if (equals == std::string_view::npos && !choices.empty() &&
            !choices.back().channels.empty() && ParseRange(item, choices.back().channels))
            continue;
        SignalChoice choice;
        choice.name = std::string(item.substr(0, equals));
        if (choice.name.empty())
            return "expected a signal's name, found \"" + std::string(item) + "\"";
        if (equals != std::string_view::npos &&
            !ParseRange(item.substr(equals + 1), choice.channels))
            return "expected channels from 0 to " + std::to_string(kMostChannels - 1) +
                   " (7-4, 3) after " + choice.name + "=, found \"" +
                   std::string(item.substr(equals + 1)) + "\"";
        choices.push_back(std::move(choice));
    }
    return "";
}

std::string AssignChannels(std::vector<Signal>& signals, const std::vector<std::uint32_t>& widths)
{
    // Given channels are all entered first, so that a signal without any cannot take one that a
    // later signal asks for.
    std::set<std::uint32_t> used;
    for (std::size_t k = 0; k < signals.size(); ++k) {
        const Signal& s = signals[k];
        if (s.channels.empty())
            continue;
        if (s.channels.size() != widths[k])
            return s.name + " has " + std::to_string(widths[k]) +
                   (widths[k] == 1 ? " bit" : " bits") + " but " +
                   std::to_string(s.channels.size()) + " channels were given";
        for (std::uint32_t c : s.channels)
            if (!used.insert(c).second)
                return "channel " + std::to_string(c) + " is given twice (" + s.name + ")";
    }
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < signals.size(); ++k) {
        Signal& s = signals[k];
        if (!s.channels.empty())
            continue;
        std::vector<std::uint32_t> low;
        while (low.size() < widths[k]) {
            if (next >= kMostChannels)
                return "more than " + std::to_string(kMostChannels) + " channels for the signals";
            // A taken channel is skipped, so a signal's channels may have gaps: with 1 in use, a
            // width of 3 collects 0, 2, 3, stored as 3, 2, 0.
            if (used.insert(next).second)
                low.push_back(next);
            ++next;
        }
        s.channels.assign(low.rbegin(), low.rend());
    }
    return "";
}

}  // namespace vpg
