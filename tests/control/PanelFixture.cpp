#include "PanelFixture.h"

#include <filesystem>

#include "ControlIds.h"
#include "PanelStates.h"

namespace {

std::string ProgramName()
{
    return std::filesystem::read_symlink("/proc/self/exe").stem().string();
}

// Long paths are shown by their length and ends only.
std::string Abbreviated(const std::string& text)
{
    if (text.size() <= 80)
        return text;
    return text.substr(0, 30) + "...(" + std::to_string(text.size()) + " bytes)..." +
           text.substr(text.size() - 30);
}

}  // namespace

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
    *os << "box '" << box.title << "': '" << box.text << "' icon " << static_cast<int>(box.icon) << " [";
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
        *os << " path '" << Abbreviated(call.path) << "' params "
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
        fake.Install();
        body();
    });
}

void PanelTest::ReachReady()
{
    Click(dlg, IDC_GET_HARDWARE);
    ASSERT_EQ(ViewOf(dlg), ReadyView(kFakeModel));
    fake.Clear();
}

void PanelTest::ReachRunning()
{
    ASSERT_NO_FATAL_FAILURE(ReachReady());
    SetText(dlg, IDC_FILE_NAME, kStartedFile);
    fake.script.startResult = 0;
    Click(dlg, IDC_START);
    ASSERT_EQ(ViewOf(dlg), RunningView(kFakeModel));
    fake.Clear();
}
