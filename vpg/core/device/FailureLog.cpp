/*
 * Appends a dated line to the log in the last state folder, giving up silently at the first folder
 * that cannot be made or if the last is not the user's own.
 */
#include "device/FailureLog.h"

#include <chrono>

#include "dump/VcdWriter.h"
#include "system/System.h"

namespace vpg {

void LogFailure(const std::vector<std::string>& stateFolders, const std::string& line)
{
    std::string error;
    if (stateFolders.empty())
        return;
    for (const std::string& folder : stateFolders)
        if (!os::MakeFolder(folder, error))
            return;
    const std::string& folder = stateFolders.back();
    if (!os::IsOwnFolder(folder, error))
        return;
    const std::string log = folder + "/KxRun.log";
    std::uint64_t size = 0;
    // The line goes in before the size is compared, so the one that passes the limit still ends
    // the old log.
    if (os::AppendToFile(log, DumpDate(std::chrono::system_clock::now()) + " " + line + "\n", size,
                         error) &&
        size > kFailureLogLimit)
        os::Rename(log, folder + "/KxRun.old.log", error);
}

}  // namespace vpg
