#pragma once
// Where a window was and how big: kept per window in the program's settings key, section = the
// window's component name ("VelkoForm", "ReportForm", ...), values "Left", "Top", "Width",
// "Height", "Visible" and "WinState". Every window of the program restores itself from here when
// it is created and saves itself when it closes or loses the focus.

#include "files/TxIniFiles.h"

#include <string>
#include <string_view>

namespace velko {

// Window states as stored in "WinState".
inline constexpr int wsNormal = 0;
inline constexpr int wsMinimized = 1;
inline constexpr int wsMaximized = 2;

struct TFormPlacement {
    TWindowRect Rect{0, 0, 0, 0};
    bool Visible = false;
    int WinState = wsNormal;
};

// "Software\Orvantis\" + the program base name of the folder values.
std::string ProgramSettingsKey();

// Reads the placement of formName from key into p, each value defaulting to what p holds: "Left"
// and "Top" always, "Width" and "Height" when withSize, "Visible" when withVisible; then keeps
// the window on the screen (a negative Left or Top becomes 0, a Left beyond the screen width -
// 100 becomes the width - 200, the same for Top) and reads "WinState" (a value that is no window
// state leaves p's). Answers whether the section held any value at all.
bool RestoreFormPlacement(std::string_view key, std::string_view formName, TFormPlacement& p,
                          bool withVisible, bool withSize, TScreenSize screen);
// Writes all six values.
void SaveFormPlacement(std::string_view key, std::string_view formName, const TFormPlacement& p);

// The same under "Software\Orvantis\Common\", always with the size and without "Visible" (the
// windows the maker's programs share).
bool RestoreCommonFormPlacement(std::string_view formName, TFormPlacement& p, TScreenSize screen);
void SaveCommonFormPlacement(std::string_view formName, const TFormPlacement& p);

} // namespace velko
