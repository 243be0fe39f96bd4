// The file a dump is written to. It never harms what is at the dump's name
// until the dump is complete: the bytes go to a new file beside it, which
// takes the name only at Commit, so a failed dump leaves the earlier one,
// a file replaced keeps its permission bits, and a library mapped from that
// name keeps its pages. A symlink at the name is never written through: it
// is replaced, but one that names a device is refused, except in the
// user's own folder for the default dump, where any link is replaced. A
// character device named directly (/dev/null) is written directly; anything
// else that is not a regular file is refused, and so is the waveform file
// being started, however the path spells it. Before it writes, a dump
// removes the temporary files killed dumps left in its folder.
#pragma once

#include <cstddef>
#include <string>

#include "system/System.h"

namespace vpg {

class DumpFile {
public:
    // Opens the dump at `path`, refusing the file `input`; `inOwnFolder`:
    // the path is in the user's own folder of the default dump. When it
    // fails, the result is closed and Error() says why; `what` names the
    // file in that message.
    DumpFile(const std::string& path, const os::FileId& input, bool inOwnFolder,
             std::string what = "the dump");
    // Removes what was written when the dump was not committed.
    ~DumpFile();
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    bool Ok() const { return error_.empty(); }
    // Whether it goes straight to a character device, not to a file.
    bool ToDevice() const { return temporaryPath_.empty(); }
    // Writes `size` bytes; after a failure, nothing more.
    void Write(const void* data, std::size_t size);
    // Completes the dump: closes it and gives it its name; false on failure.
    bool Commit();
    // One line for standard error: the path and the reason.
    std::string Error() const;

private:
    void Fail(std::string reason);

    std::string path_;
    std::string what_;
    std::string temporaryPath_;  // empty when writing to a device directly
    os::WriteFile file_;
    std::string error_;
    bool committed_ = false;
};

}  // namespace vpg
