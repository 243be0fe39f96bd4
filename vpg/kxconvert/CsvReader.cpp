#include "CsvReader.h"

#include <cstring>
#include <string_view>

#include "pattern/Text.h"
#include "vcd/VcdSignals.h"

namespace vpg {

namespace {

constexpr std::uint32_t kMostBusBits = 64;

struct Column {
    std::string name;
    std::uint32_t width = 1;
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool Number(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (UINT64_MAX - (c - '0')) / 10)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// "COUNT[3:0]": the bus COUNT of 4 bits; false when the brackets do not parse.
bool ParseColumn(std::string_view text, Column& column)
{
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) {
        column = {std::string(text), 1};
        return !text.empty();
    }
    const std::size_t colon = text.find(':', open);
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if (open == 0 || text.back() != ']' || colon == std::string_view::npos ||
        !Number(text.substr(open + 1, colon - open - 1), high) ||
        !Number(text.substr(colon + 1, text.size() - colon - 2), low))
        return false;
    const std::uint64_t width = (high > low ? high - low : low - high) + 1;
    if (width > kMostBusBits)
        return false;
    column = {std::string(Trimmed(text.substr(0, open))), static_cast<std::uint32_t>(width)};
    return true;
}

// A value of `width` bits: 0/1, decimal, 0x hex or 0b binary.
bool ParseValue(std::string_view text, std::uint32_t width, std::uint64_t& value)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2;
    if (base != 10)
        text.remove_prefix(2);
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        if (digit >= static_cast<unsigned>(base) ||
            value > (UINT64_MAX - digit) / static_cast<unsigned>(base))
            return false;
        value = value * static_cast<unsigned>(base) + digit;
    }
    return width >= 64 || value >> width == 0;
}

// The fields of `line`, and the column each begins at.
void Split(std::string_view line, char separator, std::vector<std::string_view>& fields,
           std::vector<std::size_t>& columns)
{
    fields.clear();
    columns.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        const std::size_t end = at == std::string_view::npos ? line.size() : at;
        std::size_t start = from;
        while (start < end && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        fields.push_back(Trimmed(line.substr(from, end - from)));
        columns.push_back(start + 1);
        if (at == std::string_view::npos)
            return;
        from = at + 1;
    }
}

}  // namespace

Diagnosis ReadCsv(Source& source, const std::vector<SignalChoice>& choices, Pattern& pattern)
{
    std::string text;
    std::vector<std::uint8_t> block(std::size_t{1} << 20);
    for (;;) {
        const std::int64_t got = ReadFully(source, block.data(), block.size());
        if (got < 0)
            return Nowhere(kFileUnreadable, "the rest of the file", "a read error");
        text.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < block.size())
            break;
    }
    std::string_view rest = text;
    // The byte order mark a spreadsheet's "CSV UTF-8" begins with.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::uint64_t lineNumber = 0;
    auto nextLine = [&](std::string_view& line) {
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            ++lineNumber;
            if (!Trimmed(line).empty())
                return true;
        }
        return false;
    };
    std::string_view header;
    if (!nextLine(header))
        return Nowhere(kFormatError, "a header row naming the signals", "an empty file");
    const std::size_t sep = header.find_first_of(",;\t");
    const char separator = sep == std::string_view::npos ? ',' : header[sep];
    std::vector<std::string_view> fields;
    std::vector<std::size_t> columns;
    Split(header, separator, fields, columns);
    std::vector<Column> table(fields.size());
    std::vector<std::uint32_t> widths;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (!ParseColumn(fields[k], table[k]))
            return AtLine(kFormatError, lineNumber, columns[k],
                          "a signal's name, or a bus's as NAME[hi:lo] of at most 64 bits",
                          Shown(fields[k]));
        widths.push_back(table[k].width);
    }
    // The signals in the order of the choices, or of the columns.
    std::vector<std::size_t> columnOf;
    std::vector<Signal> signals;
    if (choices.empty()) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            columnOf.push_back(k);
            signals.push_back({PatternName(table[k].name), {}});
        }
    } else {
        widths.clear();
        for (const SignalChoice& choice : choices) {
            std::size_t k = 0;
            while (k < table.size() && table[k].name != choice.name)
                ++k;
            if (k == table.size())
                return Nowhere(kFormatError, "a column of the header for --signals " + choice.name,
                               "none of that name");
            columnOf.push_back(k);
            signals.push_back({PatternName(table[k].name), choice.channels});
            widths.push_back(table[k].width);
        }
    }
    for (std::size_t a = 0; a < signals.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (signals[a].name == signals[b].name)
                return AtLine(kSignalConflict, lineNumber, columns[columnOf[a]],
                              "signals of distinct names", "two named " + signals[a].name);
    if (std::string error = AssignChannels(signals, widths); !error.empty())
        return Nowhere(kFormatError, "channels that fit the signals", error);
    std::uint32_t most = 0;
    for (const Signal& s : signals)
        for (std::uint32_t c : s.channels)
            most = std::max(most, c + 1);
    pattern.signals = signals;
    pattern.vectors = VectorStore((most + 7) / 8);

    std::string_view line;
    while (nextLine(line)) {
        Split(line, separator, fields, columns);
        if (fields.size() != table.size())
            return AtLine(kFormatError, lineNumber,
                          fields.size() < table.size() ? line.size() + 1 : columns[table.size()],
                          std::to_string(table.size()) + " values, one for each column",
                          std::to_string(fields.size()));
        std::uint64_t granted = 0;
        std::uint8_t* vector = pattern.vectors.Room(1, granted);
        if (vector == nullptr)
            return Nowhere(kHostMemory, "memory for the vectors", "none left on the host");
        for (std::size_t s = 0; s < signals.size(); ++s) {
            const std::size_t k = columnOf[s];
            std::uint64_t value = 0;
            const bool bit = table[k].width == 1;
            if (bit ? fields[k] != "0" && fields[k] != "1"
                    : !ParseValue(fields[k], table[k].width, value))
                return AtLine(kFormatError, lineNumber, columns[k],
                              bit ? "0 or 1 for " + table[k].name
                                  : "a number of " + std::to_string(table[k].width) + " bits for " +
                                        table[k].name + " (decimal, 0x hex or 0b binary)",
                              Shown(fields[k]));
            if (bit)
                value = fields[k] == "1";
            const std::vector<std::uint32_t>& channels = signals[s].channels;
            for (std::size_t b = 0; b < channels.size(); ++b)
                if ((value >> (channels.size() - 1 - b)) & 1)
                    vector[channels[b] / 8] |= static_cast<std::uint8_t>(1u << (channels[b] % 8));
        }
        pattern.vectors.Commit(1);
    }
    if (pattern.vectors.Size() == 0)
        return AtLine(kFormatError, lineNumber + 1, 1, "a row of values after the header",
                      "the end of the file");
    pattern.length = pattern.vectors.Size();
    return {};
}

}  // namespace vpg
