/*
 * Stands in for the runtime library: each function in namespace fake logs its call and arguments
 * into the installed FakeRuntime, then returns what that object's script says, or 0. Install
 * publishes the object through g_fake and points the binding's entries at these functions; the
 * destructor takes both back. The functions use g_fake unchecked, so they may run only between
 * those two. The helpers at the end build the log entries that tests compare with.
 */
#include "FakeRuntime.h"

#include <cstring>

#include "RuntimeBinding.h"

namespace {

FakeRuntime* g_fake = nullptr;

void Log(RuntimeCall call)
{
    g_fake->calls.push_back(std::move(call));
}

// One fake per entry point, under the entry point's name.
namespace fake {

std::int32_t KXAPI ukxInitEx(std::int32_t a, std::int32_t b)
{
    Log(Call("ukxInitEx", {a, b}));
    return g_fake->script.initResult;
}

std::uint32_t KXAPI ukxGetStatus()
{
    Log(Call("ukxGetStatus"));
    return g_fake->script.status;
}

std::int32_t KXAPI kxInterfaceName(std::int32_t device, std::int32_t a, std::int32_t b,
                                   char* buffer, std::int32_t size)
{
    // The buffer must arrive zeroed and as large as announced.
    bool zeroed = true;
    for (std::int32_t i = 0; i < size; ++i)
        zeroed = zeroed && buffer[i] == 0;
    // Logged before the copy below overwrites the buffer; the last argument is 1 when it arrived
    // zeroed.
    Log(Call("kxInterfaceName", {device, a, b, size, zeroed ? 1 : 0}));
    const std::string& bytes = g_fake->script.modelNameBytes;
    std::memcpy(buffer, bytes.data(),
                std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(size)));
    return 0;
}

std::int32_t KXAPI ukxAdjVolt(std::int32_t level, std::int32_t value)
{
    Log(Call("ukxAdjVolt", {level, value}));
    return 0;
}

std::int32_t KXAPI ukxStart(const char* path, std::int32_t kind, const StartParams* params)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(params);
    RuntimeCall call = Call("ukxStart", {kind});
    call.path = path;
    // The bytes are copied now, because the caller's StartParams need not outlive the call.
    call.params.assign(bytes, bytes + sizeof(StartParams));
    Log(std::move(call));
    return g_fake->script.startResult;
}

std::int32_t KXAPI ukxStop()
{
    Log(Call("ukxStop"));
    return 0;
}

std::int32_t KXAPI ukxShutdown()
{
    Log(Call("ukxShutdown"));
    return 0;
}

std::int32_t KXAPI ukxKeyEvent(std::int32_t key)
{
    Log(Call("ukxKeyEvent", {key}));
    return 0;
}

}  // namespace fake

}  // namespace

FakeRuntime::FakeRuntime() = default;

void FakeRuntime::Install()
{
    g_fake = this;
// Expands to one assignment per listed entry point, so a name without its function in fake does
// not compile.
#define KXRUN_INSTALL_FAKE(name, bytes) g_runtime.name = fake::name;
    KXRUN_ENTRY_POINTS(KXRUN_INSTALL_FAKE)
#undef KXRUN_INSTALL_FAKE
}

FakeRuntime::~FakeRuntime()
{
    g_runtime = RuntimeBinding{};
    g_fake = nullptr;
}

std::vector<std::string> FakeRuntime::CallNames() const
{
    std::vector<std::string> names;
    for (const RuntimeCall& call : calls)
        names.push_back(call.name);
    return names;
}

std::vector<std::uint8_t> ExpectedStartParams()
{
    std::vector<std::uint8_t> bytes(sizeof(StartParams), 0);
    // 5000 is 0x1388, low byte first: 0x88 at offset 8, 0x13 at 9, and the same at 12 and 13.
    for (std::size_t offset : {8u, 12u}) {
        bytes[offset] = 5000 & 0xFF;
        bytes[offset + 1] = 5000 >> 8;
    }
    return bytes;
}

RuntimeCall Call(const std::string& name, std::vector<std::int64_t> args)
{
    return RuntimeCall{name, std::move(args), {}, {}};
}

RuntimeCall StartCall(const std::string& path, std::int32_t kind)
{
    return RuntimeCall{"ukxStart", {kind}, path, ExpectedStartParams()};
}
