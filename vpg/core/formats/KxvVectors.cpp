#include "formats/KxvVectors.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <thread>

#include "formats/KxvCursor.h"

namespace vpg {

namespace {

// The value of each byte as a hex digit, or -1.
struct HexTable {
    signed char value[256];
    constexpr HexTable() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                              : -1;
    }
};
constexpr HexTable kHex;

int HexValue(char c)
{
    return kHex.value[static_cast<unsigned char>(c)];
}

// A vector is put together in 64-bit words (channel c is bit c % 64 of word
// c / 64), whose little-endian bytes are the packed vector.
static_assert(std::endian::native == std::endian::little);

void SetChannel(std::uint64_t* words, std::uint32_t channel)
{
    words[channel >> 6] |= std::uint64_t{1} << (channel & 63);
}

// A value whose channels are neighbours, lowest first: one or two words.
void PlaceContiguous(const Placement& place, std::uint64_t value, std::uint64_t* words)
{
    const std::uint32_t shift = place.lowest & 63;
    words[place.lowest >> 6] |= value << shift;
    if (shift + place.width > 64)
        words[(place.lowest >> 6) + 1] |= value >> (64 - shift);
}

void Place(const Placement& place, std::uint64_t value, std::uint64_t* words)
{
    if (place.contiguous) {
        PlaceContiguous(place, value, words);
        return;
    }
    const auto& channels = place.signal->channels;
    for (std::uint32_t bit = 0; bit < place.width; ++bit)
        if ((value >> bit) & 1)
            SetChannel(words, channels[place.width - 1 - bit]);
}

// The bytes that end a value, looked up rather than compared one by one,
// which keeps the hot loop free of a chain of branches.
struct DelimiterTable {
    bool ends[256];
    constexpr DelimiterTable() : ends()
    {
        ends[static_cast<unsigned char>(' ')] = ends[static_cast<unsigned char>('\t')] = true;
        ends[static_cast<unsigned char>('#')] = ends[static_cast<unsigned char>('\n')] = true;
    }
};
constexpr DelimiterTable kDelimiters;

bool IsDelimiter(const char* p, const char* end)
{
    return p == end || kDelimiters.ends[static_cast<unsigned char>(*p)] ||
           (*p == '\r' && (p + 1 == end || p[1] == '\n'));
}

// A value of at most 64 bits: exactly `width` binary digits, or 0x and up to
// width/4 hex digits. The end of the value, or nullptr when it is not one.
const char* ReadNarrowValue(const char* p, const char* end, const Placement& place,
                            std::uint64_t* words)
{
    std::uint64_t value = 0;
    if (end - p > 2 && p[0] == '0' && (p[1] | 0x20) == 'x') {
        p += 2;
        const char* digits = p;
        const char* most =
            static_cast<std::size_t>(end - p) < place.hexDigits ? end : p + place.hexDigits;
        for (int d; p < most && (d = HexValue(*p)) >= 0; ++p)
            value = value << 4 | static_cast<std::uint64_t>(d);
        if (p == digits || value > place.largest)
            return nullptr;
    } else {
        if (end - p < static_cast<std::ptrdiff_t>(place.width))
            return nullptr;
        for (const char* last = p + place.width; p < last; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 1)
                return nullptr;
            value = value << 1 | digit;
        }
    }
    if (!IsDelimiter(p, end))
        return nullptr;
    Place(place, value, words);
    return p;
}

// A value wider than 64 bits, digit by digit into its channels.
bool ReadWideValue(Cursor& c, const Placement& place, std::uint64_t* words)
{
    const std::string_view field = c.Peek();
    const auto& channels = place.signal->channels;
    const std::uint32_t width = place.width;
    if (field.size() > 2 && field[0] == '0' && (field[1] | 0x20) == 'x') {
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
                const std::uint64_t bit = (digits.size() - 1 - i) * 4 + b;
                if (bit >= width)
                    return false;
                SetChannel(words, channels[width - 1 - bit]);
            }
        }
    } else {
        if (field.size() != width)
            return false;
        for (std::size_t k = 0; k < width; ++k) {
            if (field[k] != '0' && field[k] != '1')
                return false;
            if (field[k] == '1')
                SetChannel(words, channels[k]);
        }
    }
    c.pos += field.size();
    return true;
}

// Where the line at `c`'s end (a comment, a break or the text's end) stops.
void EndLine(const Cursor& c, VectorLine& line)
{
    const std::string_view& text = c.text;
    const char* start = text.data() + c.pos;
    const void* newline = c.pos < text.size() && *start == '\n'
                              ? start
                              : std::memchr(start, '\n', text.size() - c.pos);
    if (newline == nullptr) {
        line.length = line.next = text.size();
        return;
    }
    line.next = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
    line.length = line.next - 1 - (line.next >= 2 && text[line.next - 2] == '\r' ? 1 : 0);
}

