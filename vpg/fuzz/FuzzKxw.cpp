// libFuzzer target: any bytes through the KXW reader end in a result code.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/KxwReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vpg::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    vpg::Pattern pattern;
    const vpg::Diagnosis d = vpg::ReadKxw(source, vpg::DeviceShape{}, pattern);
    if (!IsReaderCode(d.code) || (d.Ok() && pattern.length != pattern.vectors.Size()))
        std::abort();
    return 0;
}
