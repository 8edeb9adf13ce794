#pragma once
// The desktop program's objects after the start-up sequence, in the order they are made: the
// Qt services the core asks through (message boxes, file dialogs, clipboard, units pop-up, chart
// program), the design's logic (TVelkoForm) and its window, and the tool windows. main() makes
// one; the GUI tests make one per test on a fresh settings folder.

#include "gui/app/QtDesignWindows.h"
#include "gui/app/QtServices.h"
#include "gui/controls/TxUnitsPopup.h"

#include "app/TxStartup.h"
#include "app/TxVelkoCoilDlg.h"

#include <memory>

namespace velko::gui {

class TVelkoWindow;

class TVelkoApp {
public:
    // `start` has run; its start-up document opens on the first activation. useSettings: the
    // design reads and writes the stored settings (false gives the first-run defaults).
    explicit TVelkoApp(const TStartupSequence& start);
    ~TVelkoApp();
    TVelkoApp(const TVelkoApp&) = delete;
    TVelkoApp& operator=(const TVelkoApp&) = delete;

    TVelkoForm& Design() { return *design_; }
    TVelkoWindow& Window() { return *window_; }
    QtDesignWindows& Windows() { return windows_; }

    // The services, replaceable (tests script the file dialogs).
    void SetFileDialogs(IFileDialogs* dialogs);

private:
    QtUserPrompt prompt_;
    QtFileDialogs fileDialogs_;
    QtClipboard clipboard_;
    QtChartProgram chartProgram_;
    QtUnitsPopup unitsPopup_;
    QtDesignWindows windows_;
    IUserPrompt* previousPrompt_ = nullptr;
    IUnitsPopup* previousPopup_ = nullptr;
    std::unique_ptr<TVelkoForm> design_;
    std::unique_ptr<TVelkoWindow> window_;
};

} // namespace velko::gui
