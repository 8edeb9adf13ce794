// Where each tool window of the design joins: fill its slot of QtDesignWindows here, one block
// per window, and its command in the design window enables itself. The viewer and the report
// window are the design window's own and are set by it.
//
// Not available yet (their slots stay empty, their commands disabled):
//   Calibrator          "Calibrate Coil Performance"
//   Chart               "Step-by-Step Simulation"

#include "gui/app/QtDesignWindows.h"
#include "gui/psychro/TxAirStateWindow.h"

#include "gui/geometry/TxCoilWindows.h"

#include "app/TxVelkoCoilDlg.h"

namespace velko::gui {

void InstallDesignWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    (void)windows;
    (void)owner;
    (void)design;
    // Pressure calculator (Barometer row) and on-coil air-state editor (On Coil row).
    InstallPsychroWindows(windows, owner, design);
    // Fin-and-tube editor with its coil maker and design settings dialogs.
    InstallCoilWindows(windows, owner, design);
}

} // namespace velko::gui
