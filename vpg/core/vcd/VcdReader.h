// Reads a Value Change Dump (IEEE 1364, 4-state) as simulators and the
// device's own dump write it: the header's signals, then the value changes
// in one pass, handed to a sink whose calls the compiler inlines (no virtual
// call per change). The file comes in blocks of 1 MiB; identifier codes are
// looked up in a dense table (one or two characters) or a hash map.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/Source.h"
#include "pattern/Diagnosis.h"
#include "pattern/Text.h"

namespace vpg {

// What a variable carries: logic values, or a kind no pattern can hold.
enum class VcdKind { Logic, Real, Event, String };

struct VcdVar {
    std::string scope;      // the scopes above it joined by '.': "tb.dut"
    std::string reference;  // its own name: "q"
    std::string select;     // the bits it declares, as written ("[3:0]", "[3]"), or empty
    std::string type;       // as written: "wire", "reg", "real", ...
    VcdKind kind = VcdKind::Logic;
    std::uint32_t width = 1;
    std::uint32_t code =
        0;  // its identifier code's index; variables seen from two scopes share one
    std::uint64_t line = 0;  // where it is declared
    std::string Path() const { return scope.empty() ? reference : scope + "." + reference; }
};

struct VcdHeader {
    std::uint64_t timescale = 0;  // femtoseconds per unit of time; 0 when the file gives none
    std::vector<VcdVar> vars;     // in the order of their declaration
    std::vector<std::uint32_t> codeWidths;
    std::vector<VcdKind> codeKinds;
};

// Where in the file a change or a time was written.
struct VcdPlace {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// A sink takes, in the order of the file:
//   bool Time(std::uint64_t time, const VcdPlace&)   a time, never before the one before;
//                                                    false stops the reading
//   void Change(std::uint32_t code, const char* digits, const VcdPlace&)
//        a logic variable's new value: exactly its width of '0', '1', 'x', 'z',
//        most significant first, short vectors already extended
//   Diagnosis Stopped()                              why it stopped the reading
class VcdReader {
public:
    explicit VcdReader(Source& source);

    // The definitions, up to $enddefinitions.
    Diagnosis ReadHeader(VcdHeader& header);
    // The value changes to the end, into `sink`.
    template <class Sink>
    Diagnosis ReadChanges(Sink& sink);

    // The last time read (0 before any).
    std::uint64_t LastTime() const { return time_; }
    bool SawTime() const { return sawTime_; }

private:
    static constexpr std::uint32_t kNoCode = UINT32_MAX;
    // Below it, one more digit cannot take a time beyond 2^64.
    static constexpr std::uint64_t kTimeDigitsSafe = (UINT64_MAX - 9) / 10;

    // Keeps the bytes from `keep` on, reads more after them; false at the
    // end of the file (nothing read) or on a read error (error_ set).
    bool Refill(const char* keep);
    VcdPlace PlaceOf(const char* at) const
    {
        return {line_, base_ + static_cast<std::uint64_t>(at - data_) - lineStart_ + 1};
    }
    // The next word of the header, whatever block it ends in; empty at the end.
    std::string_view Word(VcdPlace& place);
    void CountLines(const char* from, const char* to);
    std::uint32_t Lookup(const char* id, std::size_t size) const
    {
        if (size == 1 && id[0] >= '!' && id[0] <= '~')
            return shortCodes_[static_cast<std::size_t>(id[0] - '!')];
        if (size <= 2 || longCodes_.empty())
            return size == 2 ? LookupPair(id) : kNoCode;
        const auto found = longCodes_.find(std::string(id, size));
        return found == longCodes_.end() ? kNoCode : found->second;
    }
    std::uint32_t LookupPair(const char* id) const;
    std::uint32_t Declare(std::string_view id, std::uint32_t width, VcdKind kind,
                          const VcdPlace& place, Diagnosis& d);
    Diagnosis SkipToEnd(std::string_view what, const VcdPlace& from);
    Diagnosis ReadTimescale(VcdHeader& header, const VcdPlace& from);
    Diagnosis ReadVar(VcdHeader& header, const VcdPlace& from);
    Diagnosis Fault(const VcdPlace& place, std::string expected, std::string found) const;
    // A vector's digits (`size` of them at `text`) extended to the width of
    // `code` in digits_; empty when a digit is not one of a logic value's.
    Diagnosis Extend(const char* text, std::size_t size, std::uint32_t code, const VcdPlace& place);

