/*
 * Parses a KXV text file line by line into a Pattern: signals with their channels, one timing,
 * then test vectors packed one bit per channel. The first line must carry the version; after it,
 * lines starting with a capital letter are definitions and other non-empty lines are vectors. The
 * first vector line closes the definitions: the signals are then turned into placements that tell
 * how each value lands in the packed bytes, and these placements drive the parsing of the vector
 * lines. Parsing stops at the first problem and returns a Diagnosis with line, column, what was
 * expected and what was found. At the end of the file the required parts are checked and the
 * pattern length is set.
 */
#include "KxvReader.h"

#include <algorithm>
#include <span>
#include <string>

#include "LineReader.h"
#include "SignalTable.h"
#include "Text.h"

namespace vpg {

namespace {

using u128 = unsigned __int128;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything that is not a hex digit, which the value readers use both to end a run
// of digits and to reject a field.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A view of one line plus a byte offset; it owns no text, so it must not outlive the line. A '#'
// counts as the end wherever it stands, even directly after a word.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }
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
    // Returns an empty word and stays put when the cursor is on a blank, on '#' or at the end, so
    // callers skip blanks first.
    std::string_view Word()
    {
        const std::string_view word = Peek();
        pos += word.size();
        return word;
    }
    // Counts bytes from 1, so column - 1 gives back the offset in the line.
    std::uint64_t Column() const { return pos + 1; }
};

struct Unit {
    std::string_view name;
    int exponent;  // of ten, relative to the base unit
};
// Times in femtoseconds, frequencies in microhertz.
constexpr Unit kTimeUnits[] = {{"s", 15}, {"ms", 12}, {"us", 9}, {"ns", 6}, {"ps", 3}, {"fs", 0}};
constexpr Unit kFrequencyUnits[] = {{"Hz", 6}, {"kHz", 9}, {"MHz", 12}, {"GHz", 15}};

// Where a signal's value goes in the packed vector.
struct Placement {
    // Points into the pattern's signal list, which therefore must not grow once placements exist;
    // Read ensures this by refusing definitions after the first vector.
    const Signal* signal;
    std::uint32_t width;
    // Channels run down from the most significant bit without a gap, so the
    // value is shifted into place at once; otherwise bit by bit.
    bool contiguous;
    std::uint32_t lowest;  // the channel of the least significant bit
};

// Channel n lives in byte n / 8 at bit n % 8, so channel 10 is bit 2 of byte 1. The bit is ORed in
// and never cleared, so a zero in the value leaves what the byte held before.
void SetChannel(std::uint8_t* vector, std::uint32_t channel)
{
    vector[channel >> 3] |= static_cast<std::uint8_t>(1u << (channel & 7));
}

// Handles values of at most 64 bits; wider ones never pass through here, because ReadWideValue
// sets their channels directly.
void Place(const Placement& place, std::uint64_t value, std::uint8_t* vector)
{
    if (place.contiguous) {
        std::size_t byte = place.lowest >> 3;
        // The shift by up to 7 can push a 64-bit value to 71 bits, hence the 128-bit type. With
        // value 5 and lowest channel 6, bits is 0x140: byte 0 gets 0x40 and byte 1 gets 0x01,
        // which are channels 6 and 8. Stopping at zero also keeps the loop from touching bytes
        // above the highest set bit.
        for (u128 bits = u128{value} << (place.lowest & 7); bits != 0; bits >>= 8)
            vector[byte++] |= static_cast<std::uint8_t>(bits);
        return;
    }
    // The channel list starts with the most significant bit, so bit 0 takes the last entry.
    const auto& channels = place.signal->channels;
    for (std::uint32_t bit = 0; bit < place.width; ++bit)
        if ((value >> bit) & 1)
            SetChannel(vector, channels[place.width - 1 - bit]);
}

// A value of at most 64 bits: exactly `width` binary digits, or 0x and up to
// width/4 hex digits. False when the field is not one.
bool ReadNarrowValue(Cursor& c, const Placement& place, std::uint8_t* vector)
{
    // Scans the raw characters in a single pass instead of cutting out the word first. A blank or
    // '#' inside the expected digits fails the digit test, and AtDelimiter at the end catches a
    // field that is too long.
    const char* p = c.text.data() + c.pos;
    const char* end = c.text.data() + c.text.size();
    std::uint64_t value = 0;
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        const char* digits = p;
        // Rounded up to whole hex digits: a 5-bit signal may have two. The limit counts leading
        // zeros too, and it keeps the value within 16 digits, so the shift by 4 loses nothing.
        const std::ptrdiff_t most = (place.width + 3) / 4;
        for (int d; p < end && (d = HexValue(*p)) >= 0; ++p) {
            if (p - digits == most)
                return false;
            value = value << 4 | static_cast<std::uint64_t>(d);
        }
        // The top digit can hold more bits than the signal: for width 5, 0x1F passes but 0x3F is
        // refused because 0x3F >> 5 is 1. Width 64 is left out since shifting a 64-bit value by 64
        // is undefined, and 16 digits cannot exceed it anyway.
        if (p == digits || (place.width < 64 && (value >> place.width) != 0))
            return false;
    } else {
        if (end - p < static_cast<std::ptrdiff_t>(place.width))
            return false;
        for (const char* last = p + place.width; p < last; ++p) {
            if (*p != '0' && *p != '1')
                return false;
            value = value << 1 | static_cast<std::uint64_t>(*p - '0');
        }
    }
    // The cursor has to move before the delimiter test, so a field with surplus digits fails with
    // the cursor in its middle. BadValue walks back from there.
    c.pos = static_cast<std::size_t>(p - c.text.data());
    if (!c.AtDelimiter())
        return false;
    Place(place, value, vector);
    return true;
}

