#pragma once
// The windows for settings and data files and their commands in the design window:
//   "&Units..."            beside "&Metric" and "&Imperial" of the units button: Customise Units
//   "&Properties..."       in the design's popup menu: File Properties
//   "Edit Program &Settings..."  in the popup menu: the INI file editor on the program's own
//                          ".ini" (its "Data files" list and window settings)
//   "Edit Coil Database"   of the coil maker dialog: the same editor on the catalogue
// The INI file editor is made once here and reused by every opener (EditWithIniPad).

#include <string>

namespace velko {
class TVelkoForm;
}

namespace velko::gui {

class TVelkoWindow;
class TIniPadWindow;
class TPropertiesWindow;
class TSetUnitsWindow;

// Creates the windows (children of the design window) and adds their commands.
void InstallSettingsWindows(TVelkoWindow& window, TVelkoForm& design);

// The program's INI file editor, nullptr before InstallSettingsWindows or after its window went.
TIniPadWindow* IniPadWindow();
// Opens the program's editor modally on fileName; true when it closed with its OK result (it
// always does when it exists).
bool EditWithIniPad(const std::string& fileName);

TSetUnitsWindow* SetUnitsWindow();
TPropertiesWindow* PropertiesWindow();

} // namespace velko::gui
