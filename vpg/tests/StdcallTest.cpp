// The calling convention of the built KxRun.dll, at the binary level: each
// entry point, found by name with GetProcAddress as the panel finds it, is
// called thousands of times the way a 32-bit Windows caller calls a stdcall
// function (arguments pushed right to left, nothing removed after the
// call), and the stack pointer must be where it was before each call. A
// cdecl library leaves its arguments behind, and the same measure shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KxRun.h"
#include "TestFiles.h"

// Pushes `count` 32-bit arguments from `arguments` right to left, calls
// `entry`, stores its result and returns the bytes the call left on the
// stack (0 after a stdcall function). The stack pointer is then put back,
// so that a wrong convention cannot harm the caller. Written in assembly
// because a compiler may restore the stack pointer from its frame and so
// hide what the callee did.
extern "C" std::int32_t CallCountingStack(FARPROC entry, const std::uint32_t* arguments,
                                          std::int32_t count, std::uint32_t* result);
asm(R"(
    .text
    .globl _CallCountingStack
_CallCountingStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %ebx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %ebx, %eax
    subl %esp, %eax
    movl %ebx, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace {

constexpr int kCalls = 5000;
// A Start reads the file each time (some milliseconds under Wine).
constexpr int kStarts = 2000;

std::uint32_t Word(const void* pointer)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

struct Measured {
    std::int32_t leftBytes;  // on the stack after the last call
    int callsThatMovedIt;
};

// Every entry point, with the arguments the panel passes, in the panel's order.
struct EntryCall {
    const char* name;
    std::vector<std::uint32_t> arguments;
    int calls = kCalls;
};

std::vector<EntryCall> PanelCalls(const std::string& path, char* name, const StartParams* params)
{
    return {
        {"ukxInitEx", {0, 0}},
        {"ukxGetStatus", {}},
        {"kxInterfaceName", {0, 0, 0, Word(name), 64}},
        {"ukxAdjVolt", {0, 5000}},
        {"ukxStart",
         {Word(path.c_str()), static_cast<std::uint32_t>(kKindKxv), Word(params)},
         kStarts},
        {"ukxStop", {}},
        {"ukxShutdown", {}},
        {"ukxKeyEvent", {0}},
    };
}

Measured CallMany(FARPROC entry, const std::vector<std::uint32_t>& arguments, int calls)
{
    Measured measured{0, 0};
    for (int i = 0; i < calls; ++i) {
        std::uint32_t result = 0;
        const std::int32_t left = CallCountingStack(
            entry, arguments.data(), static_cast<std::int32_t>(arguments.size()), &result);
        if (left != 0) {
            measured.leftBytes = left;
            ++measured.callsThatMovedIt;
        }
    }
    return measured;
}

class Library {
public:
    explicit Library(const char* path) : module_(LoadLibraryA(path)) {}
    ~Library()
    {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    HMODULE Module() const { return module_; }

private:
    HMODULE module_;
};

TEST(StdcallTest, EveryEntryPointOfKxRunDllLeavesTheStackAsItFoundIt)
{
    const Library library(KXRUN_PATH);
    ASSERT_NE(library.Module(), nullptr) << "LoadLibraryA: error " << GetLastError();
    const std::string path = vpg::test::Fixture("start.kxv");
    char name[64];
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 5000);
    for (const EntryCall& call : PanelCalls(path, name, &params)) {
        const FARPROC entry = GetProcAddress(library.Module(), call.name);
        ASSERT_NE(entry, nullptr) << call.name;
        const Measured measured = CallMany(entry, call.arguments, call.calls);
        EXPECT_EQ(measured.callsThatMovedIt, 0)
            << call.name << " left " << measured.leftBytes << " bytes on the stack";
    }
}

// The calls above are the list's entry points, in its order, each with as
// many argument bytes as its row gives.
TEST(StdcallTest, CallsEveryEntryPointOfTheList)
{
    struct Row {
        std::string name;
        std::size_t bytes;
        bool operator==(const Row&) const = default;
    };
#define KXRUN_ROW(name, bytes) Row{#name, bytes},
    const std::vector<Row> listed = {KXRUN_ENTRY_POINTS(KXRUN_ROW)};
#undef KXRUN_ROW
    char name[64];
    const StartParams params{};
    std::vector<Row> called;
    for (const EntryCall& call : PanelCalls("", name, &params))
        called.push_back({call.name, 4 * call.arguments.size()});
    EXPECT_EQ(called, listed);
}

// The measure catches the fault: a cdecl library leaves each call's
// argument bytes behind (entry points without arguments cannot show it).
TEST(StdcallTest, ACdeclLibraryIsCaughtLeavingItsArgumentsBehind)
{
    const Library library(CDECL_RUNTIME_PATH);
    ASSERT_NE(library.Module(), nullptr) << "LoadLibraryA: error " << GetLastError();
    const std::string path = vpg::test::Fixture("start.kxv");
    char name[64];
    const StartParams params{};
    for (const EntryCall& call : PanelCalls(path, name, &params)) {
        const FARPROC entry = GetProcAddress(library.Module(), call.name);
        ASSERT_NE(entry, nullptr) << call.name;
        const Measured measured = CallMany(entry, call.arguments, call.calls);
        const std::int32_t argumentBytes = static_cast<std::int32_t>(4 * call.arguments.size());
        EXPECT_EQ(measured.leftBytes, argumentBytes) << call.name;
        EXPECT_EQ(measured.callsThatMovedIt, argumentBytes == 0 ? 0 : call.calls) << call.name;
    }
}

}  // namespace