// A value wider than 64 bits, digit by digit into its channels.
bool ReadWideValue(Cursor& c, const Placement& place, std::uint8_t* vector)
{
    // The field is cut at a blank, '#' or the end, so unlike the narrow reader this needs no
    // delimiter test afterwards. Bits may already be set when a later digit turns out bad; that is
    // harmless to the result because ReadVector then returns without committing the vector.
    const std::string_view field = c.Peek();
    const auto& channels = place.signal->channels;
    const std::uint32_t width = place.width;
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        const std::string_view digits = field.substr(2);
        if (digits.size() > (width + 3) / 4)
            return false;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const int d = HexValue(digits[i]);
            if (d < 0)
                return false;
            for (int b = 0; b < 4; ++b) {
                if (!((d >> b) & 1))
                    continue;
                // Digits are read from the left but bits are counted from the right. A 70-bit
                // signal allows 18 digits, and the first of them covers bits 68 to 71.
                const std::uint64_t bit = (digits.size() - 1 - i) * 4 + b;
                // Only set bits get here, so zero padding in the top digit is accepted. For 70
                // bits a leading 3 fits, while a leading 4 would set bit 70 and is refused.
                if (bit >= width)
                    return false;
                SetChannel(vector, channels[width - 1 - bit]);
            }
        }
    } else {
        if (field.size() != width)
            return false;
        // Binary digits and the channel list both run from the most significant bit down, so the
        // same index serves for both.
        for (std::size_t k = 0; k < width; ++k) {
            if (field[k] != '0' && field[k] != '1')
                return false;
            if (field[k] == '1')
                SetChannel(vector, channels[k]);
        }
    }
    c.pos += field.size();
    return true;
}

// Holds the state of one pass over one source. Nothing is reset between passes, so an instance
// serves for a single Read. The shape and the pattern are held by reference and must outlive it.
class KxvReader {
public:
    KxvReader(Source& source, const DeviceShape& shape, Pattern& pattern)
        : lines_(source), shape_(shape), pattern_(pattern), table_(shape.channels)
    {
    }

