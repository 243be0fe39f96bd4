// The main of the GUI tests: a Qt application (offscreen, from the test's
// environment) and an application object for the window layer.
#include <QApplication>

#include <gtest/gtest.h>

#include "CWinApp.h"

namespace {

class TestApp : public CWinApp {
public:
    BOOL InitInstance() override { return FALSE; }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Windows open offscreen unless a test run asks for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestApp app;
    return RUN_ALL_TESTS();
}
