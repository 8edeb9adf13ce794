#pragma once
// The coil calibrator window ("Coil Calibrator"): five factor edits with up/down buttons, the
// five results, the tool bar Accept / Cancel / Update / Reset and a status line with the coil's
// model name. Everything it shows comes from the core's TCalibrateForm.

#include "app/TxCoilCalibrate.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

#include <array>

namespace velko::gui {

class TFmtEdit;

class TCalibrateWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCalibrateWindow(QWidget* parent = nullptr);

    // Shows the calibrator modally on the form (its coil set by the caller); answers mrOk or
    // mrCancel.
    int ShowCalibrator(TCalibrateForm& form);
    // Takes the form without showing the window (tests, screenshots): FormActivate and display.
    void Prepare(TCalibrateForm& form);

    TFmtEdit* FactorEdit(int factor) const { return edits_.at(static_cast<std::size_t>(factor)); }
    QToolButton* UpButton(int factor) const { return ups_.at(static_cast<std::size_t>(factor)); }
    QToolButton* DownButton(int factor) const { return downs_.at(static_cast<std::size_t>(factor)); }
    QLineEdit* ResultField(int i) const { return results_.at(static_cast<std::size_t>(i)); }
    QStatusBar* Status() const { return status_; }

    void UpDownClick(int factor, bool up);
    void UpdateClick();
    void ResetClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ReadEdits();
    void ShowForm();
    void ApplyFluidEnabled();

    TCalibrateForm* form_ = nullptr;
    std::array<TFmtEdit*, 5> edits_{};
    std::array<QLabel*, 5> captions_{};
    std::array<QToolButton*, 5> ups_{};
    std::array<QToolButton*, 5> downs_{};
    std::array<QLineEdit*, 5> results_{};
    std::array<QLabel*, 5> resultCaptions_{};
    QStatusBar* status_ = nullptr;
};

} // namespace velko::gui
