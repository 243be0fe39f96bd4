/*
 * Starts a copy of the program, or the program where it stands, in a prepared folder and
 * environment, then drives and reads its windows from this separate process. The constructor lays
 * out the files, sets the environment and launches; WaitForWindow must come next, because it finds
 * the window that the control lookups, clicks and keys work on. Posted messages and injected input
 * return before the program has acted on them, so the methods that need a result go on to poll for
 * it through WaitUntil, which ends in WaitFor. Failures surface as exceptions, and the destructor
 * then prints the screen and the log before it ends the process.
 */
#include "QiroRun.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "ControlIds.h"

namespace {

constexpr DWORD kPollMs = 20;
// These variables are cleared before each copied run. A new answer name must be added here, or its
// value would carry over into the next run of the same driver process.
constexpr const char* kAnswerNames[] = {"INIT", "STATUS", "NAME", "START"};

// Gives the subfolder of the runtimes folder that holds the library. Kinds without such a
// subfolder fall to the default, and the constructor then copies no library for them.
std::string Variant(Library library)
{
    switch (library) {
    case Library::Complete:
        return "complete";
    case Library::WithoutKeyEvent:
        return "without_key_event";
    case Library::WithoutStartStop:
        return "without_start_stop";
    default:
        return "";
    }
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Reads a title without sending the window a message, so it cannot hang on a program that has
// stopped answering. That suits the destructor's report.
std::string TitleOf(HWND window)
{
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

// The operator window and the file dialog share the class #32770 with message boxes, so the class
// alone does not decide; the kinds of child controls do.
bool IsMessageBox(HWND window)
{
    // The system's boxes hold their text in a static control and no edit.
    if (ClassOf(window) != "#32770")
        return false;
    bool edit = false, staticText = false;
    // Walks direct children only. An edit nested inside a combo box is not reached, which is why
    // the combo classes count as edits too.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = ClassOf(child);
        edit = edit || cls == "Edit" || cls == "ComboBox" || cls == "ComboBoxEx32";
        staticText = staticText || cls == "Static";
    }
    return staticText && !edit;
}

// Passes the whole sequence in one call, so that no other input gets between its events, and fails
// if fewer were inserted than given.
void SendInputs(std::vector<INPUT> inputs)
{
    Check(
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size(),
        "SendInput did not take every event");
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

std::string TextOf(HWND window)
{
    // Asked in UTF-16 and given in this driver's code page, so that a text
    // in any language comes whole.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kDeadlineMs,
                             &length))
        throw Failure("the window does not answer WM_GETTEXTLENGTH");
    // One more than the length, because WM_GETTEXT counts the terminating null in the buffer size
    // but not in its result: for "Stop" the length is 4, the buffer 5 and copied 4.
    std::wstring wide(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()),
                        SMTO_ABORTIFHUNG, kDeadlineMs, &copied);
    const int size = static_cast<int>(copied);
    // The first conversion has no output buffer and only measures the bytes needed; the second
    // fills a string of that size. The explicit length keeps the terminating null out of both.
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

std::string WindowsPath(std::string path)
{
    // "/tmp/a.kxv" becomes "Z:\tmp\a.kxv". A path that does not start with a slash gets no drive,
    // only its slashes turned.
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void Check(bool condition, const std::string& what)
{
    if (!condition)
        throw Failure(what);
}

void QiroRun::WaitFor(bool (*poll)(const void*), const void* context, const std::string& what)
{
    const DWORD start = GetTickCount();
    // The condition is tried before the clock is looked at, so one that already holds returns
    // without sleeping. The unsigned subtraction stays right when the tick count wraps to 0.
    while (!poll(context)) {
        if (GetTickCount() - start > kDeadlineMs)
            throw Failure("timed out waiting for " + what);
        Sleep(kPollMs);
    }
}

QiroRun::QiroRun(const Build& build, const RunSetup& setup)
{
    // An in-place run uses only the arguments of the setup: no folder is made, no answers are set
    // and no log path is kept, so Log gives no lines. The program's path must already have
    // backslashes, as its folder is cut at the last one.
    if (setup.library == Library::InPlace) {
        folder_ = build.program.substr(0, build.program.find_last_of('\\'));
        Start(build.program, folder_, setup.arguments);
        return;
    }
    static int runs = 0;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process number separates drivers that run at the same time, and the counter separates
    // the runs of one driver. GetTempPathA ends its path with a backslash, so none is added.
    folder_ = std::string(temp) + "qiro-run-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(++runs);
    Check(CreateDirectoryA(folder_.c_str(), nullptr), "cannot make the folder " + folder_);
    const std::string program = folder_ + "\\" + setup.programName;
    Check(CopyFileA(build.program.c_str(), program.c_str(), TRUE), "cannot copy " + build.program);

    const std::string besideProgram = folder_ + "\\KxRun.dll";
    const std::string variant = Variant(setup.library);
    if (!variant.empty()) {
        const std::string library = build.runtimes + "\\" + variant + "\\KxRun.dll";
        Check(CopyFileA(library.c_str(), besideProgram.c_str(), TRUE), "cannot copy " + library);
    } else if (setup.library == Library::NotADll) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the program starts.
        std::ofstream(besideProgram) << "not a library\n";
    }
    // The working folder is the program's own, unless the library must be
    // found only there: then it is a folder of its own.
    std::string workingFolder = folder_;
    if (setup.libraryInWorkingFolder) {
        workingFolder = folder_ + "\\work";
        CreateDirectoryA(workingFolder.c_str(), nullptr);
        const std::string library = build.runtimes + "\\complete\\KxRun.dll";
        CopyFileA(library.c_str(), (workingFolder + "\\KxRun.dll").c_str(), TRUE);
    }

    logPath_ = folder_ + "\\runtime.log";
    // Set in the driver's own environment, which the program inherits because Start passes no
    // environment block. It must therefore happen before Start.
    SetEnvironmentVariableA("QIRO_TEST_RUNTIME_LOG", logPath_.c_str());
    // A null value removes the variable. This goes before the setup's answers are set, or it would
    // wipe them.
    for (const char* name : kAnswerNames)
        SetEnvironmentVariableA((std::string("QIRO_TEST_RUNTIME_") + name).c_str(), nullptr);
    for (const auto& [name, value] : setup.answers)
        SetEnvironmentVariableA(("QIRO_TEST_RUNTIME_" + name).c_str(), value.c_str());

    Start(program, workingFolder, setup.arguments);
}

void QiroRun::Start(const std::string& program, const std::string& workingFolder,
                    const std::string& arguments)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The quotes keep a path with spaces together as the program's first argument; the setup's
    // arguments follow exactly as given.
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    Check(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         workingFolder.c_str(), &startup, &process_),
          "cannot start " + program);
    // Returns once the program waits for input, which does not mean that its window shows;
    // WaitForWindow waits for that.
    WaitForInputIdle(process_.hProcess, kDeadlineMs);
}

