// The end-to-end cases of QIRO.exe under Wine, one table; each runs the
// real program beside the recording runtime (tests/runtimes) and drives it
// by control number. Run as
//
//   QiroE2E.exe CASE QIRO.exe RUNTIMES-FOLDER     (one case)
//   QiroE2E.exe --list                            (the cases' names)
//
// in a session of its own (tests/wine/session.sh). Paths may be given as
// Linux paths; they are read through Wine's drive Z:.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BrowseDialog.h"
#include "ControlIds.h"
#include "PanelStates.h"
#include "QiroRun.h"
#include "Resource.h"
#include "StartMessages.h"

namespace {

// The panel's states, by the names the failures give them.
struct Panel {
    const char* name;
    PanelState state;
};

const Panel kUnavailable = {"Unavailable", PanelState::Unavailable};
const Panel kNoDevice = {"NoDevice", PanelState::NoDevice};
const Panel kReady = {"Ready", PanelState::Ready};
const Panel kRunning = {"Running", PanelState::Running};

const int kLamps[] = {IDC_LAMP_IDLE, IDC_LAMP_READY, IDC_LAMP_RUN};

const char* const kLoadFailure = "Can NOT Load KXRUN.DLL";
const char* const kStartBlock = "[8=88 9=13 12=88 13=13]";  // 5000 at bytes 8 and 12, all else zero

std::string Describe(QiroRun& run)
{
    std::string text;
    for (int id : {IDC_GET_HARDWARE, IDC_START, IDC_STOP, IDC_SHUTDOWN, IDC_BROWSE})
        text += std::to_string(id) + (run.Enabled(id) ? " enabled, " : " disabled, ");
    for (int id : kLamps)
        text += std::to_string(id) + (run.Visible(id) ? " shown, " : " hidden, ");
    return text;
}

void CheckLamp(QiroRun& run, int lamp, const std::string& when)
{
    for (int id : kLamps)
        Check(run.Visible(id) == (id == lamp),
              when + ": lamp " + std::to_string(lamp) + " alone should show; " + Describe(run));
}

void CheckPanel(QiroRun& run, const Panel& panel)
{
    const PanelConfiguration& expected = ConfigurationOf(panel.state);
    const std::string what = std::string("the panel in ") + panel.name + ": " + Describe(run);
    Check(run.Enabled(IDC_GET_HARDWARE) == expected.getHardware &&
              run.Enabled(IDC_START) == expected.start && run.Enabled(IDC_STOP) == expected.stop &&
              run.Enabled(IDC_SHUTDOWN) == expected.shutdown &&
              run.Enabled(IDC_BROWSE) == expected.browse,
          what);
    CheckLamp(run, expected.visibleLamp, what);
    Check(run.Enabled(IDC_MODEL_NAME) && run.Enabled(IDC_FILE_NAME),
          what + ": an edit field is disabled");
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n    " + line;
    return text;
}

void CheckLog(const QiroRun& run, const std::vector<std::string>& expected)
{
    const std::vector<std::string> log = run.WaitForLog(expected.size());
    Check(log == expected, "the runtime's log is" + Join(log) + "\n  not" + Join(expected));
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void CheckBox(const Box& box, const std::string& title, const std::string& text,
              const std::vector<int>& buttons, bool icon)
{
    auto describe = [](const Box& b) {
        std::string buttonList;
        for (int id : b.buttons) {
            buttonList += ' ';
            buttonList += std::to_string(id);
        }
        return "title \"" + b.title + "\", text \"" + b.text + "\", buttons" + buttonList +
               (b.icon ? ", an icon" : ", no icon");
    };
    const Box expected = {nullptr, title, text, buttons, icon};
    Check(box.title == title && box.text == text && box.buttons == buttons && box.icon == icon,
          "the box has " + describe(box) + "; expected " + describe(expected));
}

// The box of an OK-only message of the program, answered.
void ExpectMessage(QiroRun& run, const std::string& text, const std::string& title = "QIRO")
{
    const Box box = run.WaitForBox();
    CheckBox(box, title, text, {IDOK}, false);
    run.Answer(box, IDOK);
    run.Settle();
}

const std::vector<std::string> kGetHardware = {"ukxInitEx 0 0", "ukxGetStatus",
                                               "kxInterfaceName 0 0 0 64"};

std::vector<std::string> StartCalls(int kind, const std::string& path)
{
    return {"ukxAdjVolt 0 5000", "ukxAdjVolt 1 5000",
            "ukxStart " + std::to_string(kind) + " " + kStartBlock + " " + path};
}

// From NoDevice to Ready on the default answers, after the calls `before`.
void GetHardware(QiroRun& run, const std::vector<std::string>& before = {})
{
    run.Click(IDC_GET_HARDWARE);
    CheckLog(run, Concat(before, kGetHardware));
    run.Settle();
    CheckPanel(run, kReady);
}

// A fresh run, its window open in NoDevice or (with a load failure) after
// its one box.
HWND Open(QiroRun& run)
{
    HWND window = run.WaitForWindow();
    run.CheckNoBox();
    return window;
}

// --- the cases ---------------------------------------------------------------

void OpensInNoDevice(const Build& build)
{
    QiroRun run(build, {});
    HWND window = Open(run);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    Check(std::string(title) == "QIRO", std::string("the window's title is ") + title);
    CheckPanel(run, kNoDevice);
    Check(run.Text(IDC_MODEL_NAME).empty() && run.Text(IDC_FILE_NAME).empty(),
          "an edit field is not empty");
    Check(run.Focus() == run.Control(IDC_MODEL_NAME), "the focus is not in Model Name");

    // Centred in the work area, within a pixel of rounding.
    RECT work, r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &r);
    const long dx = (r.left - work.left) - (work.right - r.right),
               dy = (r.top - work.top) - (work.bottom - r.bottom);
    Check(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1, "the window is not centred");
    // No minimize or maximize box, no sizing border.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    Check((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0 && (style & WS_SYSMENU),
          "the window's frame styles");
    CheckLog(run, {});
}

