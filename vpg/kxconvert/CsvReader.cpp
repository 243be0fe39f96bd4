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

struct Field {
    std::string text;  // unquoted; outside quotes without the blanks around it
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // of its first byte after the blanks
};

// The rows of a table as RFC 4180 writes them (a field in double quotes may
// hold the separator, a line break, or "" for a quote), read a block at a
// time so that the input's size costs no memory. Rows of blanks only are
// skipped.
class Rows {
public:
    explicit Rows(Source& source) : source_(source), block_(std::size_t{1} << 20) {}

    // The next row into fields (the first `count` of them); false at the end
    // of the file, or at a fault (then `fault` says it).
    bool Next();

    std::vector<Field> fields;
    std::size_t count = 0;
    std::uint64_t endLine = 0;  // where the row ends: its line break, or the file's end
    std::uint64_t endColumn = 0;
    // The first of ',', ';' and tab outside quotes in the first row.
    char separator = 0;
    Diagnosis fault;
    // Where a row after the last would begin.
    std::uint64_t LineAfter() const { return ColumnNow() == 1 ? line_ : line_ + 1; }

private:
    static constexpr int kEnd = -1;

    int Peek()
    {
        if (at_ == end_ && !Fill())
            return kEnd;
        return static_cast<unsigned char>(*at_);
    }
    // Past the byte Peek gave.
    void Take()
    {
        if (*at_++ == '\n') {
            ++line_;
            lineStart_ = Offset();
        }
    }
    bool Fill();
    std::uint64_t Offset() const { return base_ + static_cast<std::uint64_t>(at_ - data_); }
    std::uint64_t ColumnNow() const { return Offset() - lineStart_ + 1; }
    bool IsSeparator(int c) const
    {
        return separator == 0 ? c == ',' || c == ';' || c == '\t' : c == separator;
    }
    // A blank around a field's value; a tab may be the separator.
    bool IsBlank(int c) const { return c == ' ' || (c == '\t' && !IsSeparator(c)); }
    // The field at the cursor into `field`; false at a fault.
    bool ReadField(Field& field, bool& blank);

    Source& source_;
    std::vector<char> block_;
    const char* data_ = nullptr;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t base_ = 0;  // the file offset of data_
    std::uint64_t line_ = 1;
    std::uint64_t lineStart_ = 0;  // the file offset of the line's first byte
    bool started_ = false;
};

bool Rows::Fill()
{
    base_ += static_cast<std::uint64_t>(end_ - data_);
    const std::int64_t got =
        ReadFully(source_, reinterpret_cast<std::uint8_t*>(block_.data()), block_.size());
    data_ = at_ = block_.data();
    end_ = data_ + (got > 0 ? got : 0);
    if (got < 0)
        fault = Nowhere(kFileUnreadable, "the rest of the file", "a read error");
    if (!started_) {
        started_ = true;
        // The byte order mark a spreadsheet's "CSV UTF-8" begins with; the
        // first line's columns count after it.
        if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0) {
            at_ += 3;
            lineStart_ = 3;
        }
    }
    return at_ < end_;
}

bool Rows::ReadField(Field& field, bool& blank)
{
    field.text.clear();
    int c = Peek();
    while (IsBlank(c)) {
        Take();
        c = Peek();
    }
    field.line = line_;
    field.column = ColumnNow();
    if (c != '"') {
        for (; c != kEnd && c != '\n' && !IsSeparator(c); c = Peek()) {
            field.text += static_cast<char>(c);
            Take();
        }
        while (!field.text.empty() &&
               (field.text.back() == ' ' || field.text.back() == '\t' || field.text.back() == '\r'))
            field.text.pop_back();
        blank = blank && field.text.empty();
        return true;
    }
    blank = false;
    Take();
    for (;;) {
        c = Peek();
        if (c == kEnd) {
            if (fault.Ok())
                fault =
                    AtLine(kFormatError, field.line, field.column,
                           "a closing quote for the value that begins here", "the end of the file");
            return false;
        }
        Take();
        if (c == '"') {
            if (Peek() != '"')
                break;
            Take();
        }
        field.text += static_cast<char>(c);
    }
    for (c = Peek(); IsBlank(c) || c == '\r'; c = Peek())
        Take();
    if (c == kEnd || c == '\n' || IsSeparator(c))
        return true;
    const char found = static_cast<char>(c);
    fault = AtLine(kFormatError, line_, ColumnNow(),
                   "a separator or the end of the row after a value in quotes",
                   Shown(std::string_view(&found, 1)));
    return false;
}

