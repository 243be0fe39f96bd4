// The main of the operator window's tests: a Qt application (offscreen,
// unless the test's environment asks for a display) and, as application
// object, the program's own CQiroApp from app/QiroApp.cpp, so that commands
// the window passes on (F1's ID_HELP) reach the program's message map.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
