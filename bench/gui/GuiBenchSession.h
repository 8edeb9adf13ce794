#pragma once
// The start of the desktop program as main() does it, inside a temporary home (so a benchmark
// never reads or writes the settings of the person running it) and with the data of the build's
// staged "Common Files".

#include "app/TxStartup.h"

#include <string>

namespace velko::benchgui {

// Points HOME and the XDG folders at a fresh temporary folder; answers it. Call before Qt starts.
std::string PrepareHome();
// Removes it.
void RemoveHome(const std::string& home);
// The start-up sequence on folder values below home.
void RunStartup(TStartupSequence& start, const std::string& home);

} // namespace velko::benchgui
