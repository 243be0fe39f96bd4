/*
 * Turns a KXV text into a pattern in one forward pass and stops at the first fault, described by
 * line and column. The version line comes first, then definitions one line at a time; the first
 * vector fixes the signals and the timing, and from there vectors are taken in blocks that may be
 * parsed in parallel. A block that fails to parse, or breaks a rule across lines, is read again
 * line by line to word the error. Both paths share the line number, the stamps and the pattern
 * being filled, and must leave them alike.
 */
#include "formats/KxvReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "formats/KxvCursor.h"
#include "formats/KxvQuantity.h"
#include "formats/KxvVectors.h"
#include "formats/LineReader.h"
#include "formats/SignalTable.h"
#include "system/System.h"
#include "pattern/Text.h"

namespace vpg {

namespace {

// Good for one reading: its counters are not reset. The pattern must arrive without signals,
// vectors or ticks, since signal indexes are shared with signalLines_ and an empty tick list means
// that no stamp has been read yet. Error() has something to say once Read() has given false.
class KxvReader {
public:
    KxvReader(Source& source, const DeviceShape& shape, Pattern& pattern)
        : lines_(source), shape_(shape), pattern_(pattern), table_(shape.channels)
    {
    }

    bool Read();
    const Diagnosis& Error() const { return error_; }

private:
    // Each sets the error the reading stops at, and gives false.
    bool Fail(Diagnosis error)
    {
        error_ = std::move(error);
        return false;
    }
    bool At(std::int32_t code, std::uint64_t column, std::string expected, std::string found)
    {
        return Fail(AtLine(code, line_, column, std::move(expected), std::move(found)));
    }
    bool AtCursor(std::int32_t code, const Cursor& c, std::string expected)
    {
        return At(code, c.Column(), std::move(expected), Shown(c.Peek()));
    }
    // A line too long to take, or a read error, on the line at line_.
    bool AtReadFault(LineReader::Status status)
    {
        if (status == LineReader::Status::ReadError)
            return At(kFileUnreadable, 1, "a readable file", "a read error");
        // The column is that of the first byte past the limit.
        return At(kFormatError, kMaxLineBytes + 1,
                  "a line of at most " + std::to_string(kMaxLineBytes) + " bytes", "a longer line");
    }

    bool ReadVersion(std::string_view line);
    bool ReadDefinition(Cursor& c);
    bool ReadSignal(Cursor& c);
    bool ReadChannels(Cursor& c, const std::string& name, std::vector<std::uint32_t>& channels);
    bool ReadTiming(Cursor& c, TimingMode mode, std::string_view keyword,
                    std::uint64_t keywordColumn);
    bool BeginVectors(const Cursor& c);
    bool ReadVectors();
    bool ReadLines(std::string_view block);
    bool CheckParts(const std::vector<PartVectors>& parts) const;
    bool ReserveTicks(const std::vector<PartVectors>& parts, std::uint64_t bytes);
    void StoreParts(const std::vector<PartVectors>& parts);
    bool ReadVectorLine(std::string_view text);
    bool Report(const VectorLine& line, std::string_view text);
    bool CheckStamp(std::uint64_t stamp, std::uint64_t column);
    void Store(const std::uint8_t* bytes, std::uint64_t count);
    bool Finish();

