#pragma once
// The fin and tube editor's window over the core's TFatForm: the fields with their spin buttons
// and units, the auto-size labels and buttons, the material lists, the summary panel (or the
// circuit picture) and Accept / Cancel. Every rule is the core's; this view forwards focus
// changes, spins and clicks, and shows what the form holds afterwards.

#include "geometry/TxFatFormDetail.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace velko {
class TCondCoil;
class TVelkoForm;
} // namespace velko

namespace velko::gui {

class TBoundFmtEdit;
class TUnitsLink;
class TLinkLabel;
class TCoilMakerWindow;
class TCoilSettingsWindow;

class TFatFormWindow : public QDialog {
    Q_OBJECT
public:
    explicit TFatFormWindow(QWidget* parent = nullptr);
    ~TFatFormWindow() override;

    TFatForm& Form() { return form_; }
    TCoilMakerWindow* MakerWindow() const { return maker_; }
    TCoilSettingsWindow* SettingsWindow() const { return settings_; }

    // The row-1 editor of the design: opens the editor modally on the design's coil; on Accept
    // answers mrOk with the coil's model and maker names.
    int EditCoil(TVelkoForm& design, TCondCoil& coil, double designDuty, std::string& modelName,
                 std::string& makerName);

    // Placement and unit choices from the settings (after the form's key is set).
    void LoadSettings();
    // Shows everything the form holds.
    void ShowForm();

    TBoundFmtEdit* Edit(TFatForm::TField field) const { return edits_[field]; }
    QTextBrowser* Summary() const { return summary_; }
    // Opens a help page (the desktop's handler unless a test replaces it).
    std::function<void(const std::string&)> OpenFile;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void Build();
    void FieldExit(TFatForm::TField field);
    void Spin(TFatForm::TField field, bool up);
    void AutoSize(TFatForm::TAutoSize search);
    void CommitFocused();

    TFatForm form_;
    std::array<TBoundFmtEdit*, TFatForm::ffCount> edits_{};
    std::array<TUnitsLink*, TFatForm::ffCount> units_{};
    std::array<QComboBox*, 3> materials_{};
    TLinkLabel* serp_ = nullptr;
    QCheckBox* keepAir_ = nullptr;
    QTextBrowser* summary_ = nullptr;
    TCoilMakerWindow* maker_ = nullptr;
    TCoilSettingsWindow* settings_ = nullptr;
    bool showing_ = false;
};

} // namespace velko::gui
