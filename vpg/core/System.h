// The virtual device's calls into the operating system, all in one place:
// System.cpp on POSIX systems, SystemWin32.cpp on Windows. Paths are the
// system's own (on Windows: drive letters, either slash, spaces).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vpg {

// Why a file could not be opened for reading.
enum class OpenFault { Missing, Unreadable, Directory, NotRegular };

// A file open for reading: the system's own handle, and its size when opened.
struct InputFile {
    std::intptr_t handle;
    std::uint64_t size;
};

// Opens a regular file for reading; nothing else (a FIFO, a device) can hold
// the call. On failure `fault` says why and `why` in the system's words.
std::optional<InputFile> OpenInput(const char* path, OpenFault& fault, std::string& why);
// Bytes read into `buffer`, 0 at the end, -1 when reading failed.
std::int64_t ReadInput(std::intptr_t handle, std::uint8_t* buffer, std::size_t size);
void CloseInput(std::intptr_t handle);

// Creates or empties a file for writing bytes as they are (no line-end
// translation); not inherited by child processes. nullptr on failure.
std::FILE* CreateOutput(const char* path);

// The host's physical memory in bytes; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

}  // namespace vpg