    Source& source_;
    std::vector<char> buffer_;
    char* data_;              // the block's first byte
    const char* p_;           // the next byte to read
    const char* end_;         // after the last byte read
    const char* safe_;        // every word that begins before it ends before it
    bool atEnd_ = false;      // the file has no more bytes
    std::uint64_t base_ = 0;  // the file offset of data_
    std::uint64_t line_ = 1;
    std::uint64_t lineStart_ = 0;  // the file offset of the line's first byte
    std::uint64_t time_ = 0;
    bool sawTime_ = false;
    std::string readError_;

    std::vector<std::uint32_t> shortCodes_;  // codes of one and two characters
    std::unordered_map<std::string, std::uint32_t> longCodes_;
    std::vector<std::uint32_t> widths_;  // of each code
    std::vector<VcdKind> kinds_;
    std::vector<std::uint32_t> logicWidths_;  // of each code; 0 for one not of logic values
    std::vector<char> digits_;                // a vector's value, extended
    std::vector<std::string> scopes_;
};

// The logic value a character of a value stands for ('0', '1', 'x', 'z'), or 0.
constexpr std::array<char, 256> VcdDigits()
{
    std::array<char, 256> digits{};
    digits['0'] = '0';
    digits['1'] = '1';
    digits['x'] = digits['X'] = 'x';
    digits['z'] = digits['Z'] = 'z';
    return digits;
}
inline constexpr std::array<char, 256> kVcdDigit = VcdDigits();

template <class Sink>
Diagnosis VcdReader::ReadChanges(Sink& sink)
{
    for (;;) {
        if (p_ >= safe_) {
            if (atEnd_)
                return {};
            if (!Refill(p_)) {
                if (!readError_.empty())
                    return Fault(PlaceOf(p_), "the rest of the file", readError_);
                return {};
            }
            continue;
        }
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
            bool stop = false;
            while (p < safe) {
                const unsigned char c = static_cast<unsigned char>(*p);
                if (c == '\n') {
                    ++line;
                    lineStart = base + static_cast<std::uint64_t>(p - data) + 1;
                    ++p;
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
                    if (static_cast<unsigned char>(p[2]) > ' ' || id < '!' || id > '~')
                        break;
                    const std::uint32_t code = shortCodes_[id - '!'];
                    if (code == kNoCode || logicWidths_[code] != 1)
                        break;
                    sink.Change(code, &digit, place);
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
                if (!sink.Time(t, place)) {
                    stop = true;
                    break;
                }
                p = q;
            }
            p_ = p;
            line_ = line;
            lineStart_ = lineStart;
            if (stop)
                return sink.Stopped();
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
            const std::uint32_t width = logicWidths_[code];
            if (width == 1) {
                sink.Change(code, &digit, PlaceOf(p_));
            } else if (width > 1) {
                if (Diagnosis d = Extend(&digit, 1, code, PlaceOf(p_)); !d.Ok())
                    return d;
                sink.Change(code, digits_.data(), PlaceOf(p_));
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
                if (t > (UINT64_MAX - digit) / 10)
                    return Fault(PlaceOf(word), "a time below 2^64",
                                 Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
                t = t * 10 + digit;
            }
            if (d != q || q == word + 1)
                return Fault(PlaceOf(word), "a time: '#' and a whole number",
                             Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
            if (sawTime_ && t < time_)
                return Fault(PlaceOf(word), "a time not before #" + std::to_string(time_),
                             Shown(std::string_view(word, static_cast<std::size_t>(q - word))));
            time_ = t;
            sawTime_ = true;
            if (!sink.Time(t, PlaceOf(word)))
                return sink.Stopped();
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
            CountLines(q, id);
            p_ = idEnd;
            if ((c == 'b' || c == 'B') && logicWidths_[code] > 0) {
                if (Diagnosis d =
                        Extend(word + 1, static_cast<std::size_t>(q - word - 1), code, place);
                    !d.Ok())
                    return d;
                sink.Change(code, digits_.data(), place);
            }
            continue;
        }
        if (c == '$') {
            const std::string_view command(word, static_cast<std::size_t>(q - word));
            const VcdPlace place = PlaceOf(word);
            p_ = q;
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
