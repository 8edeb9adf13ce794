#pragma once
// The design settings dialog over the core's TCoilSettingsForm: the pages "Auto Size", "Typical",
// "Circuits" and "Factors", "Restore Defaults", and keyboard navigation (Enter and Down move to
// the next control, Up to the previous). Closing it any way stores the settings and pushes them
// into the coil.

#include "geometry/TxCoilSettingsDlg.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QTabWidget;

namespace velko::gui {

class TBoundFmtEdit;

class TCoilSettingsWindow : public QDialog {
    Q_OBJECT
public:
    TCoilSettingsWindow(TCoilSettingsForm& form, QWidget* parent = nullptr);

    TCoilSettingsForm& Form() { return form_; }
    QTabWidget* Pages() const { return pages_; }
    TBoundFmtEdit* Edit(TCoilSettingsForm::TField f) const { return edits_[f]; }
    QCheckBox* Fouling() const { return fouling_; }
    // Opens a help page (the desktop's handler unless a test replaces it).
    std::function<void(const std::string&)> OpenFile;

    void ShowForm();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCoilSettingsForm& form_;
    QTabWidget* pages_ = nullptr;
    std::array<TBoundFmtEdit*, TCoilSettingsForm::sfCount> edits_{};
    QCheckBox* fouling_ = nullptr;
};

} // namespace velko::gui
