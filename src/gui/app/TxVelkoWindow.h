#pragma once
// The design window: the main window of the program over the core's TVelkoForm. The framework
// window with the design's commands: Open, Save, Copy, Solve (F9), View, Align, the Metric /
// Imperial menu of the Reset button, the Help drop-down (Help, About) and the grid's popup menu
// with the coil commands. Commands whose windows do not exist yet are disabled (see
// QtDesignWindows).

#include "gui/app/QtDesignWindows.h"
#include "gui/app/TxTechFormView.h"

#include "app/TxVelkoCoilDlg.h"

#include <QMenu>

namespace velko::gui {

class TChecksIndicator;
class TReportWindow;
class TViewerWindow;

class TVelkoWindow : public TTechFormView {
    Q_OBJECT
public:
    TVelkoWindow(TVelkoForm& design, QtDesignWindows& windows, QWidget* parent = nullptr);
    ~TVelkoWindow() override;

    TVelkoForm& Design() { return design_; }
    TReportWindow* ReportWindow() const { return report_; }
    TChecksIndicator* ChecksIndicator() const { return checks_; }
    TViewerWindow* ViewerWindow() const { return viewer_; }
    QMenu* UnitsMenu() const { return unitsMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    QMenu* DesignPopup() const { return popup_; }

    // The about box (name, version, description). The splash check box joins it later.
    std::function<void(QWidget* parent)> OnAbout;

    // Repaints rows, status and report after anything changed the design.
    void AfterCommand() override;
    // Enables the commands whose windows exist (after InstallDesignWindows filled the slots).
    void UpdateCommands();
    // True once the first activation (start-up document, report, rows) has run.
    bool Activated() const { return activated_; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void RunAction(const QString& name) override;

private:
    QAction* AddPopupItem(const QString& name, const QString& caption,
                          std::function<void()> command);
    void FirstActivation();
    void ShowAbout();

    TVelkoForm& design_;
    QtDesignWindows& windows_;
    TChecksIndicator* checks_ = nullptr;
    TReportWindow* report_ = nullptr;
    TViewerWindow* viewer_ = nullptr;
    QMenu* unitsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* popup_ = nullptr;
    bool activated_ = false;
    bool closed_ = false;
};

} // namespace velko::gui
