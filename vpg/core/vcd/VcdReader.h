// Reads a Value Change Dump (IEEE 1364, 4-state; VHDL's nine values read
// as those four) as simulators and the device's own dump write it: the
// header's signals, then the value changes in one pass, handed to a sink
// whose calls the compiler inlines (no virtual call per change). The file
// comes in blocks of 1 MiB; identifier codes are looked up in a dense table
// (one or two characters) or a hash map.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/Source.h"
#include "pattern/Diagnosis.h"
#include "pattern/Text.h"
#include "system/System.h"
#include "system/WorkerPool.h"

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

// The changes and times of a block of the file, as words: a one-bit change
// (code << 2 | 0, 1, x, z); kTime, the time (two words, low first); kWide,
// the code, its digits' offset. Each is at the first column of the line
// after the one before (the first: of firstLine), unless kPlace, its line
// (counted from firstLine) and column come before it. A kTime not counted
// follows the last, so that a run of one-bit changes ends without a test
// of the size at each.
struct VcdEvents {
    static constexpr std::uint32_t kTime = 0xFFFFFFF0;
    static constexpr std::uint32_t kWide = 0xFFFFFFF1;
    static constexpr std::uint32_t kPlace = 0xFFFFFFF2;
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t size = 0;
    std::size_t capacity = 0;
    std::vector<char> digits;     // the values of wider changes, extended
    std::uint64_t firstLine = 0;  // the lines in words count from it
    std::uint64_t lastLine = 0;   // of the last change or time put
    Diagnosis fault;              // what stopped the reading after these
    bool last = false;            // nothing follows
    // Room for `more` words after the last, and for the one that ends them.
    std::uint32_t* Room(std::size_t more)
    {
        if (capacity - size < more + 1) {
            const std::size_t wanted = std::max(capacity * 2, size + more + 1);
            std::unique_ptr<std::uint32_t[]> bigger(new std::uint32_t[wanted]);
            std::copy(words.get(), words.get() + size, bigger.get());
            words = std::move(bigger);
            capacity = wanted;
        }
        return words.get() + size;
    }
};

// A sink takes, in the order of the file:
//   bool Time(std::uint64_t time, const VcdPlace&)   a time, never before the one before;
//                                                    false stops the reading
//   const std::uint32_t* Bits(const std::uint32_t* w, VcdPlace&)
//        one-bit changes: the words from w on (at least one) as long as each is
//        one (VcdEvents: a word that is not ends them), the first at the place
//        given, each after at the first column of the line after; returns the
//        first word it did not take, the place left at the last one's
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
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // The next block's changes and times into `events`; throws nothing.
    void Tokenize(VcdEvents& events);
    Diagnosis TokenizeBlock(VcdEvents& events);
    // From `p`, the start of `line`, right after the last change's line: the
    // lines the device's dump is made of, put without their places; where
    // the first other line begins.
    const char* NextLines(const char* p, const char* safe, std::uint64_t& line,
                          std::uint32_t*& out);
    // oneBitWords_ from oneBitCodes_.
    void PairOneBitWords();
    template <class Sink>
    static bool Replay(const VcdEvents& events, Sink& sink);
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

    std::vector<std::uint32_t> shortCodes_;   // codes of one and two characters
    std::vector<std::uint32_t> oneBitCodes_;  // those of one character and one logic bit
    // The word of a one-bit change of such a code for each two bytes (a
    // digit, the code) as they lie in memory; kNoCode for the others.
    std::vector<std::uint32_t> oneBitWords_;
    std::unordered_map<std::string, std::uint32_t> longCodes_;
    std::vector<std::uint32_t> widths_;  // of each code
    std::vector<VcdKind> kinds_;
    std::vector<std::uint32_t> logicWidths_;  // of each code; 0 for one not of logic values
    std::vector<char> digits_;                // a vector's value, extended
    std::vector<std::string> scopes_;
};

// The logic value a character of a value stands for ('0', '1', 'x', 'z'), or 0.
// Beside the four of Verilog, the nine of VHDL's std_logic as its simulators
// write them: the weak levels L and H are levels, U (never set), W (weak
// unknown) and - (don't care) are unknown.
constexpr std::array<char, 256> VcdDigits()
{
    std::array<char, 256> digits{};
    digits['0'] = digits['l'] = digits['L'] = '0';
    digits['1'] = digits['h'] = digits['H'] = '1';
    digits['x'] = digits['X'] = 'x';
    digits['u'] = digits['U'] = digits['w'] = digits['W'] = digits['-'] = 'x';
    digits['z'] = digits['Z'] = 'z';
    return digits;
}
inline constexpr std::array<char, 256> kVcdDigit = VcdDigits();

template <class Sink>
bool VcdReader::Replay(const VcdEvents& events, Sink& sink)
{
    const std::uint32_t* w = events.words.get();
    const std::uint32_t* const end = w + events.size;
    VcdPlace place{events.firstLine, 1};  // of the next, unless kPlace comes first
    while (w < end) {
        if (*w == VcdEvents::kPlace) {
            place = {events.firstLine + w[1], w[2]};
            w += 3;
        }
        const std::uint32_t head = *w;
        if (head < VcdEvents::kTime) {
            // Most of a file: a run of one-bit changes, each on the line after the last.
            w = sink.Bits(w, place);
        } else if (head == VcdEvents::kTime) {
            if (!sink.Time(w[1] | std::uint64_t{w[2]} << 32, place))
                return false;
            w += 3;
        } else {
            sink.Change(w[1], events.digits.data() + w[2], place);
            w += 3;
        }
        ++place.line;
        place.column = 1;
    }
    return true;
}

template <class Sink>
Diagnosis VcdReader::ReadChanges(Sink& sink)
{
    // While the caller's thread hands one block's changes to the sink, a
    // worker reads and parses the next, when the process has two cores and
    // the file more than one block. The
    // pool comes last, so that on the way out (the sink may throw) its
    // worker finishes with the blocks and the task before they go.
    VcdEvents blocks[2];
    std::size_t k = 0;
    const std::function<void(std::size_t)> task = [this, &blocks, &k](std::size_t) {
        Tokenize(blocks[(k + 1) % 2]);
    };
    WorkerPool pool(source_.Size() > kBlockBytes && os::UsableCores() > 1 ? 1 : 0);
    Tokenize(blocks[0]);
    for (;; ++k) {
        const VcdEvents& now = blocks[k % 2];
        if (!now.last)
            pool.Start(1, task);
        const bool going = Replay(now, sink);
        if (!now.last)
            pool.Wait();
        if (!going)
            return sink.Stopped();
        if (!now.fault.Ok() || now.last)
            return now.fault;
    }
}

}  // namespace vpg
