/*
 * Predicts, without a window, what each operator step should lead to. Apply drops a step whose
 * control is off in the current state's configuration, then hands it to the matching private
 * method, which writes the runtime calls, boxes and file dialogs into an Outcome and moves state_.
 * View derives the panel from state_ and modelName_, so the moment at which Box is called decides
 * what panel is expected behind that box. Open comes before the first Apply, because it alone can
 * enter Unavailable.
 */
#include "PanelModel.h"

#include <algorithm>
#include <cstdint>

#include "BrowseDialog.h"
#include "ControlIds.h"
#include "StartMessages.h"

namespace {

using State = PanelModel::State;

constexpr int kNameBufferSize = 64;

bool Enabled(State state, Action action)
{
    const PanelConfiguration& c = ConfigurationOf(state);
    switch (action) {
    case Action::GetHardware:
        return c.getHardware;
    case Action::Start:
        return c.start;
    case Action::Stop:
        return c.stop;
    case Action::Shutdown:
        return c.shutdown;
    case Action::Browse:
        return c.browse;
    // Typing is accepted in every state, so it consults no configuration flag.
    case Action::TypeFileName:
    case Action::TypeModelName:
        return true;
    }
    return false;
}

// The file kind for a path's last four bytes in upper case; -1 if none.
int KindOf(const std::string& path)
{
    // A path under four bytes is compared whole, because size() - 4 would wrap round and substr
    // would throw. "run.kxv" gives ".KXV" and so 1; "kxw" gives -1.
    std::string tail = path.size() < 4 ? path : path.substr(path.size() - 4);
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tail == ".KXW" ? 0 : tail == ".KXV" ? 1 : -1;
}

// The name as the runtime leaves it in the 64-byte buffer: up to the
// first NUL, or all 64 bytes when there is none.
std::string NameInBuffer(const std::string& written)
{
    std::string buffer = written.substr(0, kNameBufferSize);
    // Without a NUL, find returns npos and substr keeps everything, so a 70-byte name comes back
    // as its first 64 bytes.
    return buffer.substr(0, buffer.find('\0'));
}

}  // namespace

PanelModel::PanelModel(std::string waveformFolder, bool runtimeLoads)
    : folder_(std::move(waveformFolder)), runtimeLoads_(runtimeLoads)
{
}

// The window opens in NoDevice; a runtime library that fails to load is
// reported over it, and then Get Hardware goes off for good.
Outcome PanelModel::Open()
{
    Outcome outcome;
    if (!runtimeLoads_) {
        // Recorded before state_ changes, so the box is expected over the NoDevice panel.
        Box(outcome, "Can NOT Load KXRUN.DLL", {"OK"}, true);
        state_ = State::Unavailable;
    }
    return outcome;
}

Outcome PanelModel::Apply(const Step& step)
{
    Outcome outcome;
    if (!Enabled(state_, step.action))
        return outcome;
    switch (step.action) {
    case Action::GetHardware:
        GetHardware(step.script, outcome);
        break;
    case Action::Start:
        Start(step, outcome);
        break;
    case Action::Stop:
        Stop(outcome);
        break;
    case Action::Shutdown:
        Shutdown(outcome);
        break;
    case Action::Browse:
        Browse(step, outcome);
        break;
    case Action::TypeFileName:
        fileName_ = step.text;
        break;
    case Action::TypeModelName:
        modelName_ = step.text;
        break;
    }
    return outcome;
}

PanelView PanelModel::View() const
{
    const PanelConfiguration& c = ConfigurationOf(state_);
    return PanelView{c.getHardware, c.start,         c.stop,    c.shutdown,
                     c.browse,      {c.visibleLamp}, modelName_};
}

void PanelModel::GetHardware(const RuntimeScript& script, Outcome& outcome)
{
    outcome.calls.push_back(Call("ukxInitEx", {0, 0}));
    // A zero result ends the step with one call, no box and the state unchanged.
    if (script.initResult == 0)
        return;
    outcome.calls.push_back(Call("ukxGetStatus"));
    // Only the low byte decides; the bits from 16 up become the first argument of the name call.
    // Status 0x30001 passes and sends 3, while 0x30100 counts as no hardware.
    if ((script.status & 0xFF) == 0) {
        outcome.calls.push_back(Call("ukxShutdown"));
        Box(outcome, "No Hardware!", {"OK"});
        return;
    }
    // The recording runtime also reports whether the buffer came zeroed (1).
    outcome.calls.push_back(
        Call("kxInterfaceName", {script.status >> 16, 0, 0, kNameBufferSize, 1}));
    modelName_ = NameInBuffer(script.modelNameBytes);
    state_ = State::Ready;
}

void PanelModel::Start(const Step& step, Outcome& outcome)
{
    const int kind = KindOf(fileName_);
    // An unknown type returns before any runtime call is recorded.
    if (kind < 0) {
        Box(outcome, "Unknown file type!", {"OK"});
        return;
    }
    outcome.calls.push_back(Call("ukxAdjVolt", {0, 5000}));
    outcome.calls.push_back(Call("ukxAdjVolt", {1, 5000}));
    outcome.calls.push_back(StartCall(fileName_, kind));

    const StartMessage& message = ExpectedStartMessage(step.script.startResult);
    if (message.text == nullptr) {
        state_ = State::Running;
    } else if (message.buttons == Buttons::YesNo) {
        // The box goes in before the answer is applied, so it is expected over the panel as it was
        // before starting. No adds ukxStop and keeps the state; a message with only OK keeps the
        // state without that call.
        Box(outcome, message.text, {"Yes", "No"});
        if (step.answerYes)
            state_ = State::Running;
        else
            outcome.calls.push_back(Call("ukxStop"));
    } else {
        Box(outcome, message.text, {"OK"});
    }
}

void PanelModel::Stop(Outcome& outcome)
{
    outcome.calls.push_back(Call("ukxStop"));
    state_ = State::Ready;
}

void PanelModel::Shutdown(Outcome& outcome)
{
    outcome.calls.push_back(Call("ukxStop"));
    outcome.calls.push_back(Call("ukxShutdown"));
    // Only the model name is cleared; fileName_ survives a shutdown.
    modelName_.clear();
    state_ = State::NoDevice;
}

void PanelModel::Browse(const Step& step, Outcome& outcome)
{
    outcome.fileDialogs = 1;
    // Empty text stands for a cancelled dialog, which replaces even an earlier file name with the
    // pattern.
    fileName_ = step.text.empty() ? std::string(kWaveformPattern) : folder_ + "/" + step.text;
}

void PanelModel::Box(Outcome& outcome, std::string text, std::vector<std::string> buttons,
                     bool errorIcon) const
{
    outcome.boxes.push_back(ExpectedBox{std::move(text), std::move(buttons), errorIcon, View()});
}
