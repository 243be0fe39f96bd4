// The program's entry point: sets up Qt and runs the application object.
#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CWinApp.h"
#include "ProgramFile.h"

namespace {

// A message Qt gave while it opened the display, kept until it is known
// whether the program can run.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage>* g_held = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt found no display to open and would abort: one line instead,
        // and the exit status of a program that could not start.
        const char* display = std::getenv("DISPLAY");
        const std::string where = display != nullptr && *display != '\0'
                                      ? " \"" + std::string(display) + "\""
                                      : " (DISPLAY is not set)";
        std::fprintf(stderr, "%s: cannot open the display%s\n", ProgramBaseName().c_str(),
                     where.c_str());
        std::_Exit(1);
    }
    g_held->push_back({type, context.file ? context.file : "",
                       context.function ? context.function : "",
                       context.category ? context.category : "", context.line, text});
}

}  // namespace

int main(int argc, char* argv[])
{
    // Qt sees only the program's name, so that options such as -platform or
    // -style are not taken from the command line; its arguments go to the
    // application object.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};

    std::vector<HeldMessage> held;
    g_held = &held;
    const QtMessageHandler qtHandler = qInstallMessageHandler(HoldMessage);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(qtHandler);
    g_held = nullptr;
    // The display is open: what Qt said on the way goes out as it would have.
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }

    return AfxWinMain(arguments);
}