// A file named on the command line, as Explorer's "Open with" hands it
// over: in File Name as a full path, the panel as always, and Start takes
// it from there.
void CommandLineFileGoesIntoFileName(const Build& build)
{
    struct Row {
        const char* arguments;
        const char* file;  // File Name, after the run's folder and "\\"; nullptr: empty
    };
    const Row rows[] = {
        {"", nullptr},
        {"\"run 1.kxw\"", "run 1.kxw"},
        {"sub\\..\\pattern.kxv", "pattern.kxv"},
        {"-x -- -y.kxw second.kxv", "-y.kxw"},
    };
    for (const Row& row : rows) {
        RunSetup setup;
        setup.arguments = row.arguments;
        QiroRun run(build, setup);
        Open(run);
        CheckPanel(run, kNoDevice);
        const std::string expected = row.file ? run.folder() + "\\" + row.file : "";
        Check(run.Text(IDC_FILE_NAME) == expected, std::string("with ") + row.arguments +
                                                       " File Name holds \"" +
                                                       run.Text(IDC_FILE_NAME) + "\"");
        CheckLog(run, {});
        if (row.file != nullptr && std::strcmp(row.file, "run 1.kxw") == 0) {
            GetHardware(run);
            run.Click(IDC_START);
            CheckLog(run, Concat(kGetHardware, StartCalls(0, expected)));
        }
        EndByEsc(run);
    }
    // A full path stays as it is.
    RunSetup setup;
    setup.arguments = "\"C:\\Waves\\Run 2.KXV\"";
    QiroRun run(build, setup);
    Open(run);
    Check(run.Text(IDC_FILE_NAME) == "C:\\Waves\\Run 2.KXV",
          "a full path gives \"" + run.Text(IDC_FILE_NAME) + "\"");
    EndByEsc(run);
}

// --- drops from a program of the Linux side ---------------------------------

