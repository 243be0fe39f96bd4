// The main of the GUI tests: a Qt application (offscreen, unless the test's
// environment asks for a display) and an application object for the layer,
// unless the program under test brings its own (the operator window's tests
// run with the program's CQiroApp, so that commands the window passes on,
// F1's ID_HELP, reach the program's message map).
#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::optional<TestApp> app;
    if (AfxGetApp() == nullptr)
        app.emplace();
    return RUN_ALL_TESTS();
}