    Diagnosis Read();

private:
    Diagnosis At(std::int32_t code, std::uint64_t column, std::string expected, std::string found)
    {
        return AtLine(code, lines_.Number(), column, std::move(expected), std::move(found));
    }
    // Reports the word at the cursor as what was found, so the cursor must still be in front of
    // the offending word when this is called.
    Diagnosis AtCursor(std::int32_t code, const Cursor& c, std::string expected)
    {
        return At(code, c.Column(), std::move(expected), Shown(c.Peek()));
    }

    Diagnosis ReadVersion(std::string_view line);
    Diagnosis ReadDefinition(Cursor& c);
    Diagnosis ReadSignal(Cursor& c);
    Diagnosis ReadChannels(Cursor& c, const std::string& name, std::vector<std::uint32_t>& channels);
    Diagnosis ReadTiming(Cursor& c, TimingMode mode, std::string_view keyword,
                         std::uint64_t keywordColumn);
    Diagnosis ReadQuantity(Cursor& c, std::span<const Unit> units, std::uint64_t& value);
    Diagnosis BeginVectors(const Cursor& c);
    Diagnosis ReadVector(Cursor& c);
    Diagnosis ReadStamp(Cursor& c, std::uint64_t& tick);
    Diagnosis BadValue(const Cursor& c, const Placement& place);
    Diagnosis Finish();

    LineReader lines_;
    const DeviceShape& shape_;
    Pattern& pattern_;
    SignalTable table_;
    // Indexed by what table_.Find returns, so an entry is added right after each successful Add to
    // keep the two in step.
    std::vector<std::uint64_t> signalLines_;
    // In the order of the signal definitions, which is also the order of the values on a vector
    // line.
    std::vector<Placement> placements_;
    bool inVectors_ = false;
    // Zero means that no timing line has been read yet.
    std::uint64_t timingLine_ = 0;
    std::string timingKeyword_;
    // The stamp fields mean something only once a vector is stored; the vector count tells this,
    // because 0 is itself a valid stamp.
    std::uint64_t firstStamp_ = 0;
    std::uint64_t lastStamp_ = 0;
    std::uint64_t lastStampLine_ = 0;
};

