// The log of failed Starts: each line the device writes to standard error
// also goes, after the date and time, to KxRun.log in QIRO's state folder,
// beside the default dump, where an operator with no console can read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpg {

// The log keeps to this size: once past it, it becomes KxRun.old.log
// (replacing the one before) and the next line starts a new KxRun.log.
inline constexpr std::uint64_t kFailureLogLimit = 64 * 1024;

// Appends "<date and time> <line>" to the log in QIRO's state folder, the
// last of `stateFolders` (StateFolders), making the missing ones as the
// default dump's are made and writing only into a folder of the user's own;
// nothing when there is none. A log that cannot be written changes nothing
// else.
void LogFailure(const std::vector<std::string>& stateFolders, const std::string& line);

}  // namespace vpg
