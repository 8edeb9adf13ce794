// The windows that read and tune a solved design, end to end from the design window: the report
// window's commands, the viewer's caption, the data chart, the coil calibrator, the formatted
// edit and Clip screen.

#include "support/GuiTest.h"

#include "gui/app/TxCalibrateWindow.h"
#include "gui/app/TxChartPanelView.h"
#include "gui/app/TxDataChartWindow.h"
#include "gui/app/TxResultWindowsSetup.h"
#include "gui/controls/TxFmtEdit.h"
#include "gui/report/TxReportCommands.h"
#include "gui/report/TxReportWindow.h"
#include "gui/report/TxViewerWindow.h"

#include "app/TxFormPlacement.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxJpeg.h"
#include "model/TxCondCoil.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "report/TxViewForm.h"
#include "units/TxUnits.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages of a PDF file as its page objects count them.
int PdfPages(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// A program on PATH that writes each of its arguments on a line of `log`.
QString FakeProgram(const QString& folder, const QString& name, const QString& log) {
    const QString path = folder + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '%1'\n")
                .arg(log)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestResultWindows : public QObject {
    Q_OBJECT
private slots:
    void reportCopyIsTheCoresPlainText();
    void printToPdfMakesTheExpectedPages();
    void emailHandsSubjectAndBodyToTheMailComposer();
    void fontIsChosenKeptAndReRendered();
    void viewerCaptionsFollowTheText();
    void chartShowsDutyRangeReadOutAndCopiesItself();
    void chartKeepsItsPlacementBetweenRuns();
    void calibratorStepsAcceptsAndMarksTheDesign();
    void fmtEditClampsBeepsAndKeepsTheFocus();
    void clipScreenWritesAJpegAndTheClipboardPicture();
};

void TestResultWindows::reportCopyIsTheCoresPlainText() {
    TGuiSession s;
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    TRIGGER_ACTION(&s.Window(), "ViewAction");
    TReportWindow* r = s.Window().ReportWindow();
    QVERIFY(r && r->isVisible());
    QTRY_VERIFY(!r->PlainText().isEmpty());
    r->Action("CopyButton")->trigger();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QString::fromStdString(s.Design().Report().PlainText("\n")));
    // What the window shows is that text, line for line.
    QVERIFY(copied.contains("Barometer\t101.325\tkPa"));
    QVERIFY(r->PlainText().contains("Barometer\t101.325\tkPa"));
    QCOMPARE(r->StatusLine()->text(), QStringLiteral("Copied to Clipboard..."));
    // All four platform commands are there.
    for (const char* name : {"PrintButton", "EmailButton", "SetupButton", "FontButton"})
        QVERIFY2(r->Action(name)->isEnabled(), name);
}

void TestResultWindows::printToPdfMakesTheExpectedPages() {
    TGuiSession s;
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("report.pdf"));
    QCOMPARE(PrintReport(s.Design().Report(), printer, "Velko"), 1);
    QByteArray pdf = ReadAll(dir.filePath("report.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(PdfPages(pdf), 1);

    // A report longer than a page continues on the next pages.
    TRichReport longReport;
    for (int i = 0; i < 240; ++i)
        AddReportLine(longReport, Format("Line %d\t%0.3f\tkW", i, i * 1.5));
    printer.setOutputFileName(dir.filePath("long.pdf"));
    const int pages = PrintReport(longReport, printer, "Velko");
    QVERIFY(pages >= 3);
    pdf = ReadAll(dir.filePath("long.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(PdfPages(pdf), pages);

    // The Print button runs the real print dialog; Cancel prints nothing and leaves "Ready".
    TReportWindow* r = s.Window().ReportWindow();
    bool shown = false;
    QString statusWhilePrinting;
    WhenModal([&](QWidget* d) {
        shown = true;
        statusWhilePrinting = r->StatusLine()->text();
        d->close();
    });
    r->Action("PrintButton")->trigger();
    QVERIFY(shown);
    QCOMPARE(statusWhilePrinting, QStringLiteral("Printing report"));
    QCOMPARE(r->StatusLine()->text(), QStringLiteral("Ready"));

    // Setup: the printer setup dialog, "Set up printer" while it is open.
    shown = false;
    QString statusWhileSetup;
    WhenModal([&](QWidget* d) {
        shown = true;
        statusWhileSetup = r->StatusLine()->text();
        d->close();
    });
    r->Action("SetupButton")->trigger();
    QVERIFY(shown);
    QCOMPARE(statusWhileSetup, QStringLiteral("Set up printer"));
    QCOMPARE(r->StatusLine()->text(), QStringLiteral("Ready"));
}

void TestResultWindows::emailHandsSubjectAndBodyToTheMailComposer() {
    TGuiSession s;
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    QTemporaryDir bin;
    const QString log = bin.filePath("mail.log");
    QVERIFY(!FakeProgram(bin.path(), "xdg-email", log).isEmpty());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    TReportWindow* r = s.Window().ReportWindow();
    r->Action("EmailButton")->trigger();
    QTRY_VERIFY(QFile::exists(log) && !ReadAll(log).isEmpty());
    const QString expected = QStringLiteral("--utf8\n--\n--subject\n--\nVelko\n--\n--body\n--\n") +
                             QString::fromStdString(s.Design().Report().PlainText("\n")) +
                             QStringLiteral("\n--\n");
    QTRY_COMPARE(QString::fromUtf8(ReadAll(log)), expected);
    QVERIFY(s.Prompt().Shown().empty());

    // Without a mail composer the user is told, and nothing waits.
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    r->Action("EmailButton")->trigger();
    qputenv("PATH", oldPath);
    QCOMPARE(s.Prompt().Shown().size(), size_t(1));
    QVERIFY(QString::fromStdString(s.Prompt().Shown()[0].text).contains("xdg-email"));
}

void TestResultWindows::fontIsChosenKeptAndReRendered() {
    {
        TGuiSession s;
        TRIGGER_ACTION(&s.Window(), "SolveAction");
        TRIGGER_ACTION(&s.Window(), "ViewAction");
        TReportWindow* r = s.Window().ReportWindow();
        bool shown = false;
        WhenModal([&](QWidget* d) {
            auto* dialog = qobject_cast<QFontDialog*>(d);
            if (!dialog) {
                d->close();
                return;
            }
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSize(12);
            dialog->setCurrentFont(f);
            shown = true;
            dialog->accept();
        });
        r->Action("FontButton")->trigger();
        QVERIFY(shown);
        QCOMPARE(s.Design().Report().FontName, std::string("DejaVu Serif"));
        QCOMPARE(s.Design().Report().FontSize, 12);
        QCOMPARE(r->TextView()->document()->defaultFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(r->StatusLine()->text(), QStringLiteral("Ready"));
    }
    // Kept between runs.
    TSessionOptions o;
    o.FreshSettings = false;
    TGuiSession again(o);
    QCOMPARE(again.Design().Report().FontName, std::string("DejaVu Serif"));
    QCOMPARE(Settings().ReadInteger(ProgramSettingsKey(), "ReportForm", "FontSize", 0), 12);
}

void TestResultWindows::viewerCaptionsFollowTheText() {
    TGuiSession s;
    TViewerWindow* v = s.Window().ViewerWindow();
    QString caption;
    WhenModal([&](QWidget* d) {
        caption = d->windowTitle();
        d->close();
    });
    s.Design().Diagnostics1Click();
    QCOMPARE(caption, QStringLiteral("Condenser Coil Diagnostics"));
    WhenModal([&](QWidget* d) {
        caption = d->windowTitle();
        d->close();
    });
    s.Design().ViewCoilDetailsClick();
    QCOMPARE(caption, QStringLiteral("Coil Manufacturing Report"));
    QVERIFY(v->TextView()->toPlainText().contains("Coil Manufacturing Report"));
}

void TestResultWindows::chartShowsDutyRangeReadOutAndCopiesItself() {
    TGuiSession s;
    bool shown = false;
    WhenModal([&](QWidget* d) {
        const auto closer = qScopeGuard([d] { d->close(); });
        auto* w = qobject_cast<TDataChartWindow*>(d);
        QVERIFY(w);
        shown = true;
        const TDataChart& c = s.Design().Chart();
        QCOMPARE(w->windowTitle(), QStringLiteral("Step-by-Step Simulation"));
        QVERIFY(w->DutyLabel()->text().startsWith("Duty "));
        QVERIFY(w->DutyLabel()->text().endsWith(" kW"));
        QCOMPARE(w->FluidLabel()->text(), QString::fromStdString(c.FluidLabel));
        QCOMPARE(w->AirLabel()->text(), QString::fromStdString(c.AirLabel));
        QCOMPARE(w->SeriesLabel(0)->text(), QStringLiteral("Fluid"));
        QVERIFY(w->SeriesLabel(3)->isVisible());
        QCOMPARE(w->SeriesLabel(0)->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(c.Panel.Series().size(), size_t(4));
        // The read-out follows the mouse inside the plot area.
        TChartPanelView* view = w->PanelView();
        const TChartRect plot = c.Panel.PlotRect();
        const QPoint middle((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2);
        QMouseEvent move(QEvent::MouseMove, middle, view->mapToGlobal(middle), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QVERIFY(!c.Panel.XYPosText().empty());
        QVERIFY(QString::fromStdString(c.Panel.XYPosText()).startsWith("["));
        // Double click: the chart as a picture on the clipboard.
        QApplication::clipboard()->clear();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(plot.Left + 5, plot.Top + 5));
        const QImage picture = QApplication::clipboard()->image();
        QCOMPARE(picture.size(), view->size());
    });
    TRIGGER_ACTION(&s.Window(), "Stepbystepsimulation1");
    QVERIFY(shown);
}

void TestResultWindows::chartKeepsItsPlacementBetweenRuns() {
    {
        TGuiSession s;
        WhenModal([](QWidget* d) {
            d->resize(700, 450);
            d->close();
        });
        TRIGGER_ACTION(&s.Window(), "Stepbystepsimulation1");
    }
    TSessionOptions o;
    o.FreshSettings = false;
    TGuiSession again(o);
    QSize size;
    WhenModal([&](QWidget* d) {
        size = d->size();
        d->close();
    });
    TRIGGER_ACTION(&again.Window(), "Stepbystepsimulation1");
    QCOMPARE(size, QSize(700, 450));
}

void TestResultWindows::calibratorStepsAcceptsAndMarksTheDesign() {
    TGuiSession s;
    bool shown = false;
    WhenModal([&](QWidget* d) {
        auto closer = qScopeGuard([d] { d->close(); });
        auto* w = qobject_cast<TCalibrateWindow*>(d);
        QVERIFY(w);
        shown = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("Coil Calibrator"));
        QCOMPARE(w->Status()->currentMessage(), QString::fromStdString(s.Design().Coil().GetModel()));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(w->UpButton(TCalibrateForm::cfDuty), Qt::LeftButton);
        QCOMPARE(w->FactorEdit(TCalibrateForm::cfDuty)->text(), QStringLiteral("1.0003"));
        QCOMPARE(s.Design().Coil().DutyFactor, 1.0001 * 1.0001 * 1.0001);
        QCOMPARE(w->ResultField(0)->text(), QString::fromStdString(Format("%0.3f", s.Design().Coil().Qt)));
        QVERIFY(w->FactorEdit(TCalibrateForm::cfFluidDP)->isEnabled());
        // Down and Enter move to the next edit, Up back; leaving an edit writes the ".cal" file.
        const QString cal = QString::fromStdString(Folders().ProgramFolder +
                                                   Folders().ProgramBaseName + ".cal");
        QFile::remove(cal);
        gui::TFmtEdit* duty = w->FactorEdit(TCalibrateForm::cfDuty);
        duty->setFocus();
        QTRY_VERIFY(duty->hasFocus());
        QTest::keyClick(duty, Qt::Key_Down);
        QTRY_VERIFY(w->FactorEdit(TCalibrateForm::cfHo)->hasFocus());
        QCOMPARE(QFileInfo(cal).size(), qint64(40));
        QTest::keyClick(w->FactorEdit(TCalibrateForm::cfHo), Qt::Key_Up);
        QTRY_VERIFY(duty->hasFocus());
        QTest::keyClick(duty, Qt::Key_Return);
        QTRY_VERIFY(w->FactorEdit(TCalibrateForm::cfHo)->hasFocus());
        QCOMPARE(duty->text(), QStringLiteral("1.0003"));
        closer.dismiss();
        w->findChild<QAction*>("ToolButton1")->trigger(); // Accept
    });
    TRIGGER_ACTION(&s.Window(), "CalibrateCoil1");
    QVERIFY(shown);
    QCOMPARE(s.Design().Grid.Cells(0, vrDesignDuty), std::string("Design Duty §"));
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Modified"));

    // Reset, then Cancel: the coil keeps the reset factors, the stored ones stay calibrated.
    WhenModal([&](QWidget* d) {
        auto closer = qScopeGuard([d] { d->close(); });
        auto* w = qobject_cast<TCalibrateWindow*>(d);
        QVERIFY(w);
        QCOMPARE(w->FactorEdit(TCalibrateForm::cfDuty)->text(), QStringLiteral("1.0003"));
        w->findChild<QAction*>("ToolButton4")->trigger(); // Reset
        QCOMPARE(w->FactorEdit(TCalibrateForm::cfDuty)->text(), QStringLiteral("1.0000"));
        closer.dismiss();
        w->findChild<QAction*>("ToolButton3")->trigger(); // Cancel
    });
    TRIGGER_ACTION(&s.Window(), "CalibrateCoil1");
    QCOMPARE(s.Design().Coil().DutyFactor, 1.0);
    QCOMPARE(s.Design().Grid.Cells(0, vrDesignDuty), std::string("Design Duty §"));
}

void TestResultWindows::fmtEditClampsBeepsAndKeepsTheFocus() {
    TGuiSession s;
    QWidget form;
    auto* label = new gui::TFmtEditLabel(&form);
    auto* pressure = new gui::TFmtEdit(&form);
    auto* other = new QLineEdit(&form);
    pressure->move(0, 0);
    other->move(0, 40);
    label->move(120, 0);
    pressure->Model().SetFormatStr("%0.3f");
    pressure->Model().SetUnitsType(utPressureBar);
    pressure->Model().RangeLo = 70;
    pressure->Model().RangeHi = 120;
    pressure->SetUnitsLabel(label);
    pressure->SetValue(TVariant(101.325));
    int beeps = 0;
    pressure->Model().OnBeep = [&] { ++beeps; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(pressure->text(), QStringLiteral("101.325"));
    QCOMPARE(label->text(), QStringLiteral("kPa"));

    pressure->setFocus();
    QTRY_VERIFY(pressure->hasFocus());
    pressure->selectAll();
    QTest::keyClicks(pressure, "12a5"); // the letter is refused
    QCOMPARE(beeps, 1);
    QCOMPARE(pressure->text(), QStringLiteral("125"));
    other->setFocus();
    // Clamped, beeped, and the focus comes back to the edit.
    QCOMPARE(pressure->text(), QStringLiteral("120.000"));
    QCOMPARE(beeps, 2);
    QTRY_VERIFY(pressure->hasFocus());
    QCOMPARE(pressure->Value().AsFloat(), 120.0);

    // Enter with a value inside the tolerance passes.
    pressure->selectAll();
    QTest::keyClicks(pressure, "120.5");
    QSignalSpy committed(pressure, &gui::TFmtEdit::committed);
    QTest::keyClick(pressure, Qt::Key_Return);
    QCOMPARE(committed.count(), 1);
    QCOMPARE(pressure->text(), QStringLiteral("120.500"));

    // Another display unit: the value is shown again, the label follows.
    pressure->Model().SetUnitsValue(1);
    pressure->Refresh();
    QCOMPARE(label->text(), QStringLiteral("Psi"));
    QVERIFY(std::abs(pressure->Value().AsFloat() - 120.5) < 0.01);
}

void TestResultWindows::clipScreenWritesAJpegAndTheClipboardPicture() {
    TGuiSession s;
    QApplication::clipboard()->clear();
    TRIGGER_ACTION(&s.Window(), "Clipscreen1");
    const QString name = QString::fromStdString(Folders().ProgramFolder + Folders().ProgramBaseName + ".jpg");
    const QByteArray bytes = ReadAll(name);
    QVERIFY2(bytes.size() > 4, qPrintable(name));
    QCOMPARE(static_cast<unsigned char>(bytes[0]), 0xFF);
    QCOMPARE(static_cast<unsigned char>(bytes[1]), 0xD8);
    TRgbImage back;
    QVERIFY(DecodeJpeg(bytes.toStdString(), back));
    // Offscreen there is no frame to read: the window's own picture.
    QCOMPARE(QSize(back.Width, back.Height), s.Window().size());
    QCOMPARE(QApplication::clipboard()->image().size(), s.Window().size());
    QVERIFY(s.Prompt().Shown().empty());
}

VELKO_GUI_TEST_MAIN(TestResultWindows)
#include "TestResultWindows.moc"
