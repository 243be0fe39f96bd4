// The file a program writes whole or not at all: the bytes go to a new
// file beside the name, which takes the name only when all are written.
#pragma once

#include <cstddef>
#include <string>

#include "system/System.h"

namespace vpg {

class OutputFile {
public:
    // Opens the file for `path`, refusing the file `input`; Error() says why.
    OutputFile(const std::string& path, const os::FileId& input);
    // Removes what was written when it was not committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `size` bytes; after a failure, nothing more.
    void Write(const char* data, std::size_t size);
    // Closes the file and gives it its name; false on failure.
    bool Commit();
    // Why it failed; empty while it has not.
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string temporaryPath_;
    os::WriteFile file_;
    std::string error_;
    bool committed_ = false;
};

}  // namespace vpg
