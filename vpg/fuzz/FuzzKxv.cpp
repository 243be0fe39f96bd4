// libFuzzer target: any bytes through the KXV reader end in a result code.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/KxvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vpg::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    vpg::Pattern pattern;
    const vpg::Diagnosis d = vpg::ReadKxv(source, vpg::DeviceShape{}, pattern);
    if (!IsReaderCode(d.code) || (d.Ok() && pattern.length == 0))
        std::abort();
    return 0;
}