// A Linux path for a Windows one, as Wine maps its drives; empty when it
// cannot say.
std::string UnixPath(const std::string& windowsPath)
{
    using ToUnix = char* (*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (toUnix == nullptr ||
        MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH) == 0)
        return {};
    char* unix = toUnix(wide);
    if (unix == nullptr)
        return {};
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// Runs `script` with the Linux side's sh (Wine starts ELF files as they
// are, but cannot wait for them) and waits for it through the status file
// it writes in `folder`; the script's exit status. `script` reads its
// arguments from the environment, set here before.
int RunUnix(const std::string& folder, const std::string& script)
{
    static int runs = 0;
    const std::string status = folder + "\\unix-" + std::to_string(++runs) + ".status";
    std::ofstream(status).close();
    SetEnvironmentVariableA("QIRO_UNIX_SCRIPT", script.c_str());
    SetEnvironmentVariableA("QIRO_UNIX_STATUS", UnixPath(status).c_str());
    DeleteFileA(status.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string commandLine =
        "sh -c \"eval \\\"$QIRO_UNIX_SCRIPT\\\"; echo $? >\\\"$QIRO_UNIX_STATUS\\\"\"";
    Check(CreateProcessA("Z:/bin/sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process),
          "cannot start " + script);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string line;
    QiroRun::WaitUntil(
        [&] {
            std::ifstream in(status);
            return static_cast<bool>(std::getline(in, line)) && in.good();
        },
        script);
    return std::atoi(line.c_str());
}

// Drags the file `windowsPath` from a file manager's stand-in of the Linux
// side (the tests' DragSource, at the screen's top left, by X's drag and
// drop) onto `target` with real input (xdotool), and lets go there once
// the window has said it would take it, as a hand waits for the pointer to
// show it. The source runs on until the session ends, as the target may
// read the name after the drop.
void DragFileOnto(QiroRun& run, const std::string& windowsPath, POINT target)
{
    static int drags = 0;
    const char* source = std::getenv("QIRO_DRAG_SOURCE");
    Check(source != nullptr, "QIRO_DRAG_SOURCE names no drag source");
    const std::string log = run.folder() + "\\drag-" + std::to_string(++drags) + ".log";
    std::ofstream(log).close();
    Check(!UnixPath(log).empty() && !UnixPath(windowsPath).empty(),
          "no Linux path for " + windowsPath);
    SetEnvironmentVariableA("QIRO_DRAG_SOURCE_LOG", UnixPath(log).c_str());
    SetEnvironmentVariableA("QIRO_DRAG_FILE", UnixPath(windowsPath).c_str());
    const auto said = [&log](const char* word) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line == word)
                return true;
        return false;
    };
    const auto xdotool = [&run](const std::string& arguments) {
        Check(RunUnix(run.folder(), "xdotool " + arguments) == 0, "xdotool " + arguments);
    };
    Check(RunUnix(run.folder(),
                  "\"$QIRO_DRAG_SOURCE\" \"$QIRO_DRAG_FILE\" >\"$QIRO_DRAG_SOURCE_LOG\" "
                  "2>/dev/null </dev/null &") == 0,
          "cannot start the drag source");
    QiroRun::WaitUntil([&] { return said("ready"); }, "the drag source to show");
    xdotool(
        "search --sync --onlyvisible --name '^drag source$' mousemove --sync 60 40 mousedown 1");
    QiroRun::WaitUntil([&] { return said("dragging"); }, "the drag to begin");
    std::string moves;
    for (int step = 1; step <= 10; ++step)
        moves += " mousemove --sync " + std::to_string(60 + (target.x - 60) * step / 10) + " " +
                 std::to_string(40 + (target.y - 40) * step / 10);
    xdotool(moves);
    QiroRun::WaitUntil([&] { return said("taken"); }, "the window to take the drop");
    xdotool("mouseup 1");
    QiroRun::WaitUntil([&] { return said("dropped"); }, "the drop");
}

// A file dropped on the window from the file manager: one waveform file
// goes into File Name while Browse is offered; a file of another kind, or
// any drop while output runs, changes nothing.
void ADroppedWaveformFileGoesIntoFileName(const Build& build)
{
    QiroRun run(build, {});
    HWND window = Open(run);
    for (const char* file : {"run 1.kxv", "notes.txt", "next.KXW"})
        std::ofstream(run.folder() + "\\" + file) << "x\n";
    RECT r;
    GetWindowRect(window, &r);
    const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const std::string kxv = run.folder() + "\\run 1.kxv";
    const std::string kxw = run.folder() + "\\next.KXW";
    const auto fileNameIs = [&run](const std::string& expected) {
        QiroRun::WaitUntil(
            [&] { return run.Text(IDC_FILE_NAME) == expected; },
            "File Name to read \"" + expected + "\", not \"" + run.Text(IDC_FILE_NAME) + "\"");
    };
    DragFileOnto(run, kxv, middle);
    fileNameIs(kxv);
    DragFileOnto(run, run.folder() + "\\notes.txt", middle);
    run.Settle();
    fileNameIs(kxv);
    CheckPanel(run, kNoDevice);
    GetHardware(run);
    run.Click(IDC_START);
    CheckLog(run, Concat(kGetHardware, StartCalls(1, kxv)));
    run.Settle();
    CheckPanel(run, kRunning);
    DragFileOnto(run, kxw, middle);
    run.Settle();
    fileNameIs(kxv);
    run.Click(IDC_STOP);
    run.Settle();
    DragFileOnto(run, kxw, middle);
    fileNameIs(kxw);
    run.CheckNoBox();
}

struct LoadFailure {
    const char* what;
    RunSetup setup;
    const char* text;  // nullptr: no box, the panel binds
};

const LoadFailure kLoadFailures[] = {
    {"no library", {Library::None}, kLoadFailure},
    {"a file that is no library", {Library::NotADll}, kLoadFailure},
    {"a library in the working folder only", {Library::None, "QIRO.exe", {}, true}, kLoadFailure},
    {"a library without ukxStart and ukxStop",
     {Library::WithoutStartStop},
     "KXRUN.DLL lacks ukxStart, ukxStop."},
    {"a library without ukxKeyEvent", {Library::WithoutKeyEvent}, nullptr},
};

void LoadFailureBox(const Build& build)
{
    for (const LoadFailure& row : kLoadFailures) {
        try {
            QiroRun run(build, row.setup);
            if (row.text) {
                const Box box = run.WaitForBox();
                CheckBox(box, "QIRO", row.text, {IDOK}, true);
                Check(!IsWindowVisible(GetWindow(box.window, GW_OWNER)),
                      "the window shows before its box");
                run.Answer(box, IDOK);
            }
            Open(run);
            CheckPanel(run, row.text ? kUnavailable : kNoDevice);
            run.Activate();
            run.Key(VK_ESCAPE);  // the focus is in Model Name, where the window put it
            run.WaitForExit();
            CheckLog(run, {});
        } catch (const Failure& failure) {
            throw Failure(std::string(row.what) + ": " + failure.what());
        }
    }
}

void RenamedCopyTitlesItsBoxes(const Build& build)
{
    {
        QiroRun run(build, {Library::None, "Op.Panel.exe"});
        CheckBox(run.WaitForBox(), "Op.Panel", kLoadFailure, {IDOK}, true);
    }
    QiroRun run(build, {Library::Complete, "Op.Panel.exe", {{"STATUS", "0,1"}, {"START", "1"}}});
    Open(run);
    run.Click(IDC_GET_HARDWARE);
    ExpectMessage(run, "No Hardware!", "Op.Panel");
    GetHardware(run, {"ukxInitEx 0 0", "ukxGetStatus", "ukxShutdown"});
    run.TypeInto(IDC_FILE_NAME, "wave.txt");
    run.Click(IDC_START);
    ExpectMessage(run, "Unknown file type!", "Op.Panel");
    run.TypeInto(IDC_FILE_NAME, "wave.kxw");
    run.Click(IDC_START);
    ExpectMessage(run, StartMessageText(1), "Op.Panel");
}

struct Detection {
    const char* init;
    const char* status;
    const char* name;                // the model name the runtime gives
    std::vector<std::string> calls;  // after ukxInitEx
    const Panel* panel;
    const char* box;  // nullptr: none
};

const char* const kLongName = "Pattern Generator Model 9000 with a name of sixty-three letters";
static_assert(sizeof "Pattern Generator Model 9000 with a name of sixty-three letters" == 64);

const Detection kDetections[] = {
    {"0", "1", "Test Runtime", {}, &kNoDevice, nullptr},
    {"1", "1", "Test Runtime", {"ukxGetStatus", "kxInterfaceName 0 0 0 64"}, &kReady, nullptr},
    {"-1", "0x80", "PG-80", {"ukxGetStatus", "kxInterfaceName 0 0 0 64"}, &kReady, nullptr},
    {"1", "0", "", {"ukxGetStatus", "ukxShutdown"}, &kNoDevice, "No Hardware!"},
    {"1", "0xff00", "", {"ukxGetStatus", "ukxShutdown"}, &kNoDevice, "No Hardware!"},
    {"1", "0xffff0000", "", {"ukxGetStatus", "ukxShutdown"}, &kNoDevice, "No Hardware!"},
    {"1",
     "0xffff0001",
     kLongName,
     {"ukxGetStatus", "kxInterfaceName 65535 0 0 64"},
     &kReady,
     nullptr},
    {"1", "0x00020001", "PG-2", {"ukxGetStatus", "kxInterfaceName 2 0 0 64"}, &kReady, nullptr},
};

void GetHardwareStatusWords(const Build& build)
{
    for (const Detection& row : kDetections) {
        const std::string what =
            std::string("ukxInitEx ") + row.init + ", status " + row.status + ": ";
        try {
            QiroRun run(build, {Library::Complete,
                                "QIRO.exe",
                                {{"INIT", row.init}, {"STATUS", row.status}, {"NAME", row.name}}});
            Open(run);
            run.Click(IDC_GET_HARDWARE);
            const std::vector<std::string> calls = Concat({"ukxInitEx 0 0"}, row.calls);
            if (row.box) {
                const Box box = run.WaitForBox();
                // The device is released before the operator is told.
                Check(run.Log() == calls, "the box opened before ukxShutdown");
                CheckBox(box, "QIRO", row.box, {IDOK}, false);
                CheckPanel(run, *row.panel);
                run.Answer(box, IDOK);
            }
            CheckLog(run, calls);
            run.Settle();
            run.CheckNoBox();
            CheckPanel(run, *row.panel);
            const std::string shown = row.panel == &kReady ? row.name : "";
            Check(run.Text(IDC_MODEL_NAME) == shown,
                  "Model Name shows \"" + run.Text(IDC_MODEL_NAME) + "\"");
            // Get Hardware may be used again whenever it is enabled.
            if (row.panel == &kNoDevice) {
                run.Click(IDC_GET_HARDWARE);
                run.WaitForLog(calls.size() + 1);
            }
        } catch (const Failure& failure) {
            throw Failure(what + failure.what());
        }
    }
}

void TypicalRun(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    GetHardware(run);
    Check(run.Text(IDC_MODEL_NAME) == "Test Runtime",
          "Model Name shows \"" + run.Text(IDC_MODEL_NAME) + "\"");

    const std::string path = run.folder() + "\\pattern.kxw";
    run.TypeInto(IDC_FILE_NAME, path);
    run.Click(IDC_START);
    CheckLog(run, Concat(kGetHardware, StartCalls(0, path)));
    run.Settle();
    run.CheckNoBox();
    CheckPanel(run, kRunning);

    run.Click(IDC_STOP);
    CheckLog(run, Concat(Concat(kGetHardware, StartCalls(0, path)), {"ukxStop"}));
    run.Settle();
    CheckPanel(run, kReady);

    run.Click(IDC_SHUTDOWN);
    const auto all =
        Concat(Concat(kGetHardware, StartCalls(0, path)), {"ukxStop", "ukxStop", "ukxShutdown"});
    CheckLog(run, all);
    run.Settle();
    CheckPanel(run, kNoDevice);
    Check(run.Text(IDC_MODEL_NAME).empty(), "Model Name is not empty after Shutdown");
    Check(run.Text(IDC_FILE_NAME) == path, "File Name changed");

    // Shutdown disabled itself and the focus moved on: Esc ends the program.
    run.Activate();
    run.Key(VK_ESCAPE);
    run.WaitForExit();
    CheckLog(run, all);
}

struct FileName {
    std::string text;
    int kind;  // -1: refused
};

// A path longer than any fixed buffer of the system's: it reaches the
// runtime whole.
const std::string kLongPath = "C:\\" + std::string(300, 'w') + "\\long.kxw";

const FileName kFileNames[] = {
    {"C:\\Waves\\pattern.kxw", 0},
    {"pattern.KXW", 0},
    {"x.KXV", 1},
    {"Data.Kxv", 1},
    {".kxv", 1},
    {kLongPath, 0},
    {"", -1},
    {"kxw", -1},
    {"a.kxw ", -1},
    {"a.kxwv", -1},
    {"a.kx", -1},
    {"a.kxw.txt", -1},
};

void StartChecksTheFileName(const Build& build)
{
    QiroRun run(build, {Library::Complete, "QIRO.exe", {{"START", "1"}}});
    Open(run);
    GetHardware(run);
    std::vector<std::string> calls = kGetHardware;
    for (const FileName& row : kFileNames) {
        const std::string what = "File Name \"" + row.text + "\": ";
        try {
            run.TypeInto(IDC_FILE_NAME, row.text);
            run.Click(IDC_START);
            if (row.kind < 0) {
                ExpectMessage(run, "Unknown file type!");
            } else {
                calls = Concat(calls, StartCalls(row.kind, row.text));
                ExpectMessage(run, StartMessageText(1));
            }
            CheckLog(run, calls);
            CheckPanel(run, kReady);
        } catch (const Failure& failure) {
            throw Failure(what + failure.what());
        }
    }
}

// Every code with an OK box of its own, then codes beside and between them.
const std::vector<std::int32_t> kResultCodes = [] {
    std::vector<std::int32_t> codes;
    for (const StartMessage& m : kStartMessages)
        if (m.text != nullptr && m.buttons == Buttons::Ok)
            codes.push_back(m.code);
    for (const std::int32_t code : {15, 98, 100, 32768, 32770, -1, INT32_MAX, INT32_MIN})
        codes.push_back(code);
    return codes;
}();

void EveryResultCodesBox(const Build& build)
{
    std::string answers;
    for (const std::int32_t code : kResultCodes)
        answers += std::to_string(code) + ",";
    answers += "0";
    QiroRun run(build, {Library::Complete, "QIRO.exe", {{"START", answers}}});
    Open(run);
    GetHardware(run);
    const std::string path = "w.kxv";
    run.TypeInto(IDC_FILE_NAME, path);
    std::vector<std::string> calls = kGetHardware;
    for (const std::int32_t code : kResultCodes) {
        const std::string what = "result " + std::to_string(code) + ": ";
        try {
            run.Click(IDC_START);
            calls = Concat(calls, StartCalls(1, path));
            const Box box = run.WaitForBox();
            CheckBox(box, "QIRO", ExpectedStartMessage(code).text, {IDOK}, false);
            CheckLamp(run, IDC_LAMP_READY, "while the box is open");
            run.Answer(box, IDOK);
            CheckLog(run, calls);
            run.Settle();
            CheckPanel(run, kReady);
            Check(run.Text(IDC_MODEL_NAME) == "Test Runtime", "Model Name changed");
        } catch (const Failure& failure) {
            throw Failure(what + failure.what());
        }
    }
    run.Click(IDC_START);
    CheckLog(run, Concat(calls, StartCalls(1, path)));
    run.Settle();
    run.CheckNoBox();
    CheckPanel(run, kRunning);
}

void CloseFrequencyQuestion(const Build& build)
{
    QiroRun run(build, {Library::Complete, "QIRO.exe", {{"START", "32769"}}});
    Open(run);
    GetHardware(run);
    const std::string path = "clock.kxw";
    run.TypeInto(IDC_FILE_NAME, path);
    const char* const question = StartMessageText(32769);

    run.Click(IDC_START);
    Box box = run.WaitForBox();
    CheckBox(box, "QIRO", question, {IDYES, IDNO}, false);
    CheckLamp(run, IDC_LAMP_READY, "while the question is open");
    auto calls = Concat(kGetHardware, StartCalls(0, path));
    Check(run.Log() == calls, "the runtime was called while the question was open");
    run.Answer(box, IDNO);
    calls.push_back("ukxStop");
    CheckLog(run, calls);
    run.Settle();
    CheckPanel(run, kReady);

    run.Click(IDC_START);
    box = run.WaitForBox();
    CheckBox(box, "QIRO", question, {IDYES, IDNO}, false);
    run.Answer(box, IDYES);
    calls = Concat(calls, StartCalls(0, path));
    run.Settle();
    CheckLog(run, calls);
    CheckPanel(run, kRunning);
}

void StopAndShutdown(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    run.TypeInto(IDC_MODEL_NAME, "typed by the operator");
    GetHardware(run);
    Check(run.Text(IDC_MODEL_NAME) == "Test Runtime",
          "Get Hardware did not replace the typed model name");
    std::vector<std::string> calls = kGetHardware;

    // Stop in Ready calls ukxStop and changes nothing.
    run.Click(IDC_STOP);
    calls.push_back("ukxStop");
    CheckLog(run, calls);
    run.Settle();
    CheckPanel(run, kReady);

    // Shutdown from Ready: ukxStop, then ukxShutdown.
    run.Click(IDC_SHUTDOWN);
    calls = Concat(calls, {"ukxStop", "ukxShutdown"});
    CheckLog(run, calls);
    run.Settle();
    CheckPanel(run, kNoDevice);
    Check(run.Text(IDC_MODEL_NAME).empty(), "Model Name is not empty after Shutdown");

    // Again, and from Running: NoDevice with Browse enabled again.
    run.Click(IDC_GET_HARDWARE);
    calls = Concat(calls, kGetHardware);
    CheckLog(run, calls);
    run.TypeInto(IDC_FILE_NAME, "p.kxv");
    run.Click(IDC_START);
    calls = Concat(calls, StartCalls(1, "p.kxv"));
    CheckLog(run, calls);
    run.Settle();
    CheckPanel(run, kRunning);
    run.Click(IDC_SHUTDOWN);
    calls = Concat(calls, {"ukxStop", "ukxShutdown"});
    CheckLog(run, calls);
    run.Settle();
    CheckPanel(run, kNoDevice);
    Check(run.Text(IDC_MODEL_NAME).empty(), "Model Name is not empty after Shutdown from Running");
}

// The file dialog's controls: the file name box and the file type list.
constexpr int kFileNameBox = 0x47c;  // cmb13
constexpr int kFileTypes = 0x470;    // cmb1
constexpr int kReadOnlyBox = 0x410;  // chx1

std::string ComboItem(HWND combo, int index)
{
    // Asked in UTF-16: Wine carries CB_GETLBTEXT across processes in the
    // list's own character set, whatever the asker's.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, index, 0, SMTO_NORMAL, kDeadlineMs, &length);
    std::wstring text(length + 1, L'\0');
    SendMessageTimeoutW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, kDeadlineMs, nullptr);
    return std::string(text.begin(), text.begin() + length);
}

