// The name a dump has while it is written, before it takes its own:
// ".kxvpg-PID-N.tmp" in the dump's folder. It is short, so it fits wherever
// the dump's own name does, and it says which process made it, so that a
// later dump into the folder can remove those of a process that was killed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vpg::os {

std::string TemporaryName(std::uint32_t process, unsigned serial);
// A pattern of '*' and the name's fixed parts that every such name matches,
// for a system's search of a folder.
std::string TemporaryNameWildcard();
// The process that made the file `name`; nullopt when it is no such name.
std::optional<std::uint32_t> TemporaryNameProcess(std::string_view name);

}  // namespace vpg::os
