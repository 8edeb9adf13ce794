// Where each tool window of the design joins: fill its slot of QtDesignWindows here, one block
// per window, and its command in the design window enables itself. The viewer and the report
// window are the design window's own and are set by it.
//
// Not available yet (their slots stay empty, their commands disabled):
//   CoilEditor          fin-and-tube editor, row "Coil Model" button
//   Calibrator          "Calibrate Coil Performance"
//   Chart               "Step-by-Step Simulation"
//   EditorUnits         the fin-and-tube editor's units after Metric / Imperial

#include "gui/app/QtDesignWindows.h"
#include "gui/psychro/TxAirStateWindow.h"

#include "app/TxVelkoCoilDlg.h"

namespace velko::gui {

void InstallDesignWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    (void)windows;
    (void)owner;
    (void)design;
    // Pressure calculator (Barometer row) and on-coil air-state editor (On Coil row).
    InstallPsychroWindows(windows, owner, design);
}

} // namespace velko::gui
