/*
 * Loads a pattern in a fixed order: the kind is looked up in kFormats, the file opened, the
 * pattern filled by that format's reader, and its timing matched to the device clock. Each failure
 * returns early with its diagnosis and an empty clock and file id. The pattern is cleared at the
 * start and again when the reader fails, so callers do not get a partly read one.
 */
#include "formats/Loader.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "KxRun.h"
#include "formats/Formats.h"
#include "formats/Source.h"

namespace vpg {

namespace {

// "kind 0 (KXW) or 1 (KXV)": the kinds the device reads.
std::string KindsRead()
{
    std::string kinds;
    for (const FileKindName& k : kFileKinds) {
        // Finds the last entry by its address, so `k` must stay a reference into the array.
        if (!kinds.empty())
            kinds += &k == std::end(kFileKinds) - 1 ? " or " : ", ";
        kinds += std::to_string(k.kind) + " (" + std::string(k.letters) + ")";
    }
    return "kind " + kinds;
}

}  // namespace

LoadOutcome LoadPattern(const char* path, std::int32_t kind, const DeviceShape& shape,
                        Pattern& pattern)
{
    pattern = Pattern{};
    if (path == nullptr)
        return {Nowhere(kFileNotFound, "a file path", "none"), {}, {}};
    const Format* format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                        [kind](const Format& f) { return f.kind == kind; });
    if (format == std::end(kFormats))
        return {Nowhere(kWrongKind, KindsRead(), "kind " + std::to_string(kind)), {}, {}};
    Diagnosis opened;
    const auto source = FileSource::Open(path, opened);
    if (!source)
        return {opened, {}, {}};
    Diagnosis read = format->read(*source, shape, pattern);
    if (!read.Ok()) {
        pattern = Pattern{};
        return {read, {}, {}};
    }
    return {read, ChooseDivider(pattern.timing, shape.clockHz), source->Id()};
}

}  // namespace vpg
