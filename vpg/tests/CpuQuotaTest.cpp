// The cores a control group's CPU quota gives, read from a tree of the
// system's files made for each case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TableCases.h"
#include "TestFiles.h"
#include "system/System.h"

namespace vpg {
namespace {

struct QuotaCase {
    const char* name;
    // Each line is an ID, the controllers and the group's path. Version 2 is the line with ID 0
    // and no controllers.
    std::string cgroup;     // /proc/self/cgroup
    // The fourth field is the group at which the mount begins, the fifth the directory where it
    // appears.
    std::string mountinfo;  // /proc/self/mountinfo
    // Files under the tree's root, and what they hold.
    std::vector<std::pair<std::string, std::string>> files;
    // Quota divided by period, rounded up, so 250000 over 100000 gives 3; 0 means that no quota
    // applies.
    unsigned cores;
};

// These strings must stay above the table that copies them: objects in one file are initialized in
// order, and a table placed first would copy strings not yet built.
const std::string kV2Mount = "30 1 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
const std::string kV1Mount =
    "31 1 0:27 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n";

// A parent's quota binds its children, so 100000 in /user beats 300000 in /user/app and gives 1
// core. With a mount that begins at /docker/abc, the group /docker/abc/app is found at
// /sys/fs/cgroup/app, while /other lies outside it, and the cpu.max at the mount point must not be
// taken for its own. In version 1 a quota of -1 means none. The \040 is the octal escape mountinfo
// uses for a space, so that case's directory is "my groups".
const QuotaCase kQuotaCases[] = {
    {"HalfACoreInVersion2",
     "0::/app\n",
     kV2Mount,
     {{"sys/fs/cgroup/app/cpu.max", "50000 100000\n"}},
     1},
    {"OneAndAHalfRoundUp",
     "0::/app\n",
     kV2Mount,
     {{"sys/fs/cgroup/app/cpu.max", "150000 100000\n"}},
     2},
    {"NoQuotaInVersion2",
     "0::/app\n",
     kV2Mount,
     {{"sys/fs/cgroup/app/cpu.max", "max 100000\n"}},
     0},
    {"TheParentsQuotaHolds",
     "0::/user/app\n",
     kV2Mount,
     {{"sys/fs/cgroup/user/cpu.max", "200000 100000\n"},
      {"sys/fs/cgroup/user/app/cpu.max", "max 100000\n"}},
     2},
    {"TheLeastOfGroupAndParent",
     "0::/user/app\n",
     kV2Mount,
     {{"sys/fs/cgroup/user/cpu.max", "100000 100000\n"},
      {"sys/fs/cgroup/user/app/cpu.max", "300000 100000\n"}},
     1},
    {"AGroupOutsideTheMount",
     "0::/other\n",
     "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
     {{"sys/fs/cgroup/cpu.max", "50000 100000\n"}},
     0},
    {"AGroupShownFromItsMountRoot",
     "0::/docker/abc/app\n",
     "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
     {{"sys/fs/cgroup/app/cpu.max", "400000 100000\n"}},
     4},
    {"Version1Quota",
     "4:cpu,cpuacct:/app\n0::/\n",
     kV1Mount,
     {{"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "250000\n"},
      {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"}},
     3},
    {"NoQuotaInVersion1",
     "4:cpu,cpuacct:/app\n",
     kV1Mount,
     {{"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "-1\n"},
      {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"}},
     0},
    {"Version1BesideVersion2",
     "4:cpu:/app\n0::/\n",
     "31 1 0:27 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
     "32 1 0:28 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n",
     {{"sys/fs/cgroup/cpu/app/cpu.cfs_quota_us", "50000\n"},
      {"sys/fs/cgroup/cpu/app/cpu.cfs_period_us", "100000\n"},
      {"sys/fs/cgroup/unified/cpu.max", "max 100000\n"}},
     1},
    {"AMountPointWithASpace",
     "0::/app\n",
     "30 1 0:26 / /my\\040groups rw - cgroup2 cgroup2 rw\n",
     {{"my groups/app/cpu.max", "50000 100000\n"}},
     1},
    {"AnotherControllersGroupOnly",
     "3:memory:/app\n",
     "33 1 0:29 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n",
     {},
     0},
    {"NoControlGroups", "", "", {}, 0},
};

using ::PrintTo;

class CpuQuotaTest : public testing::TestWithParam<QuotaCase> {};

TEST_P(CpuQuotaTest, GivesTheCoresOfTheLeastQuota)
{
    VPG_LINUX_ONLY("control groups are Linux's");
    const QuotaCase& c = GetParam();
    const test::ScratchDir root;
    std::filesystem::create_directories(root.Path() / "proc/self");
    test::WriteText(root.File("proc/self/cgroup"), c.cgroup);
    test::WriteText(root.File("proc/self/mountinfo"), c.mountinfo);
    // Paths in the table have no leading slash, because joining an absolute path would discard the
    // scratch root. Two files in one directory are fine: create_directories accepts one that
    // exists.
    for (const auto& [path, text] : c.files) {
        std::filesystem::create_directories((root.Path() / path).parent_path());
        test::WriteText(root.File(path), text);
    }
    // The scratch root takes the place of /, so a mount point such as /sys/fs/cgroup is looked up
    // below it.
    EXPECT_EQ(os::QuotaCores(root.Path().string()), c.cores);
}

INSTANTIATE_TEST_SUITE_P(Quotas, CpuQuotaTest, testing::ValuesIn(kQuotaCases), CaseName());

}  // namespace
}  // namespace vpg
