/*
 * Builds the expected side of the window tests and brings the window to the state a test starts
 * from. Expected views are built from ConfigurationOf, and the comparison and print functions let
 * gtest check and report boxes, views and calls. Open comes first, since it installs the fake; the
 * reaching steps run inside its body, and those for Ready and Running check the panel they arrive
 * at before they empty the call log.
 */
#include "PanelFixture.h"

#include "ControlIds.h"
#include "PanelStates.h"
#include "Quoted.h"

static PanelView ViewOfState(PanelState state, const std::string& modelName)
{
    const PanelConfiguration& c = ConfigurationOf(state);
    return {c.getHardware, c.start, c.stop, c.shutdown, c.browse, {c.visibleLamp}, modelName};
}

PanelView NoDeviceView(const std::string& modelName)
{
    return ViewOfState(PanelState::NoDevice, modelName);
}

PanelView ReadyView(const std::string& modelName)
{
    return ViewOfState(PanelState::Ready, modelName);
}

PanelView RunningView(const std::string& modelName)
{
    return ViewOfState(PanelState::Running, modelName);
}

BoxRecord OkBox(const std::string& text)
{
    return {ProgramName(), text, QMessageBox::NoIcon, {"OK"}};
}

BoxRecord YesNoBox(const std::string& text)
{
    return {ProgramName(), text, QMessageBox::NoIcon, {"Yes", "No"}};
}

// The order counts, because the log is compared as a list: both ukxAdjVolt calls come before
// ukxStart.
std::vector<RuntimeCall> StartCalls(const std::string& path, std::int32_t kind)
{
    return {Call("ukxAdjVolt", {0, 5000}), Call("ukxAdjVolt", {1, 5000}), StartCall(path, kind)};
}

bool operator==(const BoxRecord& a, const BoxRecord& b)
{
    return a.title == b.title && a.text == b.text && a.icon == b.icon && a.buttons == b.buttons;
}

void PrintTo(const BoxRecord& box, std::ostream* os)
{
    *os << "box '" << box.title << "': '" << box.text << "' icon " << static_cast<int>(box.icon)
        << " [";
    for (const std::string& button : box.buttons)
        *os << ' ' << button;
    *os << " ]";
}

void PrintTo(const PanelView& view, std::ostream* os)
{
    *os << Describe(view);
}

void PrintTo(const RuntimeCall& call, std::ostream* os)
{
    *os << call.name << '(';
    for (std::size_t i = 0; i < call.args.size(); ++i)
        *os << (i ? ", " : "") << call.args[i];
    *os << ')';
    if (call.name == "ukxStart") {
        *os << " path " << Quoted(call.path) << " params "
            << (call.params == ExpectedStartParams() ? "as expected" : "DIFFERENT");
    }
}

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '\'' << text.toStdString() << "' (" << text.size() << " characters)";
}

int PanelTest::Open(const std::function<void()>& body)
{
    return RunModal(dlg, [&] {
        // Installed before the body runs, so that its first click already reaches the fake.
        fake.Install();
        body();
    });
}

void PanelTest::ReachReady()
{
    BringToReady(dlg);
    // A mismatch returns from this function alone and leaves the log unemptied, so callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(ViewOf(dlg), ReadyView(kFakeModel));
    fake.Clear();
}

void PanelTest::ReachRunning()
{
    fake.script.startResult = 0;
    BringToRunning(dlg);
    ASSERT_EQ(ViewOf(dlg), RunningView(kFakeModel));
    fake.Clear();
}

void PanelTest::Reach(StartState state)
{
    // NoDevice needs no step here, as the window opens in that state.
    if (state == StartState::Unavailable)
        dlg.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
    if (state == StartState::Ready)
        ReachReady();
    if (state == StartState::Running)
        ReachRunning();
}
