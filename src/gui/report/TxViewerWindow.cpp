#include "gui/report/TxViewerWindow.h"

#include "gui/report/TxReportView.h"

#include "app/TxFormPlacement.h"
#include "report/TxViewForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace velko::gui {

TViewerWindow::TViewerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(QStringLiteral("Viewer"));
    setAccessibleName(QStringLiteral("Viewer"));
    setMinimumSize(190, 230);
    resize(520, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 9, 0, 0);
    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("ViewerText"));
    text_->setAccessibleName(QStringLiteral("Viewer text"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    text_->setTabChangesFocus(false);
    layout->addWidget(text_);
}

void TViewerWindow::ShowText(const TRichReport& text) {
    RenderReport(*text_->document(), text);
    setWindowTitle(QString::fromStdString(ViewerCaption(text)));
    if (!restored_) {
        restored_ = true;
        TFormPlacement p;
        p.Rect = {x(), y(), width(), height()};
        QSize screen(1920, 1080);
        if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
        if (RestoreFormPlacement(ProgramSettingsKey(), "ViewForm", p, false, true,
                                 {screen.width(), screen.height()})) {
            move(p.Rect.Left, p.Rect.Top);
            if (p.Rect.Width > 0 && p.Rect.Height > 0) resize(p.Rect.Width, p.Rect.Height);
        }
    }
    exec();
}

void TViewerWindow::done(int r) {
    TFormPlacement p;
    p.Rect = {x(), y(), width(), height()};
    SaveFormPlacement(ProgramSettingsKey(), "ViewForm", p);
    QDialog::done(r);
}

} // namespace velko::gui