// A line with a fault at `c`.
VectorLine Faulty(Fault fault, const Cursor& c, std::size_t signal = 0)
{
    VectorLine line;
    line.fault = fault;
    line.pos = c.pos;
    line.signal = signal;
    return line;
}

}  // namespace

VectorGrammar::VectorGrammar(const std::vector<Signal>& signals, bool stamped) : stamps(stamped)
{
    std::uint32_t highest = 0;
    for (const Signal& signal : signals) {
        const auto& ch = signal.channels;
        const auto width = static_cast<std::uint32_t>(ch.size());
        bool contiguous = width <= 64;
        for (std::uint32_t k = 0; contiguous && k < width; ++k)
            contiguous = ch[k] == ch[width - 1] + (width - 1 - k);
        const std::uint64_t largest =
            width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
        placements.push_back({&signal, width, contiguous, ch[width - 1], (width + 3) / 4, largest});
        highest = std::max(highest, *std::max_element(ch.begin(), ch.end()));
    }
    width = highest / 8 + 1;
    plain = std::all_of(placements.begin(), placements.end(),
                        [](const Placement& p) { return p.contiguous; });
    narrow = plain && highest < 64;
    // One word more: a contiguous value may spill into the next word.
    words = highest / 64 + 2;
}

VectorLine ParseVectorLine(std::string_view text, const VectorGrammar& grammar,
                           std::uint64_t* words)
{
    std::fill(words, words + grammar.words, 0);
    Cursor c{text};
    c.SkipBlanks();
    VectorLine line;
    if (c.AtEnd()) {
        line.blank = true;
        EndLine(c, line);
        return line;
    }
    if (text[c.pos] >= 'A' && text[c.pos] <= 'Z')
        return Faulty(Fault::Keyword, c);
    if (text[c.pos] == '@') {
        if (!grammar.stamps)
            return Faulty(Fault::UnexpectedStamp, c);
        line.stampPos = c.pos++;
        const std::size_t start = c.pos;
        std::uint64_t stamp = 0;
        for (; c.pos < text.size() && IsDigit(text[c.pos]); ++c.pos) {
            const unsigned digit = static_cast<unsigned>(text[c.pos] - '0');
            if (stamp > (UINT64_MAX - digit) / 10)
                return Faulty(Fault::BadStamp, Cursor{text, line.stampPos});
            stamp = stamp * 10 + digit;
        }
        if (c.pos == start || !c.AtDelimiter())
            return Faulty(Fault::BadStamp, Cursor{text, line.stampPos});
        line.stamp = stamp;
    } else if (grammar.stamps) {
        return Faulty(Fault::MissingStamp, c);
    }
    const char* p = text.data() + c.pos;
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < grammar.placements.size(); ++i) {
        const Placement& place = grammar.placements[i];
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        c.pos = static_cast<std::size_t>(p - text.data());
        if (p == end || *p == '#')
            return Faulty(Fault::MissingValue, c, i);
        if (place.width <= 64) {
            p = ReadNarrowValue(p, end, place, words);
        } else {
            p = ReadWideValue(c, place, words) ? text.data() + c.pos : nullptr;
        }
        if (p == nullptr)
            return Faulty(Fault::BadValue, c, i);
    }
    c.pos = static_cast<std::size_t>(p - text.data());
    c.SkipBlanks();
    if (!c.AtEnd())
        return Faulty(Fault::TrailingText, c);
    EndLine(c, line);
    return line;
}

