#pragma once
// The fin and tube editor: the modal window in which the user shapes the coil of the design —
// face height and length, rows, fin density or pitch, circuits, tube maker and tube, materials —
// and sizes one dimension for a target duty. Every change goes into the live coil at once, the
// opener re-solves the design through its callback, and a summary shows the geometry and the
// performance with colour warnings. Cancel puts the coil back as it was when the editor opened.
//
// This object is the editor's whole logic; the window shows the edits, labels, summary and
// picture it holds and forwards focus changes, spin clicks and commands to it.

#include "controls/TxFmtEdit.h"
#include "files/TxIniFiles.h"
#include "geometry/TxCoilMakerDlg.h"
#include "geometry/TxCoilSettingsDlg.h"
#include "geometry/TxFinAndTube.h"

#include <array>
#include <functional>
#include <string>

namespace velko {

class TCoil;

// Modal results of the editor (the values of the design's tool windows).
inline constexpr int fatResultNone = 0;
inline constexpr int fatResultOk = 1;
inline constexpr int fatResultCancel = 2;

class TFatForm {
public:
    static constexpr const char* kCaption = "Fin & Tube Editor";
    static constexpr const char* kFormName = "FatForm";
    static constexpr const char* kHelpFile = "FatDlg.htm";
    static constexpr const char* kKeepAirFlowCaption = "Keep entered airflow on auto size";
    static constexpr const char* kNotSolved = "coil not solved...";

    // The edits.
    enum TField : int {
        ffTubeSize,
        ffFinHeight,
        ffFinnedLength,
        ffRows,
        ffFinDensity,
        ffFinPitch,
        ffCircuits,
        ffDesignDuty,
        ffCount
    };
    static constexpr std::array<const char*, ffCount> FieldLabels = {
        "Tube Size",   "Fin Height", "Finned Length", "Rows Deep",
        "Fin Density", "Fin Pitch",  "Circuits",      "Target Duty"};
    // Whether a field has spin buttons.
    static constexpr std::array<bool, ffCount> FieldSpins = {false, true, true, true,
                                                             true,  true, true, false};

    // The size searches offered.
    enum TAutoSize : int { asHeight, asLength, asRows, asFinDensity, asFaceArea, asRowsFins };
    static constexpr const char* kAutoFaceArea = "Auto Face Area";
    static constexpr const char* kAutoRowsFins = "Auto Rows && Fins";

    enum TMaterialCombo : int { mcFin, mcTube, mcCasing };
    static constexpr std::array<const char*, 3> MaterialLabels = {"Fin Material", "Tube Material",
                                                                  "Casing Material"};

    // Registry values of the unit choices, section kFormName, and their defaults.
    struct TUnitsValue {
        TField Field;
        const char* Name;
        int Default;
    };
    static constexpr std::array<TUnitsValue, 5> UnitsValues = {{
        {ffDesignDuty, "DesignDutyUnits", 0},
        {ffFinHeight, "FinHeightUnits", 3},
        {ffFinnedLength, "FinnedLengthUnits", 2},
        {ffFinDensity, "FinDensityUnits", 0},
        {ffFinPitch, "FinPitchUnits", 0},
    }};

    TFatForm();

    // --- set by the opener
    // The design's re-solve, run after every change (optional).
    std::function<void()> OnApply;
    // Passed to the coil maker dialog: the database command visible, the maker list enabled.
    bool DatabaseEditAllowed = false;
    bool MakerSelectable = true;
    // "Keep entered airflow on auto size".
    bool KeepAirFlow = false;
    // The modal dialogs; without them the buttons do nothing. The maker dialog answers true for
    // an accept.
    std::function<bool(TCoilMakerForm&)> ShowMakerForm;
    std::function<void(TCoilSettingsForm&)> ShowSettingsForm;
    // The program's settings key and whether the store is used at all.
    std::string SettingsKey = "Software\\Orvantis\\Velko";
    bool UseSettings = true;

    // What the design does before showing the editor: the coil, the callback, the target duty,
    // "Keep entered airflow" cleared, the design settings bound to the same coil.
    void Open(TCoil& coil, double designDuty, std::function<void()> onApply);
    TCoil* Coil() const { return FCoil; }

    // --- the dialogs it opens
    TCoilMakerForm& MakerForm() { return FMakerForm; }
    TCoilSettingsForm& SettingsForm() { return FSettingsForm; }

    // --- what the window shows
    TFmtEdit& Edit(TField field) { return FEdits[field]; }
    const TFmtEdit& Edit(TField field) const { return FEdits[field]; }
    // The unit symbol beside an edit ("" for none).
    std::string UnitsText(TField field) const;
    // The serpentine label.
    const std::string& SerpentineText() const { return FSerpText; }
    // Indexes of the three material combos (into Materials).
    int MaterialIndex(TMaterialCombo combo) const { return FMaterials[combo]; }
    // The summary panel (HTML) and the window caption.
    const std::string& SummaryHtml() const { return FSummary; }
    const std::string& Caption() const { return FCaption; }
    // True while the panel shows the circuit picture instead of the summary.
    bool ShowingPicture() const { return FShowingPicture; }

    // --- commands
    // Each time the editor is shown: the copies for Cancel, the fields, the summary.
    void FormShow();
    // Leaving an edit; the edit's own range check runs first.
    void FieldExit(TField field);
    // A spin button of a field; false when the step would leave the field's range.
    bool Spin(TField field, bool up);
    // A click on an auto-size label or button.
    void AutoSize(TAutoSize search);
    // A material combo changed.
    void SetMaterial(TMaterialCombo combo, int index);
    // The tube maker button: the coil maker dialog on the coil's definition.
    void MnfButtonClick();
    // The settings button: the design settings dialog on the same coil.
    void SettingsBtnClick();
    // A click on the serpentine label: the circuit picture, when there is one.
    void SerpLabelClick();
    // "&Accept" / "&Cancel": the modal result. Cancel restores the coil first.
    int Accept();
    int Cancel();
    int ModalResult() const { return FResult; }

    // After every change: the callback, then the summary.
    void Refresh();
    void RefreshSummary();
    // Fills every field from the coil's definition.
    void FillFields();

    // The circuit picture the editor would show for the coil now (the file may not exist).
    std::string CircuitPictureFile() const;

    // --- settings
    // Placement and unit choices, read when the editor is created and written when it closes.
    TWindowRect Placement{0, 0, 640, 440};
    void LoadSettings(TScreenSize screen);
    void SaveSettings() const;
    // The Metric / Imperial switch: the duty and finned-length units follow the design's.
    void UnitsChanged();

    // Warning colour "#rrggbb" between black (t <= 0) and orange-red (t >= 1).
    static std::string BlendColour(double t);

private:
    // The leave rule of a field for a value in base units.
    void ApplyField(TField field, double value);
    void ReDeriveAirVolume();
    void CircuitsFromSerpentine();
    void ShowSerpentine();
    double FieldValue(TField field) const;
    void SetField(TField field, double value);
    std::string BuildSummary();

    TCoil* FCoil = nullptr;
    std::array<TFmtEdit, ffCount> FEdits;
    std::array<int, 3> FMaterials{1, 0, 3};
    std::string FSerpText;
    std::string FSummary;
    std::string FCaption = kCaption;
    bool FShowingPicture = false;
    int FResult = fatResultNone;

    // Copies for Cancel.
    TModelRec FKeptRec;
    double FKeptAirVolume = 0;
    double FKeptRefrigValue = 0;

    TCoilMakerForm FMakerForm;
    TCoilSettingsForm FSettingsForm;
};

} // namespace velko
