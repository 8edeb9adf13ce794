#pragma once
// The user's unit preferences: one display unit per quantity, with the Metric and Imperial
// presets, kept in the per-user settings under the "Customise Units" window's name. The object is
// also the logic of that window (its grid rows, Accept/Cancel and status line); the widget itself
// only shows what this object says.
//
// The preferences exist from CreateSetUnitsForm (start-up) to DestroySetUnitsForm (exit); while
// they do not exist PreferredUnits answers 0 and the presets do nothing.

#include "files/TxIniFiles.h"
#include "units/TxUnits.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velko {

// What ApplyPreferredUnits needs from an entry grid. Rows are numbered as in the grid: row 0 is
// the header, data rows are 1 .. RowCount() - 1.
class IPreferredUnitsGrid {
public:
    virtual ~IPreferredUnitsGrid() = default;
    // Number of grid rows, header included.
    virtual int RowCount() const = 0;
    // True for a number or number-pair row (the rows that have units).
    virtual bool IsNumericRow(int row) const = 0;
    // The quantity of a numeric row (utNone when the row has none).
    virtual TUnitsType GetRowUnitsType(int row) const = 0;
    // Gives a numeric row a new display unit and shows its value again in it.
    virtual void SetRowUnitsValue(int row, int unitsValue) = 0;
};

enum class TUnitsFormResult { None, Ok, Cancel };

class TSetUnitsForm {
public:
    static constexpr const char* kFormName = "SetUnitsForm";
    static constexpr const char* kSettingsKey = "Software\\Orvantis\\Common\\";
    static constexpr const char* kCaption = "Customise Units";
    static constexpr const char* kHeaderLine = "Property; Units";

    // Builds the rows and sets every preference to its Metric preset. Nothing is read yet.
    TSetUnitsForm();

    // --- preferences ---------------------------------------------------------------------------
    // Preferred display unit of a quantity (0 for a value outside the enum).
    int Preference(TUnitsType unitsType) const;
    // Sets one preference, clamped to the quantity's table.
    void SetPreference(TUnitsType unitsType, int index);
    // Presets: every preference except utProportion's; the rows show the new values.
    void SetMetricUnits();
    void SetImperialUnits();
    // Quantities offered to the user: all but utNone and utEnergyPerVol.
    static bool UnitsInUse(TUnitsType unitsType);

    // --- settings ------------------------------------------------------------------------------
    // Placement, "ColWidth 0"/"ColWidth 1" and the 57 preferences (value name = description,
    // default = the current value) from the settings store, key kSettingsKey, section kFormName.
    // A stored index outside a quantity's table is clamped. The placement is kept on a screen
    // of the given size.
    void LoadSettings(TScreenSize screen);
    void SaveSettings() const;

    // Window placement: "Left", "Top", "Width", "Height" and "WinState" (0 normal, 1 minimised,
    // 2 maximised).
    TWindowRect Placement{0, 0, 300, 420};
    int WinState = 0;
    std::array<int, 2> ColWidths{164, 100};

    // --- the window's rows ---------------------------------------------------------------------
    // Grid lines: the header, then per quantity in use "Description; enum;;" + its unit symbols
    // separated by ";".
    std::vector<std::string> GridLines() const;
    // Data rows (1-based, as in the grid): 1 .. RowCount() - 1.
    int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
    TUnitsType RowUnitsType(int row) const;
    // The unit symbols offered in a row.
    std::vector<std::string> RowItems(int row) const;
    // The unit index selected in a row (what the grid shows).
    int RowSelected(int row) const;
    // A committed change of a row's selection (clamped); updates the status line.
    void SetRowSelected(int row, int index);
    // Row of a quantity, 0 when it is not in use.
    int RowOfType(TUnitsType unitsType) const;

    // The window comes to the front: remembers the preferences for Cancel and shows them.
    void Activate();
    // "&Metric" / "&Imperial" buttons.
    void MetricClick() { SetMetricUnits(); }
    void ImperialClick() { SetImperialUnits(); }
    // "&Accept": every row's selection becomes the preference; result Ok.
    TUnitsFormResult Accept();
    // "&Cancel": the preferences remembered by Activate come back; result Cancel.
    TUnitsFormResult Cancel();
    TUnitsFormResult ModalResult() const { return result_; }

    // Selecting a cell: column 1 shows the row's conversion in the status line.
    void SelectCell(int col, int row);
    const std::string& StatusLine() const { return status_; }
    // "From <unit 0> to <selected>  X <factor>[ + <offset>]" for a row and unit index.
    std::string ConversionText(int row, int index) const;

private:
    void ShowPreferences(); // rows' selections := preferences

    std::array<int, kUnitsTypeCount> prefs_{};
    std::array<int, kUnitsTypeCount> remembered_{};
    std::vector<TUnitsType> rows_; // quantity of data row i + 1
    std::vector<int> selected_;    // selection of data row i + 1
    std::string status_;
    TUnitsFormResult result_ = TUnitsFormResult::None;
};

// The process-wide preference store.
// Creates it (replacing one that exists) and loads its settings.
TSetUnitsForm& CreateSetUnitsForm(TScreenSize screen = {1920, 1080});
// The same without reading the settings store: the preferences start on their defaults (a
// session that must not depend on the user's stored choices).
TSetUnitsForm& CreateSetUnitsForm(TScreenSize screen, bool loadSettings);
// Saves its settings and destroys it; nothing when it does not exist.
void DestroySetUnitsForm();
// Destroys it without saving (tests).
void ResetSetUnitsForm();
// The store, nullptr when it does not exist.
TSetUnitsForm* SetUnitsForm();

// The preference of a quantity; 0 when the store does not exist.
int PreferredUnits(TUnitsType unitsType);
// Every numeric row of the grid gets the preference of its quantity (rows without a quantity the
// preference of utNone, which is 0). Other rows are left alone. Nothing when the store does not
// exist.
void ApplyPreferredUnits(IPreferredUnitsGrid& grid);
// The presets on the process-wide store; nothing when it does not exist.
void SetMetricUnits();
void SetImperialUnits();

} // namespace velko
