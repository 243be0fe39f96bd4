/*
 * Walks one window through a whole session on the fake runtime and compares the names and order of
 * the calls; a message box anywhere fails it.
 */
#include <gtest/gtest.h>

#include "ControlIds.h"
#include "DialogHarness.h"
#include "FakeRuntime.h"
#include "QiroDlg.h"

TEST(Smoke, TypicalRun)
{
    BoxAnswerer boxes;
    CQiroDlg dlg;
    FakeRuntime fake;
    RunModal(dlg, [&] {
        fake.Install();
        Click(dlg, IDC_GET_HARDWARE);
        EXPECT_EQ(TextOf(dlg, IDC_MODEL_NAME), "KX-1000");
        SetText(dlg, IDC_FILE_NAME, "/tmp/a.kxw");
        Click(dlg, IDC_START);
        EXPECT_TRUE(IsShown(dlg, IDC_LAMP_RUN));
        Click(dlg, IDC_STOP);
        Click(dlg, IDC_SHUTDOWN);
    });
    // The second ukxStop comes from Shutdown, which stops before it shuts down.
    EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"ukxInitEx", "ukxGetStatus", "kxInterfaceName", "ukxAdjVolt", "ukxAdjVolt", "ukxStart", "ukxStop", "ukxStop", "ukxShutdown"}));
    for (auto& b : boxes.boxes) ADD_FAILURE() << b.text;
}
