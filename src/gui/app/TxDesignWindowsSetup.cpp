// Where each tool window of the design joins: fill its slot of QtDesignWindows here, one block
// per window, and its command in the design window enables itself. The viewer and the report
// window are the design window's own and are set by it.
//
// Not available yet (their slots stay empty, their commands disabled):
//   CoilEditor          fin-and-tube editor, row "Coil Model" button
//   PressureCalculator  row "Barometer" button
//   OnCoilAirEditor     row "On Coil" button
//   EditorUnits         the fin-and-tube editor's units after Metric / Imperial

#include "gui/app/QtDesignWindows.h"
#include "gui/app/TxResultWindowsSetup.h"

#include "app/TxVelkoCoilDlg.h"

namespace velko::gui {

void InstallDesignWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    // Calibrator, data chart and the report window's commands.
    InstallResultWindows(windows, owner, design);
}

} // namespace velko::gui
