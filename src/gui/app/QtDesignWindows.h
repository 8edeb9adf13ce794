#pragma once
// The tool windows the design opens, as the core's IDesignWindows. Each window is one slot: a
// window that exists fills its slot (see InstallDesignWindows in TxDesignWindowsSetup.cpp), and
// the command that opens it enables itself. A slot still empty is a window not built yet: its
// command stays disabled and, if it is reached anyway, opens nothing and answers "cancelled".

#include "app/TxAppServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

namespace velko {
class TVelkoForm;
}

namespace velko::gui {

class TReportWindow;
class TViewerWindow;

enum class TDesignWindow {
    CoilEditor,         // fin-and-tube editor (row 1 button)
    PressureCalculator, // row 2 button
    OnCoilAir,          // on-coil air-state dialog (row 3 button)
    Viewer,             // text viewer (Diagnostics, Manufacturing Report)
    Report,             // report window (View)
    Calibrator,         // "Calibrate Coil Performance"
    Chart,              // data chart ("Step-by-Step Simulation")
    Help,               // the help page
};

class QtDesignWindows : public IDesignWindows {
public:
    // --- the slots (empty: not available yet)
    std::function<int(TCondCoil& coil, double designDuty, std::string& modelName,
                      std::string& makerName)>
        CoilEditor;
    std::function<int(double& pressure)> PressureCalculator;
    std::function<int(double pressure, std::string& airText)> OnCoilAirEditor;
    std::function<int(TCalibrateForm& calibrator)> Calibrator;
    std::function<void(TDataChart& chart)> Chart;
    // The fin-and-tube editor re-reads its units after a Metric / Imperial switch.
    std::function<void()> EditorUnits;
    QPointer<TViewerWindow> Viewer;
    QPointer<TReportWindow> Report;
    // Opens a local file with the desktop's handler (empty: QDesktopServices).
    std::function<void(const std::string& fileName)> OpenFile;

    bool Available(TDesignWindow window) const;

    int EditCoilModel(TCondCoil& coil, double designDuty, std::string& modelName,
                      std::string& makerName) override;
    int EditPressure(double& pressure) override;
    int EditOnCoilAir(double pressure, std::string& airText) override;
    void ShowViewer(TRichReport& text) override;
    void SetReportVisible(bool visible) override;
    bool IsReportVisible() const override;
    int ShowCalibrator(TCalibrateForm& calibrator) override;
    void ShowChart(TDataChart& chart) override;
    void OpenHelp(const std::string& fileName) override;
    void EditorUnitsChanged() override;
};

// Fills the slots of the windows that exist. Each tool window adds its own line here (or a call
// to an install function in its own folder); `owner` is the design window, `design` its logic.
void InstallDesignWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design);

} // namespace velko::gui