namespace {

// The common line, its values one space apart and a bare LF at its end, in
// a loop without the general grammar's branches: the bytes it took, or 0 to
// leave the line to ParseVectorLine. What it takes, ParseVectorLine takes
// the same way. A line break must follow `p` in its text: each scan stops
// at one. A narrow vector is put together in `vector`, a wider one in
// `words`; with stamps, the stamp (at most 19 digits, below 2^64) in `stamp`.
template <bool kNarrow, bool kStamps>
std::size_t ReadPlainLine(const char* p, const Placement* place, const Placement* last,
                          std::size_t wordCount, std::uint64_t& vector, std::uint64_t* words,
                          std::uint64_t& stamp)
{
    const char* start = p;
    if constexpr (kStamps) {
        if (*p++ != '@')
            return 0;
        constexpr int kMostDigits = 19;
        const char* most = p + kMostDigits;
        std::uint64_t value = 0;
        const char* digits = p;
        for (unsigned d; p < most && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
            value = value * 10 + d;
        if (p == digits || *p++ != ' ')
            return 0;
        stamp = value;
    }
    std::uint64_t bits = 0;
    if constexpr (!kNarrow)
        std::fill(words, words + wordCount, 0);
    for (;; ++place) {
        std::uint64_t value = 0;
        if (place->width == 1) {
            value = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (value > 1)
                return 0;
            ++p;
        } else if (p[0] == '0' && p[1] == 'x') {
            p += 2;
            const char* digits = p;
            // Unbounded, as the line break ends it; more digits than the
            // value may have are left to ParseVectorLine.
            for (int d; (d = HexValue(*p)) >= 0; ++p)
                value = value << 4 | static_cast<std::uint64_t>(d);
            if (static_cast<std::size_t>(p - digits) - 1 >= place->hexDigits ||
                value > place->largest)
                return 0;
        } else {
            return 0;
        }
        if constexpr (kNarrow) {
            bits |= value << place->lowest;
        } else {
            PlaceContiguous(*place, value, words);
        }
        if (place == last)
            break;
        if (*p++ != ' ')
            return 0;
    }
    if (*p != '\n')
        return 0;
    vector = bits;
    return static_cast<std::size_t>(p + 1 - start);
}

// Room for `count` more vectors and a word beyond them, so that a narrow
// vector can be copied as one whole word. False when the host has no memory left.
bool MakeRoom(PartVectors& out, std::size_t width, std::size_t count = 1)
{
    const std::size_t needed = out.used + count * width + sizeof(std::uint64_t);
    if (needed <= out.capacity)
        return true;
    const std::size_t capacity = std::max({needed, 2 * out.capacity, std::size_t{64 * 1024}});
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[capacity]);
    if (!bytes)
        return false;
    if (out.used > 0)
        std::memcpy(bytes.get(), out.bytes.get(), out.used);
    out.bytes = std::move(bytes);
    out.capacity = capacity;
    return true;
}

// The plain lines from `pos` on, as many as follow one another: where the
// first line it leaves begins, or `fastEnd` when it took all. Lines that
// begin before `fastEnd` end in a line break before it.
template <bool kNarrow, bool kStamps>
std::size_t ReadPlainLines(std::string_view part, std::size_t pos, std::size_t fastEnd,
                           const VectorGrammar& grammar, std::uint64_t* words, PartVectors& out)
{
    constexpr std::size_t kBatch = 4096;  // vectors between checks for room
    const std::size_t width = grammar.width;
    // Kept here rather than read through `grammar` and `out` each line: the
    // vectors' bytes written meanwhile might, for all the compiler knows,
    // be theirs.
    const Placement* first = grammar.placements.data();
    const Placement* last = first + grammar.placements.size() - 1;
    const std::size_t wordCount = grammar.words;
    std::uint64_t lineCount = out.lineCount;
    std::uint64_t vector = 0;
    std::uint64_t stamp = 0;
    while (pos < fastEnd) {
        if (!MakeRoom(out, width, kBatch))
            break;
        std::uint8_t* to = out.bytes.get() + out.used;
        std::size_t taken = 0;
        for (std::size_t n = 0; n < kBatch && pos < fastEnd; ++n) {
            taken = ReadPlainLine<kNarrow, kStamps>(part.data() + pos, first, last, wordCount,
                                                    vector, words, stamp);
            if (taken == 0)
                break;
            std::memcpy(to, kNarrow ? &vector : words, kNarrow ? sizeof vector : width);
            to += width;
            if constexpr (kStamps) {
                out.stamps.push_back(stamp);
                out.lastStampLine = lineCount;
            }
            ++lineCount;
            pos += taken;
        }
        out.used = static_cast<std::size_t>(to - out.bytes.get());
        if (taken == 0)
            break;
    }
    out.lineCount = lineCount;
    return pos;
}

// ReadPlainLines made for the grammar, each compiled on its own.
using PlainLinesReader = std::size_t (*)(std::string_view, std::size_t, std::size_t,
                                         const VectorGrammar&, std::uint64_t*, PartVectors&);
PlainLinesReader PlainLinesReaderFor(const VectorGrammar& grammar)
{
    if (grammar.stamps)
        return grammar.narrow ? &ReadPlainLines<true, true> : &ReadPlainLines<false, true>;
    return grammar.narrow ? &ReadPlainLines<true, false> : &ReadPlainLines<false, false>;
}

bool ParsePart(std::string_view part, const VectorGrammar& grammar, PartVectors& out)
{
    out.stamps.clear();
    out.lineCount = 0;
    out.used = 0;
    std::vector<std::uint64_t> words(grammar.words);
    const std::size_t lastBreak = part.rfind('\n');
    const std::size_t fastEnd = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const PlainLinesReader readPlainLines = PlainLinesReaderFor(grammar);
    for (std::size_t pos = 0; pos < part.size();) {
        if (grammar.plain) {
            pos = readPlainLines(part, pos, fastEnd, grammar, words.data(), out);
            if (pos == part.size())
                break;
        }
        ++out.lineCount;
        const VectorLine line = ParseVectorLine(part.substr(pos), grammar, words.data());
        const std::uint64_t index = out.lineCount - 1;
        if (line.fault != Fault::None || line.length > kMaxLineBytes)
            return false;
        pos += line.next;
        if (line.blank)
            continue;
        if (!MakeRoom(out, grammar.width))
            return false;
        std::memcpy(out.bytes.get() + out.used, words.data(), grammar.width);
        out.used += grammar.width;
        if (grammar.stamps) {
            out.stamps.push_back(line.stamp);
            out.lastStampLine = index;
        }
    }
    // Checked here, on the part's own thread, so that storing the block
    // need only look at where two parts meet.
    return std::adjacent_find(out.stamps.begin(), out.stamps.end(),
                              std::greater_equal<std::uint64_t>()) == out.stamps.end();
}

}  // namespace

