// The vector lines of a KXV file: one line's grammar, without diagnosis
// text so that it runs fast and on several threads at once, and the parse
// of a block of lines, in parallel when it is large.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/LineReader.h"
#include "pattern/Pattern.h"
#include "system/WorkerPool.h"

namespace vpg {

// Where a signal's value goes in the packed vector.
struct Placement {
    const Signal* signal;
    std::uint32_t width;
    // Channels run down from the most significant bit without a gap, so the
    // value is shifted into place at once; otherwise bit by bit.
    bool contiguous;
    std::uint32_t lowest;     // the channel of the least significant bit
    std::uint32_t hexDigits;  // the most a hex value may have
    std::uint64_t largest;    // the largest value it holds
};

// What a vector line of this file holds.
struct VectorGrammar {
    std::vector<Placement> placements;
    bool stamps = false;    // TIMESTAMP mode: each vector begins with @stamp
    std::size_t width = 1;  // bytes of a packed vector
    std::size_t words = 1;  // 64-bit words a vector is put together in
    // Every signal contiguous (so at most 64 channels each): lines written
    // plainly take the fast path.
    bool plain = false;
    // Plain, in at most 64 channels: a vector put together in one register.
    bool narrow = false;

    explicit VectorGrammar(const std::vector<Signal>& signals, bool stamped);
};

// Why a line is not a vector.
enum class Fault {
    None,
    Keyword,          // a definition among the vectors
    UnexpectedStamp,  // @ without TIMESTAMP
    BadStamp,         // @ not followed by digits (or beyond 2^64)
    MissingStamp,     // no @ in TIMESTAMP mode
    MissingValue,     // the line ends before signal `signal`
    BadValue,         // the value of signal `signal` is not one
    TrailingText,     // more after the last value
};

struct VectorLine {
    bool blank = false;  // nothing but blanks and a comment
    Fault fault = Fault::None;
    std::size_t pos = 0;      // where the fault is (0-based byte)
    std::size_t signal = 0;   // the signal of MissingValue or BadValue
    std::uint64_t stamp = 0;  // with stamps
    std::size_t stampPos = 0;
    std::size_t length = 0;  // of the line, without its break
    std::size_t next = 0;    // where the next line begins
};

// Reads the line that `text` begins with, up to its line break or the end
// of `text`, into `words` (grammar.words of them, zeroed here).
VectorLine ParseVectorLine(std::string_view text, const VectorGrammar& grammar,
                           std::uint64_t* words);

// The vectors of a part of a block: cache-line aligned, since each thread
// writes its own line by line.
struct alignas(64) PartVectors {
    // Packed vectors, one after another; room for the most a part can hold,
    // not initialised, so that only the memory used is touched.
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t used = 0;
    std::size_t capacity = 0;
    // With stamps: each vector's, rising (ParsePart leaves a part whose
    // stamps do not rise to the line by line reading, which says where),
    // and the part's line (from 0) of the last.
    std::vector<std::uint64_t> stamps;
    std::uint64_t lastStampLine = 0;
    std::uint64_t lineCount = 0;
};

// Reads and parses blocks of whole lines. With much of the source left, a
// block is read in slices, each read and then parsed by the same thread (a
// pool of workers, started with the first such block and kept for the
// file, and the caller once it has done its own work meanwhile), so that
// the reads run in parallel and a block needs one buffer; the lines across
// two slices are parsed on the caller's thread afterwards. A block
// with little left to read is read on the caller's thread and parsed there
// in one part, by the same code. The parts keep their memory from block to
// block.
class BlockVectors {
public:
    // A parse still running when this goes (memory ran out on the caller's
    // side) stops with the pool, whose workers end their parts first.
    BlockVectors(const VectorGrammar& grammar, LineReader& lines, unsigned threads)
        : grammar_(grammar), lines_(lines), threads_(threads)
    {
    }
    // Starts reading and parsing the next block.
    void Start();
    // Waits for the slices and takes the block they read (as
    // LineReader::NextBlock gives it), parsing what they left. Throws
    // std::bad_alloc when a part had no memory for its vectors.
    LineReader::Status Take(std::string_view& block);
    // False when some line of the block is not a vector or too long (the
    // caller then reads it line by line to say which and why).
    bool Parsed() const;
    // The block's vectors, part after part in the order of its lines; they
    // stay while the next block is read, until the Start after it.
    const std::vector<PartVectors>& Parts() const { return parts_[set_]; }

private:
    // Slice `slice`: read after the one before it, then its whole lines parsed.
    void ReadAndParse(std::size_t slice);

    struct Slice {
        std::size_t size = 0;
        std::string_view lines;  // the whole lines in it, as parsed
    };

    const VectorGrammar& grammar_;
    LineReader& lines_;
    unsigned threads_;
    const char* start_ = nullptr;  // of the block
    std::vector<Slice> slices_;
    // Part 2k + 1 is slice k's, part 2k the lines before it that no slice
    // holds whole; the last part the lines after the last slice. Two sets,
    // the block's before and this one's, taken in turn.
    std::vector<PartVectors> parts_[2];
    int set_ = 0;
    std::vector<char> ok_;
    // The slice whose turn it is to read: the source gives its bytes in order.
    std::atomic<std::size_t> turn_ = 0;
    bool running_ = false;
    const std::function<void(std::size_t)> task_ = [this](std::size_t slice) {
        ReadAndParse(slice);
    };
    std::optional<WorkerPool> pool_;  // last, so that its workers stop first
};

// Splits a block into lines ("\n" or "\r\n"); the last may lack its break.
template <typename Visit>
bool ForEachLine(std::string_view block, Visit visit)
{
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!visit(line, line.size() > kMaxLineBytes))
            return false;
    }
    return true;
}

}  // namespace vpg