QiroRun::~QiroRun()
{
    // A failed case says what was on the screen and what the runtime heard.
    if (std::uncaught_exceptions() > 0) {
        for (HWND window : TopLevelWindows())
            std::fprintf(stderr, "  window \"%s\" (%s)%s\n", TitleOf(window).c_str(),
                         ClassOf(window).c_str(), IsMessageBox(window) ? " a message box" : "");
        for (const std::string& line : Log())
            std::fprintf(stderr, "  log: %s\n", line.c_str());
    }
    // TerminateProcess only asks for the end, so the wait gives the process time to be gone before
    // the next run starts.
    if (Running()) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, kDeadlineMs);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::vector<HWND> QiroRun::TopLevelWindows() const
{
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process_.dwProcessId, {}};
    struct Visit {
        static BOOL CALLBACK Window(HWND window, LPARAM context)
        {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == s->process && IsWindowVisible(window))
                s->found.push_back(window);
            // TRUE keeps the enumeration going, so all the process's visible windows are
            // collected, not just the first.
            return TRUE;
        }
    };
    EnumWindows(Visit::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Takes the program's visible dialog that has no owner and is not a message box. The owner test
// keeps out dialogs opened on top of the operator window.
HWND QiroRun::WaitForWindow()
{
    WaitUntil(
        [this] {
            for (HWND window : TopLevelWindows())
                if (ClassOf(window) == "#32770" && GetWindow(window, GW_OWNER) == nullptr &&
                    !IsMessageBox(window))
                    window_ = window;
            return window_ != nullptr;
        },
        "the operator window");
    return window_;
}

// Needs window_ from WaitForWindow; before that the lookup finds nothing and the check fails.
HWND QiroRun::Control(int id) const
{
    HWND control = GetDlgItem(window_, id);
    Check(control != nullptr, "the window has no control " + std::to_string(id));
    return control;
}

bool QiroRun::Enabled(int id) const
{
    return IsWindowEnabled(Control(id));
}

bool QiroRun::Visible(int id) const
{
    return IsWindowVisible(Control(id));
}

std::string QiroRun::Text(int id) const
{
    return TextOf(Control(id));
}

// GetFocus sees only the calling thread's windows, so the focus is asked of the program's first
// thread. If the query fails, the zeroed structure gives null.
HWND QiroRun::Focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(process_.dwThreadId, &info);
    return info.hwndFocus;
}

