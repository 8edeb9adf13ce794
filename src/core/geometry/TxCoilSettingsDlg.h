#pragma once
// The design settings dialog: the settings a coil uses when it sizes itself (aspect ratio, face
// velocity, rows, fin density), a typical inlet air and fluid temperature, and whether fouling
// factors are included. The settings are kept in the program's per-user settings, section
// "CoilSettingsForm", and pushed into the bound coil. This object is the dialog's whole logic;
// the window shows the edits and forwards focus changes and clicks.

#include "controls/TxFmtEdit.h"

#include <array>
#include <string>

namespace velko {

class TCoil;

class TCoilSettingsForm {
public:
    static constexpr const char* kCaption = "Design Settings";
    static constexpr const char* kFormName = "CoilSettingsForm";
    static constexpr std::array<const char*, 4> PageNames = {"Auto Size", "Typical", "Circuits",
                                                             "Factors"};
    static constexpr const char* kRestoreDefaults = "Restore Defaults";
    static constexpr const char* kMoreInformation = "More Information...";
    static constexpr const char* kUseFoulingCaption = "Include fouling factors";

    // The edits, in the order of the table of settings.
    enum TField : int { sfAspect, sfVf, sfAirOn, sfFluidIn, sfRows, sfFins, sfCount };
    // Registry value names, indexed by TField; the check box is "UseFouling".
    static constexpr std::array<const char*, sfCount> ValueNames = {
        "DesignAspect", "DesignVf", "DesignAirOn", "DesignFluidIn", "DesignRows", "DesignFins"};
    static constexpr const char* kUseFoulingValue = "UseFouling";
    // Label of each edit.
    static constexpr std::array<const char*, sfCount> FieldLabels = {
        "Aspect ratio", "Face velocity", "Inlet air", "Inlet fluid", "Rows", "Fin density"};
    // Page of each edit (index into PageNames).
    static constexpr std::array<int, sfCount> FieldPages = {0, 0, 1, 1, 1, 1};

    TCoilSettingsForm();

    // The program's settings key ("Software\Orvantis\" + base name). Without UseSettings the
    // dialog neither reads nor writes the store (hermetic sessions and tests that ask for it).
    std::string SettingsKey = "Software\\Orvantis\\Velko";
    bool UseSettings = true;

    TFmtEdit& Edit(TField field) { return FEdits[field]; }
    const TFmtEdit& Edit(TField field) const { return FEdits[field]; }
    // The units label next to an edit (aspect "L/H", velocity, temperatures, fin density).
    const std::string& UnitsText(TField field) const { return FUnits[field]; }
    bool UseFouling = true;
    // The page shown; the dialog opens on the first.
    int PageIndex = 0;

    TCoil* Coil() const { return FCoil; }
    // Binds the coil: the fields from the stored settings (the coil's defaults for missing
    // values), then pushed into the coil.
    void Bind(TCoil& coil);
    // Before showing: the first page.
    void FormShow() { PageIndex = 0; }
    // Closing the dialog, any way: the fields are stored and pushed into the coil again.
    void FormClose();

    // Leaving an edit: its clamp (see the .cpp). The edit's own range check runs first.
    void FieldExit(TField field);
    // "Restore Defaults": the coil's defaults into all seven fields; nothing stored yet.
    void RestoreDefaults();
    // Auto-size settings and fouling into the coil (inlet air and fluid are stored only).
    void PushToCoil();
    void LoadFields();
    void SaveFields();
    // "More Information...": the coils help page in the shared data folder.
    static std::string MoreInformationFile();

    // Values of the fields, base units.
    double Value(TField field) const;
    std::string AirOnText() const;

private:
    void SetNumber(TField field, double value);
    std::array<TFmtEdit, sfCount> FEdits;
    std::array<std::string, sfCount> FUnits;
    TCoil* FCoil = nullptr;
};

} // namespace velko
