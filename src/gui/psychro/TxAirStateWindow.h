#pragma once
// The moist-air state editor on screen: the technical-form window over the core's TAirStateBox,
// with the two rows that fix the state marked, always on top, without a close box, shown modally
// for a modal dialog. InstallPsychroWindows joins it and the pressure calculator to the design.

#include "app/TxAirStateDlg.h"
#include "gui/app/TxTechFormView.h"

#include <QEventLoop>
#include <QPointer>

#include <memory>

namespace velko {
class TVelkoForm;
}

namespace velko::gui {

class QtDesignWindows;
class TAltBaromWindow;

class TAirStateWindow : public TTechFormView {
    Q_OBJECT
public:
    explicit TAirStateWindow(TAirStateBox& box, QWidget* parent = nullptr);

    TAirStateBox& Box() { return box_; }
    // Shows the window; for a modal box waits until it closes and answers its result.
    int Run();

    void AfterCommand() override;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void RunAction(const QString& name) override;

private:
    TAirStateBox& box_;
    QPointer<QEventLoop> loop_;
    bool closing_ = false;
};

// The process's air-state editors and the pressure calculator for the design window.
class TPsychroWindows {
public:
    TPsychroWindows(QWidget* owner, TVelkoForm& design);
    ~TPsychroWindows();

    TAirStateDlg& OnCoilDlg() { return *onCoil_; }
    TAltBaromWindow& Calculator();
    // The window the last Execute showed (while it is open).
    TAirStateWindow* OpenEditor() const { return editor_; }

    int EditOnCoil(double pressure, std::string& airText);
    int EditPressure(double& pressure);

private:
    QWidget* owner_;
    TVelkoForm& design_;
    std::unique_ptr<TAirStateDlg> onCoil_;
    QPointer<TAltBaromWindow> calculator_;
    QPointer<TAirStateWindow> editor_;
};

// The one instance the design window uses (created by InstallPsychroWindows).
TPsychroWindows* PsychroWindows();
void InstallPsychroWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design);

} // namespace velko::gui