void QiroRun::Click(int id)
{
    HWND button = Control(id);
    Check(IsWindowEnabled(button) && IsWindowVisible(button),
          "button " + std::to_string(id) + " cannot be clicked: it is disabled or hidden");
    PostMessageA(button, BM_CLICK, 0, 0);
}

void QiroRun::Settle() const
{
    // A message sent is handled before the posted ones waiting, so the
    // first only gets the posted click taken from the queue; the second is
    // handled once that click's handler has returned or opened a box.
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR result;
        Check(SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kDeadlineMs, &result) != 0,
              "the operator window does not answer");
    }
}

// Injected keys go to whatever window is in front, so this belongs before Key. The request may
// take effect late, hence the wait.
void QiroRun::Activate()
{
    if (GetForegroundWindow() != window_)
        SetForegroundWindow(window_);
    WaitUntil([this] { return GetForegroundWindow() == window_; }, "the operator window in front");
}

void QiroRun::Key(WORD key, bool alt)
{
    std::vector<INPUT> inputs;
    // Alt goes down before the key and comes up after it, so that the key's press and release both
    // fall while it is held.
    if (alt)
        inputs.push_back(KeyInput(VK_MENU, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (alt)
        inputs.push_back(KeyInput(VK_MENU, true));
    SendInputs(inputs);
}

void QiroRun::ClickAt(POINT point)
{
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Scales with rounding by half the width: on a screen 1024 wide, x = 512 gives (33554432 +
    // 512) / 1024 = 32768.
    input.mi.dx = (point.x * 65536 + width / 2) / width;
    input.mi.dy = (point.y * 65536 + height / 2) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Three events at the same point: move, press, release. The move flags stay on the last two,
    // so the press and the release land there as well.
    std::vector<INPUT> inputs(3, input);
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInputs(inputs);
    lastClick_ = point;
}

void QiroRun::Type(const std::string& text)
{
    // The characters of `text` in this driver's code page, typed as UTF-16.
    std::wstring wide(text.size(), L'\0');
    // The buffer starts at one unit per byte and is cut to what the conversion returns, since a
    // character of several bytes takes fewer units.
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    std::vector<INPUT> inputs;
    for (const wchar_t c : wide) {
        // Each UTF-16 unit is sent as a press and a release of its own; a character outside the
        // basic plane goes as two units in a row.
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    if (!inputs.empty())
        SendInputs(inputs);
}

void QiroRun::ClickInto(int id)
{
    HWND edit = Control(id);
    RECT r;
    GetWindowRect(edit, &r);
    // Two clicks at one spot in quick succession would be a double click,
    // which an edit field takes as a word to select, not as a click.
    POINT point = {r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2};
    // For a field from x = 100 to 400 the first click goes to 200; a second one, 0 away from it,
    // goes to 300 instead. Only x is compared, so the point also shifts when the last click was on
    // another row.
    if (std::abs(point.x - lastClick_.x) <= GetSystemMetrics(SM_CXDOUBLECLK))
        point.x = r.left + 2 * (r.right - r.left) / 3;
    ClickAt(point);
    WaitUntil([&] { return Focus() == edit; }, "the focus in control " + std::to_string(id));
}

void QiroRun::TypeInto(int id, const std::string& text)
{
    HWND edit = Control(id);
    ClickInto(id);
    // Select all of it (Home, then Shift+End), so that the typing replaces it.
    SendInputs({KeyInput(VK_HOME, false), KeyInput(VK_HOME, true), KeyInput(VK_SHIFT, false),
                KeyInput(VK_END, false), KeyInput(VK_END, true), KeyInput(VK_SHIFT, true)});
    // With no text there is no typing to replace the selection, so Delete clears it.
    if (text.empty())
        SendInputs({KeyInput(VK_DELETE, false), KeyInput(VK_DELETE, true)});
    Type(text);
    // Input is handled after SendInput returns, so a caller that clicked a button at once could
    // act on a half-typed field.
    WaitUntil([&] { return TextOf(edit) == text; },
              "the text \"" + text + "\" typed in control " + std::to_string(id));
}

void QiroRun::ClickCloseBox()
{
    RECT r;
    GetWindowRect(window_, &r);
    // The close box is the caption's rightmost button, inside the frame.
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    const int button = GetSystemMetrics(SM_CXSIZE), caption = GetSystemMetrics(SM_CYCAPTION);
    // With the right edge at 800, a frame of 3 and a button 18 wide, x is 800 - 3 - 9 = 788, the
    // middle of the button.
    ClickAt({r.right - frame - button / 2, r.top + frame + caption / 2});
}

Box QiroRun::WaitForBox(HWND expectedOwner)
{
    Box box;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows())
                if (IsMessageBox(window))
                    box.window = window;
            return box.window != nullptr;
        },
        "a message box");
    // Owned by the operator window, which may not show yet.
    HWND owner = GetWindow(box.window, GW_OWNER);
    if (expectedOwner)
        Check(owner == expectedOwner, "the box has another owner");
    else
        Check(
            owner != nullptr && (owner == window_ || GetDlgItem(owner, IDC_MODEL_NAME) != nullptr),
            "the box is not owned by the operator window");
    box.title = TitleOf(box.window);
    for (HWND child = GetWindow(box.window, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const std::string cls = ClassOf(child);
        if (cls == "Button") {
            box.buttons.push_back(GetDlgCtrlID(child));
        } else if (cls == "Static") {
            // The style's type bits tell the icon control from the message. The icon counts only
            // if the control really holds one, and the first other static with text supplies the
            // box's text.
            if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                box.icon = box.icon || SendMessageA(child, STM_GETICON, 0, 0) != 0;
            else if (box.text.empty())
                box.text = TextOf(child);
        }
    }
    return box;
}

void QiroRun::CheckNoBox() const
{
    for (HWND window : TopLevelWindows())
        Check(!IsMessageBox(window), "a message box is open: \"" + TextOf(window) + "\"");
}

void QiroRun::Answer(const Box& box, int id)
{
    HWND button = GetDlgItem(box.window, id);
    Check(button != nullptr && IsWindowVisible(button),
          "the box has no button " + std::to_string(id));
    PostMessageA(button, BM_CLICK, 0, 0);
    // Once the window is gone, a following WaitForBox cannot pick up this same box again.
    WaitUntil([&] { return !IsWindow(box.window); }, "the box to close");
}

HWND QiroRun::WaitForFileDialog()
{
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            // The operator window is told apart only by window_, so WaitForWindow must have run
            // before this.
            for (HWND window : TopLevelWindows())
                if (window != window_ && ClassOf(window) == "#32770" && !IsMessageBox(window))
                    dialog = window;
            return dialog != nullptr;
        },
        "the file dialog");
    return dialog;
}