Diagnosis KxvReader::Read()
{
    std::string_view line;
    switch (lines_.Next(line)) {
    case LineReader::Status::End:
        return AtLine(kWrongKind, 1, 1, "\"KXV\" and a version on the first line", "an empty file");
    // An overlong first line counts as the wrong kind of file, whereas the same status further
    // down is a format error in a file already recognised.
    case LineReader::Status::TooLong:
        return AtLine(kWrongKind, 1, 1, "\"KXV\" and a version on the first line",
                      "a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    case LineReader::Status::ReadError:
        return Nowhere(kFileUnreadable, "a readable file", "a read error");
    case LineReader::Status::Line:
        break;
    }
    if (Diagnosis d = ReadVersion(line); !d.Ok())
        return d;
    for (;;) {
        switch (lines_.Next(line)) {
        case LineReader::Status::End:
            return Finish();
        case LineReader::Status::TooLong:
            // The column is the first byte past the limit.
            return At(kFormatError, kMaxLineBytes + 1,
                      "a line of at most " + std::to_string(kMaxLineBytes) + " bytes", "a longer line");
        case LineReader::Status::ReadError:
            return At(kFileUnreadable, 1, "a readable file", "a read error");
        case LineReader::Status::Line:
            break;
        }
        Cursor c{line};
        c.SkipBlanks();
        // Blank lines and lines holding just a comment are allowed anywhere after the version
        // line.
        if (c.AtEnd())
            continue;
        const char first = line[c.pos];
        Diagnosis d;
        // Values start with a digit and stamps with '@', so a capital letter is enough to tell a
        // definition from a vector.
        if (first >= 'A' && first <= 'Z')
            d = inVectors_ ? AtCursor(kFormatError, c,
                                      "a vector (definitions come before the first vector)")
                           : ReadDefinition(c);
        else if (!inVectors_ && !(d = BeginVectors(c)).Ok())
            return d;
        else
            d = ReadVector(c);
        if (!d.Ok())
            return d;
    }
}

Diagnosis KxvReader::ReadVersion(std::string_view line)
{
    constexpr const char* kFirstLine = "\"KXV\" and a version on the first line";
    // "KXV" must be the whole line or be followed by a blank, so a word such as "KXVX" marks
    // another kind of file. "KXV" alone passes here and then fails for lack of a version number.
    if (!line.starts_with("KXV") || (line.size() > 3 && !IsBlank(line[3])))
        return At(kWrongKind, 1, kFirstLine, Shown(line));
    Cursor c{line, 3};
    c.SkipBlanks();
    const std::string_view word = c.Peek();
    // Nine digits fit in an int, so std::stoi below cannot throw on this word.
    if (word.empty() || word.size() > 9 || !std::all_of(word.begin(), word.end(), IsDigit))
        return AtCursor(kFormatError, c, "a version number");
    const int version = std::stoi(std::string(word));
    if (version < kOldestKxvVersion)
        return At(kVersionTooOld, c.Column(),
                  "version " + std::to_string(kOldestKxvVersion) + " or newer",
                  "version " + std::string(word));
    // A version that is too new is reported as the wrong kind, not as a version that is too old,
    // so callers see two different codes for the two ends of the range.
    if (version > kKxvVersion)
        return At(kWrongKind, c.Column(),
                  "version " + std::to_string(kKxvVersion) + " at most (the newest this reader knows)",
                  "version " + std::string(word));
    c.Word();
    c.SkipBlanks();
    if (!c.AtEnd())
        return AtCursor(kFormatError, c, "end of line");
    return {};
}

Diagnosis KxvReader::ReadDefinition(Cursor& c)
{
    // Taken before Word moves the cursor, so that messages point at the keyword.
    const std::uint64_t column = c.Column();
    const std::string_view keyword = c.Word();
    if (keyword == "SIGNAL")
        return ReadSignal(c);
    if (keyword == "INTERVAL")
        return ReadTiming(c, TimingMode::Interval, keyword, column);
    if (keyword == "FREQUENCY")
        return ReadTiming(c, TimingMode::Frequency, keyword, column);
    if (keyword == "TIMESTAMP")
        return ReadTiming(c, TimingMode::TimeStamp, keyword, column);
    return At(kFormatError, column, "SIGNAL, INTERVAL, FREQUENCY, TIMESTAMP or a vector",
              Shown(keyword));
}

// Reads the name and the channels of one signal. The signal joins the pattern only after its whole
// channel list is accepted, although its channels are claimed in the table one by one before that.
Diagnosis KxvReader::ReadSignal(Cursor& c)
{
    c.SkipBlanks();
    const std::uint64_t nameColumn = c.Column();
    const std::string name(c.Word());
    if (!IsSignalName(name))
        return At(kFormatError, nameColumn,
                  "a signal name (a letter or _, then letters, digits or _, at most " +
                      std::to_string(kMaxNameBytes) + " bytes)",
                  Shown(name));
    if (const int earlier = table_.Find(name); earlier >= 0)
        return At(kSignalConflict, nameColumn, "a signal name not defined before",
                  Shown(name) + ", defined on line " + std::to_string(signalLines_[earlier]));
    c.SkipBlanks();
    if (c.AtEnd())
        return AtCursor(kSignalWithoutChannel, c, "the channels of " + name);
    std::vector<std::uint32_t> channels;
    if (Diagnosis d = ReadChannels(c, name, channels); !d.Ok())
        return d;
    table_.Add({name, std::move(channels)}, pattern_.signals);
    signalLines_.push_back(lines_.Number());
    return {};
}

// channels = range { "," range }, range = number [ "-" number ]; the first
// channel listed carries the most significant bit.
Diagnosis KxvReader::ReadChannels(Cursor& c, const std::string& name,
                                  std::vector<std::uint32_t>& channels)
{
    const std::uint32_t device = table_.DeviceChannels();
    auto readNumber = [&c](std::uint64_t& number) {
        const std::size_t start = c.pos;
        number = 0;
        // Capped at 2^31 so that a very long number cannot wrap around to a small, valid-looking
        // channel. A capped number is also reported as 2147483648 rather than as written.
        for (; c.pos < c.text.size() && IsDigit(c.text[c.pos]); ++c.pos)
            number = std::min<std::uint64_t>(number * 10 + (c.text[c.pos] - '0'), 1u << 31);
        return c.pos > start;
    };
    for (;;) {
        const std::uint64_t column = c.Column();
        std::uint64_t from = 0;
        if (!readNumber(from))
            return AtCursor(kFormatError, c, "a channel number");
        std::uint64_t to = from;
        if (c.pos < c.text.size() && c.text[c.pos] == '-') {
            ++c.pos;
            if (!readNumber(to))
                return AtCursor(kFormatError, c, "the last channel of the range");
        }
        // Ranges run either way and keep their direction: 7-4 gives 7, 6, 5, 4 with channel 7 as
        // the most significant bit, while 4-7 puts it on channel 4.
        const int step = to >= from ? 1 : -1;
        // The end is tested before stepping, so a range down to 0 stops there instead of wrapping
        // the unsigned counter. A huge upper end costs little, as the loop returns at the first
        // channel the device lacks.
        for (std::uint64_t channel = from;; channel += step) {
            if (channel >= device)
                return At(kChannelBeyondDevice, column,
                          "a channel from 0 to " + std::to_string(device - 1),
                          "channel " + std::to_string(channel));
            // An owner index at or past the signal count means the signal now being read, which is
            // not in the list yet. "SIGNAL A 3-1,2" claims 3, 2 and 1, then fails on 2 as already
            // assigned to A itself.
            if (const int owner = table_.Owner(static_cast<std::uint32_t>(channel)); owner >= 0)
                return At(kSignalConflict, column, "a channel not assigned yet",
                          "channel " + std::to_string(channel) + ", assigned to " +
                              (owner < static_cast<int>(pattern_.signals.size())
                                   ? pattern_.signals[owner].name
                                   : name));
            table_.Claim(static_cast<std::uint32_t>(channel));
            channels.push_back(static_cast<std::uint32_t>(channel));
            if (channel == to)
                break;
        }
        // The comma must touch the numbers on both sides: "0-3 ,5" and "0-3, 5" are both refused,
        // since blanks are skipped only after the last range.
        if (c.pos < c.text.size() && c.text[c.pos] == ',') {
            ++c.pos;
            continue;
        }
        c.SkipBlanks();
        if (!c.AtEnd())
            return AtCursor(kFormatError, c, "',' or end of line");
        return {};
    }
}

// Accepts one timing line per file. For TIMESTAMP the quantity is a time as well, read with the
// same units as INTERVAL.
Diagnosis KxvReader::ReadTiming(Cursor& c, TimingMode mode, std::string_view keyword,
                                std::uint64_t keywordColumn)
{
    if (timingLine_ != 0) {
        const bool stamps = mode == TimingMode::TimeStamp;
        const bool earlierStamps = pattern_.timing.mode == TimingMode::TimeStamp;
        const std::string found = std::string(keyword) + " after the " + timingKeyword_ +
                                  " of line " + std::to_string(timingLine_);
        // Mixing stamps with a fixed timing has its own code; repeating a timing of the same sort,
        // or giving both INTERVAL and FREQUENCY, is a plain format error.
        if (stamps != earlierStamps)
            return At(kStampsWithFixedTiming, keywordColumn,
                      "TIMESTAMP alone, or INTERVAL or FREQUENCY alone", found);
        return At(kFormatError, keywordColumn, "one timing line", found);
    }
    c.SkipBlanks();
    std::uint64_t value = 0;
    const auto units = mode == TimingMode::Frequency ? std::span<const Unit>(kFrequencyUnits)
                                                     : std::span<const Unit>(kTimeUnits);
    if (Diagnosis d = ReadQuantity(c, units, value); !d.Ok())
        return d;
    c.SkipBlanks();
    if (!c.AtEnd())
        return AtCursor(kFormatError, c, "end of line");
    pattern_.timing = {mode, value};
    timingLine_ = lines_.Number();
    // Copied into a string, because keyword is a view of the current line and the text is needed
    // for messages about later lines.
    timingKeyword_ = keyword;
    return {};
}

// number [ "." digits ] [ blanks ] unit, as a whole count of the base unit.
Diagnosis KxvReader::ReadQuantity(Cursor& c, std::span<const Unit> units, std::uint64_t& value)
{
    std::string unitList;
    for (const Unit& unit : units)
        unitList += (unitList.empty() ? "" : ", ") + std::string(unit.name);
    const std::uint64_t column = c.Column();
    const std::string_view number = c.Peek();
    // The digits are gathered as one integer with the point left out, which keeps the arithmetic
    // exact. "2.5 ns" gives mantissa 25 with one decimal; ns has exponent 6, so 25 is multiplied
    // by 10^5 to 2500000 femtoseconds.
    u128 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; c.pos < c.text.size(); ++c.pos) {
        const char ch = c.text[c.pos];
        if (ch == '.' && !point) {
            point = true;
        } else if (IsDigit(ch)) {
            // Thirty digits stay below 10^30, well inside 128 bits. Leading zeros count towards
            // the limit.
            if (++digits > 30)
                return At(kFormatError, column, "a number of at most 30 digits", Shown(number));
            mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
            decimals += point ? 1 : 0;
        } else {
            break;
        }
    }
    if (digits == 0)
        return At(kFormatError, column, "a number and a unit (" + unitList + ")", Shown(number));
    c.SkipBlanks();
    const std::uint64_t unitColumn = c.Column();
    const std::string_view name = c.Word();
    const auto unit = std::find_if(units.begin(), units.end(),
                                   [name](const Unit& u) { return u.name == name; });
    if (unit == units.end())
        return At(kFormatError, unitColumn, "a unit: " + unitList, Shown(name));
    const char* base = units.data() == kTimeUnits ? "femtoseconds" : "microhertz";
    // Decimals finer than the base unit must be zeros: "1.0 fs" is reduced from 10 to 1, but "0.5
    // fs" is refused instead of being rounded.
    for (int e = unit->exponent; e < decimals; ++e) {
        if (mantissa % 10 != 0)
            return At(kFormatError, column, std::string("a whole number of ") + base,
                      Shown(number));
        mantissa /= 10;
    }
    const Diagnosis tooLarge =
        At(kFormatError, column, std::string("a value below 2^64 ") + base, Shown(number));
    // Has to come before the scaling loop: with the mantissa within 64 bits, each multiplication
    // by ten stays far inside 128 bits and the loop can test the product afterwards.
    if (mantissa > UINT64_MAX)
        return tooLarge;
    for (int e = decimals; e < unit->exponent; ++e)
        if ((mantissa *= 10) > UINT64_MAX)
            return tooLarge;
    if (mantissa == 0)
        return At(kFormatError, column, "a value above zero", Shown(number));
    value = static_cast<std::uint64_t>(mantissa);
    return {};
}