// Clicks Browse and checks the file dialog as it opens: owned by the
// operator window, which it disables, the two file types with the first
// selected, the initial pattern in its file name box, the read-only box.
HWND OpenFileDialog(QiroRun& run)
{
    run.Click(IDC_BROWSE);
    HWND dialog = run.WaitForFileDialog();
    Check(GetWindow(dialog, GW_OWNER) == run.window(),
          "the file dialog is not owned by the operator window");
    Check(!IsWindowEnabled(run.window()),
          "the operator window takes input while the file dialog is open");
    HWND types = GetDlgItem(dialog, kFileTypes);
    Check(types != nullptr, "the file dialog has no file type list");
    DWORD_PTR count = 0, selected = 0;
    SendMessageTimeoutA(types, CB_GETCOUNT, 0, 0, SMTO_NORMAL, kDeadlineMs, &count);
    SendMessageTimeoutA(types, CB_GETCURSEL, 0, 0, SMTO_NORMAL, kDeadlineMs, &selected);
    Check(
        count == 2 && ComboItem(types, 0) == kWaveformFileType &&
            ComboItem(types, 1) == "All Files(*.*)" && selected == 0,
        "the file types offered: \"" + ComboItem(types, 0) + "\", \"" + ComboItem(types, 1) + "\"");
    HWND nameBox = GetDlgItem(dialog, kFileNameBox);
    Check(nameBox != nullptr, "the file dialog has no file name box");
    Check(TextOf(nameBox) == kWaveformPattern,
          "the file name box starts with \"" + TextOf(nameBox) + "\"");
    // Read-only files are offered, with the check box to open them so.
    HWND readOnly = GetDlgItem(dialog, kReadOnlyBox);
    Check(readOnly != nullptr && IsWindowVisible(readOnly),
          "the file dialog hides its read-only check box");
    return dialog;
}

