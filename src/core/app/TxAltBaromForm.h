#pragma once
// The pressure calculator ("Barometer"): converts between barometric pressure and altitude in
// both directions through the standard atmosphere and returns a pressure to its caller; a button
// searches a place in the locations database and takes its altitude. The view shows the two
// formatted edits held here and forwards focus changes and commands.

#include <functional>
#include <memory>
#include <string>

#include "controls/TxFmtEdit.h"
#include "files/TxIniFiles.h"
#include "psychro/TxSelectLocation.h"

namespace velko {

class TAltBaromForm {
public:
    // Settings: placement under "Software\Orvantis\<programBaseName>" (section "AltBaromForm"),
    // the edits' units, values and the last location under "Software\Orvantis\Common\" section
    // "Barometer". useSettings false leaves the settings store alone.
    TAltBaromForm(std::string programBaseName, bool useSettings);
    ~TAltBaromForm();

    const std::string Caption = "Barometer";
    double Pressure = 101.325; // kPa
    double Altitude = 0;       // m
    std::string LastLocation;

    TFmtEdit edPa, edAlt;
    TFmtEditLabel lbPa, lbAlt;

    std::string Status = "Ready...";
    TScreenSize Screen{1920, 1080};
    TWindowRect Placement{-1, -1, 0, 0};
    bool PlacementRestored = false;

    // The picker, created when the calculator first becomes active. Folder and Prompt are handed
    // to it.
    std::string LocationsFolder;
    IUserPrompt* Prompt = nullptr;
    TSelectLocationForm* Picker() const { return picker_.get(); }
    // Shows the picker modally and answers its modal result (1 accepted); none set: cancelled.
    std::function<int(TSelectLocationForm&)> ShowPicker;

    // Raised whenever the edits or the status changed.
    std::function<void()> OnChanged;

    // Creation: reads the stored units, values, last location and position.
    void LoadSettings();
    void Activate();
    void ApplyPressure(double p);
    void ApplyAltitude(double z);
    // The focus leaves an edit: validates a modified text (false: the focus stays) and applies it.
    bool PressureExit();
    bool AltitudeExit();
    // "Search for Location".
    void SearchLocation();
    // Accept: commits the focused edit (either edit, given by the view; nullptr for none) and
    // takes both values; answers the modal result 1. Cancel answers 2.
    int Accept(TFmtEdit* focused);
    int Cancel() { return 2; }
    // Closing: keeps the position, units, values and last location.
    void SaveSettings() const;

    // The property-editor placement: at the cursor, moved left and up to lie inside the screen.
    static void PlaceAtCursor(TWindowRect& rect, int cursorX, int cursorY, TScreenSize screen);

private:
    void ShowValues();
    void Changed() {
        if (OnChanged) OnChanged();
    }
    std::string programBaseName_;
    bool useSettings_;
    std::unique_ptr<TSelectLocationForm> picker_;
};

} // namespace velko
