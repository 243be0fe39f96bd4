// The panel's four states, each a fixed configuration of its controls.
//
// The panel keeps its state nowhere but in the controls; this table says
// what each state looks like, so that the state can be read back from them.
#pragma once

#include <optional>

#include "ControlIds.h"

class CWnd;

enum class PanelState { Unavailable, NoDevice, Ready, Running };

struct PanelConfiguration {
    PanelState state;
    bool getHardware, start, stop, shutdown, browse;  // enabled
    int visibleLamp;
    bool modelNameEmpty;
};

inline constexpr PanelConfiguration kPanelConfigurations[] = {
    {PanelState::Unavailable, false, false, false, false, true, IDC_LAMP_IDLE, true},
    {PanelState::NoDevice, true, false, false, false, true, IDC_LAMP_IDLE, true},
    {PanelState::Ready, false, true, true, true, true, IDC_LAMP_READY, false},
    {PanelState::Running, false, false, true, true, false, IDC_LAMP_RUN, false},
};

// The state the buttons and lamps show, or nothing when they show none of
// the four. Model Name is not part of the test: the operator may type there.
std::optional<PanelState> PanelStateOf(const CWnd& window);

const char* PanelStateName(PanelState state);