// Runs once, on the first vector line, and fixes the layout of the packed vectors from the signals
// defined so far.
Diagnosis KxvReader::BeginVectors(const Cursor& c)
{
    if (pattern_.signals.empty())
        return AtCursor(kNoSignal, c, "a SIGNAL definition before the first vector");
    if (timingLine_ == 0)
        return AtCursor(kFormatError, c, "INTERVAL, FREQUENCY or TIMESTAMP before the first vector");
    std::uint32_t highest = 0;
    for (const Signal& signal : pattern_.signals) {
        const auto& ch = signal.channels;
        const auto width = static_cast<std::uint32_t>(ch.size());
        bool contiguous = width <= 64;
        // Each channel must lie exactly its bit number above the last one. Channels 7, 6, 5, 4
        // pass (7 = 4 + 3), while 4, 5, 6, 7 have no descending run and are placed bit by bit.
        for (std::uint32_t k = 0; contiguous && k < width; ++k)
            contiguous = ch[k] == ch[width - 1] + (width - 1 - k);
        placements_.push_back({&signal, width, contiguous, ch[width - 1]});
        highest = std::max(highest, *std::max_element(ch.begin(), ch.end()));
    }
    // Enough bytes to reach the highest channel in use, not the whole device: channel 7 needs one
    // byte, channel 8 needs two.
    pattern_.vectors = VectorStore(highest / 8 + 1);
    inVectors_ = true;
    return {};
}

