#include "formats/LineReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vpg {

namespace {
constexpr std::size_t kBufferBytes = 2 * kMaxLineBytes;
// What a buffer starts with: a block that the parse threads share while
// the next is read, small enough to stay in the cores' caches between the
// read and the parse. Each new page costs a fault, so a buffer grows to
// kBufferBytes only for a line longer than this.
constexpr std::size_t kFirstBufferBytes = 512 * 1024;
// The most a line takes before its LF: its bytes and a CR.
constexpr std::size_t kMaxLineWithBreak = kMaxLineBytes + 1;
// The first read, for the definitions: what it takes of the vectors after
// them is parsed on the caller's thread, the rest in slices (Room).
constexpr std::size_t kFirstReadBytes = 64 * 1024;
}  // namespace

LineReader::LineReader(Source& source)
    : source_(source), most_(std::min<std::uint64_t>(kBufferBytes, source.Size() + 1))
{
    capacities_[0] = std::min(kFirstBufferBytes, most_);
    // Not value-initialised: only the bytes read are ever touched.
    buffers_[0].reset(new char[capacities_[0]]);
}

void LineReader::Place(const char* from, std::size_t count)
{
    constexpr std::size_t kCacheLine = 64;
    const auto end = reinterpret_cast<std::uintptr_t>(Buffer()) + count;
    const std::size_t pad = static_cast<std::size_t>(read_ - end) % kCacheLine;
    // Unless the bytes fill the buffer nearly as they are.
    begin_ = count + pad + kCacheLine <= capacities_[current_] ? pad : 0;
    std::memmove(Buffer() + begin_, from, count);
    end_ = begin_ + count;
}

bool LineReader::Read()
{
    std::size_t& capacity = capacities_[current_];
    if (end_ == capacity && capacity < most_) {
        // A line longer than the buffer: it grows to hold the longest there may be.
        std::unique_ptr<char[]> larger(new char[most_]);
        std::memcpy(larger.get(), Buffer(), end_);
        buffers_[current_] = std::move(larger);
        capacity = most_;
    }
    const std::size_t room = capacities_[current_] - end_;
    return ReadOnce(read_ == 0 ? std::min(room, kFirstReadBytes) : room) > 0;
}

std::int64_t LineReader::ReadOnce(std::size_t size)
{
    const std::int64_t count = source_.Read(reinterpret_cast<std::uint8_t*>(Buffer() + end_), size);
    if (count < 0)
        failed_ = true;
    else if (count == 0)
        atEnd_ = true;
    else
        end_ += static_cast<std::size_t>(count);
    read_ += static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
    return count;
}

std::uint64_t LineReader::Left() const
{
    const std::uint64_t size = source_.Size();
    return size - std::min(size, read_);
}

std::size_t LineReader::Room(const char*& start)
{
    if (atEnd_ || failed_)
        return 0;
    Place(Buffer() + begin_, end_ - begin_);
    start = Buffer() + begin_;
    return static_cast<std::size_t>(std::min<std::uint64_t>(capacities_[current_] - end_, Left()));
}

const char* LineReader::ReadSlice(std::size_t size, std::size_t& count)
{
    const char* start = Buffer() + end_;
    count = 0;
    while (count < size && !atEnd_ && !failed_) {
        const std::int64_t got = ReadOnce(size - count);
        count += static_cast<std::size_t>(std::max<std::int64_t>(got, 0));
    }
    return start;
}

bool LineReader::Refill()
{
    if (begin_ > 0)
        Place(Buffer() + begin_, end_ - begin_);
    return Read();
}

bool LineReader::SwitchAndRefill()
{
    const int other = 1 - current_;
    if (capacities_[other] < capacities_[current_]) {
        buffers_[other].reset(new char[capacities_[current_]]);
        capacities_[other] = capacities_[current_];
    }
    const char* left = Buffer() + begin_;
    current_ = other;
    Place(left, end_ - begin_);
    return Read();
}

LineReader::Status LineReader::Next(std::string_view& line)
{
    std::size_t searched = begin_;
    for (;;) {
        const char* start = Buffer() + begin_;
        const void* newline = std::memchr(Buffer() + searched, '\n', end_ - searched);
        if (newline != nullptr) {
            std::size_t length = static_cast<const char*>(newline) - start;
            begin_ += length + 1;
            ++number_;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            if (length > kMaxLineBytes)
                return Status::TooLong;
            line = std::string_view(start, length);
            return Status::Line;
        }
        if (end_ - begin_ > kMaxLineWithBreak) {
            ++number_;
            return Status::TooLong;
        }
        if (atEnd_ || failed_ || (searched = end_ - begin_, !Refill())) {
            if (failed_)
                return Status::ReadError;
            if (begin_ == end_)
                return Status::End;
            ++number_;
            line = std::string_view(Buffer() + begin_, end_ - begin_);
            if (line.back() == '\r')
                line.remove_suffix(1);
            begin_ = end_;
            return line.size() > kMaxLineBytes ? Status::TooLong : Status::Line;
        }
    }
}

LineReader::Status LineReader::NextBlock(std::string_view& block)
{
    for (;;) {
        const std::string_view held(Buffer() + begin_, end_ - begin_);
        // From the end: the last line end is close to it.
        const std::size_t last = held.rfind('\n');
        if (last != std::string_view::npos) {
            const std::size_t length = last + 1;
            block = held.substr(0, length);
            begin_ += length;
            return Status::Line;
        }
        if (end_ - begin_ > kMaxLineWithBreak)
            return Status::TooLong;
        if (atEnd_ || failed_ || !SwitchAndRefill()) {
            if (failed_)
                return Status::ReadError;
            if (begin_ == end_)
                return Status::End;
            block = std::string_view(Buffer() + begin_, end_ - begin_);
            begin_ = end_;
            return Status::Line;
        }
    }
}

}  // namespace vpg
