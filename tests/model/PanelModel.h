// What the operator panel must do, written down from its tables: four
// configurations, the step each action takes from each of them, the
// runtime calls it makes and the boxes it shows. Kept apart from the
// panel's own code so that a slip there is not copied here.
#pragma once

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "FakeRuntime.h"
#include "PanelStates.h"
#include "Walk.h"

struct ExpectedBox {
    std::string text;
    std::vector<std::string> buttons;
    bool errorIcon;
    PanelView whileOpen;
};

struct Outcome {
    std::vector<RuntimeCall> calls;
    std::vector<ExpectedBox> boxes;
    int fileDialogs = 0;
};

class PanelModel {
public:
    using State = PanelState;

    // `waveformFolder`: where Browse picks its files. `runtimeLoads`:
    // whether the window will find its runtime library.
    PanelModel(std::string waveformFolder, bool runtimeLoads);

    // What opening the window shows; then Apply for each step.
    Outcome Open();
    Outcome Apply(const Step& step);

    PanelView View() const;
    const std::string& FileName() const { return fileName_; }

private:
    void GetHardware(const RuntimeScript& script, Outcome& outcome);
    void Start(const Step& step, Outcome& outcome);
    void Stop(Outcome& outcome);
    void Shutdown(Outcome& outcome);
    void Browse(const Step& step, Outcome& outcome);
    void Box(Outcome& outcome, std::string text, std::vector<std::string> buttons,
             bool errorIcon = false) const;

    std::string folder_;
    bool runtimeLoads_;
    State state_ = State::NoDevice;
    std::string modelName_;
    std::string fileName_;
};