// Expects the cursor on '@'. Turns the stamp into a tick counted from the first stamp, so stamps
// 100, 103 and 110 become ticks 0, 3 and 10.
Diagnosis KxvReader::ReadStamp(Cursor& c, std::uint64_t& tick)
{
    const std::uint64_t column = c.Column();
    if (pattern_.timing.mode != TimingMode::TimeStamp)
        return AtCursor(kStampsWithFixedTiming, c,
                        "a vector without a time stamp (the timing is the " + timingKeyword_ +
                            " of line " + std::to_string(timingLine_) + ")");
    ++c.pos;
    std::uint64_t stamp = 0;
    const std::size_t start = c.pos;
    for (; c.pos < c.text.size() && IsDigit(c.text[c.pos]); ++c.pos) {
        const unsigned digit = static_cast<unsigned>(c.text[c.pos] - '0');
        // Tests for overflow before it can happen: after 1844674407370955161 a further 5 gives
        // exactly 2^64 - 1 and passes, while a 6 is refused.
        if (stamp > (UINT64_MAX - digit) / 10)
            return At(kFormatError, column, "a time stamp below 2^64", Shown(c.text.substr(column - 1)));
        stamp = stamp * 10 + digit;
    }
    // The digits must follow '@' directly and end at a blank, a comment or the end of the line, so
    // "@ 12" and "@12x" both fail.
    if (c.pos == start || !c.AtDelimiter())
        return At(kFormatError, column, "@ and a time stamp in digits",
                  Shown(Cursor{c.text, column - 1}.Peek()));
    const std::uint64_t count = pattern_.vectors.Size();
    if (count > 0 && stamp <= lastStamp_)
        return At(kStampNotIncreasing, column,
                  "a time stamp above " + std::to_string(lastStamp_) + " (line " +
                      std::to_string(lastStampLine_) + ")",
                  std::to_string(stamp));
    if (count == 0)
        firstStamp_ = stamp;
    tick = stamp - firstStamp_;
    // The gaps between stamps use up depth too: with a depth of 8, stamps 100 and 110 are already
    // too far apart, though they are just two vectors.
    if (tick >= shape_.depth)
        return At(kOverDepth, column,
                  "at most " + std::to_string(shape_.depth) +
                      " vectors (the memory depth) with the time stamps laid onto the clock",
                  "time stamp " + std::to_string(stamp) + ", " + std::to_string(tick) +
                      " ticks after the first");
    lastStamp_ = stamp;
    lastStampLine_ = lines_.Number();
    return {};
}

