// The log of failures keeps to its size, however many lines come.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "device/FailureLog.h"

namespace {

TEST(FailureLog, KeepsTheLatestLinesWithinItsSize)
{
    vpg::test::ScratchDir dir;
    const std::string folder = dir.File("qiro");
    const std::vector<std::string> folders = {folder};
    const std::string line(1000, 'x');
    // Writes close to three times the limit in text alone, enough to fill the log and move it to
    // the old file more than once.
    for (int i = 0; i < 3 * static_cast<int>(vpg::kFailureLogLimit / line.size()); ++i)
        vpg::LogFailure(folders, line + " " + std::to_string(i));
    vpg::LogFailure(folders, "the last");
    const std::string log = vpg::test::ReadText(dir.File("qiro/KxRun.log"));
    const std::string old = vpg::test::ReadText(dir.File("qiro/KxRun.old.log"));
    // The 64 bytes leave room for what a logged line holds besides the 1000 letters. A file may
    // pass the limit by one such line.
    const std::uint64_t longest = line.size() + 64;
    EXPECT_LE(log.size(), vpg::kFailureLogLimit + longest);
    EXPECT_LE(old.size(), vpg::kFailureLogLimit + longest);
    // The log is set aside only once it is full.
    EXPECT_GE(old.size(), vpg::kFailureLogLimit);
    EXPECT_NE(log.find(" the last\n"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

}  // namespace
