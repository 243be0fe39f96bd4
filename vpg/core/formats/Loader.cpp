#include "formats/Loader.h"

#include "KxRun.h"
#include "formats/KxvReader.h"
#include "formats/KxwReader.h"
#include "formats/Source.h"

namespace vpg {

LoadOutcome LoadPattern(const char* path, std::int32_t kind, const DeviceShape& shape,
                        Pattern& pattern)
{
    pattern = Pattern{};
    if (path == nullptr)
        return {Nowhere(kFileNotFound, "a file path", "none"), {}, {}};
    if (kind != kKindKxw && kind != kKindKxv)
        return {
            Nowhere(kWrongKind, "kind 0 (KXW) or 1 (KXV)", "kind " + std::to_string(kind)), {}, {}};
    Diagnosis opened;
    const auto source = FileSource::Open(path, opened);
    if (!source)
        return {opened, {}, {}};
    Diagnosis read =
        kind == kKindKxv ? ReadKxv(*source, shape, pattern) : ReadKxw(*source, shape, pattern);
    if (!read.Ok()) {
        pattern = Pattern{};
        return {read, {}, {}};
    }
    return {read, ChooseDivider(pattern.timing, shape.clockHz), source->Id()};
}

}  // namespace vpg
