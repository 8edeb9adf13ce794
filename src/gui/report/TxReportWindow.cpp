#include "gui/report/TxReportWindow.h"

#include "gui/report/TxReportView.h"

#include "app/TxFormPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace velko::gui {

namespace {

struct TReportCommand {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

constexpr TReportCommand kCommands[] = {
    {"PrintButton", "&Print", "Send report to printer"},
    {"CopyButton", "C&opy", "Copy report to  Windows clipboard"},
    {"EmailButton", "&Email", "Send as EMail"},
    {"SetupButton", "&Setup", "Printer setup"},
    {"FontButton", "&Font", "Set report font"},
    {"CloseButton", "&Close", "Close"},
};

QString Plain(const char* caption) {
    return QString::fromUtf8(caption).remove(QChar('&'));
}

} // namespace

TReportWindow::TReportWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Report"));
    setAccessibleName(QStringLiteral("Report"));
    setMinimumSize(230, 320);
    resize(460, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ReportToolBar"));
    bar->setAccessibleName(QStringLiteral("Report commands"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TReportCommand& c : kCommands) {
        auto* a = new QAction(QString::fromUtf8(c.Caption), this);
        a->setObjectName(QString::fromUtf8(c.Name));
        a->setToolTip(QString::fromUtf8(c.Hint));
        a->setStatusTip(QString::fromUtf8(c.Hint));
        bar->addAction(a);
        if (QWidget* w = bar->widgetForAction(a)) {
            w->setObjectName(QString::fromUtf8(c.Name) + QStringLiteral("Widget"));
            w->setAccessibleName(Plain(c.Caption));
        }
    }
    layout->addWidget(bar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* margin = new QWidget(this);
    margin->setObjectName(QStringLiteral("ReportMargin"));
    margin->setFixedWidth(12);
    margin->setAutoFillBackground(true);
    QPalette mp = margin->palette();
    mp.setColor(QPalette::Window, Qt::white);
    margin->setPalette(mp);
    body->addWidget(margin);
    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("ReportText"));
    text_->setAccessibleName(QStringLiteral("Report text"));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    QPalette tp = text_->palette();
    tp.setColor(QPalette::Base, Qt::white);
    tp.setColor(QPalette::Text, Qt::black);
    text_->setPalette(tp);
    body->addWidget(text_, 1);
    layout->addLayout(body, 1);

    status_ = new QLabel(QStringLiteral("Ready"), this);
    status_->setObjectName(QStringLiteral("ReportStatus"));
    status_->setAccessibleName(QStringLiteral("Report status"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(status_);

    connect(Action("CopyButton"), &QAction::triggered, this, [this] {
        // The report's own text, tabs between the columns, as the core wrote it.
        QApplication::clipboard()->setText(
            report_ ? QString::fromStdString(report_->PlainText("\n")) : PlainText());
        SetStatus(QStringLiteral("Copied to Clipboard..."));
    });
    connect(Action("CloseButton"), &QAction::triggered, this, &QWidget::close);
    connect(Action("PrintButton"), &QAction::triggered, this, [this] {
        if (OnPrint) OnPrint(*this);
    });
    connect(Action("EmailButton"), &QAction::triggered, this, [this] {
        if (OnEmail) OnEmail(*this);
    });
    connect(Action("SetupButton"), &QAction::triggered, this, [this] {
        if (OnSetup) OnSetup(*this);
    });
    connect(Action("FontButton"), &QAction::triggered, this, [this] {
        if (OnFont) OnFont(*this);
    });
    UpdateCommands();
}

QAction* TReportWindow::Action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name));
}

void TReportWindow::UpdateCommands() {
    Action("PrintButton")->setEnabled(static_cast<bool>(OnPrint));
    Action("EmailButton")->setEnabled(static_cast<bool>(OnEmail));
    Action("SetupButton")->setEnabled(static_cast<bool>(OnSetup));
    Action("FontButton")->setEnabled(static_cast<bool>(OnFont));
}

void TReportWindow::SetStatus(const QString& text) {
    status_->setText(text);
}

QString TReportWindow::PlainText() const {
    return text_->toPlainText();
}

void TReportWindow::ShowReport(const TRichReport& report, bool force) {
    if (!force && report_ == &report && shownRevision_ == report.Revision()) return;
    report_ = &report;
    shownRevision_ = report.Revision();
    RenderReport(*text_->document(), report);
}

void TReportWindow::RestorePlacement() {
    TFormPlacement p;
    p.Rect = {x(), y(), width(), height()};
    QSize screen(1920, 1080);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
    if (RestoreFormPlacement(ProgramSettingsKey(), "ReportForm", p, false, true,
                             {screen.width(), screen.height()})) {
        move(p.Rect.Left, p.Rect.Top);
        if (p.Rect.Width > 0 && p.Rect.Height > 0) resize(p.Rect.Width, p.Rect.Height);
    }
    restored_ = true;
}

void TReportWindow::SavePlacement() {
    if (!restored_) return;
    TFormPlacement p;
    p.Rect = {x(), y(), width(), height()};
    p.Visible = isVisible();
    p.WinState = isMaximized() ? wsMaximized : (isMinimized() ? wsMinimized : wsNormal);
    SaveFormPlacement(ProgramSettingsKey(), "ReportForm", p);
}

void TReportWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            SetStatus(QStringLiteral("Ready"));
        else
            SavePlacement();
    }
}

void TReportWindow::hideEvent(QHideEvent* e) {
    SavePlacement();
    QWidget::hideEvent(e);
}

void TReportWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (OnRefresh && isVisible()) OnRefresh();
}

} // namespace velko::gui
