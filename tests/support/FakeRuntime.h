// A runtime that records every call and answers from a script, installed
// in the panel's binding in place of a loaded library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RuntimeCall {
    std::string name;
    std::vector<std::int64_t> args;    // the integer arguments, in order
    std::string path;                  // ukxStart: the path's bytes
    std::vector<std::uint8_t> params;  // ukxStart: the StartParams bytes
    bool operator==(const RuntimeCall&) const = default;
};

struct RuntimeScript {
    std::int32_t initResult = 1;
    std::uint32_t status = 1;
    // What kxInterfaceName writes over the buffer; nothing when empty. All
    // 64 bytes may be given, to leave no NUL.
    std::string modelNameBytes = std::string("KX-1000\0", 8);
    std::int32_t startResult = 0;
};

class FakeRuntime {
public:
    FakeRuntime();
    ~FakeRuntime();  // empties the binding again

    // Points the binding's holders at this fake, in place of what the
    // window bound while it opened.
    void Install();

    RuntimeScript script;
    std::vector<RuntimeCall> calls;

    std::vector<std::string> CallNames() const;
    void Clear() { calls.clear(); }
};

// The StartParams the panel must pass: zero but 5000 at offsets 8 and 12.
std::vector<std::uint8_t> ExpectedStartParams();

// Shorthands for the expected log.
RuntimeCall Call(const std::string& name, std::vector<std::int64_t> args = {});
RuntimeCall StartCall(const std::string& path, std::int32_t kind);
