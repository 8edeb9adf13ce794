#pragma once
// The window-system services the design logic needs: file dialogs, the clipboard, the modal tool
// windows, the help page and the chart program. The desktop program fills them with real widgets
// and processes; the command-line tool and the tests leave them empty or give small fakes. An
// empty service makes the command that needs it do nothing (a file dialog that cannot be shown
// counts as cancelled).

#include <string>
#include <vector>

namespace velko {

class TCondCoil;
class TRichReport;
class TCalibrateForm;
class TDataChart;
struct TRgbImage;

// What a document dialog shows.
struct TFileDialogSetup {
    std::string DefaultExt;    // ".ruz"
    std::string Filter;        // "Velko Data File (*.ruz)|*.ruz"
    std::string InitialFolder; // ends with "/"
    std::string FileName;      // preset file name
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // True with the chosen full path in fileName; false when the user cancelled.
    virtual bool PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) = 0;
    virtual bool PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) = 0;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void SetText(const std::string& text) = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::string GetText() { return std::string(); }
    // A picture (the screen clip, a chart); a clipboard without pictures ignores it.
    virtual void SetImage(const TRgbImage& /*image*/) {}
};

// The separate psychrometric chart program.
class IChartProgram {
public:
    virtual ~IChartProgram() = default;
    // Hands fileName to a running instance of the program called programBaseName; false when
    // none runs.
    virtual bool HandOver(const std::string& programBaseName, const std::string& fileName) = 0;
    // Starts program with the argument list (never through a shell) and waits until it is ready
    // for input; false when it could not be started.
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// Modal results of the tool windows.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The tool windows the design opens.
class IDesignWindows {
public:
    virtual ~IDesignWindows() = default;
    // Fin-and-tube editor on the coil; designDuty presets its duty field. On mrOk modelName and
    // makerName hold the geometry's model and maker names.
    virtual int EditCoilModel(TCondCoil& coil, double designDuty, std::string& modelName,
                              std::string& makerName) = 0;
    // Pressure calculator preset with pressure (kPa), at the mouse position.
    virtual int EditPressure(double& pressure) = 0;
    // On-coil air-state dialog ("On Coil Air") at pressure with the "db/wb" text.
    virtual int EditOnCoilAir(double pressure, std::string& airText) = 0;
    // The text viewer, modal.
    virtual void ShowViewer(TRichReport& text) = 0;
    // The report window, not modal: shown or hidden.
    virtual void SetReportVisible(bool visible) = 0;
    virtual bool IsReportVisible() const = 0;
    // The coil calibrator, modal; answers its modal result.
    virtual int ShowCalibrator(TCalibrateForm& calibrator) = 0;
    // The data chart, modal.
    virtual void ShowChart(TDataChart& chart) = 0;
    // Opens a local file with the desktop's default handler.
    virtual void OpenHelp(const std::string& fileName) = 0;
    // The Metric / Imperial switch: the fin-and-tube editor re-reads its units.
    virtual void EditorUnitsChanged() {}
};

struct TDesignServices {
    IFileDialogs* FileDialogs = nullptr;
    IClipboard* Clipboard = nullptr;
    IChartProgram* ChartProgram = nullptr;
    IDesignWindows* Windows = nullptr;
};

} // namespace velko
