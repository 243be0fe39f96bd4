/*
 * Cuts a byte stream into lines inside one buffer of twice the line limit. Next looks for a
 * newline among the unread bytes and calls Refill when there is none. The returned view points
 * into that buffer, so it holds only until the next call, which may move or overwrite the bytes.
 */
#include "LineReader.h"

#include <cstring>

namespace vpg {

LineReader::LineReader(Source& source) : source_(source), buffer_(2 * kMaxLineBytes) {}

bool LineReader::Refill()
{
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::int64_t count =
        source_.Read(reinterpret_cast<std::uint8_t*>(buffer_.data() + end_), buffer_.size() - end_);
    if (count < 0)
        failed_ = true;
    else if (count == 0)
        atEnd_ = true;
    else
        end_ += static_cast<std::size_t>(count);
    return count > 0;
}

LineReader::Status LineReader::Next(std::string_view& line)
{
    std::size_t searched = begin_;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const void* newline = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (newline != nullptr) {
            std::size_t length = static_cast<const char*>(newline) - start;
            begin_ += length + 1;
            ++number_;
            if (length > kMaxLineBytes)
                return Status::TooLong;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            line = std::string_view(start, length);
            return Status::Line;
        }
        // Stopping here leaves at least kMaxLineBytes free for Refill, so a read of 0 bytes can
        // only mean the end.
        if (end_ - begin_ > kMaxLineBytes) {
            ++number_;
            return Status::TooLong;
        }
        // Refill moves the unread bytes to the front, so their old count is the index where the
        // new bytes start.
        if (atEnd_ || failed_ || (searched = end_ - begin_, !Refill())) {
            if (failed_)
                return Status::ReadError;
            if (begin_ == end_)
                return Status::End;
            ++number_;
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            if (line.back() == '\r')
                line.remove_suffix(1);
            begin_ = end_;
            return Status::Line;
        }
    }
}

}  // namespace vpg
