#include "gui/app/TxCalibrateWindow.h"

#include "app/TxAppServices.h"
#include "gui/controls/TxFmtEdit.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace velko::gui {

namespace {
// Object names of the edits and their up/down buttons, in factor order.
constexpr std::array<const char*, 5> kEditNames = {"DutyFactorEdit", "hoFactorEdit", "hiFactorEdit",
                                                   "AirDPEdit", "FluidDPEdit"};
constexpr std::array<const char*, 5> kUpDownNames = {"UpDown1", "UpDown4", "UpDown5", "UpDown2",
                                                     "UpDown3"};
constexpr std::array<const char*, 5> kResultNames = {"TotalDutyLabel", "SensibleDutyLabel",
                                                     "SHRLabel", "AirDPLabel", "FluidDPLabel"};
constexpr std::array<const char*, 5> kResultCaptions = {
    "Total Duty, kW", "Sensible Duty, kW", "Sensible Heat Ratio", "Air Pressure Drop, Pa",
    "Fluid Pressure Drop, kPa"};
} // namespace

TCalibrateWindow::TCalibrateWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("CalibrateForm");
    setWindowTitle("Coil Calibrator");
    setAccessibleName(windowTitle());

    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addButton = [&](const char* name, const char* caption, const char* hint, auto slot) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(name);
        if (*hint) a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addButton("ToolButton1", "Accept", "", [this] { accept(); });
    addButton("ToolButton3", "Cancel", "", [this] { reject(); });
    addButton("ToolButton2", "Update", "Write calibration data", [this] { UpdateClick(); });
    addButton("ToolButton4", "Reset", "", [this] { ResetClick(); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (int f = 0; f < 5; ++f) {
        const std::size_t i = static_cast<std::size_t>(f);
        auto* caption = new QLabel(TCalibrateForm::Captions[i], this);
        auto* edit = new TFmtEdit(this);
        edit->setObjectName(kEditNames[i]);
        edit->setAccessibleName(TCalibrateForm::Captions[i]);
        edit->Model().SetFormatStr("%0.4f");
        edit->Model().SigDigs = 5;
        edit->Model().SetText("1.0000");
        edit->Refresh();
        edit->ArrowKeysMoveFocus = true;
        // Room for the widest factor text; the layout never squeezes the edits below it.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("00000.00000") + 12);
        caption->setBuddy(edit);
        auto* up = new QToolButton(this);
        up->setObjectName(QString(kUpDownNames[i]) + "Up");
        up->setArrowType(Qt::UpArrow);
        up->setAccessibleName(QString(TCalibrateForm::Captions[i]) + " up");
        up->setAutoRepeat(true);
        auto* down = new QToolButton(this);
        down->setObjectName(QString(kUpDownNames[i]) + "Down");
        down->setArrowType(Qt::DownArrow);
        down->setAccessibleName(QString(TCalibrateForm::Captions[i]) + " down");
        down->setAutoRepeat(true);
        for (QToolButton* b : {up, down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(edit->sizeHint().height(), edit->sizeHint().height());
        }
        connect(up, &QToolButton::clicked, this, [this, f] { UpDownClick(f, true); });
        connect(down, &QToolButton::clicked, this, [this, f] { UpDownClick(f, false); });
        connect(edit, &TFmtEdit::editExit, this, [this, f] {
            if (!form_) return;
            const std::string text = edits_[static_cast<std::size_t>(f)]->text().toStdString();
            if (text != form_->EditText(f)) form_->SetEditText(f, text);
            form_->EditExit();
            ShowForm();
        });
        grid->addWidget(caption, f, 0);
        grid->addWidget(edit, f, 1);
        grid->addWidget(up, f, 2);
        grid->addWidget(down, f, 3);

        auto* rcaption = new QLabel(kResultCaptions[i], this);
        auto* result = new QLineEdit(this);
        result->setObjectName(kResultNames[i]);
        result->setAccessibleName(kResultCaptions[i]);
        result->setReadOnly(true);
        result->setFocusPolicy(Qt::NoFocus);
        result->setAlignment(Qt::AlignRight);
        result->setFixedWidth(result->fontMetrics().horizontalAdvance("0000000.000") + 12);
        rcaption->setBuddy(result);
        grid->addWidget(rcaption, f, 5);
        grid->addWidget(result, f, 6);

        edits_[i] = edit;
        captions_[i] = caption;
        ups_[i] = up;
        downs_[i] = down;
        results_[i] = result;
        resultCaptions_[i] = rcaption;
    }
    grid->setColumnMinimumWidth(4, 16);
    grid->setColumnStretch(7, 1);

    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(10, 8, 10, 8);
    bodyLayout->addLayout(grid);
    layout->addWidget(body, 1);
    layout->addWidget(status_);
}

void TCalibrateWindow::Prepare(TCalibrateForm& form) {
    form_ = &form;
    form.FormActivate();
    ShowForm();
}

int TCalibrateWindow::ShowCalibrator(TCalibrateForm& form) {
    form_ = &form;
    const int r = exec();
    form_ = nullptr;
    return r == QDialog::Accepted ? mrOk : mrCancel;
}

void TCalibrateWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!form_) return;
    form_->FormActivate();
    ShowForm();
    edits_[0]->setFocus(Qt::OtherFocusReason);
}

void TCalibrateWindow::ReadEdits() {
    if (!form_) return;
    for (int f = 0; f < 5; ++f) {
        TFmtEdit* e = edits_[static_cast<std::size_t>(f)];
        if (e->Model().Modified()) form_->SetEditText(f, e->text().toStdString());
    }
}

void TCalibrateWindow::ShowForm() {
    if (!form_) return;
    for (int f = 0; f < 5; ++f) {
        TFmtEdit* e = edits_[static_cast<std::size_t>(f)];
        e->Model().SetText(form_->EditText(f));
        e->Model().SetModified(false);
        e->Refresh();
    }
    const std::array<const std::string*, 5> texts = {&form_->TotalDutyText, &form_->SensibleDutyText,
                                                     &form_->SHRText, &form_->AirDPText,
                                                     &form_->FluidDPText};
    for (std::size_t i = 0; i < 5; ++i)
        results_[i]->setText(QString::fromStdString(*texts[i]));
    status_->showMessage(QString::fromStdString(form_->StatusText));
    ApplyFluidEnabled();
}

void TCalibrateWindow::ApplyFluidEnabled() {
    const bool on = form_ ? form_->FluidDPEnabled : true;
    const std::size_t f = TCalibrateForm::cfFluidDP;
    for (QWidget* w : std::initializer_list<QWidget*>{edits_[f], ups_[f], downs_[f], results_[f],
                                                      captions_[f], resultCaptions_[f]})
        w->setEnabled(on);
}

void TCalibrateWindow::UpDownClick(int factor, bool up) {
    if (!form_) return;
    // A typed value not yet committed counts, as the button reads the edit; an untouched edit
    // keeps the factor's full precision (its text shows only four decimals).
    TFmtEdit* e = edits_[static_cast<std::size_t>(factor)];
    if (e->Model().Modified()) form_->SetEditText(factor, e->text().toStdString());
    form_->UpDownClick(factor, up);
    ShowForm();
}

void TCalibrateWindow::UpdateClick() {
    if (!form_) return;
    ReadEdits();
    form_->UpdateClick();
    ShowForm();
}

void TCalibrateWindow::ResetClick() {
    if (!form_) return;
    form_->ResetClick();
    ShowForm();
}

} // namespace velko::gui