void BlockVectors::Start()
{
    // Below this a block is parsed faster than its slices are handed out.
    constexpr std::size_t kSlicedBytes = 256 * 1024;
    slices_.clear();
    const std::size_t room = lines_.Room(start_);
    if (room >= kSlicedBytes) {
        // The caller parses too once it has done its own work
        // (WorkerPool::Wait), so the pool has a worker less than there are
        // threads: one more would share a core with the caller, and the
        // block would wait for it.
        if (threads_ > 1 && !pool_)
            pool_.emplace(threads_ - 1);
        // More slices than threads, each taken by whichever is free: the
        // caller takes fewer, having its own work first.
        constexpr unsigned kSlicesPerThread = 4;
        const std::size_t count = ((pool_ ? pool_->Size() : 0) + 1) * kSlicesPerThread;
        // Whole cache lines, so that each read lands as the first did
        // (LineReader::Place).
        constexpr std::size_t kCacheLine = 64;
        const std::size_t size = room / count / kCacheLine * kCacheLine;
        slices_.assign(count, Slice{size, {}});
        slices_.back().size = room - size * (count - 1);
    }
    set_ = 1 - set_;
    parts_[set_].resize(2 * slices_.size() + 1);
    ok_.assign(parts_[set_].size(), 1);
    turn_ = 0;
    if (slices_.empty())
        return;
    if (pool_) {
        pool_->Start(slices_.size(), task_);
        running_ = true;
    } else {
        for (std::size_t i = 0; i < slices_.size(); ++i)
            ReadAndParse(i);
    }
}

void BlockVectors::ReadAndParse(std::size_t slice)
{
    // The pool hands slices out in order, so the one before is being read
    // or has been: a short wait.
    while (turn_.load(std::memory_order_acquire) != slice)
        std::this_thread::yield();
    std::size_t count = 0;
    const char* at = lines_.ReadSlice(slices_[slice].size, count);
    turn_.store(slice + 1, std::memory_order_release);
    // Its first line begins after the first line break from the byte
    // before it on (read before it), unless the block begins with it.
    const std::string_view read(at, count);
    std::size_t from = 0;
    if (at != start_ && count > 0) {
        const void* newline = std::memchr(at - 1, '\n', count);
        from = newline == nullptr ? count : static_cast<const char*>(newline) - at + 1;
    }
    const std::size_t last = read.rfind('\n');
    const std::string_view lines = last == std::string_view::npos || last < from
                                       ? std::string_view{}
                                       : read.substr(from, last + 1 - from);
    slices_[slice].lines = lines;
    ok_[2 * slice + 1] = ParsePart(lines, grammar_, parts_[set_][2 * slice + 1]);
}

LineReader::Status BlockVectors::Take(std::string_view& block)
{
    if (running_) {
        running_ = false;
        pool_->Wait();
    }
    const LineReader::Status status = lines_.NextBlock(block);
    if (status != LineReader::Status::Line)
        return status;
    // The slices' lines lie in the block in order; between them, and
    // after the last, the lines across two slices.
    const char* at = block.data();
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const std::string_view lines = slices_[i].lines;
        const char* until = lines.empty() ? at : lines.data();
        ok_[2 * i] =
            ParsePart({at, static_cast<std::size_t>(until - at)}, grammar_, parts_[set_][2 * i]);
        if (!lines.empty())
            at = lines.data() + lines.size();
    }
    const char* end = block.data() + block.size();
    ok_.back() = ParsePart({at, static_cast<std::size_t>(end - at)}, grammar_, parts_[set_].back());
    return status;
}

bool BlockVectors::Parsed() const
{
    return std::find(ok_.begin(), ok_.end(), 0) == ok_.end();
}

}  // namespace vpg
