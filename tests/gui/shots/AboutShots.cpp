// The About box and the splash panel.

#include "shots/ShotRegistry.h"

#include "gui/app/TxAboutBox.h"

#include "app/TxAbout.h"
#include "files/TxFolders.h"

using namespace velko;
using namespace velko::guitest;

VELKO_SCREENSHOT(AboutBox_default) {
    const std::string base = Folders().ProgramBaseName;
    gui::TAboutBox box(AboutContent(base, false), base, &ctx.Window());
    ctx.Capture(&box);
}

VELKO_SCREENSHOT(SplashPanel_loading) {
    const std::string base = Folders().ProgramBaseName;
    gui::TAboutBox panel(AboutContent(base, true), base);
    ctx.Capture(&panel);
}
