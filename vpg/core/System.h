// The virtual device's calls to the operating system, in one place so that
// each system has one implementation of them (System.cpp: POSIX).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpg {

// The cores this process may run on, at least 1: its affinity mask, which
// a container or taskset may keep below the machine's count.
unsigned UsableCores();

// Zeroed memory straight from the system, `bytes` of it, or nullptr when
// the host has none left. With `largePages`, in pages as large as the
// system gives, which a large pattern faults in far fewer times.
std::uint8_t* AllocateZeroed(std::size_t bytes, bool largePages);
void FreeZeroed(std::uint8_t* memory, std::size_t bytes);

}  // namespace vpg
