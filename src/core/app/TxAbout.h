#pragma once
// What the About box and the splash panel say: the product's name, version and description from
// the version header, the data the program ships and where that data came from (with the licence
// texts the data's terms ask to be shown), the maker's web address and the help page. The splash
// is the same panel without its buttons, with the comment "Loading..." and without the web link.

#include <string>

namespace velko {

inline constexpr const char* kSplashComment = "Loading...";

struct TAboutContent {
    std::string Caption;     // "About Velko"
    std::string ProductName; // "Velko"
    std::string Version;     // "Version 1.0.0.0"
    std::string Description; // "Air Cooled Condenser Coil"
    std::string Comment;     // "" in the About box, "Loading..." on the splash
    std::string WebLink;     // the maker's web address; "" on the splash
    std::string HelpPage;    // the help page's file (CommonFolder + "Coils.htm"); "" on the splash
    bool ShowButtons = true; // OK, the splash check box; none on the splash
    bool ShowSplash = false; // state of the check box "Show splash screen at start-up"
};

// The About box (splash = false) or the splash panel (splash = true) of programBaseName. The help
// page and the web link come from the folder values and the maker's settings ("web" in section
// "Orvantis" of key "Software", else the maker's default address).
TAboutContent AboutContent(const std::string& programBaseName, bool splash);

// The data the program ships with their sources, one paragraph each (plain text).
std::string DataAttributions();
// The licence texts the location data's terms ask to ship with the program.
std::string LocationLicenceText();

} // namespace velko