// Reads the file afresh from its start on each call; a log not yet written gives no lines. Binary
// mode leaves a carriage return, if there is one, at the end of its line.
std::vector<std::string> QiroRun::Log() const
{
    std::vector<std::string> lines;
    std::ifstream log(logPath_, std::ios::binary);
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> QiroRun::WaitForLog(std::size_t count) const
{
    std::vector<std::string> lines;
    // The lines are kept from the very reading that met the count, and there may be more of them
    // than asked for.
    WaitUntil([&] { return (lines = Log()).size() >= count; },
              std::to_string(count) + " lines of the runtime's log");
    return lines;
}

bool QiroRun::Running() const
{
    // A process handle becomes signalled when the process ends, so a zero wait that times out
    // means it still runs.
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD QiroRun::WaitForExit()
{
    WaitUntil([this] { return !Running(); }, "the program to end");
    DWORD status = 0;
    // The exit status can still be read after the end because the handle stays open until the
    // destructor.
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
}

void GetVirtualDevice(QiroRun& run)
{
    run.Click(IDC_GET_HARDWARE);
    QiroRun::WaitUntil([&] { return run.Text(IDC_MODEL_NAME) == "KX Virtual Pattern Generator"; },
                       "the virtual device's name in Model Name");
}

void EndByEsc(QiroRun& run)
{
    // Esc is real keyboard input, so the window must be in front first.
    run.Activate();
    run.Key(VK_ESCAPE);
    Check(run.WaitForExit() == 0, "QIRO did not end by Esc");
}
