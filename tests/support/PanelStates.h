// The panel's four states, each a fixed configuration of its controls: what
// the tests compare the window with.
//
// The panel keeps its state nowhere but in the controls, and each handler
// sets them by the steps of its own, in their order (the green lamp shown
// while a message of Start is open, say); this table says where those steps
// must lead. Model Name is not part of a state: the operator may type there.
#pragma once

#include "ControlIds.h"

enum class PanelState { Unavailable, NoDevice, Ready, Running };

struct PanelConfiguration {
    PanelState state;
    bool getHardware, start, stop, shutdown, browse;  // enabled
    int visibleLamp;
};

inline constexpr PanelConfiguration kPanelConfigurations[] = {
    {PanelState::Unavailable, false, false, false, false, true, IDC_LAMP_IDLE},
    {PanelState::NoDevice, true, false, false, false, true, IDC_LAMP_IDLE},
    {PanelState::Ready, false, true, true, true, true, IDC_LAMP_READY},
    {PanelState::Running, false, false, true, true, false, IDC_LAMP_RUN},
};

constexpr const PanelConfiguration& ConfigurationOf(PanelState state)
{
    return kPanelConfigurations[static_cast<int>(state)];
}