Diagnosis KxvReader::ReadVector(Cursor& c)
{
    std::uint64_t tick = 0;
    const bool stamped = c.text[c.pos] == '@';
    if (stamped) {
        if (Diagnosis d = ReadStamp(c, tick); !d.Ok())
            return d;
    } else if (pattern_.timing.mode == TimingMode::TimeStamp) {
        return AtCursor(kMissingStamp, c,
                        "@ and the vector's time stamp (TIMESTAMP on line " +
                            std::to_string(timingLine_) + ")");
    } else if (pattern_.vectors.Size() >= shape_.depth) {
        return At(kOverDepth, c.Column(),
                  "at most " + std::to_string(shape_.depth) + " vectors (the memory depth)",
                  "vector " + std::to_string(pattern_.vectors.Size() + 1));
    }
    std::uint64_t granted = 0;
    std::uint8_t* vector = pattern_.vectors.Room(1, granted);
    if (vector == nullptr)
        return At(kHostMemory, c.Column(), "memory for the vector", "none left on the host");
    for (const Placement& place : placements_) {
        c.SkipBlanks();
        if (c.AtEnd())
            return AtCursor(kFormatError, c, "a value for " + place.signal->name);
        // 64 bits is the most the narrow reader can gather in one integer before placing it.
        const bool read = place.width <= 64 ? ReadNarrowValue(c, place, vector)
                                            : ReadWideValue(c, place, vector);
        if (!read)
            return BadValue(c, place);
    }
    c.SkipBlanks();
    if (!c.AtEnd())
        return AtCursor(kFormatError, c,
                        "end of line after the value of " + placements_.back().signal->name);
    // Committed only after the whole line has been accepted, so a line with an error never adds to
    // the vector count.
    pattern_.vectors.Commit(1);
    // Keeps ticks in step with the vectors, one entry for each. With fixed timing the list stays
    // empty, which Finish relies on.
    if (stamped)
        pattern_.ticks.push_back(tick);
    return {};
}

