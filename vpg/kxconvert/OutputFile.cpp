/*
 * Bytes go to a temporary file beside the target, and a rename puts it under the real name. The
 * first error stays in error_ and turns later writes and the commit into no-ops, so a caller may
 * write on and look only at what Commit returns.
 */
#include "OutputFile.h"

namespace vpg {

OutputFile::OutputFile(const std::string& path, const os::FileId& input) : path_(path)
{
    const os::PathInfo target = os::Inspect(path);
    if (!target.error.empty())
        error_ = target.error;
    else if (target.kind == os::FileKind::Directory)
        error_ = "it is a directory";
    else if (target.kind == os::FileKind::Regular && target.id == input)
        error_ = "it is the input file";
    else if (target.readOnly)
        error_ = "it is read-only";
    else if (target.kind != os::FileKind::Missing && target.kind != os::FileKind::Regular)
        error_ = "it is not a regular file";
    if (!error_.empty())
        return;
    // What a conversion that was killed left beside the name goes first.
    os::RemoveAbandonedTemporaries(path);
    file_ = os::WriteFile::CreateBeside(path, temporaryPath_, error_);
    if (!file_)
        temporaryPath_.clear();
}

OutputFile::~OutputFile()
{
    // The handle is let go first, as Windows does not normally delete a file that is still open.
    file_ = os::WriteFile{};
    if (!committed_ && !temporaryPath_.empty())
        os::Remove(temporaryPath_);
}

void OutputFile::Write(const char* data, std::size_t size)
{
    if (error_.empty() && size > 0)
        file_.Write(data, size, error_);
}

bool OutputFile::Commit()
{
    if (error_.empty())
        file_.Close(error_);
    // Renaming waits for the close, where a delayed write error can still show up; after one, the
    // target keeps its old content.
    if (error_.empty())
        os::Rename(temporaryPath_, path_, error_);
    committed_ = error_.empty();
    return committed_;
}

}  // namespace vpg
