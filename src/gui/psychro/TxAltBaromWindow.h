#pragma once
// The pressure calculator on screen ("Barometer"): the pressure and altitude edits with their
// unit buttons, the location search and Accept / Cancel, over the core's TAltBaromForm.

#include "app/TxAltBaromForm.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <memory>

namespace velko::gui {

class TFmtLineEdit;
class TFmtUnitsButton;
class TSelectLocationWindow;

class TAltBaromWindow : public QDialog {
    Q_OBJECT
public:
    // The form reads its settings when the window is made; prompt answers the picker's messages.
    TAltBaromWindow(std::string programBaseName, bool useSettings, const std::string& commonFolder,
                    IUserPrompt* prompt, QWidget* parent = nullptr);
    ~TAltBaromWindow() override;

    TAltBaromForm& Form() { return form_; }
    TFmtLineEdit* PressureEdit() const { return edPa_; }
    TFmtLineEdit* AltitudeEdit() const { return edAlt_; }
    QToolButton* SearchButton() const { return search_; }
    QLabel* StatusPanel() const { return status_; }
    TSelectLocationWindow* Picker() const { return picker_; }

    // The Barometer row's editor: shows pressure, placed at the mouse inside the screen, modally.
    // On 1 pressure holds the new value.
    int Edit(double& pressure);

    void Refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    TAltBaromForm form_;
    TFmtLineEdit* edPa_ = nullptr;
    TFmtLineEdit* edAlt_ = nullptr;
    TFmtUnitsButton* lbPa_ = nullptr;
    TFmtUnitsButton* lbAlt_ = nullptr;
    QToolButton* search_ = nullptr;
    QLabel* status_ = nullptr;
    TSelectLocationWindow* picker_ = nullptr;
};

} // namespace velko::gui
