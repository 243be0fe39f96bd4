/*
 * Sends a dump to a temporary file beside its target and renames it into place at Commit, or
 * writes straight to a character device. The first failure stays in error_, and from then on Write
 * and Commit touch nothing, so a caller can write without checking and look only at Commit's
 * result.
 */
#include "dump/DumpFile.h"

#include <utility>

namespace vpg {

namespace {

// Why the dump may not go to what `target` describes; empty when it may.
std::string Refusal(const os::PathInfo& target, const os::FileId& input, bool inOwnFolder)
{
    if (!target.error.empty())
        return target.error;
    // No one else may have planted a link in the user's own folder: the
    // user's own link there is replaced like any earlier dump.
    if (target.link && inOwnFolder)
        return "";
    switch (target.kind) {
    case os::FileKind::Directory:
        return "it is a directory";
    case os::FileKind::Other:
        return "it is not a regular file but a FIFO, socket or block device";
    case os::FileKind::Regular:
        return target.id == input ? "it is the waveform file being started" : "";
    case os::FileKind::CharacterDevice:
        return target.link ? "it is a symbolic link to a device" : "";
    case os::FileKind::Missing:
        return "";
    }
    return "";
}

}  // namespace

DumpFile::DumpFile(const std::string& path, const os::FileId& input, bool inOwnFolder,
                   std::string what)
    : path_(path), what_(std::move(what))
{
    const os::PathInfo target = os::Inspect(path);
    error_ = Refusal(target, input, inOwnFolder);
    if (!Ok())
        return;
    std::string error;
    if (target.kind == os::FileKind::CharacterDevice && !target.link) {
        file_ = os::WriteFile::OpenDevice(path, error);
    } else {
        os::RemoveAbandonedTemporaries(path);
        file_ = os::WriteFile::CreateBeside(path, temporaryPath_, error);
    }
    if (!file_) {
        // With no file open, the destructor has nothing to remove.
        temporaryPath_.clear();
        Fail(error);
    }
}

DumpFile::~DumpFile()
{
    // The file is let go before it is removed, since Windows may refuse to delete one still open.
    file_ = os::WriteFile{};
    if (!committed_ && !temporaryPath_.empty())
        os::Remove(temporaryPath_);
}

void DumpFile::Fail(std::string reason)
{
    if (error_.empty())
        error_ = std::move(reason);
}

void DumpFile::Write(const void* data, std::size_t size)
{
    std::string error;
    if (Ok() && !file_.Write(data, size, error))
        Fail(error);
}

bool DumpFile::Commit()
{
    std::string error;
    // Closing comes before the rename, so an error that shows up only on closing leaves the
    // earlier dump under its name.
    if (Ok() && !file_.Close(error))
        Fail(error);
    if (Ok() && !temporaryPath_.empty() && !os::Rename(temporaryPath_, path_, error))
        Fail(error);
    committed_ = Ok();
    return committed_;
}

std::string DumpFile::Error() const
{
    return "cannot write " + what_ + " to \"" + path_ + "\": " + error_;
}

}  // namespace vpg
