/*
 * Gives each file handle one owner: a move leaves kNoHandle behind, so the source's destructor
 * closes nothing, and assignment closes the old handle before taking the new. FlushOrSay stands
 * apart and reports a failed stream flush.
 */
#include <cerrno>
#include <cstring>
#include <utility>

#include "system/System.h"

namespace vpg::os {

// The handles' ownership, the same on each side; CloseIfOpen is the side's.
ReadFile::ReadFile(ReadFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(other.size_), id_(other.id_)
{
}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept
{
    // Without this test, self-assignment would close the file and lose its handle.
    if (this != &other) {
        CloseIfOpen(handle_);
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = other.size_;
        id_ = other.id_;
    }
    return *this;
}

ReadFile::~ReadFile()
{
    CloseIfOpen(handle_);
}

WriteFile::WriteFile(WriteFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle))
{
}

WriteFile& WriteFile::operator=(WriteFile&& other) noexcept
{
    if (this != &other) {
        CloseIfOpen(handle_);
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}

WriteFile::~WriteFile()
{
    CloseIfOpen(handle_);
}

bool FlushOrSay(std::ostream& out, std::ostream& err, const char* failure)
{
    // Cleared first, so that a reason printed below was not left by an earlier call.
    errno = 0;
    if (out.flush())
        return true;
    err << failure;
    if (errno != 0)
        err << ": " << std::strerror(errno);
    err << "\n";
    return false;
}

}  // namespace vpg::os