Diagnosis KxvReader::BadValue(const Cursor& c, const Placement& place)
{
    // A field read partly leaves the cursor inside it: report from its start.
    std::size_t start = std::min(c.pos, c.text.size());
    // For a 3-bit signal the field "0101" fails with the cursor on its last digit; walking back to
    // the blank before it makes the message show the whole field.
    while (start > 0 && !IsBlank(c.text[start - 1]))
        --start;
    const Cursor field{c.text, start};
    const std::string& name = place.signal->name;
    if (place.width == 1)
        return AtCursor(kFormatError, field, "0 or 1 for " + name);
    return AtCursor(kFormatError, field,
                    std::to_string(place.width) + " binary digits or 0x and at most " +
                        std::to_string((place.width + 3) / 4) + " hex digits for " + name +
                        " (" + std::to_string(place.width) + " bits)");
}

Diagnosis KxvReader::Finish()
{
    // Missing parts are reported on the line after the last one read.
    const std::uint64_t after = lines_.Number() + 1;
    if (pattern_.signals.empty())
        return AtLine(kNoSignal, after, 1, "a SIGNAL definition", "end of file");
    if (timingLine_ == 0)
        return AtLine(kFormatError, after, 1, "INTERVAL, FREQUENCY or TIMESTAMP", "end of file");
    if (pattern_.vectors.Size() == 0)
        return AtLine(kFormatError, after, 1, "at least one vector", "end of file");
    // Ticks rise strictly from 0, so the last one plus one is the length including gaps: ticks 0,
    // 3 and 10 give 11 for three vectors.
    pattern_.length = pattern_.ticks.empty() ? pattern_.vectors.Size() : pattern_.ticks.back() + 1;
    return {};
}

}  // namespace

// Fills the pattern while reading, so after a failure it may hold the signals, timing and vectors
// accepted before the error.
Diagnosis ReadKxv(Source& source, const DeviceShape& shape, Pattern& pattern)
{
    return KxvReader(source, shape, pattern).Read();
}

}  // namespace vpg
