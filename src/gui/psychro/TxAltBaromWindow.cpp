#include "gui/psychro/TxAltBaromWindow.h"

#include "gui/app/QtServices.h"
#include "gui/psychro/TxAcceptCancelBar.h"
#include "gui/psychro/TxFmtLineEdit.h"
#include "gui/psychro/TxSelectLocationWindow.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace velko::gui {

TAltBaromWindow::TAltBaromWindow(std::string programBaseName, bool useSettings,
                                 const std::string& commonFolder, IUserPrompt* prompt,
                                 QWidget* parent)
    : QDialog(parent), form_(std::move(programBaseName), useSettings) {
    setObjectName(QStringLiteral("AltBaromForm"));
    setWindowTitle(Q(form_.Caption));
    setAccessibleName(windowTitle());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        form_.Screen = {s->availableGeometry().width(), s->availableGeometry().height()};
    form_.LocationsFolder = commonFolder;
    form_.Prompt = prompt;
    form_.LoadSettings();

    const TAcceptCancelBar commands =
        MakeAcceptCancelBar(this, QStringLiteral("Return pressure to calling program"));
    QToolBar* bar = commands.Bar;
    QAction* accept = commands.Accept;
    QAction* cancel = commands.Cancel;

    edPa_ = new TFmtLineEdit(form_.edPa, this);
    edPa_->setObjectName(QStringLiteral("edPa"));
    edPa_->setAccessibleName(QStringLiteral("Pressure"));
    edAlt_ = new TFmtLineEdit(form_.edAlt, this);
    edAlt_->setObjectName(QStringLiteral("edAlt"));
    edAlt_->setAccessibleName(QStringLiteral("Altitude"));
    for (TFmtLineEdit* e : {edPa_, edAlt_})
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
    lbPa_ = new TFmtUnitsButton(form_.lbPa, this);
    lbPa_->setObjectName(QStringLiteral("lbPa"));
    lbAlt_ = new TFmtUnitsButton(form_.lbAlt, this);
    lbAlt_->setObjectName(QStringLiteral("lbAlt"));
    for (TFmtUnitsButton* b : {lbPa_, lbAlt_}) {
        b->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("in Hg")) + 12);
        b->OnUnitsChanged = [this] { Refresh(); };
    }
    edPa_->OnExit = [this] {
        const bool ok = form_.PressureExit();
        Refresh();
        return ok;
    };
    edAlt_->OnExit = [this] {
        const bool ok = form_.AltitudeExit();
        Refresh();
        return ok;
    };

    search_ = new QToolButton(this);
    search_->setObjectName(QStringLiteral("SearchButton"));
    search_->setText(QStringLiteral("&Location..."));
    search_->setToolTip(QStringLiteral("Search for Location"));
    search_->setAccessibleName(QStringLiteral("Search for Location"));
    search_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    search_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    auto* rows = new QGridLayout;
    auto* paLabel = new QLabel(QStringLiteral("&Pressure"), this);
    paLabel->setBuddy(edPa_);
    auto* altLabel = new QLabel(QStringLiteral("A&ltitude"), this);
    altLabel->setBuddy(edAlt_);
    rows->addWidget(paLabel, 0, 0);
    rows->addWidget(edPa_, 0, 1);
    rows->addWidget(lbPa_, 0, 2);
    rows->addWidget(altLabel, 1, 0);
    rows->addWidget(edAlt_, 1, 1);
    rows->addWidget(lbAlt_, 1, 2);
    rows->addWidget(search_, 2, 1, 1, 2, Qt::AlignLeft);
    rows->setColumnStretch(1, 1);

    auto* sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusPanel0"));
    status_->setAccessibleName(QStringLiteral("Status"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    sb->addWidget(status_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setMenuBar(bar);
    layout->addLayout(rows);
    layout->addWidget(sb);

    picker_ = new TSelectLocationWindow(this);
    form_.ShowPicker = [this](TSelectLocationForm& p) { return picker_->Execute(p); };

    connect(search_, &QToolButton::clicked, this, [this] {
        form_.SearchLocation();
        Refresh();
    });
    connect(accept, &QAction::triggered, this, [this] {
        TFmtEdit* focused = nullptr;
        if (focusWidget() == edPa_) focused = &form_.edPa;
        if (focusWidget() == edAlt_) focused = &form_.edAlt;
        if (focused) static_cast<TFmtLineEdit*>(focusWidget())->Commit();
        done(form_.Accept(nullptr));
    });
    connect(cancel, &QAction::triggered, this, [this] { done(form_.Cancel()); });
    Refresh();
    adjustSize();
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Calgary Intl AP: 28.8/16.0 \u00B0C")) + 40);
}

TAltBaromWindow::~TAltBaromWindow() = default;

void TAltBaromWindow::Refresh() {
    edPa_->SyncFromModel();
    edAlt_->SyncFromModel();
    lbPa_->SyncFromModel();
    lbAlt_->SyncFromModel();
    status_->setText(Q(form_.Status));
}

void TAltBaromWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    form_.Activate();
    Refresh();
}

void TAltBaromWindow::done(int r) {
    form_.Placement = {pos().x(), pos().y(), width(), height()};
    form_.SaveSettings();
    QDialog::done(r);
}

int TAltBaromWindow::Edit(double& pressure) {
    form_.ApplyPressure(pressure);
    Refresh();
    TWindowRect rect{0, 0, sizeHint().width(), sizeHint().height()};
    const QPoint at = QCursor::pos();
    TScreenSize screen = form_.Screen;
    TAltBaromForm::PlaceAtCursor(rect, at.x(), at.y(), screen);
    move(rect.Left, rect.Top);
    edPa_->setFocus();
    const int result = exec() == 1 ? 1 : 2;
    if (result == 1) pressure = form_.Pressure;
    return result;
}

} // namespace velko::gui
