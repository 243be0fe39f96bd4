/*
 * Reads the panel's state back by comparing the live controls with each row of
 * kPanelConfigurations, and gives each state a printable name.
 */
#include "PanelStates.h"

#include <QWidget>

#include "CWnd.h"

namespace {

bool Enabled(const CWnd& window, int id)
{
    return window.GetDlgItem(id)->Widget()->isEnabled();
}

// isHidden tells the control's own setting; isVisible would also be false while the window around
// it is not shown.
bool Shown(const CWnd& window, int id)
{
    return !window.GetDlgItem(id)->Widget()->isHidden();
}

}  // namespace

std::optional<PanelState> PanelStateOf(const CWnd& window)
{
    for (const PanelConfiguration& c : kPanelConfigurations) {
        // Each lamp is compared both ways, so a panel with two lamps showing, or none, matches no
        // row.
        const bool matches =
            Enabled(window, IDC_GET_HARDWARE) == c.getHardware && Enabled(window, IDC_START) == c.start &&
            Enabled(window, IDC_STOP) == c.stop && Enabled(window, IDC_SHUTDOWN) == c.shutdown &&
            Enabled(window, IDC_BROWSE) == c.browse && Shown(window, IDC_LAMP_IDLE) == (c.visibleLamp == IDC_LAMP_IDLE) &&
            Shown(window, IDC_LAMP_READY) == (c.visibleLamp == IDC_LAMP_READY) &&
            Shown(window, IDC_LAMP_RUN) == (c.visibleLamp == IDC_LAMP_RUN);
        if (matches)
            return c.state;
    }
    return std::nullopt;
}

const char* PanelStateName(PanelState state)
{
    switch (state) {
    case PanelState::Unavailable: return "Unavailable";
    case PanelState::NoDevice: return "NoDevice";
    case PanelState::Ready: return "Ready";
    case PanelState::Running: return "Running";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}
