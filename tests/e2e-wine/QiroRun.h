// One run of the real QIRO.exe, started by this driver in its Wine session
// and driven as an operator would: by control number, through the windows'
// own messages and through real keyboard and mouse input.
//
// A run copies the program, under the file name asked for, into a fresh
// folder with the runtime library chosen beside it, sets the recording
// runtime's answers in its environment and starts it there. Every wait is
// for a condition, polled up to a deadline; a condition that does not come
// true, or a check that fails, throws Failure. The run ends the program if
// it is still running.
//
// Each driver is a table of such cases, run one per start (RunCase).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws Failure with `what` unless `condition` holds.
void Check(bool condition, const std::string& what);

// How long any wait for the program, or a message to one of its windows,
// may take.
constexpr DWORD kDeadlineMs = 20000;

// The text of a window of another process: WM_GETTEXT is carried across,
// where GetWindowText reads only what the system keeps of a title.
std::string TextOf(HWND window);

// A path given on the command line as a Windows path: a Linux path is read
// through Wine's drive Z:.
std::string WindowsPath(std::string path);

// The paths this driver was given, as Windows paths.
struct Build {
    std::string program;   // QIRO.exe
    std::string runtimes;  // the folder of the recording runtimes' variants
};

// Which library sits beside the program. InPlace: the program runs where
// it is, not copied, beside the library already there (an installed copy,
// or the build's own beside the virtual device).
enum class Library { None, Complete, WithoutKeyEvent, WithoutStartStop, NotADll, InPlace };

struct RunSetup {
    using Answers = std::vector<std::pair<std::string, std::string>>;

    RunSetup(Library library = Library::Complete, std::string programName = "QIRO.exe",
             Answers answers = {}, bool libraryInWorkingFolder = false)
        : library(library),
          programName(std::move(programName)),
          answers(std::move(answers)),
          libraryInWorkingFolder(libraryInWorkingFolder)
    {
    }

    Library library;
    std::string programName;
    // The recording runtime's answers: QIRO_TEST_RUNTIME_<name>=<value>.
    Answers answers;
    // A library in the working folder, which the program must not load.
    bool libraryInWorkingFolder;
    // What follows the program's name on its command line, quoted as typed.
    std::string arguments;
};

// A message box of the program, as it stands on the screen.
struct Box {
    HWND window = nullptr;
    std::string title;
    std::string text;
    std::vector<int> buttons;  // the visible buttons' command numbers, in window order
    bool icon = false;
};

class QiroRun {
public:
    QiroRun(const Build& build, const RunSetup& setup);
    ~QiroRun();
    QiroRun(const QiroRun&) = delete;
    QiroRun& operator=(const QiroRun&) = delete;

    const std::string& folder() const
    {
        return folder_;
    }  // the program's folder, also its working folder

    // The operator window, once it shows.
    HWND WaitForWindow();
    HWND window() const { return window_; }
    HWND Control(int id) const;

    bool Enabled(int id) const;
    bool Visible(int id) const;
    std::string Text(int id) const;
    HWND Focus() const;

    // Posts a click to button `id`, which must be enabled, as a person can
    // click only an enabled button; posted, so that a box it opens does not
    // hold up the driver.
    void Click(int id);
    // Returns once the window has handled the messages posted to it so far,
    // or opened a box while handling them.
    void Settle() const;
    // Brings the operator window to the front, where keys go.
    void Activate();
    // Real input: a key (with Alt held, if asked), a mouse click at a point
    // of the screen, text typed into the focused control.
    void Key(WORD key, bool alt = false);
    void ClickAt(POINT point);
    void Type(const std::string& text);
    // Clicks into edit field `id`, and waits for the focus there.
    void ClickInto(int id);
    // Clicks into edit field `id` and types `text` over what it holds.
    void TypeInto(int id, const std::string& text);
    // The title bar's close box, clicked with the mouse.
    void ClickCloseBox();

    // The one message box of the program that is open, once it opens: one
    // of the operator window's, or of the window `owner`.
    Box WaitForBox(HWND owner = nullptr);
    // Checks that no box is open.
    void CheckNoBox() const;
    // Clicks button `id` of the box and waits until the box has gone.
    void Answer(const Box& box, int id);

    // The program's other top-level window owned by the operator window
    // that is no message box: the file dialog.
    HWND WaitForFileDialog();

    // The recording runtime's log, once it holds `count` lines.
    std::vector<std::string> WaitForLog(std::size_t count) const;
    std::vector<std::string> Log() const;

    // Waits until the program has ended and gives its exit status.
    DWORD WaitForExit();
    bool Running() const;

    // Waits until `condition` holds, polling; fails after the deadline.
    template <typename Condition>
    static void WaitUntil(Condition condition, const std::string& what);

private:
    void Start(const std::string& program, const std::string& workingFolder,
               const std::string& arguments);
    std::vector<HWND> TopLevelWindows() const;
    static void WaitFor(bool (*poll)(const void*), const void* context, const std::string& what);

    std::string folder_;
    std::string logPath_;
    PROCESS_INFORMATION process_ = {};
    HWND window_ = nullptr;
    POINT lastClick_ = {-100, -100};
};

template <typename Condition>
void QiroRun::WaitUntil(Condition condition, const std::string& what)
{
    WaitFor([](const void* c) { return static_cast<bool>((*static_cast<const Condition*>(c))()); },
            &condition, what);
}

// Get Hardware on the virtual device beside the program, until its name is
// in Model Name.
void GetVirtualDevice(QiroRun& run);

// Esc, wherever the focus is, as an operator ends the program, and its end
// with status 0.
void EndByEsc(QiroRun& run);

// A row of a driver's table of cases: the name its ctest test carries and
// the case's steps, given the paths the driver was started with.
template <typename Paths>
struct Case {
    const char* name;
    void (*run)(const Paths&);
};

// Runs the case of `cases` called `name`: "passed <name>" on stdout, or
// "FAILED <name>: <why>" on stderr when a Failure ends it. Returns the
// driver's exit code: 0 passed, 1 failed, 2 no such case.
template <typename Paths, std::size_t Count>
int RunCase(const Case<Paths> (&cases)[Count], const char* name, const Paths& paths)
{
    for (const Case<Paths>& c : cases) {
        if (std::strcmp(c.name, name) != 0)
            continue;
        try {
            c.run(paths);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "FAILED %s: %s\n", c.name, failure.what());
            return 1;
        }
        std::printf("passed %s\n", c.name);
        return 0;
    }
    std::fprintf(stderr, "no case %s\n", name);
    return 2;
}
