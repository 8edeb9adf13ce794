// Where each tool window of the design joins: fill its slot of QtDesignWindows here, one block
// per window, and its command in the design window enables itself. The viewer and the report
// window are the design window's own and are set by it.
//
// Not available yet (their slots stay empty, their commands disabled):
//   (none: every slot is filled below)

#include "gui/app/QtDesignWindows.h"
#include "gui/app/TxResultWindowsSetup.h"
#include "gui/psychro/TxAirStateWindow.h"

#include "gui/geometry/TxCoilWindows.h"

#include "app/TxVelkoCoilDlg.h"

namespace velko::gui {

void InstallDesignWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    // Pressure calculator (Barometer row) and on-coil air-state editor (On Coil row).
    InstallPsychroWindows(windows, owner, design);
    // Fin-and-tube editor with its coil maker and design settings dialogs.
    InstallCoilWindows(windows, owner, design);
    // Calibrator, data chart and the report window's commands.
    InstallResultWindows(windows, owner, design);
}

} // namespace velko::gui
