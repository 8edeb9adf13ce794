#include "gui/report/TxReportCommands.h"

#include "gui/report/TxReportWindow.h"

#include "app/TxFormPlacement.h"
#include "files/TxSettings.h"
#include "files/TxUserPrompt.h"
#include "report/TxViewForm.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

namespace velko::gui {

namespace {
QFont ReportFont(const TRichReport& report) {
    QFont f(QString::fromStdString(report.FontName));
    f.setPointSize(std::max(report.FontSize, 1));
    return f;
}
} // namespace

int PrintReport(const TRichReport& report, QPrinter& printer, const QString& title) {
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const QFont font = ReportFont(report);
    const QFontMetrics fm(font, &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const TPrintRect r = ReportPrintRect(page.width(), page.height(),
                                         fm.horizontalAdvance(kPrintMarginText),
                                         fm.height());
    const QSizeF size(r.Right - r.Left, r.Bottom - r.Top);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(QString::fromStdString(report.Html(title.toStdString())));
    doc.setPageSize(size);
    const int pages = std::max(doc.pageCount(), 1);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) printer.newPage();
        painter.save();
        painter.translate(r.Left, r.Top - i * size.height());
        const QRectF visible(0, i * size.height(), size.width(), size.height());
        painter.setClipRect(visible);
        doc.drawContents(&painter, visible);
        painter.restore();
    }
    painter.end();
    return pages;
}

bool PrintReportWithDialog(const TRichReport& report, QPrinter& printer, const QString& title,
                           QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return false;
    PrintReport(report, printer, title);
    return true;
}

bool SetupPrinter(QPrinter& printer, QWidget* parent) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ChooseReportFont(TRichReport& report, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ReportFont(report), parent);
    if (!ok) return false;
    report.FontName = chosen.family().toStdString();
    if (chosen.pointSize() > 0) report.FontSize = chosen.pointSize();
    return true;
}

QString MailReport(const QString& subject, const QString& body) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kMailProgram));
    if (program.isEmpty()) return QString::fromStdString(kMailMissing).replace("\r\n", "\n");
    QStringList args;
    for (const std::string& a : MailArguments(subject.toStdString(), body.toStdString()))
        args << QString::fromStdString(a);
    // Detached: the composer runs as long as the user writes; the report window goes on.
    if (!QProcess::startDetached(program, args)) return QString::fromLatin1(kMailFailed);
    return QString();
}

namespace {

// Owns the window's printer and keeps the report font in the settings whenever the window loses
// the focus or hides (the placement is kept by the window itself at the same moments).
class TReportSettingsKeeper : public QObject {
public:
    TReportSettingsKeeper(TReportWindow& window, TRichReport& report)
        : QObject(&window), report_(report) {
        setObjectName(QStringLiteral("ReportSettingsKeeper"));
        window.installEventFilter(this);
    }
    QPrinter Printer{QPrinter::HighResolution};

    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool deactivated = e->type() == QEvent::ActivationChange &&
                                 watched->isWidgetType() &&
                                 !static_cast<QWidget*>(watched)->isActiveWindow();
        if (deactivated || e->type() == QEvent::Hide)
            SaveReportFont(Settings(), ProgramSettingsKey(), report_);
        return false;
    }

private:
    TRichReport& report_;
};

TReportSettingsKeeper* Keeper(TReportWindow& window) {
    return window.findChild<TReportSettingsKeeper*>(QStringLiteral("ReportSettingsKeeper"),
                                                    Qt::FindDirectChildrenOnly);
}

} // namespace

QPrinter* ReportPrinter(TReportWindow& window) {
    TReportSettingsKeeper* k = Keeper(window);
    return k ? &k->Printer : nullptr;
}

void InstallReportCommands(TReportWindow& window, TRichReport& report, const QString& title) {
    auto* keeper = new TReportSettingsKeeper(window, report);
    LoadReportFont(Settings(), ProgramSettingsKey(), report);
    keeper->Printer.setDocName(title);

    window.OnPrint = [&report, title, keeper](TReportWindow& w) {
        w.SetStatus(QString::fromLatin1(kReportPrinting));
        PrintReportWithDialog(report, keeper->Printer, title, &w);
        w.SetStatus(QString::fromLatin1(kReportReady));
    };
    window.OnSetup = [keeper](TReportWindow& w) {
        w.SetStatus(QString::fromLatin1(kReportSetup));
        SetupPrinter(keeper->Printer, &w);
        w.SetStatus(QString::fromLatin1(kReportReady));
    };
    window.OnFont = [&report](TReportWindow& w) {
        w.SetStatus(QString::fromLatin1(kReportSelectFont));
        if (ChooseReportFont(report, &w)) {
            SaveReportFont(Settings(), ProgramSettingsKey(), report);
            if (w.OnRefresh)
                w.OnRefresh();
            else
                w.ShowReport(report, true);
        }
        w.SetStatus(QString::fromLatin1(kReportReady));
    };
    window.OnEmail = [&report, title](TReportWindow&) {
        const QString error = MailReport(title, QString::fromStdString(report.PlainText("\n")));
        if (!error.isEmpty()) UserPrompt().Message(error.toStdString(), TPromptKind::Error);
    };
    window.UpdateCommands();
}

} // namespace velko::gui
