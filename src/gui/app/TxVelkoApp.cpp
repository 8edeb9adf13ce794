#include "gui/app/TxVelkoApp.h"

#include "gui/app/TxSettingsWindows.h"
#include "gui/app/TxVelkoWindow.h"

#include "files/TxFolders.h"

#include <QGuiApplication>
#include <QScreen>

namespace velko::gui {

TVelkoApp::TVelkoApp(const TStartupSequence& start) {
    previousPrompt_ = SetUserPrompt(&prompt_);
    previousPopup_ = SetUnitsPopup(&unitsPopup_);
    TDesignOptions o;
    o.ProgramBaseName = Folders().ProgramBaseName;
    o.UseSettings = start.UseSettings;
    o.StartupDocument = start.StartupDocument;
    o.Services.FileDialogs = &fileDialogs_;
    o.Services.Clipboard = &clipboard_;
    o.Services.ChartProgram = &chartProgram_;
    o.Services.Windows = &windows_;
    design_ = std::make_unique<TVelkoForm>(o);
    // The design kept its placement on a screen of its own idea; keep it on this one.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        design_->Screen = {avail.width(), avail.height()};
        ClampWindowPosition(design_->Placement, design_->Screen);
    }
    window_ = std::make_unique<TVelkoWindow>(*design_, windows_);
    prompt_.SetParent(window_.get());
    fileDialogs_.SetParent(window_.get());
    InstallDesignWindows(windows_, window_.get(), *design_);
    InstallSettingsWindows(*window_, *design_);
    window_->UpdateCommands();
}

TVelkoApp::~TVelkoApp() {
    window_.reset();
    design_.reset();
    SetUnitsPopup(previousPopup_);
    SetUserPrompt(previousPrompt_);
}

void TVelkoApp::SetFileDialogs(IFileDialogs* dialogs) {
    design_->Services.FileDialogs = dialogs ? dialogs : &fileDialogs_;
}

} // namespace velko::gui