    LineReader lines_;
    // This and the pattern belong to the caller and must outlive the reader.
    const DeviceShape& shape_;
    Pattern& pattern_;
    SignalTable table_;
    // Entry i is the line that defined signal i, quoted when its name comes up again.
    std::vector<std::uint64_t> signalLines_;
    std::uint64_t line_ = 0;  // the line being read, from 1
    // Empty until the first vector, when the signals and the timing are final.
    std::optional<VectorGrammar> grammar_;
    std::vector<std::uint64_t> words_;  // the vector being read
    // 0 until a timing line has been taken; real lines count from 1.
    std::uint64_t timingLine_ = 0;
    std::string timingKeyword_;
    // Ticks are counted from this stamp. lastStamp_ stays as the file writes it, because the next
    // stamp is compared with it and messages quote it.
    std::uint64_t firstStamp_ = 0;
    std::uint64_t lastStamp_ = 0;
    std::uint64_t lastStampLine_ = 0;
    Diagnosis error_;
};

bool KxvReader::Read()
{
    std::string_view line;
    switch (lines_.Next(line)) {
    case LineReader::Status::End:
        return Fail(
            AtLine(kWrongKind, 1, 1, "\"KXV\" and a version on the first line", "an empty file"));
    // Without a readable first line there is no sign that this is KXV at all, so the fault is the
    // kind of file and not its format.
    case LineReader::Status::TooLong:
        return Fail(AtLine(kWrongKind, 1, 1, "\"KXV\" and a version on the first line",
                           "a line longer than " + std::to_string(kMaxLineBytes) + " bytes"));
    case LineReader::Status::ReadError:
        return Fail(Nowhere(kFileUnreadable, "a readable file", "a read error"));
    case LineReader::Status::Line:
        break;
    }
    line_ = 1;
    if (!ReadVersion(line))
        return false;
    for (;;) {
        switch (const auto status = lines_.Next(line)) {
        case LineReader::Status::End:
            return Finish();
        case LineReader::Status::TooLong:
            line_ = lines_.Number();
            return AtReadFault(status);
        // No new line came of it, so the fault is placed on the last line read.
        case LineReader::Status::ReadError:
            return AtReadFault(status);
        case LineReader::Status::Line:
            break;
        }
        line_ = lines_.Number();
        Cursor c{line};
        c.SkipBlanks();
        if (c.AtEnd())
            continue;
        const char first = line[c.pos];
        // One character decides between definition and vector. Keywords are therefore upper case
        // only: a file whose first definition is written "signal" is told that a SIGNAL must come
        // before the first vector.
        if (first >= 'A' && first <= 'Z') {
            if (!ReadDefinition(c))
                return false;
            continue;
        }
        // This line has already left the line reader, so it is parsed by itself, and the blocks go
        // on with the one after it. BeginVectors must run first, as it makes the grammar and the
        // words that parsing needs.
        return BeginVectors(c) && ReadVectorLine(line) && ReadVectors();
    }
}

bool KxvReader::ReadVersion(std::string_view line)
{
    constexpr const char* kFirstLine = "\"KXV\" and a version on the first line";
    // Editors on Windows may begin a UTF-8 file with a byte-order mark. It
    // is not part of the text, and columns are counted after it, as the
    // editor shows them.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    // The length is tested before line[3] is looked at. A blank must follow the mark, so "KXV1" is
    // refused as another kind of file.
    if (!line.starts_with("KXV") || line.size() == 3 || !IsBlank(line[3]))
        return At(kWrongKind, 1, kFirstLine, Shown(line));
    Cursor c{line, 3};
    c.SkipBlanks();
    const std::string_view word = c.Peek();
    // Nine digits at most keep std::stoi in range: 999999999 fits a 32-bit int, which a ten-digit
    // number need not.
    if (word.empty() || word.size() > 9 || !std::all_of(word.begin(), word.end(), IsDigit))
        return AtCursor(kFormatError, c, "a version number");
    const int version = std::stoi(std::string(word));
    if (version < kOldestKxvVersion)
        return At(kVersionTooOld, c.Column(),
                  "version " + std::to_string(kOldestKxvVersion) + " or newer",
                  "version " + std::string(word));
    // A version too new gets the same code as a foreign file; one too old has a code of its own.
    if (version > kKxvVersion)
        return At(
            kWrongKind, c.Column(),
            "version " + std::to_string(kKxvVersion) + " at most (the newest this reader knows)",
            "version " + std::string(word));
    c.Word();
    c.SkipBlanks();
    if (!c.AtEnd())
        return AtCursor(kFormatError, c, "end of line");
    return true;
}

bool KxvReader::ReadDefinition(Cursor& c)
{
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

bool KxvReader::ReadSignal(Cursor& c)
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
    if (!ReadChannels(c, name, channels))
        return false;
    // Added only after all its channels have passed. The table and signalLines_ grow together, so
    // that an index from Find fits both.
    table_.Add({name, std::move(channels)}, pattern_.signals);
    signalLines_.push_back(lines_.Number());
    return true;
}

// channels = range { "," range }, range = number [ "-" number ]; the first
// channel listed carries the most significant bit.
bool KxvReader::ReadChannels(Cursor& c, const std::string& name,
                             std::vector<std::uint32_t>& channels)
{
    const std::uint32_t device = table_.DeviceChannels();
    // Reads digits at the cursor and gives false if there are none. The number is held at 2^31
    // once it gets there, so a long run of digits cannot wrap round to a small channel number.
    auto readNumber = [&c](std::uint64_t& number) {
        const std::size_t start = c.pos;
        number = 0;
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
        // A range may fall as well as rise: "7-4" lists 7, 6, 5, 4, with 7 the most significant.
        // Adding -1 to the unsigned channel wraps to the one below, and the test for the last
        // channel comes before the step, so "3-0" ends at 0.
        const int step = to >= from ? 1 : -1;
        for (std::uint64_t channel = from;; channel += step) {
            // Tested channel by channel, so a huge range stops at its first channel outside the
            // device instead of running to its end. The column is that of the range's start.
            if (channel >= device)
                return At(kChannelBeyondDevice, column,
                          "a channel from 0 to " + std::to_string(device - 1),
                          "channel " + std::to_string(channel));
            // The signal being read is not in the pattern yet, so a channel it lists twice, as in
            // "0,0", has an owner past the end of the signals. The message then takes the name
            // passed in.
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
        if (c.pos < c.text.size() && c.text[c.pos] == ',') {
            ++c.pos;
            continue;
        }
        // Blanks end the list and may not stand inside it: both "0, 1" and "0 ,1" are faults.
        c.SkipBlanks();
        if (!c.AtEnd())
            return AtCursor(kFormatError, c, "',' or end of line");
        return true;
    }
}

bool KxvReader::ReadTiming(Cursor& c, TimingMode mode, std::string_view keyword,
                           std::uint64_t keywordColumn)
{
    // One timing line per file. Stamps mixed with a fixed timing get their own code; two of the
    // same sort, such as INTERVAL and then FREQUENCY, or one keyword twice, are a plain format
    // error.
    if (timingLine_ != 0) {
        const bool stamps = mode == TimingMode::TimeStamp;
        const bool earlierStamps = pattern_.timing.mode == TimingMode::TimeStamp;
        const std::string found = std::string(keyword) + " after the " + timingKeyword_ +
                                  " of line " + std::to_string(timingLine_);
        if (stamps != earlierStamps)
            return At(kStampsWithFixedTiming, keywordColumn,
                      "TIMESTAMP alone, or INTERVAL or FREQUENCY alone", found);
        return At(kFormatError, keywordColumn, "one timing line", found);
    }
    c.SkipBlanks();
    std::uint64_t value = 0;
    // TIMESTAMP takes a time, as INTERVAL does. The value comes back in femtoseconds, or in
    // microhertz for FREQUENCY.
    const QuantityFault fault = ReadQuantity(
        c, mode == TimingMode::Frequency ? Quantity::Frequency : Quantity::Time, value);
    if (!fault.expected.empty())
        return At(kFormatError, fault.column, fault.expected, fault.found);
    c.SkipBlanks();
    if (!c.AtEnd())
        return AtCursor(kFormatError, c, "end of line");
    pattern_.timing = {mode, value};
    timingLine_ = lines_.Number();
    timingKeyword_ = keyword;
    return true;
}

bool KxvReader::BeginVectors(const Cursor& c)
{
    if (pattern_.signals.empty())
        return AtCursor(kNoSignal, c, "a SIGNAL definition before the first vector");
    if (timingLine_ == 0)
        return AtCursor(kFormatError, c,
                        "INTERVAL, FREQUENCY or TIMESTAMP before the first vector");
    // The grammar is built from the signals and the timing mode, so neither may change from here
    // on; a definition further down is reported as a fault. The store and the words below take
    // their sizes from it.
    grammar_.emplace(pattern_.signals, pattern_.timing.mode == TimingMode::TimeStamp);
    // As many vectors as lines like the first would fill the rest of the file.
    pattern_.vectors = VectorStore(grammar_->width, lines_.Left() / (c.text.size() + 1));
    words_.assign(grammar_->words, 0);
    return true;
}

// The rest of the file, a buffer of lines at a time: a large block is
// read and parsed in parallel while the caller stores the vectors of the
// block before and makes room for this one's.
bool KxvReader::ReadVectors()
{
    // More parse threads than this gain little: memory bandwidth binds.
    constexpr unsigned kMostThreads = 8;
    BlockVectors parts(*grammar_, lines_, std::min(os::UsableCores(), kMostThreads));
    const std::vector<PartVectors>* checked = nullptr;  // the block before, not yet stored
    std::uint64_t lastBlockVectors = 0;
    bool ticksReserved = false;
    for (;;) {
        // The next block is set going before the last one is stored, so that the two overlap. The
        // parts that checked points to must therefore stay as they are until StoreParts is done
        // with them.
        parts.Start();
        if (checked != nullptr) {
            const std::uint64_t before = pattern_.vectors.Size();
            StoreParts(*checked);
            // StoreParts returns nothing; running out of memory shows in error_ alone.
            if (!error_.Ok())
                return false;
            // Measures the room to prepare for the next block, which is capped at what the depth
            // leaves: with a depth of 1000, 900 vectors stored and 300 in this block, room for 100
            // is asked for.
            lastBlockVectors = pattern_.vectors.Size() - before;
            checked = nullptr;
        }
        // Room for about as many vectors as the block before gave.
        pattern_.vectors.Prepare(std::min(
            lastBlockVectors, shape_.depth - std::min(shape_.depth, pattern_.vectors.Size())));
        std::string_view block;
        switch (const auto status = parts.Take(block)) {
        case LineReader::Status::End:
            return Finish();
        case LineReader::Status::TooLong:
            // The blocks before are stored and their lines counted by now, so the long line is the
            // one after line_.
            ++line_;
            return AtReadFault(status);
        case LineReader::Status::ReadError:
            return AtReadFault(status);
        case LineReader::Status::Line:
            break;
        }
        // The block before is already stored, so CheckParts compares against current counts and
        // stamps. Nothing of this block is stored yet, nor are its lines counted: if it is
        // refused, ReadLines can start on it from the same state.
        if (parts.Parsed() && CheckParts(parts.Parts())) {
            checked = &parts.Parts();
            if (grammar_->stamps && !ticksReserved)
                ticksReserved = ReserveTicks(*checked, block.size());
            continue;
        }
        // Line by line, which also takes what the parts leave to it (a
        // value before CR CR LF), and reads on when no line is at fault.
        const std::uint64_t before = pattern_.vectors.Size();
        if (!ReadLines(block))
            return false;
        lastBlockVectors = pattern_.vectors.Size() - before;
    }
}

// Line by line, to find the first line at fault and say why.
bool KxvReader::ReadLines(std::string_view block)
{
    return ForEachLine(block, [this](std::string_view text, bool tooLong) {
        // Counted before the line is parsed, so that errors quote this line. Blank and comment
        // lines count too, as they do in an editor.
        ++line_;
        return tooLong ? AtReadFault(LineReader::Status::TooLong) : ReadVectorLine(text);
    });
}

// Whether a parsed block passes the checks across lines, after the
// vectors stored so far.
bool KxvReader::CheckParts(const std::vector<PartVectors>& parts) const
{
    // Works on copies, so that a refusal leaves the reader's own state untouched for the
    // line-by-line path.
    std::uint64_t have = pattern_.vectors.Size();
    std::uint64_t first = firstStamp_;
    std::uint64_t last = lastStamp_;
    for (const PartVectors& part : parts) {
        const std::uint64_t count = part.used / grammar_->width;
        if (!grammar_->stamps) {
            // With a fixed timing each vector takes one place in memory, so the count alone is
            // held against the depth.
            have += count;
            if (have > shape_.depth)
                return false;
            continue;
        }
        // Each part's stamps rise (ParsePart): the first must be above the
        // part's before, and the last within the depth.
        if (part.stamps.empty())
            continue;
        if (have > 0 && part.stamps.front() <= last)
            return false;
        if (have == 0)
            first = part.stamps.front();
        have += part.stamps.size();
        last = part.stamps.back();
        // The span counts, not the number of stamps: gaps between stamps use up depth as well.
        // This is the same limit as in CheckStamp.
        if (last - first >= shape_.depth)
            return false;
    }
    return true;
}

// Room for the ticks of the whole file at the bytes per vector of its
// first block: grown as they are stored, the ticks would be copied and
// their memory touched twice over. Only a hint, when memory is short.
bool KxvReader::ReserveTicks(const std::vector<PartVectors>& parts, std::uint64_t bytes)
{
    std::uint64_t vectors = 0;
    for (const PartVectors& part : parts)
        vectors += part.stamps.size();
    // A block without vectors gives no bytes per vector; false lets the next block try.
    if (vectors == 0)
        return false;
    // A block of 1000000 bytes with 50000 vectors makes 20 bytes each, so 10000000 bytes left
    // promise 500000 more, 550000 in all. The depth caps the reserve, since ticks cannot outnumber
    // it.
    const std::uint64_t expected =
        vectors + lines_.Left() / std::max<std::uint64_t>(1, bytes / vectors);
    try {
        pattern_.ticks.reserve(std::min(expected, shape_.depth));
    } catch (const std::bad_alloc&) {
        // True although nothing was reserved: it is not tried again, and the ticks grow as they
        // are stored.
        return true;
    }
    // Reserving may have moved the ticks, so the address is taken afterwards. The advice covers
    // just the part not yet filled.
    const std::size_t held = pattern_.ticks.size();
    os::AdviseLargePages(pattern_.ticks.data() + held,
                         (pattern_.ticks.capacity() - held) * sizeof(std::uint64_t));
    return true;
}

// Takes only parts that CheckParts has passed, since it tests nothing itself. It must leave the
// ticks, the stamps and line_ just as ReadVectorLine would have, because either path may take the
// next block.
void KxvReader::StoreParts(const std::vector<PartVectors>& parts)
{
    for (const PartVectors& part : parts) {
        if (!part.stamps.empty()) {
            // The first stamp of the file becomes tick 0: stamps 100 and 103 are stored as 0 and
            // 3.
            if (pattern_.ticks.empty())
                firstStamp_ = part.stamps.front();
            const std::size_t at = pattern_.ticks.size();
            pattern_.ticks.resize(at + part.stamps.size());
            std::transform(part.stamps.begin(), part.stamps.end(), pattern_.ticks.begin() + at,
                           [first = firstStamp_](std::uint64_t stamp) { return stamp - first; });
            lastStamp_ = part.stamps.back();
            lastStampLine_ = line_ + part.lastStampLine + 1;
        }
        Store(part.bytes.get(), part.used / grammar_->width);
        line_ += part.lineCount;
    }
}

void KxvReader::Store(const std::uint8_t* bytes, std::uint64_t count)
{
    const std::size_t width = grammar_->width;
    while (count > 0) {
        // The store may grant room for fewer vectors than asked, so the copy goes in runs until
        // the count is used up. Depth is not tested here; the callers have done that before.
        std::uint64_t granted = 0;
        std::uint8_t* room = pattern_.vectors.Room(count, granted);
        if (room == nullptr) {
            Fail(AtLine(kHostMemory, line_, 1, "memory for the vectors", "none left on the host"));
            return;
        }
        std::memcpy(room, bytes, granted * width);
        pattern_.vectors.Commit(granted);
        bytes += granted * width;
        count -= granted;
    }
}

bool KxvReader::ReadVectorLine(std::string_view text)
{
    const VectorLine line = ParseVectorLine(text, *grammar_, words_.data());
    // A blank line takes no place in the pattern; it just moves the line number.
    if (line.blank)
        return true;
    if (line.fault != Fault::None)
        return Report(line, text);
    // With stamps, CheckStamp also keeps the depth: ticks that rise strictly and stay below it
    // cannot outnumber it. Without stamps the vectors are counted instead, before this one is
    // stored.
    if (grammar_->stamps) {
        if (!CheckStamp(line.stamp, line.stampPos + 1))
            return false;
        if (pattern_.ticks.empty())
            firstStamp_ = line.stamp;
        pattern_.ticks.push_back(line.stamp - firstStamp_);
        lastStamp_ = line.stamp;
        lastStampLine_ = line_;
    } else if (pattern_.vectors.Size() >= shape_.depth) {
        return At(kOverDepth, 1,
                  "at most " + std::to_string(shape_.depth) + " vectors (the memory depth)",
                  "vector " + std::to_string(pattern_.vectors.Size() + 1));
    }
    // Copies one vector, the first width bytes of the words.
    Store(reinterpret_cast<const std::uint8_t*>(words_.data()), 1);
    return error_.Ok();
}

bool KxvReader::CheckStamp(std::uint64_t stamp, std::uint64_t column)
{
    const bool first = pattern_.ticks.empty();
    if (!first && stamp <= lastStamp_)
        return At(kStampNotIncreasing, column,
                  "a time stamp above " + std::to_string(lastStamp_) + " (line " +
                      std::to_string(lastStampLine_) + ")",
                  std::to_string(stamp));
    // The test above has made sure that a later stamp is not below the first, so the difference
    // cannot wrap. With a depth of 1000 and a first stamp of 500, 1499 is tick 999 and passes,
    // while 1500 is refused.
    const std::uint64_t tick = first ? 0 : stamp - firstStamp_;
    if (tick >= shape_.depth)
        return At(kOverDepth, column,
                  "at most " + std::to_string(shape_.depth) +
                      " vectors (the memory depth) with the time stamps laid onto the clock",
                  "time stamp " + std::to_string(stamp) + ", " + std::to_string(tick) +
                      " ticks after the first");
    return true;
}

bool KxvReader::Report(const VectorLine& line, std::string_view text)
{
    // The parser's position becomes the column, and the word found there is what the message
    // shows.
    const Cursor at{text, line.pos};
    switch (line.fault) {
    case Fault::None:
        break;
    case Fault::Keyword:
        return AtCursor(kFormatError, at, "a vector (definitions come before the first vector)");
    case Fault::UnexpectedStamp:
        return AtCursor(kStampsWithFixedTiming, at,
                        "a vector without a time stamp (the timing is the " + timingKeyword_ +
                            " of line " + std::to_string(timingLine_) + ")");
    case Fault::BadStamp:
        return AtCursor(kFormatError, at, "@ and a time stamp in digits, below 2^64");
    case Fault::MissingStamp:
        return AtCursor(kMissingStamp, at,
                        "@ and the vector's time stamp (TIMESTAMP on line " +
                            std::to_string(timingLine_) + ")");
    case Fault::MissingValue:
        return AtCursor(kFormatError, at, "a value for " + pattern_.signals[line.signal].name);
    case Fault::BadValue: {
        const Signal& signal = pattern_.signals[line.signal];
        const std::size_t width = signal.channels.size();
        if (width == 1)
            return AtCursor(kFormatError, at, "0 or 1 for " + signal.name);
        // Hex digits are rounded up to cover all the bits: a bus of 10 takes at most (10 + 3) / 4
        // = 3.
        return AtCursor(kFormatError, at,
                        std::to_string(width) + " binary digits or 0x and at most " +
                            std::to_string((width + 3) / 4) + " hex digits for " + signal.name +
                            " (" + std::to_string(width) + " bits)");
    }
    case Fault::TrailingText:
        return AtCursor(kFormatError, at,
                        "end of line after the value of " + pattern_.signals.back().name);
    }
    return true;
}

bool KxvReader::Finish()
{
    // What is lacking is reported on the line after the last one. A file that stops before its
    // first vector comes here straight from Read, so the checks of BeginVectors are needed again.
    const std::uint64_t after = line_ + 1;
    if (pattern_.signals.empty())
        return Fail(AtLine(kNoSignal, after, 1, "a SIGNAL definition", "end of file"));
    if (timingLine_ == 0)
        return Fail(
            AtLine(kFormatError, after, 1, "INTERVAL, FREQUENCY or TIMESTAMP", "end of file"));
    if (pattern_.vectors.Size() == 0)
        return Fail(AtLine(kFormatError, after, 1, "at least one vector", "end of file"));
    // Counted in ticks with stamps, in vectors without: ticks 0 and 5 give a length of 6, as the
    // last vector takes a tick of its own.
    pattern_.length = pattern_.ticks.empty() ? pattern_.vectors.Size() : pattern_.ticks.back() + 1;
    return true;
}

}  // namespace

// The pattern is filled while reading, so after a fault it holds whatever came before it; only an
// empty Diagnosis means that it is complete.
Diagnosis ReadKxv(Source& source, const DeviceShape& shape, Pattern& pattern)
{
    KxvReader reader(source, shape, pattern);
    return reader.Read() ? Diagnosis{} : reader.Error();
}

}  // namespace vpg
