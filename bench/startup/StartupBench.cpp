// Start-up time and peak memory of a program against a reference one, on
// the X display in DISPLAY (an X server of the benchmark's own, so that
// every new top-level window is the started program's).
//
//   StartupBench <runs> <goal> <program> <reference>
//
// Each run starts the program and takes the time from just before the
// start to the first drawing into one of its mapped top-level windows, as
// the server's damage reports show it. Once the window has been quiet for
// a moment the process's peak resident size (VmHWM) is read, and Esc ends
// it. Runs of the two programs alternate, after one unmeasured start of
// each; the medians and their ratios are printed beside the goal, the
// ratio aimed at.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWindowTimeout = std::chrono::seconds(30);
constexpr auto kQuietTime = std::chrono::milliseconds(300);
constexpr auto kQuietLimit = std::chrono::seconds(3);
constexpr auto kExitTimeout = std::chrono::seconds(10);

struct Sample {
    double milliseconds;
    long peakKiB;
};

// Windows go away under the benchmark's feet (the program ends, Qt drops
// helper windows); the errors that follow are expected.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

long PeakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

class XSession {
public:
    XSession() : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            return;
        XSetErrorHandler(IgnoreErrors);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~XSession()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    explicit operator bool() const { return display_ != nullptr; }

    std::optional<Sample> Measure(const std::string& program);

private:
    // Handles the events that have arrived, waiting for at most `wait`.
    void Pump(Clock::duration wait);
    void Handle(const XEvent& event);
    void SendEscape(Window window);
    bool WaitForExit(pid_t pid);

    Display* display_;
    int damageEvent_ = 0;
    std::set<Window> mapped_;
    std::optional<Window> painted_;
    Clock::time_point paintedAt_;
    Clock::time_point lastDamage_;
};

std::optional<Sample> XSession::Measure(const std::string& program)
{
    Pump(std::chrono::milliseconds(0));
    mapped_.clear();
    painted_.reset();

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return std::nullopt;

    while (!painted_ && Clock::now() - start < kWindowTimeout)
        Pump(std::chrono::milliseconds(50));
    if (!painted_) {
        std::fprintf(stderr, "%s: no window painted within %lld s\n", program.c_str(),
                     static_cast<long long>(kWindowTimeout.count()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(paintedAt_ - start).count();

    while (Clock::now() - lastDamage_ < kQuietTime && Clock::now() - paintedAt_ < kQuietLimit)
        Pump(kQuietTime);
    const long peak = PeakResidentKiB(pid);

    SendEscape(*painted_);
    if (!WaitForExit(pid)) {
        std::fprintf(stderr, "%s: still running %lld s after Esc\n", program.c_str(),
                     static_cast<long long>(kExitTimeout.count()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return Sample{milliseconds, peak};
}

void XSession::Pump(Clock::duration wait)
{
    XFlush(display_);
    if (XPending(display_) == 0) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1,
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event);
    }
}

void XSession::Handle(const XEvent& event)
{
    if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_)) {
        // Watched from its creation, before it can be mapped and drawn.
        XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
    } else if (event.type == MapNotify) {
        mapped_.insert(event.xmap.window);
    } else if (event.type == UnmapNotify) {
        mapped_.erase(event.xunmap.window);
    } else if (event.type == damageEvent_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XDamageSubtract(display_, damage.damage, None, None);
        if (mapped_.count(damage.drawable) != 0) {
            lastDamage_ = Clock::now();
            if (!painted_) {
                painted_ = damage.drawable;
                paintedAt_ = lastDamage_;
            }
        }
    }
}

void XSession::SendEscape(Window window)
{
    XKeyEvent key{};
    key.display = display_;
    key.window = window;
    key.root = DefaultRootWindow(display_);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display_, XK_Escape);
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
    }
    XFlush(display_);
}

bool XSession::WaitForExit(pid_t pid)
{
    const Clock::time_point sent = Clock::now();
    while (Clock::now() - sent < kExitTimeout) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        Pump(std::chrono::milliseconds(20));
    }
    return false;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Name(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s <runs> <goal> <program> <reference>\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const char* goal = argv[2];
    const std::string programs[] = {argv[3], argv[4]};

    XSession display;
    if (!display) {
        std::fprintf(stderr, "no X display with the DAMAGE extension in DISPLAY\n");
        return 1;
    }

    std::map<std::string, std::vector<double>> times, peaks;
    for (int run = 0; run <= runs; ++run) {
        for (const std::string& program : programs) {
            const std::optional<Sample> sample = display.Measure(program);
            if (!sample)
                return 1;
            // Run 0 warms the file cache and the font cache for both.
            if (run > 0) {
                times[program].push_back(sample->milliseconds);
                peaks[program].push_back(static_cast<double>(sample->peakKiB));
            }
        }
    }

    // The fastest start shows the program's own cost best when other work
    // shares the machine; the median is the figure compared.
    std::printf("Start-up to the first painted window, and peak memory; medians of %d runs each\n",
                runs);
    for (const std::string& program : programs)
        std::printf("  %-14s %8.1f ms (fastest %.1f ms) %10.0f KiB\n", Name(program).c_str(),
                    Median(times[program]),
                    *std::min_element(times[program].begin(), times[program].end()),
                    Median(peaks[program]));
    const double timeRatio = Median(times[programs[0]]) / Median(times[programs[1]]);
    const double memoryRatio = Median(peaks[programs[0]]) / Median(peaks[programs[1]]);
    std::printf("  ratio %s / %s: time %.3f, memory %.3f (goal: at most %s)\n",
                Name(programs[0]).c_str(), Name(programs[1]).c_str(), timeRatio, memoryRatio, goal);
    return 0;
}
