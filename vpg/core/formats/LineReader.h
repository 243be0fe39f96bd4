// Splits a source into lines, holding no more than two buffers of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/Source.h"

namespace vpg {

inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

class LineReader {
public:
    enum class Status { Line, End, TooLong, ReadError };

    explicit LineReader(Source& source);

    // The next line without its line break ("\n" or "\r\n").
    Status Next(std::string_view& line);
    // The whole lines the buffer holds, with their line breaks (the last
    // line of the file may lack one); Number does not count them. A block
    // stays valid until the next call.
    Status NextBlock(std::string_view& block);
    // A block may also be read in slices, each by the thread that parses
    // it, so that the reads run in parallel in one buffer: Room moves what is held after the last
    // block (the start of a line) to the start of the buffer, where the next block begins
    // (`start`), and tells how many bytes may be read after it, no more than the source has left;
    // ReadSlice reads the next of them; NextBlock then takes the lines read.
    std::size_t Room(const char*& start);
    // Reads up to `size` bytes after those held, fewer only where the
    // source ends or fails: where they begin, and their count in `count`.
    // One slice after another, each call after the last has returned.
    const char* ReadSlice(std::size_t size, std::size_t& count);
    // The bytes the source holds after those read, by its size when opened.
    std::uint64_t Left() const;
    // The number of the line Next returned last, from 1.
    std::uint64_t Number() const { return number_; }

private:
    // Reads on into the current buffer, after what it holds.
    bool Refill();
    // Moves what is left to the other buffer and reads on there.
    bool SwitchAndRefill();
    bool Read();
    // One read of the source into the buffer, after what it holds.
    std::int64_t ReadOnce(std::size_t size);
    // Moves `count` bytes from `from` to the start of the current buffer:
    // where the next read goes into the same place of a cache line as the
    // file's bytes lie in the system's cache. The system copies a read
    // several times slower when the two differ by less than half a line.
    void Place(const char* from, std::size_t count);
    char* Buffer() { return buffers_[current_].get(); }

    Source& source_;
    // The most a buffer holds, and no more than the source holds: what it
    // holds more while read is not read.
    std::size_t most_;
    std::unique_ptr<char[]> buffers_[2];
    std::size_t capacities_[2] = {0, 0};
    int current_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    std::uint64_t read_ = 0;  // bytes read from the source
    std::uint64_t number_ = 0;
};

}  // namespace vpg
