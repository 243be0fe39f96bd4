/*
 * Turns the text of a value change dump into tables of declared signals, then into packed 32-bit
 * words that a sink replays later. ReadHeader runs first: it gives each identifier code a dense
 * index and builds the look-up tables that the change parser reads without further checks.
 * Tokenize then fills one VcdEvents a call, through a fast loop for common lines and slower steps
 * for the rest and for the faults. Both phases share one cursor over one buffer, which Refill
 * moves along the file, so a pointer or view into the buffer dies at the next Refill.
 */
#include "vcd/VcdReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vpg {

namespace {

constexpr std::size_t kCodeChars = 94;  // '!' to '~'
// Also bounds digits_, which ReadHeader sizes to the widest declaration: at most 1 MiB of value
// digits.
constexpr std::uint32_t kMostWidth = 1u << 20;

struct TimeUnit {
    std::string_view name;
    std::uint64_t femtoseconds;
};
// The largest timescale accepted, 100 s, is 10^17 fs and still fits 64 bits.
constexpr TimeUnit kTimeUnits[] = {{"s", 1'000'000'000'000'000},
                                   {"ms", 1'000'000'000'000},
                                   {"us", 1'000'000'000},
                                   {"ns", 1'000'000},
                                   {"ps", 1'000},
                                   {"fs", 1}};

// A byte of 0x80 or more fails here whether char is signed (it is negative) or not (it is above
// '~'), so a character that passes can index the code tables.
bool IsCodeChar(char c)
{
    return c >= '!' && c <= '~';
}

VcdKind KindOf(std::string_view type)
{
    if (type == "real" || type == "realtime" || type == "shortreal")
        return VcdKind::Real;
    if (type == "event")
        return VcdKind::Event;
    if (type == "string")
        return VcdKind::String;
    // Whatever is not named above counts as logic, so wire, reg, integer and types this code does
    // not know all take four-valued digits.
    return VcdKind::Logic;
}

// "4 bits, logic": what a declaration gives its code.
std::string WidthAndType(std::uint32_t width, VcdKind kind)
{
    // Indexed by the value of VcdKind, so the order must be that of the enum.
    static const char* const kTypes[] = {"logic", "real", "event", "string"};
    return std::to_string(width) + (width == 1 ? " bit, " : " bits, ") +
           kTypes[static_cast<int>(kind)];
}

std::string Joined(const std::vector<std::string>& scopes)
{
    std::string path;
    for (const std::string& s : scopes)
        path += (path.empty() ? "" : ".") + s;
    return path;
}

}  // namespace

// The two bytes past a block are room for the blank Refill puts after the file's last word and for
// the look-ahead of p[1] and p[2] in the change loops. All cursors start equal, which reads as a
// used-up block, so nothing is read from the source before the first Refill.
VcdReader::VcdReader(Source& source)
    : source_(source),
      buffer_(kBlockBytes + 2),
      shortCodes_(kCodeChars + kCodeChars * kCodeChars, kNoCode),
      oneBitCodes_(kCodeChars, kNoCode),
      oneBitWords_(std::size_t{1} << 16, kNoCode)
{
    data_ = buffer_.data();
    p_ = end_ = safe_ = data_;
}

// Moves the bytes from `keep` to the front of the buffer, reads on after them, and sets safe_ just
// past the last blank, so that a word cut by the block's end waits for the next call. At the end
// of the file it still returns true while bytes are left; after a read error it returns false even
// then.
bool VcdReader::Refill(const char* keep)
{
    const std::size_t kept = static_cast<std::size_t>(end_ - keep);
    // Lines and columns come from file offsets, so base_ must advance by exactly the bytes dropped
    // here.
    base_ += static_cast<std::uint64_t>(keep - data_);
    std::memmove(data_, keep, kept);
    std::size_t size = kept;
    for (;;) {
        if (buffer_.size() - 2 - size < kBlockBytes / 2) {
            // A word longer than a block: room for it, and for the next block.
            buffer_.resize(buffer_.size() * 2);
            data_ = buffer_.data();
        }
        const std::int64_t got = ReadFully(source_, reinterpret_cast<std::uint8_t*>(data_ + size),
                                           buffer_.size() - 2 - size);
        if (got < 0) {
            readError_ = "a read error";
            atEnd_ = true;
        } else if (got == 0) {
            atEnd_ = true;
        }
        size += got > 0 ? static_cast<std::size_t>(got) : 0;
        // Set anew on each round, because the resize above may have moved the storage.
        p_ = data_;
        end_ = data_ + size;
        if (atEnd_) {
            data_[size] = ' ';  // ends the last word
            safe_ = end_;
            return readError_.empty() && size > 0;
        }
        // Without a blank in the whole buffer no word is known to be complete, and the loop reads
        // more, growing the buffer when less than half a block is free.
        const char* last = end_;
        while (last > data_ && static_cast<unsigned char>(last[-1]) > ' ')
            --last;
        if (last > data_) {
            safe_ = last;
            return true;
        }
    }
}

// For blanks skipped without counting, such as those between a vector's value and its code. Both
// pointers must lie in the present buffer, as base_ and data_ give the offset.
void VcdReader::CountLines(const char* from, const char* to)
{
    for (const char* c = from; c < to; ++c)
        if (*c == '\n') {
            ++line_;
            lineStart_ = base_ + static_cast<std::uint64_t>(c - data_) + 1;
        }
}

// The view returned points into the buffer and holds until the next call, which may refill;
// callers copy what they keep.
std::string_view VcdReader::Word(VcdPlace& place)
{
    for (;;) {
        while (p_ < safe_ && static_cast<unsigned char>(*p_) <= ' ') {
            if (*p_ == '\n') {
                ++line_;
                lineStart_ = base_ + static_cast<std::uint64_t>(p_ - data_) + 1;
            }
            ++p_;
        }
        if (p_ < safe_)
            break;
        // A word cut by the block's end begins at or after safe_, so p_ stops at its first byte
        // and Refill carries the part already read to the front.
        if (atEnd_ || !Refill(p_))
            return {};
    }
    const char* word = p_;
    // Needs no test of the end: a word that begins before safe_ has a blank after it, the one
    // Refill adds if the file ends there.
    while (static_cast<unsigned char>(*p_) > ' ')
        ++p_;
    place = PlaceOf(word);
    return {word, static_cast<std::size_t>(p_ - word)};
}

std::uint32_t VcdReader::LookupPair(const char* id) const
{
    // Other characters would index outside the table or into another pair's entry.
    if (!IsCodeChar(id[0]) || !IsCodeChar(id[1]))
        return kNoCode;
    // The pairs lie after the 94 single characters: "#!" is at 94 + 2 * 94 + 0 = 282.
    return shortCodes_[kCodeChars + static_cast<std::size_t>(id[0] - '!') * kCodeChars +
                       static_cast<std::size_t>(id[1] - '!')];
}

Diagnosis VcdReader::Fault(const VcdPlace& place, std::string expected, std::string found) const
{
    return AtLine(kFormatError, place.line, place.column, std::move(expected), std::move(found));
}

// Returns the index of an identifier code, a new one counting up from 0 at its first declaration.
// A repeated code is an alias and gets the same index, but must agree in width and kind; if not,
// `d` holds the fault, which the caller has to test, since an index is returned all the same.
std::uint32_t VcdReader::Declare(std::string_view id, std::uint32_t width, VcdKind kind,
                                 const VcdPlace& place, Diagnosis& d)
{
    if (id.empty() || !std::all_of(id.begin(), id.end(), IsCodeChar)) {
        d = Fault(place, "an identifier code of printable characters", Shown(id));
        return kNoCode;
    }
    const std::uint32_t known = Lookup(id.data(), id.size());
    if (known != kNoCode) {
        if (widths_[known] != width || kinds_[known] != kind)
            d = Fault(place,
                      "the width and type the code " + Shown(id) + " was first declared with (" +
                          WidthAndType(widths_[known], kinds_[known]) + ")",
                      WidthAndType(width, kind));
        return known;
    }
    const auto code = static_cast<std::uint32_t>(widths_.size());
    widths_.push_back(width);
    kinds_.push_back(kind);
    // The 0 lets the change parser drop the changes of real, event and string variables with one
    // test of the width.
    logicWidths_.push_back(kind == VcdKind::Logic ? width : 0);
    if (id.size() == 1)
        shortCodes_[static_cast<std::size_t>(id[0] - '!')] = code;
    else if (id.size() == 2)
        shortCodes_[kCodeChars + static_cast<std::size_t>(id[0] - '!') * kCodeChars +
                    static_cast<std::size_t>(id[1] - '!')] = code;
    else
        longCodes_.emplace(std::string(id), code);
    return code;
}

// `what` must not point into the buffer, since reading on to $end may refill it. A missing $end is
// reported where the section began, not at the end of the file.
Diagnosis VcdReader::SkipToEnd(std::string_view what, const VcdPlace& from)
{
    VcdPlace place;
    for (;;) {
        const std::string_view word = Word(place);
        if (word.empty())
            return Fault(from, "$end closing " + std::string(what), "the end of the file");
        if (word == "$end")
            return {};
    }
}

Diagnosis VcdReader::ReadTimescale(VcdHeader& header, const VcdPlace& from)
{
    // "1ns", "1 ns", "100ps", on one line or three.
    VcdPlace place;
    std::string text;
    VcdPlace textPlace;
    for (;;) {
        const std::string_view word = Word(place);
        if (word.empty())
            return Fault(from, "$end closing $timescale", "the end of the file");
        if (word == "$end")
            break;
        // Faults point at the first word of the value; with no word at all they point at
        // $timescale itself.
        if (text.empty())
            textPlace = place;
        text += word;
    }
    // The words were joined without blanks, so "1 ns" and "1ns" are both "1ns" here: the digits
    // "1", then the unit "ns".
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string_view number(text.data(), digits);
    const std::string_view unit = std::string_view(text).substr(digits);
    const auto found = std::find_if(std::begin(kTimeUnits), std::end(kTimeUnits),
                                    [unit](const TimeUnit& u) { return u.name == unit; });
    if ((number != "1" && number != "10" && number != "100") || found == std::end(kTimeUnits))
        return Fault(text.empty() ? from : textPlace,
                     "a timescale of 1, 10 or 100 and a unit (s, ms, us, ns, ps, fs)", Shown(text));
    // "100ps" gives 1'000 * 100 = 100'000 fs.
    header.timescale = found->femtoseconds * (number == "1" ? 1 : number == "10" ? 10 : 100);
    return {};
}

// Gathers the words up to $end before judging them, so a fault can point at the word that is
// wrong. The variable joins the header only once its code is declared without a fault.
Diagnosis VcdReader::ReadVar(VcdHeader& header, const VcdPlace& from)
{
    VcdPlace place;
    std::vector<std::string> texts;
    std::vector<VcdPlace> places;
    for (;;) {
        const std::string_view word = Word(place);
        if (word.empty())
            return Fault(from, "$end closing $var", "the end of the file");
        if (word == "$end")
            break;
        texts.emplace_back(word);
        places.push_back(place);
    }
    if (texts.size() < 4)
        return Fault(from, "$var TYPE SIZE CODE NAME $end",
                     Shown(texts.empty() ? std::string() : texts.back()));
    VcdVar var;
    var.type = texts[0];
    var.kind = KindOf(var.type);
    var.line = from.line;
    std::uint64_t width = 0;
    for (char c : texts[1]) {
        // The limit is tested before each multiplication, so width stays below about ten times
        // kMostWidth however many digits follow. A character that is no digit sets it to 0, which
        // the range test below refuses.
        if (c < '0' || c > '9' || width > kMostWidth) {
            width = 0;
            break;
        }
        width = width * 10 + static_cast<unsigned>(c - '0');
    }
    if (width == 0 || width > kMostWidth)
        return Fault(places[1],
                     "a size from 1 to " + std::to_string(kMostWidth) + " for the variable",
                     Shown(texts[1]));
    var.width = static_cast<std::uint32_t>(width);
    var.scope = Joined(scopes_);
    var.reference = texts[3];
    // A select written with blanks, "[3 : 0]", comes as several words and is joined to "[3:0]".
    for (std::size_t k = 4; k < texts.size(); ++k)
        var.select += texts[k];
    // "q[3:0]" written as one word.
    if (var.select.empty() && var.reference.size() > 1 && var.reference.back() == ']') {
        const std::size_t open = var.reference.find('[');
        // Cut at the first bracket: "mem[2][3:0]" becomes "mem" and "[2][3:0]". A name that begins
        // with '[' stays whole, as nothing would be left of it.
        if (open != std::string::npos && open > 0) {
            var.select = var.reference.substr(open);
            var.reference.resize(open);
        }
    }
    Diagnosis d;
    var.code = Declare(texts[2], var.width, var.kind, places[2], d);
    if (!d.Ok())
        return d;
    header.vars.push_back(std::move(var));
    return {};
}

// Succeeds only at $enddefinitions, leaving the cursor after its $end, where Tokenize goes on. The
// tables for the changes are built at that point, when no more codes can come.
Diagnosis VcdReader::ReadHeader(VcdHeader& header)
{
    // The byte order mark some editors write before a text: skipped, and
    // the first line's columns counted after it.
    if (Refill(p_) && end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
        p_ += 3;
        lineStart_ = 3;
    }
    VcdPlace place;
    for (;;) {
        const std::string_view word = Word(place);
        if (word.empty()) {
            if (!readError_.empty())
                return Fault(PlaceOf(p_), "the rest of the file", readError_);
            return Fault(PlaceOf(p_), "$enddefinitions $end", "the end of the file");
        }
        // A copy, because the calls below read further words and may move the buffer under `word`.
        const std::string command(word);
        Diagnosis d;
        if (command == "$timescale") {
            d = ReadTimescale(header, place);
        } else if (command == "$scope") {
            VcdPlace at;
            std::vector<std::string> words;
            for (std::string_view w = Word(at); !w.empty() && w != "$end"; w = Word(at))
                words.emplace_back(w);
            if (words.size() != 2)
                return Fault(place, "$scope TYPE NAME $end",
                             Shown(words.empty() ? std::string() : words.back()));
            scopes_.push_back(words[1]);
        } else if (command == "$upscope") {
            if (scopes_.empty())
                return Fault(place, "$upscope only inside a $scope", "$upscope");
            scopes_.pop_back();
            d = SkipToEnd("$upscope", place);
        } else if (command == "$var") {
            d = ReadVar(header, place);
        } else if (command == "$enddefinitions") {
            d = SkipToEnd("$enddefinitions", place);
            if (d.Ok()) {
                header.codeWidths = widths_;
                header.codeKinds = kinds_;
                // Room for the widest value, made once, so Extend can write to digits_ without
                // testing its size.
                for (std::uint32_t width : widths_)
                    digits_.resize(std::max<std::size_t>(digits_.size(), width));
                for (std::size_t c = 0; c < kCodeChars; ++c) {
                    const std::uint32_t code = shortCodes_[c];
                    // Codes of wider vectors and of variables without logic values become kNoCode,
                    // which sends their changes from the fast loop to the slower steps.
                    oneBitCodes_[c] = code != kNoCode && logicWidths_[code] == 1 ? code : kNoCode;
                }
                PairOneBitWords();
            }
            return d;
        } else if (command.size() > 1 && command[0] == '$') {
            // $date, $version, $comment and the sections other writers add.
            d = SkipToEnd(command, place);
        } else {
            return Fault(place, "a header command ($timescale, $scope, $var, ...)", Shown(word));
        }
        if (!d.Ok())
            return d;
    }
}

// Needs a code of logic values and leaves exactly its width of digits in digits_, overwritten by
// the next call. A value longer than the width is a fault even if its leading digits are zeros.
Diagnosis VcdReader::Extend(const char* text, std::size_t size, std::uint32_t code,
                            const VcdPlace& place)
{
    const std::uint32_t width = widths_[code];
    if (size == 0 || size > width)
        return Fault(place, "a value of 1 to " + std::to_string(width) + " digits",
                     Shown(std::string_view(text, size)));
    // The digits go to the right end: "101" for a width of 8 is written from index 5, and the fill
    // makes it "00000101". "x1" for a width of 4 becomes "xxx1".
    char* out = digits_.data() + (width - size);
    for (std::size_t k = 0; k < size; ++k) {
        const char d = kVcdDigit[static_cast<unsigned char>(text[k])];
        if (d == 0)
            return Fault(place, "a value of the digits 0, 1, x and z (or U, W, L, H and -)",
                         Shown(std::string_view(text, size)));
        out[k] = d;
    }
    // A short value: x and z extend as themselves, 0 and 1 with 0 (so the
    // levels L and H with 0, the unknowns U, W and - with x).
    const char fill = out[0] == '1' ? '0' : out[0];
    std::fill(digits_.data(), out, fill);
    return {};
}

namespace {

std::uint32_t Column(std::uint64_t column)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(column, UINT32_MAX));
}

// The place of the next change or time, unless it is the first column of
// the line after the last one's.
std::uint32_t* PutPlace(std::uint32_t* out, const VcdPlace& place, VcdEvents& events)
{
    const bool next = place.column == 1 && place.line == events.lastLine + 1;
    events.lastLine = place.line;
    if (next)
        return out;
    out[0] = VcdEvents::kPlace;
    out[1] = static_cast<std::uint32_t>(place.line - events.firstLine);
    out[2] = Column(place.column);
    return out + 3;
}

// A character's logic value in a one-bit change (0, 1, x, z as 0 to 3),
// without a branch on the digit: the values of a pattern come at random.
constexpr std::array<std::uint8_t, 256> kBitIndex = [] {
    std::array<std::uint8_t, 256> index{};
    for (std::size_t c = 0; c < index.size(); ++c)
        index[c] = kVcdDigit[c] == '1' ? 1 : kVcdDigit[c] == 'x' ? 2 : kVcdDigit[c] == 'z' ? 3 : 0;
    return index;
}();

std::uint32_t* PutChange(std::uint32_t* out, std::uint32_t code, char digit, const VcdPlace& place,
                         VcdEvents& events)
{
    out = PutPlace(out, place, events);
    // Code 5 set to 'z' is 5 << 2 | 3 = 23.
    out[0] = code << 2 | kBitIndex[static_cast<unsigned char>(digit)];
    return out + 1;
}

std::uint32_t* PutTime(std::uint32_t* out, std::uint64_t time, const VcdPlace& place,
                       VcdEvents& events)
{
    out = PutPlace(out, place, events);
    out[0] = VcdEvents::kTime;
    out[1] = static_cast<std::uint32_t>(time);
    out[2] = static_cast<std::uint32_t>(time >> 32);
    return out + 3;
}

void PutWide(VcdEvents& events, std::uint32_t code, const char* digits, std::uint32_t width,
             const VcdPlace& place)
{
    // Three words at most for the place and three for the change.
    std::uint32_t* const room = events.Room(6);
    std::uint32_t* out = PutPlace(room, place, events);
    out[0] = VcdEvents::kWide;
    out[1] = code;
    out[2] = static_cast<std::uint32_t>(events.digits.size());
    events.digits.insert(events.digits.end(), digits, digits + width);
    // Counted last: if the insert above runs out of memory, the unfinished change is not part of
    // the events.
    events.size += static_cast<std::size_t>(out + 3 - room);
}

}  // namespace

// Needs oneBitCodes_ filled. Every spelling of a digit gets its entry, so for one code '0', 'l'
// and 'L' all lead to the same word.
void VcdReader::PairOneBitWords()
{
    for (std::size_t c = 0; c < kCodeChars; ++c) {
        if (oneBitCodes_[c] == kNoCode)
            continue;
        for (unsigned digit = 0; digit < 256; ++digit) {
            if (kVcdDigit[digit] == 0)
                continue;
            const char pair[2] = {static_cast<char>(digit), static_cast<char>('!' + c)};
            std::uint16_t key;
            // The key is copied from memory just as NextLines copies its two bytes, so the table
            // fits either byte order.
            std::memcpy(&key, pair, 2);
            oneBitWords_[key] = oneBitCodes_[c] << 2 | kBitIndex[digit];
        }
    }
}

// Fills `events` from the rest of the block, refilling first if it is used up. What was put before
// a fault stays in `events` and is replayed before the fault is returned. The end of the file
// gives an empty set with `last` set and no fault.
void VcdReader::Tokenize(VcdEvents& events)
{
    events.size = 0;
    events.digits.clear();
    events.fault = {};
    events.firstLine = line_;
    // Makes a change at the first column of firstLine count as the next line's, so it needs no
    // place.
    events.lastLine = line_ - 1;
    try {
        if (p_ >= safe_ && (atEnd_ || !Refill(p_))) {
            events.last = true;
            if (!readError_.empty())
                events.fault = Fault(PlaceOf(p_), "the rest of the file", readError_);
            return;
        }
        events.fault = TokenizeBlock(events);
    } catch (const std::bad_alloc&) {
        events.fault =
            Nowhere(kHostMemory, "memory for the file's changes", "none left on the host");
    }
    // Room keeps one word free for this. With nothing put, words may still be null if the first
    // allocation failed.
    if (events.size > 0)
        events.words[events.size] = VcdEvents::kTime;
    events.last = !events.fault.Ok();
}

// Writes without asking for room, relying on what TokenizeBlock reserved. It stops at the start of
// the first line it cannot take whole, and changes time_ only for a line it accepts, so the caller
// can parse that line again from its first byte.
const char* VcdReader::NextLines(const char* p, const char* safe, std::uint64_t& line,
                                 std::uint32_t*& out)
{
    // Each line here is at once after the last change's, so its change
    // needs no place: a line of a one-bit change of a one-character code
    // or of a time, ending in '\n'.
    std::uint32_t* o = out;
    std::uint64_t l = line;
    while (p < safe) {
        // The digit and the code in one look-up.
        std::uint16_t pair;
        std::memcpy(&pair, p, 2);
        const std::uint32_t word = oneBitWords_[pair];
        if (word != kNoCode) {
            // Longer codes ("0!a"), "\r\n" line ends and a last line without '\n' stop here and go
            // to the caller's loop.
            if (p[2] != '\n')
                break;
            *o++ = word;
            p += 3;
            ++l;
            continue;
        }
        if (*p != '#')
            break;
        const char* q = p + 1;
        std::uint64_t t = 0;
        while (*q >= '0' && *q <= '9' && t < kTimeDigitsSafe)
            t = t * 10 + static_cast<std::uint64_t>(*q++ - '0');
        // A time too long for kTimeDigitsSafe also stops here: the digit loop ended early, so *q
        // is still a digit.
        if (q == p + 1 || *q != '\n' || (sawTime_ && t < time_))
            break;
        time_ = t;
        sawTime_ = true;
        o[0] = VcdEvents::kTime;
        o[1] = static_cast<std::uint32_t>(t);
        o[2] = static_cast<std::uint32_t>(t >> 32);
        o += 3;
        p = q + 1;
        ++l;
    }
    out = o;
    line = l;
    return p;
}

// Each round first runs the fast loop, then handles the one item it stopped at in the slower steps
// below, which also word the faults. Ends without a fault when the cursor reaches safe_.
Diagnosis VcdReader::TokenizeBlock(VcdEvents& events)
{
    for (;;) {
        if (p_ >= safe_)
            return {};
        {
            // The lines most of a file is made of (blanks, one-bit changes of
            // short codes, times), with the cursor and the line in registers;
            // anything else is left to the steps below.
            const char* p = p_;
            const char* const safe = safe_;
            const char* const data = data_;
            const std::uint64_t base = base_;
            std::uint64_t line = line_;
            std::uint64_t lineStart = lineStart_;
            // Enough for the densest text: "#0" and a blank are 3 bytes and put at most 6 words, a
            // place and a time, which is 2 * 3. The 8 covers a last item whose blank lies past
            // safe_. No line of the loop tests the room again.
            std::uint32_t* out = events.Room(2 * static_cast<std::size_t>(safe - p) + 8);
            while (p < safe) {
                const unsigned char c = static_cast<unsigned char>(*p);
                if (c == '\n') {
                    ++line;
                    ++p;
                    // NextLines leaves out places, so it may run only when the line just ended
                    // held the last change or time. After a blank line or a command the next
                    // change is put below, with its place, and the following line can enter
                    // NextLines again.
                    if (events.lastLine + 1 == line) {
                        p = NextLines(p, safe, line, out);
                        events.lastLine = line - 1;
                    }
                    lineStart = base + static_cast<std::uint64_t>(p - data);
                    continue;
                }
                if (c == ' ' || c == '\t' || c == '\r') {
                    ++p;
                    continue;
                }
                const char digit = kVcdDigit[c];
                const VcdPlace place{line,
                                     base + static_cast<std::uint64_t>(p - data) - lineStart + 1};
                if (digit != 0) {
                    const unsigned char id = static_cast<unsigned char>(p[1]);
                    // A third character that is no blank means a longer code, left to the steps
                    // below.
                    if (static_cast<unsigned char>(p[2]) > ' ' || id < '!' || id > '~')
                        break;
                    const std::uint32_t code = oneBitCodes_[id - '!'];
                    if (code == kNoCode)
                        break;
                    out = PutChange(out, code, digit, place, events);
                    p += 2;
                    continue;
                }
                if (c != '#')
                    break;
                const char* q = p + 1;
                std::uint64_t t = 0;
                while (*q >= '0' && *q <= '9' && t < kTimeDigitsSafe)
                    t = t * 10 + static_cast<std::uint64_t>(*q++ - '0');
                if (q == p + 1 || static_cast<unsigned char>(*q) > ' ' || (sawTime_ && t < time_))
                    break;
                time_ = t;
                sawTime_ = true;
                out = PutTime(out, t, place, events);
                p = q;
            }
            // The local copies go back before anything below runs, since PlaceOf, Room and Refill
            // work on the members.
            events.size = static_cast<std::size_t>(out - events.words.get());
            p_ = p;
            line_ = line;
            lineStart_ = lineStart;
            if (p_ >= safe_)
                continue;
        }
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '\n') {
            ++line_;
            lineStart_ = base_ + static_cast<std::uint64_t>(p_ - data_) + 1;
            ++p_;
            continue;
        }
        if (c <= ' ') {
            // Other control bytes, such as a zero byte, are refused rather than passed over as
            // blanks.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f')
                return Fault(PlaceOf(p_), "a time, a value change or a command",
                             "the byte " + std::to_string(c));
            ++p_;
            continue;
        }
        const char digit = kVcdDigit[c];
        if (digit != 0) {
            // A scalar change, most often of a one-character code.
            const char* id = p_ + 1;
            const char* q = id + 1;
            std::uint32_t code;
            if (static_cast<unsigned char>(*q) <= ' ' && id[0] >= '!' && id[0] <= '~') {
                code = shortCodes_[static_cast<std::size_t>(id[0] - '!')];
            } else {
                q = id;
                while (static_cast<unsigned char>(*q) > ' ')
                    ++q;
                code = Lookup(id, static_cast<std::size_t>(q - id));
            }
            if (code == kNoCode)
                return Fault(PlaceOf(id), "an identifier code of the header",
                             Shown(std::string_view(id, static_cast<std::size_t>(q - id))));
            // 0 for a variable without logic values: its change is passed over, though its code
            // had to be known.
            const std::uint32_t width = logicWidths_[code];
            if (width == 1) {
                events.size = static_cast<std::size_t>(
                    PutChange(events.Room(4), code, digit, PlaceOf(p_), events) -
                    events.words.get());
            } else if (width > 1) {
                // One digit for a whole vector extends like a short value: for a width of 4, '1'
                // gives "0001" and 'x' gives "xxxx".
                if (Diagnosis d = Extend(&digit, 1, code, PlaceOf(p_)); !d.Ok())
                    return d;
                PutWide(events, code, digits_.data(), width, PlaceOf(p_));
            }
            p_ = q;
            continue;
        }
        const char* word = p_;
        const char* q = p_ + 1;
        while (static_cast<unsigned char>(*q) > ' ')
            ++q;
        if (c == '#') {
            std::uint64_t t = 0;
            const char* d = word + 1;
            for (; d < q && *d >= '0' && *d <= '9'; ++d) {
                const std::uint64_t digit = static_cast<std::uint64_t>(*d - '0');
                // Exact where the fast loop is cautious: after 1844674407370955161 a digit 5 gives
                // 2^64 - 1 and passes, while a 6 is refused.
                if (t > (UINT64_MAX - digit) / 10)
                    return Fault(PlaceOf(word), "a time below 2^64",
                                 Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
                t = t * 10 + digit;
            }
            if (d != q || q == word + 1)
                return Fault(PlaceOf(word), "a time: '#' and a whole number",
                             Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
            // Equal times may repeat; only a step back is a fault.
            if (sawTime_ && t < time_)
                return Fault(PlaceOf(word), "a time not before #" + std::to_string(time_),
                             Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
            time_ = t;
            sawTime_ = true;
            events.size = static_cast<std::size_t>(
                PutTime(events.Room(6), t, PlaceOf(word), events) - events.words.get());
            p_ = q;
            continue;
        }
        if (c == 'b' || c == 'B' || c == 'r' || c == 'R' || c == 's' || c == 'S') {
            // A value, blanks, then its identifier code: all of it in this block.
            const char* id = q;
            while (id < end_ && static_cast<unsigned char>(*id) <= ' ')
                ++id;
            const char* idEnd = id;
            while (idEnd<end_&& static_cast<unsigned char>(*idEnd)> ' ')
                ++idEnd;
            // The code may be cut by the block's end or not yet read. Refill keeps everything from
            // the value on and puts p_ at its start, and the round begins again. No line has been
            // counted yet, so none is counted twice.
            if (id >= safe_ && !atEnd_) {
                if (!Refill(word) && !readError_.empty())
                    return Fault(PlaceOf(p_), "the rest of the file", readError_);
                continue;
            }
            const VcdPlace place = PlaceOf(word);
            const std::uint32_t code = Lookup(id, static_cast<std::size_t>(idEnd - id));
            if (code == kNoCode)
                return Fault(
                    id == idEnd ? PlaceOf(q) : PlaceOf(id), "an identifier code of the header",
                    id == idEnd
                        ? std::string("the end of the file")
                        : Shown(std::string_view(id, static_cast<std::size_t>(idEnd - id))));
            // Comes after the places were taken, because PlaceOf works with the current line. The
            // code may stand on a later line than its value.
            CountLines(q, id);
            p_ = idEnd;
            // Real and string values are passed over once their code is known, as is a vector
            // value for a variable without logic values. A one-bit variable written as "b1 !" is
            // put as a wide change of one digit.
            if ((c == 'b' || c == 'B') && logicWidths_[code] > 0) {
                if (Diagnosis d =
                        Extend(word + 1, static_cast<std::size_t>(q - word - 1), code, place);
                    !d.Ok())
                    return d;
                PutWide(events, code, digits_.data(), logicWidths_[code], place);
            }
            continue;
        }
        if (c == '$') {
            const std::string_view command(word, static_cast<std::size_t>(q - word));
            const VcdPlace place = PlaceOf(word);
            p_ = q;
            // A comment is skipped with its text, while the dump commands lose just their own
            // word: the changes up to their $end are read like any others, and that $end is then
            // accepted by itself.
            if (command == "$comment") {
                if (Diagnosis d = SkipToEnd("$comment", place); !d.Ok())
                    return d;
            } else if (command != "$dumpvars" && command != "$dumpon" && command != "$dumpoff" &&
                       command != "$dumpall" && command != "$end") {
                return Fault(place,
                             "a time, a value change, $dumpvars, $dumpon, $dumpoff, "
                             "$dumpall or $comment",
                             Shown(command));
            }
            continue;
        }
        return Fault(PlaceOf(word), "a time, a value change or a command",
                     Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
    }
}

}  // namespace vpg