bool Rows::Next()
{
    for (;;) {
        if (Peek() == kEnd)
            return false;
        count = 0;
        // Blanks only: a tab taken for the separator of a first row of
        // blanks is not one.
        bool blank = true;
        const char separatorBefore = separator;
        for (;;) {
            if (count == fields.size())
                fields.emplace_back();
            if (!ReadField(fields[count++], blank))
                return false;
            const int c = Peek();
            if (c == kEnd || c == '\n') {
                endLine = line_;
                endColumn = ColumnNow();
                if (c == '\n')
                    Take();
                break;
            }
            if (separator == 0)
                separator = static_cast<char>(c);
            Take();
            blank = blank && c == '\t';
        }
        if (!fault.Ok())
            return false;
        if (!blank) {
            // One column: the separator is the comma.
            if (separator == 0)
                separator = ',';
            return true;
        }
        separator = separatorBefore;
    }
}

}  // namespace

Diagnosis ReadCsv(Source& source, const std::vector<SignalChoice>& choices, Pattern& pattern)
{
    Rows rows(source);
    if (!rows.Next())
        return rows.fault.Ok()
                   ? Nowhere(kFormatError, "a header row naming the signals", "an empty file")
                   : rows.fault;
    const std::vector<Field>& fields = rows.fields;
    std::vector<Column> table(rows.count);
    std::vector<std::uint32_t> widths;
    for (std::size_t k = 0; k < rows.count; ++k) {
        if (!ParseColumn(fields[k].text, table[k]))
            return AtLine(kFormatError, fields[k].line, fields[k].column,
                          "a signal's name, or a bus's as NAME[hi:lo] of at most 64 bits",
                          Shown(fields[k].text));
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
                return AtLine(kSignalConflict, fields[columnOf[a]].line, fields[columnOf[a]].column,
                              "signals of distinct names", "two named " + signals[a].name);
    if (std::string error = AssignChannels(signals, widths); !error.empty())
        return Nowhere(kFormatError, "channels that fit the signals", error);
    std::uint32_t most = 0;
    for (const Signal& s : signals)
        for (std::uint32_t c : s.channels)
            most = std::max(most, c + 1);
    pattern.signals = signals;
    pattern.vectors = VectorStore((most + 7) / 8);

    while (rows.Next()) {
        if (rows.count != table.size())
            return AtLine(kFormatError,
                          rows.count < table.size() ? rows.endLine : fields[table.size()].line,
                          rows.count < table.size() ? rows.endColumn : fields[table.size()].column,
                          std::to_string(table.size()) + " values, one for each column",
                          std::to_string(rows.count));
        std::uint64_t granted = 0;
        std::uint8_t* vector = pattern.vectors.Room(1, granted);
        if (vector == nullptr)
            return Nowhere(kHostMemory, "memory for the vectors", "none left on the host");
        for (std::size_t s = 0; s < signals.size(); ++s) {
            const Field& field = fields[columnOf[s]];
            const Column& column = table[columnOf[s]];
            std::uint64_t value = 0;
            const bool bit = column.width == 1;
            if (bit ? field.text != "0" && field.text != "1"
                    : !ParseValue(field.text, column.width, value))
                return AtLine(kFormatError, field.line, field.column,
                              bit ? "0 or 1 for " + column.name
                                  : "a number of " + std::to_string(column.width) + " bits for " +
                                        column.name + " (decimal, 0x hex or 0b binary)",
                              Shown(field.text));
            if (bit)
                value = field.text == "1";
            const std::vector<std::uint32_t>& channels = signals[s].channels;
            for (std::size_t b = 0; b < channels.size(); ++b)
                if ((value >> (channels.size() - 1 - b)) & 1)
                    vector[channels[b] / 8] |= static_cast<std::uint8_t>(1u << (channels[b] % 8));
        }
        pattern.vectors.Commit(1);
    }
    if (!rows.fault.Ok())
        return rows.fault;
    if (pattern.vectors.Size() == 0)
        return AtLine(kFormatError, rows.LineAfter(), 1, "a row of values after the header",
                      "the end of the file");
    pattern.length = pattern.vectors.Size();
    return {};
}

}  // namespace vpg
