#pragma once
// The condenser design: one air-cooled condenser coil model with its refrigerant and its two air
// records, shown in nine input rows. The user (or the automation object, or the command-line
// tool) edits a row, the design applies the edit to the model, and Solve rates the coil or sizes
// it for the design duty. This object is the whole logic of the main window; the window draws the
// rows, the status texts and the report it holds and forwards every command to it.
//
// Typical use without a window:
//     TVelkoForm design({.ProgramBaseName = "velko", .UseSettings = false});
//     design.SetRowText(3, "35/24");          // as if typed into "On Coil"
//     design.Solve();
//     design.Coil().Qt, design.StatusText(1), design.Report().PlainText() ...
//     design.SaveToFile("/tmp/a.ruz");

#include "app/TxCoilCalibrate.h"
#include "app/TxCustomCoilDlg.h"
#include "app/TxDataChart.h"
#include "model/TxDesignCheck.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velko {

class TCondCoil;
class TCondensingRefrig;

struct TDesignOptions {
    // The executable's base name: the settings key "Software\Orvantis\" + name and the
    // documents' "program" attribute.
    std::string ProgramBaseName = "Velko";
    // Read the stored settings and unit choices at creation and write them at close. Without it
    // the design starts on the first-run defaults and never touches the settings store.
    bool UseSettings = true;
    // The start-up document, opened by the first FormActivate (ignored when it does not exist).
    std::string StartupDocument;
    TDesignServices Services;
};

// Grid rows of the design.
enum TVelkoRow : int {
    vrModel = 1,
    vrBarometer = 2,
    vrOnCoil = 3,
    vrAirVolume = 4,
    vrAirVelocity = 5,
    vrRefrigerant = 6,
    vrCondensing = 7,
    vrDesignDuty = 8,
    vrCalculate = 9,
};

// The ten row specifications.
extern const std::array<const char*, 10> VelkoRowSpecs;

// The text of the chart-program hand-over and the chart file.
inline constexpr const char* kHumigraphWriteError = "Error writing Humigraph file..";

class TVelkoForm : public TCustomCoilForm {
public:
    // Runs FormCreate.
    explicit TVelkoForm(const TDesignOptions& options = {});
    ~TVelkoForm() override;

    // --- the model (created once, never replaced)
    TCondCoil& Coil() { return *FCoil; }
    TCondensingRefrig& Refrig() { return *FRefrig; }

    // --- creation and life cycle
    void FormCreate();
    void FormActivate() override;
    void FormClose() override;
    void LoadDefaults();
    void SaveDefaults();
    void ApplyStoredSettings();

    // --- rows
    // Applies the value just entered in a row (1..9).
    void GridDoSetData(int row);
    // Writes text into a row's value cell in display units as the user would type it, commits it
    // through the grid's own checks and applies it. Returns false when the grid refused it.
    bool SetRowText(int row, const std::string& text);
    // Sets a row's value (base units, or the list index for rows 6 and 9) and applies it.
    void SetRowValueAndApply(int row, const TVariant& value);
    void RefreshRows() override;
    // After the units column changed a row's unit.
    void GridAfterRightClick(int row);
    void ReadRowUnits() override;
    void ResetUnitsFromSystem() override;
    void UnitsChanged() override;
    void LoadUnits() override;
    void SaveUnits() override;
    void RestoreWindow() override;
    void SaveWindow() override;
    void Help() override;
    bool CheckDocRoot(TXMLFile& xml) override;

    // --- row editors (through the windows service)
    int EditCoilModel(TVariant& value);
    void ApplyEditorModel();

    // --- popup commands
    // Writes the chart file and hands it to the chart program; answers the chart file's path
    // ("" when it could not be written).
    std::string PlotprocessonHumigraph1Click();
    // The chart file's text (lines end with CR LF).
    std::string HumigraphText();
    // The chart file's name for the current document.
    std::string HumigraphFileName() const;
    void ViewCoilDetailsClick();
    void CalibrateCoil1Click();
    // What an accepted calibration does: the coil's five factors become the stored ones, the
    // design is modified. CalibrateCoil1Click runs it when the calibrator closes with OK.
    void CalibrationAccepted();
    void Stepbystepsimulation1Click();
    // The step-by-step chart as the command fills it (after Stepbystepsimulation1Click).
    TDataChart& Chart() { return FChart; }
    TCalibrateForm& Calibrator() { return FCalibrator; }

    // --- the engineering check
    // Solves as the window does, then checks the design (see Findings).
    void Solve() override;
    // What the design knows that the coil does not: an adjusted wet bulb, names a document
    // gave that the data files lack; Solved is the design's solved flag.
    TDesignCheckContext CheckContext() const;
    // The same into c (all but its Texts), whose texts keep their room: a batch checks a design
    // per row.
    void CheckContext(TDesignCheckContext& c) const;
    // The check of the design as it stands now (results only when solved).
    TCheckFindings CheckDesign();
    // The findings of the last Solve or report, for the report window and the status bar.
    const TCheckFindings& Findings() const { return FFindings; }
    // The window shows the findings below the report's footer; the command-line tool prints
    // them itself, after the report's own lines.
    bool ReportFindings = false;

    // The chart program: MakerFolder + "Humigraph/Humigraph" (the program file of this platform).
    std::string HumigraphProgram() const;

    // The report window's title, set each time the window becomes active.
    std::string ReportCaption;

    // The about box's description.
    std::string AboutDescription = "Air Cooled Condenser Coil";

    // Sibling program whose documents this program also accepts ("" for none).
    std::string SiblingBaseName;

protected:
    void CheckLoadedDocument() override;
    void ReadDocument(TXMLFile& xml, TXMLNode root) override;
    void WriteReportExtras(TRichReport& report) override;

private:
    void VelocityReapply();
    void BindRowUnits();
    void LaunchHumigraph(const std::string& fileName);

    std::unique_ptr<TCondensingRefrig> FRefrig;
    std::unique_ptr<TCondCoil> FCoil;
    TCalibrateForm FCalibrator;
    TDataChart FChart;
    std::string FStartupDocument;
    TCheckFindings FFindings;
    double FSizingDuty = 0; // the duty the last Solve sized for (Coil Size), else 0
    bool FWetBulbAdjusted = false;
    double FWetBulbEntered = 0;
    std::string FMissingRefrigerant, FUsedRefrigerant;
    std::string FMissingTube, FUsedTube;
};

} // namespace velko