void SetFileNameBox(HWND dialog, const std::string& text)
{
    SendMessageTimeoutA(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, kDeadlineMs, nullptr);
}

// The folder the dialog starts in is the system's choice (the one last
// used, here): Open on the path of the run's folder goes there.
void GoToRunFolder(QiroRun& run, HWND dialog)
{
    SetFileNameBox(dialog, run.folder());
    SendMessageTimeoutA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, kDeadlineMs,
                        nullptr);
    Check(IsWindow(dialog), "Open on a folder closed the file dialog");
}

void CloseFileDialog(QiroRun& run, HWND dialog, int button)
{
    PostMessageA(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    QiroRun::WaitUntil([&] { return !IsWindow(dialog); }, "the file dialog to close");
    run.Settle();
}

// Browse, the file dialog closed by `close` (IDOK or IDCANCEL) with `name`
// in its file name box; gives what File Name holds afterwards.
std::string Browse(QiroRun& run, const std::string& name, int close)
{
    HWND dialog = OpenFileDialog(run);
    if (close == IDOK) {
        GoToRunFolder(run, dialog);
        SetFileNameBox(dialog, name);
    }
    CloseFileDialog(run, dialog, close);
    return run.Text(IDC_FILE_NAME);
}

// A file that does not exist is refused by the dialog, which stays open.
void BrowseRefusesAMissingFile(QiroRun& run)
{
    HWND dialog = OpenFileDialog(run);
    GoToRunFolder(run, dialog);
    SetFileNameBox(dialog, "missing.kxw");
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const Box refusal = run.WaitForBox(dialog);
    Check(IsWindow(dialog), "the file dialog closed on a missing file");
    run.Answer(refusal, IDOK);
    Check(IsWindow(dialog), "the file dialog closed after its refusal");
    CloseFileDialog(run, dialog, IDCANCEL);
    Check(run.Text(IDC_FILE_NAME) == kWaveformPattern, "File Name after a refused name and Cancel");
}

void BrowsePutsThePathInFileName(const Build& build)
{
    for (const RunSetup& setup : {RunSetup{Library::Complete}, RunSetup{Library::None}}) {
        QiroRun run(build, setup);
        const bool bound = setup.library == Library::Complete;
        if (!bound)
            run.Answer(run.WaitForBox(), IDOK);
        Open(run);
        for (const char* file : {"pattern.kxw", "other.KXV", "notes.txt"})
            std::ofstream(run.folder() + "\\" + file) << "x\n";
        const Panel& panel = bound ? kNoDevice : kUnavailable;

        run.TypeInto(IDC_FILE_NAME, "typed.kxw");
        Check(Browse(run, "", IDCANCEL) == kWaveformPattern,
              "Cancel leaves \"" + run.Text(IDC_FILE_NAME) + "\"");
        CheckPanel(run, panel);
        const std::string one = Browse(run, "pattern.kxw", IDOK);
        Check(one == run.folder() + "\\pattern.kxw",
              "one file chosen gives \"" + one + "\", not \"" + run.folder() + "\\pattern.kxw\"");
        Check(Browse(run, "", IDCANCEL) == kWaveformPattern,
              "Cancel after a choice leaves \"" + run.Text(IDC_FILE_NAME) + "\"");
        const std::string other = Browse(run, "notes.txt", IDOK);
        Check(other == run.folder() + "\\notes.txt",
              "a file of another kind gives \"" + other + "\"");
        BrowseRefusesAMissingFile(run);
        const std::string several = Browse(run, "\"pattern.kxw\" \"other.KXV\"", IDOK);
        Check(several == run.folder(), "two files chosen give \"" + several + "\"");
        Check(run.Focus() == run.Control(IDC_BROWSE), "the focus is not back on Browse");
        CheckPanel(run, panel);
        if (!bound) {
            CheckLog(run, {});
            continue;
        }
        GetHardware(run);
        Check(Browse(run, "pattern.kxw", IDOK) == run.folder() + "\\pattern.kxw",
              "Browse in Ready");
        CheckPanel(run, kReady);
        run.Click(IDC_START);
        CheckLog(run, Concat(kGetHardware, StartCalls(0, run.folder() + "\\pattern.kxw")));
        run.Settle();
        CheckPanel(run, kRunning);
        Check(!run.Enabled(IDC_BROWSE), "Browse can be clicked while running");
    }
}

// Every way out, from a field the operator clicked into or with the keys
// wherever the focus is.
enum class Ending { EscInModelName, EnterInFileName, CloseBox, AltF4 };

struct Exit {
    const char* what;
    const Panel* state;
    Ending ending;
};

const Exit kExits[] = {
    {"Esc in NoDevice", &kNoDevice, Ending::EscInModelName},
    {"Enter in NoDevice", &kNoDevice, Ending::EnterInFileName},
    {"the close box in NoDevice", &kNoDevice, Ending::CloseBox},
    {"Alt+F4 in NoDevice", &kNoDevice, Ending::AltF4},
    {"Esc in Ready", &kReady, Ending::EscInModelName},
    {"Enter in Ready", &kReady, Ending::EnterInFileName},
    {"the close box in Ready", &kReady, Ending::CloseBox},
    {"Alt+F4 in Ready", &kReady, Ending::AltF4},
    {"Esc in Running", &kRunning, Ending::EscInModelName},
    {"Enter in Running", &kRunning, Ending::EnterInFileName},
    {"the close box in Running", &kRunning, Ending::CloseBox},
    {"Alt+F4 in Running", &kRunning, Ending::AltF4},
    {"Esc in Unavailable", &kUnavailable, Ending::EscInModelName},
    {"Enter in Unavailable", &kUnavailable, Ending::EnterInFileName},
    {"the close box in Unavailable", &kUnavailable, Ending::CloseBox},
    {"Alt+F4 in Unavailable", &kUnavailable, Ending::AltF4},
};

void EveryEndingInEveryState(const Build& build)
{
    for (const Exit& row : kExits) {
        try {
            QiroRun run(build, {row.state == &kUnavailable ? Library::None : Library::Complete});
            if (row.state == &kUnavailable)
                run.Answer(run.WaitForBox(), IDOK);
            Open(run);
            if (row.state != &kNoDevice && row.state != &kUnavailable)
                GetHardware(run);
            if (row.state == &kRunning) {
                run.TypeInto(IDC_FILE_NAME, "r.kxw");
                run.Click(IDC_START);
                run.WaitForLog(kGetHardware.size() + 3);
                run.Settle();
            }
            CheckPanel(run, *row.state);
            const std::vector<std::string> before = run.Log();
            run.Activate();
            switch (row.ending) {
            case Ending::EscInModelName:
                run.ClickInto(IDC_MODEL_NAME);
                run.Key(VK_ESCAPE);
                break;
            case Ending::EnterInFileName:
                run.TypeInto(IDC_FILE_NAME, "end.kxw");
                run.Key(VK_RETURN);
                break;
            case Ending::CloseBox:
                run.ClickCloseBox();
                break;
            case Ending::AltF4:
                run.Key(VK_F4, true);
                break;
            }
            run.WaitForExit();
            Check(run.Log() == before, "the runtime was called on the way out:" + Join(run.Log()));
        } catch (const Failure& failure) {
            throw Failure(std::string(row.what) + ": " + failure.what());
        }
    }
}

void EnterOnAButtonClicksIt(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    run.Activate();
    // Tab order: Model Name, File Name, Get Hardware.
    run.Key(VK_TAB);
    run.Key(VK_TAB);
    QiroRun::WaitUntil([&] { return run.Focus() == run.Control(IDC_GET_HARDWARE); },
                       "the focus on Get Hardware");
    run.Key(VK_RETURN);
    CheckLog(run, kGetHardware);
    run.Settle();
    Check(run.Running(), "Enter on Get Hardware ended the program");
    CheckPanel(run, kReady);
}

// The center of control `id` on the screen, where the operator clicks it.
POINT CenterOf(QiroRun& run, int id)
{
    RECT r;
    GetWindowRect(run.Control(id), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void WaitForFocus(QiroRun& run, int id, const std::string& when)
{
    QiroRun::WaitUntil([&] { return run.Focus() == run.Control(id); },
                       "the focus on control " + std::to_string(id) + " " + when);
}

// Each button that disables itself hands the focus on to the next enabled
// control in tab order, so that the keyboard goes on working.
void KeysWorkAfterAButtonDisablesItself(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    run.TypeInto(IDC_FILE_NAME, "p.kxv");
    run.ClickAt(CenterOf(run, IDC_GET_HARDWARE));
    CheckLog(run, kGetHardware);
    WaitForFocus(run, IDC_START, "after Get Hardware");
    run.Key(VK_RETURN);
    CheckLog(run, Concat(kGetHardware, StartCalls(1, "p.kxv")));
    WaitForFocus(run, IDC_STOP, "after Start");
    run.ClickAt(CenterOf(run, IDC_SHUTDOWN));
    CheckLog(run, Concat(Concat(kGetHardware, StartCalls(1, "p.kxv")), {"ukxStop", "ukxShutdown"}));
    WaitForFocus(run, IDC_BROWSE, "after Shutdown");
    run.Key(VK_TAB);
    WaitForFocus(run, IDC_MODEL_NAME, "after Tab from Browse");
    run.Key(VK_ESCAPE);
    Check(run.WaitForExit() == 0, "Esc did not end the program");
}

// Any program can post a command to the window: one of a disabled control
// does nothing, whatever the state, and never reaches an unbound runtime.
void CommandsOfDisabledControlsAreIgnored(const Build& build)
{
    const auto post = [](QiroRun& run, std::initializer_list<int> ids) {
        for (int id : ids) {
            PostMessageA(run.window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(run.Control(id)));
            run.Settle();
            Check(run.Running(), "the command of control " + std::to_string(id) + " ended QIRO");
            run.CheckNoBox();
        }
    };
    {
        QiroRun run(build, {Library::None});
        run.Answer(run.WaitForBox(), IDOK);
        Open(run);
        post(run, {IDC_GET_HARDWARE, IDC_START, IDC_STOP, IDC_SHUTDOWN});
        CheckPanel(run, kUnavailable);
    }
    QiroRun run(build, {});
    Open(run);
    post(run, {IDC_START, IDC_STOP, IDC_SHUTDOWN});
    CheckPanel(run, kNoDevice);
    GetHardware(run);
    post(run, {IDC_GET_HARDWARE});
    run.TypeInto(IDC_FILE_NAME, "p.kxv");
    run.Click(IDC_START);
    const auto calls = Concat(kGetHardware, StartCalls(1, "p.kxv"));
    CheckLog(run, calls);
    run.Settle();
    post(run, {IDC_GET_HARDWARE, IDC_START, IDC_BROWSE});
    CheckPanel(run, kRunning);
    Check(run.Log() == calls, "a disabled control's command called the runtime:" + Join(run.Log()));
}

// The logo and the lamp on the dialog's face: each picture's ground, its
// top-left pixel on the screen, in the face colour of the system.
void PicturesStandOnTheFace(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    run.Activate();
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    int pictures = 0;
    for (HWND child = GetWindow(run.window(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP ||
            !IsWindowVisible(child))
            continue;
        ++pictures;
        RECT r;
        GetWindowRect(child, &r);
        COLORREF ground = CLR_INVALID;
        const auto onScreen = [&] {
            const HDC screen = GetDC(nullptr);
            ground = GetPixel(screen, r.left, r.top);
            ReleaseDC(nullptr, screen);
            return ground == face;
        };
        try {
            QiroRun::WaitUntil(onScreen, "the picture's ground in the face colour");
        } catch (const Failure& failure) {
            char colours[64];
            std::snprintf(colours, sizeof colours, ": %06lx, the face %06lx",
                          static_cast<unsigned long>(ground), static_cast<unsigned long>(face));
            throw Failure(failure.what() + std::string(colours));
        }
    }
    Check(pictures == 2, "the window shows " + std::to_string(pictures) + " pictures, not 2");
}

// A path longer than File Name is wide shows its end, the file's own name,
// after Browse.
void BrowseShowsTheEndOfALongPath(const Build& build)
{
    QiroRun run(build, {});
    Open(run);
    const std::string name = "a-waveform-file-with-a-long-name.kxw";
    std::ofstream(run.folder() + "\\" + name) << "x\n";
    const std::string path = Browse(run, name, IDOK);
    Check(path == run.folder() + "\\" + name, "Browse gives \"" + path + "\"");
    HWND field = run.Control(IDC_FILE_NAME);
    DWORD_PTR firstShown = 0, lastPlace = 0;
    SendMessageTimeoutA(field, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, kDeadlineMs, &firstShown);
    SendMessageTimeoutA(field, EM_POSFROMCHAR, path.size() - 1, 0, SMTO_NORMAL, kDeadlineMs,
                        &lastPlace);
    RECT client;
    GetClientRect(field, &client);
    const int lastX = static_cast<short>(LOWORD(lastPlace));
    Check(firstShown > 0 && lastX >= 0 && lastX < client.right,
          "File Name shows from character " + std::to_string(firstShown) +
              ", its last character at x " + std::to_string(lastX));
}

// The program file as data, for its resources.
struct ProgramResources {
    explicit ProgramResources(const Build& build)
        : module(LoadLibraryExA(build.program.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        Check(module != nullptr, "cannot read the resources of " + build.program);
    }
    ~ProgramResources() { FreeLibrary(module); }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;
    HMODULE module;
};

// The program file's manifest asks for what an operator's Windows must give
// it: UTF-8 as its code page, the invoker's rights, Windows 7 to 11 (10 and
// 11 share an identifier), DPI awareness and Common Controls 6.
void CarriesItsManifest(const Build& build)
{
    const ProgramResources program(build);
    const HRSRC found = FindResourceA(program.module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    Check(found != nullptr, "QIRO.exe has no application manifest");
    const std::string manifest(
        static_cast<const char*>(LockResource(LoadResource(program.module, found))),
        SizeofResource(program.module, found));
    for (const char* wanted : {
             "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
             "UTF-8</activeCodePage>",
             "<requestedExecutionLevel level=\"asInvoker\"",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true"
             "</dpiAware>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
         })
        Check(manifest.find(wanted) != std::string::npos,
              std::string("the manifest lacks ") + wanted);
}

// At 200% the dialog manager lays the window out twice as large, and the
// pictures grow with it, each pixel doubled: a lamp is twice its bitmap.
void PicturesGrowWithTheDpi(const Build& build)
{
    // The session's prefix is its own, thrown away after the case.
    const DWORD dpi = 192;
    HKEY desktop = nullptr;
    Check(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop) ==
                  ERROR_SUCCESS &&
              RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) == ERROR_SUCCESS,
          "cannot set the DPI");
    RegCloseKey(desktop);

    const ProgramResources program(build);
    QiroRun run(build, {});
    Open(run);
    const struct {
        int control;
        unsigned bitmap;
    } lamps[] = {{IDC_LAMP_IDLE, IDB_LAMP_GREY},
                 {IDC_LAMP_READY, IDB_LAMP_GREEN},
                 {IDC_LAMP_RUN, IDB_LAMP_RED}};
    for (const auto& lamp : lamps) {
        const auto bitmap = static_cast<HBITMAP>(
            LoadImageA(program.module, MAKEINTRESOURCEA(lamp.bitmap), IMAGE_BITMAP, 0, 0, 0));
        BITMAP drawn{};
        Check(bitmap != nullptr && GetObjectA(bitmap, sizeof drawn, &drawn) != 0,
              "cannot load bitmap " + std::to_string(lamp.bitmap));
        DeleteObject(bitmap);
        RECT shown{};
        GetClientRect(run.Control(lamp.control), &shown);
        Check(shown.right == 2 * drawn.bmWidth && shown.bottom == 2 * drawn.bmHeight,
              "lamp " + std::to_string(lamp.control) + " shows " + std::to_string(shown.right) +
                  "x" + std::to_string(shown.bottom) + " pixels of a bitmap of " +
                  std::to_string(drawn.bmWidth) + "x" + std::to_string(drawn.bmHeight));
    }
}

// One ctest test per row, read from here by CMakeLists.txt: keep each row
// on one line, {"name", Function},.
const Case<Build> kCases[] = {
    {"opens_in_no_device", OpensInNoDevice},
    {"command_line_file_goes_into_file_name", CommandLineFileGoesIntoFileName},
    {"load_failure_box", LoadFailureBox},
    {"renamed_copy_titles_its_boxes", RenamedCopyTitlesItsBoxes},
    {"get_hardware_status_words", GetHardwareStatusWords},
    {"typical_run", TypicalRun},
    {"start_checks_the_file_name", StartChecksTheFileName},
    {"every_result_codes_box", EveryResultCodesBox},
    {"close_frequency_question", CloseFrequencyQuestion},
    {"stop_and_shutdown", StopAndShutdown},
    {"browse_puts_the_path_in_file_name", BrowsePutsThePathInFileName},
    {"a_dropped_waveform_file_goes_into_file_name", ADroppedWaveformFileGoesIntoFileName},
    {"every_ending_in_every_state", EveryEndingInEveryState},
    {"enter_on_a_button_clicks_it", EnterOnAButtonClicksIt},
    {"keys_work_after_a_button_disables_itself", KeysWorkAfterAButtonDisablesItself},
    {"commands_of_disabled_controls_are_ignored", CommandsOfDisabledControlsAreIgnored},
    {"pictures_stand_on_the_face", PicturesStandOnTheFace},
    {"browse_shows_the_end_of_a_long_path", BrowseShowsTheEndOfALongPath},
    {"carries_its_manifest", CarriesItsManifest},
    {"pictures_grow_with_the_dpi", PicturesGrowWithTheDpi},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Case<Build>& c : kCases)
            std::printf("%s\n", c.name);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: QiroE2E CASE QIRO.exe RUNTIMES-FOLDER | QiroE2E --list\n");
        return 2;
    }
    const Build build = {WindowsPath(argv[2]), WindowsPath(argv[3])};
    return RunCase(kCases, argv[1], build);
}
