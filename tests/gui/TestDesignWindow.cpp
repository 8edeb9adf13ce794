// The design window end to end, as a user drives it: the first run, an edit, F9 and the report,
// Coil Size, Imperial units, Save / reopen with the "not saved" question, Copy to XML, a restart
// that brings the last values and placement back.

#include "support/GuiTest.h"

#include "gui/report/TxReportWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "model/TxCondCoil.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextEdit>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

QString Cell(TGuiSession& s, int col, int row) {
    return QString::fromStdString(s.Design().Grid.Cells(col, row));
}

// The figure of a report line "Heat Rejection   23.8   kW".
QString ReportFigure(const QString& report, const QString& label) {
    const QRegularExpression re(QRegularExpression::escape(label) +
                                QStringLiteral("\\s+([-0-9.,E]+)"));
    const QRegularExpressionMatch m = re.match(report);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ReportText(TGuiSession& s) {
    return s.Window().ReportWindow()->PlainText();
}

} // namespace

class TestDesignWindow : public QObject {
    Q_OBJECT
private slots:
    void firstRunShowsTheDefaultRows();
    void editThenSolveMatchesTheCommandLineTool();
    void coilSizeGivesTheModelOfTheSizingTool();
    void imperialChangesRowsAndReport();
    void saveReopenAndTheNotSavedQuestion();
    void copyToXmlPutsTheGridOnTheClipboard();
    void restartBringsBackValuesAndPlacement();
    void commandsWithoutTheirWindowAreDisabled();
    void helpCopyAndDiagnostics();
    void wholeWindowFromTheKeyboard();
    void cleanup();
};

void TestDesignWindow::cleanup() {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
}

void TestDesignWindow::firstRunShowsTheDefaultRows() {
    TGuiSession s;
    TVelkoWindow& w = s.Window();
    QCOMPARE(StatusText(w, 0), QStringLiteral("Ready..."));
    QCOMPARE(StatusText(w, 1), QStringLiteral("Not Solved"));
    QCOMPARE(Cell(s, 1, vrModel), QStringLiteral("686 x 1720  3r  8f  9c"));
    QCOMPARE(Cell(s, 2, vrModel), QStringLiteral("Typical"));
    QCOMPARE(Cell(s, 1, vrBarometer), QStringLiteral("101.325"));
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("32.0/21.0"));
    QCOMPARE(Cell(s, 1, vrAirVelocity), QStringLiteral("2.500"));
    QCOMPARE(Cell(s, 1, vrRefrigerant), QStringLiteral("R22"));
    QCOMPARE(Cell(s, 1, vrCondensing), QStringLiteral("49.0"));
    QCOMPARE(Cell(s, 1, vrDesignDuty), QStringLiteral("20.0"));
    QCOMPARE(Cell(s, 1, vrCalculate), QStringLiteral("Heat Rejection"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Velko 1.0.0.0"));
    // The first run sizes the columns to their texts: nothing of a label or value is cut off.
    for (int row = 0; row < s.Design().Grid.RowCount(); ++row)
        for (int col = 0; col < 3; ++col)
            QVERIFY(s.Grid().TextWidth(s.Design().Grid.Cells(col, row)) + 4 <=
                    s.Grid().CellRect(col, row).width());
    QVERIFY(s.Prompt().Unexpected().empty());
}

void TestDesignWindow::editThenSolveMatchesTheCommandLineTool() {
    TGuiSession s;
    TVelkoWindow& w = s.Window();
    TypeIntoRow(s.Grid(), vrOnCoil, QStringLiteral("35/24"));
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("35.0/24.0"));
    QCOMPARE(StatusText(w, 0), QStringLiteral("Modified"));
    QCOMPARE(StatusText(w, 1), QStringLiteral("Not Solved"));

    QTest::keyClick(&s.Grid(), Qt::Key_F9);
    QCOMPARE(StatusText(w, 1), QStringLiteral("Solved..."));
    const QString cli = RunCli({QStringLiteral("rate"), QStringLiteral("--air-on"),
                                QStringLiteral("35/24")});
    const QString expected = ReportFigure(cli, QStringLiteral("Heat Rejection"));
    QVERIFY2(!expected.isEmpty(), qPrintable(cli));
    QCOMPARE(ReportFigure(ReportText(s), QStringLiteral("Heat Rejection")), expected);
    // After a solve Design Duty shows the computed duty.
    QCOMPARE(Cell(s, 1, vrDesignDuty), QString::number(s.Design().Coil().Qt, 'f', 1));

    // View shows the report window and hides it again.
    TRIGGER_ACTION(&w, "ViewAction");
    QVERIFY(w.ReportWindow()->isVisible());
    QCOMPARE(w.ReportWindow()->windowTitle(), QStringLiteral("Velko Report"));
    TRIGGER_ACTION(&w, "ViewAction");
    QVERIFY(!w.ReportWindow()->isVisible());
}

void TestDesignWindow::coilSizeGivesTheModelOfTheSizingTool() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    // Calculate -> Coil Size with the keyboard: select the row, Right steps to the next item.
    ClickCell(g, 1, vrCalculate);
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(Cell(s, 1, vrCalculate), QStringLiteral("Coil Size"));
    QVERIFY(!s.Design().Grid.GetRowEnabled(vrModel));
    QVERIFY(s.Design().Grid.GetRowEnabled(vrDesignDuty));
    TypeIntoRow(g, vrDesignDuty, QStringLiteral("20"));
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    QCOMPARE(StatusText(s.Window(), 1), QStringLiteral("Solved..."));
    const QString cli = RunCli({QStringLiteral("size"), QStringLiteral("--duty"),
                                QStringLiteral("20")});
    QVERIFY2(cli.contains(Cell(s, 1, vrModel)), qPrintable(Cell(s, 1, vrModel) + "\n" + cli));
}

void TestDesignWindow::imperialChangesRowsAndReport() {
    TGuiSession s;
    TVelkoWindow& w = s.Window();
    TRIGGER_ACTION(&w, "SolveAction");
    QVERIFY(ReportText(s).contains(QStringLiteral("kW")));
    QAction* imperial = w.UnitsMenu()->findChild<QAction*>(QStringLiteral("Imperial1"));
    QVERIFY(imperial);
    imperial->trigger();
    QCOMPARE(Cell(s, 2, vrOnCoil), QStringLiteral("°F"));
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("89.6/69.8"));
    QVERIFY(Cell(s, 2, vrBarometer) != QStringLiteral("kPa"));
    const QString report = ReportText(s);
    QVERIFY2(report.contains(QStringLiteral("°F")), qPrintable(report));
    w.UnitsMenu()->findChild<QAction*>(QStringLiteral("Metric1"))->trigger();
    QCOMPARE(Cell(s, 2, vrOnCoil), QStringLiteral("°C"));
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("32.0/21.0"));
}

void TestDesignWindow::saveReopenAndTheNotSavedQuestion() {
    const QString file = TGuiSession::DocumentsFolder() + QStringLiteral("coil a.ruz");
    QFile::remove(file);
    {
        TGuiSession s;
        TVelkoWindow& w = s.Window();
        TypeIntoRow(s.Grid(), vrCondensing, QStringLiteral("52"));
        s.Dialogs().Queue(file.toStdString());
        // Alt+S is Save.
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QVERIFY(QFile::exists(file));
        QCOMPARE(StatusText(w, 0), QStringLiteral("Ready..."));
        QCOMPARE(StatusText(w, 2), QStringLiteral("coil a.ruz"));
        QCOMPARE(s.Dialogs().Shown.size(), std::size_t(1));
        QCOMPARE(s.Dialogs().Shown[0].Filter, std::string("Velko Data File (*.ruz)|*.ruz"));

        // Saving again over the file asks first; No keeps the file as it is.
        TypeIntoRow(s.Grid(), vrCondensing, QStringLiteral("55"));
        s.Dialogs().Queue(file.toStdString());
        s.Prompt().Queue(TPromptResult::No);
        TRIGGER_ACTION(&w, "SaveAction");
        QCOMPARE(s.Prompt().Shown().back().text, "OK to overwrite " + file.toStdString() + " ?");
        QCOMPARE(StatusText(w, 0), QStringLiteral("Modified"));

        // Opening another document asks about the unsaved one; Cancel keeps it open.
        s.Prompt().Queue(TPromptResult::Cancel);
        TRIGGER_ACTION(&w, "OpenAction");
        QCOMPARE(s.Prompt().Shown().back().text, file.toStdString() + " not saved.\rSave now?");
        QCOMPARE(Cell(s, 1, vrCondensing), QStringLiteral("55.0"));
        QCOMPARE(s.Dialogs().Shown.size(), std::size_t(2));

        // No: the document is left unsaved and the picked one opens.
        s.Prompt().Queue(TPromptResult::No);
        s.Dialogs().Queue(file.toStdString());
        TRIGGER_ACTION(&w, "OpenAction");
        QCOMPARE(Cell(s, 1, vrCondensing), QStringLiteral("52.0"));
        QCOMPARE(StatusText(w, 0), QStringLiteral("Ready..."));
        QCOMPARE(StatusText(w, 1), QStringLiteral("Not Solved"));
        QVERIFY(s.Prompt().Unexpected().empty());
    }
    // Started with the document on the command line (two parameters: a name with a blank).
    TSessionOptions o;
    o.FreshSettings = true;
    o.Params = {(TGuiSession::DocumentsFolder() + QStringLiteral("coil")).toStdString(),
                "a.ruz"};
    TGuiSession again(o);
    QCOMPARE(StatusText(again.Window(), 2), QStringLiteral("coil a.ruz"));
    QCOMPARE(Cell(again, 1, vrCondensing), QStringLiteral("52.0"));
}

void TestDesignWindow::copyToXmlPutsTheGridOnTheClipboard() {
    TGuiSession s;
    QAction* toXml = s.Window().findChild<QAction*>(QStringLiteral("CopytoXML1"));
    QVERIFY(toXml);
    toXml->trigger();
    const QString text = QApplication::clipboard()->mimeData()->text();
    QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\n<686_x_1720__3r__8f__9c>\r\n")));
    QVERIFY(text.contains(QStringLiteral("  <Barometer Units=\"kPa\">101.325</Barometer>\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("</686_x_1720__3r__8f__9c>")));
}

void TestDesignWindow::restartBringsBackValuesAndPlacement() {
    QRect placed;
    {
        TGuiSession s;
        TypeIntoRow(s.Grid(), vrBarometer, QStringLiteral("95.5"));
        TypeIntoRow(s.Grid(), vrOnCoil, QStringLiteral("30/20"));
        s.Window().UnitsMenu()->findChild<QAction*>(QStringLiteral("Imperial1"))->trigger();
        s.Window().move(40, 30);
        s.Window().resize(420, 380);
        placed = QRect(s.Window().pos(), s.Window().size());
        QVERIFY(s.Close());
    }
    TSessionOptions o;
    o.FreshSettings = false;
    TGuiSession again(o);
    // The values in the unit choices of the last run (Imperial).
    QCOMPARE(Cell(again, 2, vrOnCoil), QStringLiteral("°F"));
    QCOMPARE(Cell(again, 1, vrOnCoil), QStringLiteral("86.0/68.0"));
    QCOMPARE(again.Design().FPressure, 95.5);
    QCOMPARE(again.Window().size(), placed.size());
    QCOMPARE(again.Window().pos(), placed.topLeft());
}

void TestDesignWindow::commandsWithoutTheirWindowAreDisabled() {
    TGuiSession s;
    QMenu* popup = s.Window().DesignPopup();
    auto item = [&](const char* name) {
        for (QAction* a : popup->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return static_cast<QAction*>(nullptr);
    };
    // The calibrator and the data chart have their windows now.
    QVERIFY(item("CalibrateCoil1") && item("CalibrateCoil1")->isEnabled());
    QVERIFY(item("Stepbystepsimulation1") && item("Stepbystepsimulation1")->isEnabled());
    QVERIFY(item("SetIdealFlows1")->isEnabled());
    // "Typical Airconditioning Conditions" sets the conditions and solves.
    item("SetIdealFlows1")->trigger();
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("30.0/20.0"));
    QCOMPARE(Cell(s, 1, vrAirVelocity), QStringLiteral("2.750"));
    QCOMPARE(StatusText(s.Window(), 1), QStringLiteral("Solved..."));
}

void TestDesignWindow::helpCopyAndDiagnostics() {
    TGuiSession s;
    std::string opened;
    s.App().Windows().OpenFile = [&](const std::string& name) { opened = name; };
    QAction* help = s.Window().HelpMenu()->findChild<QAction*>(QStringLiteral("Help1"));
    QVERIFY(help);
    help->trigger();
    QCOMPARE(QString::fromStdString(opened), QStringLiteral(VELKO_STAGE_COMMON "Coils.htm"));
    QVERIFY(QFile::exists(QString::fromStdString(opened)));
    opened.clear();
    TRIGGER_ACTION(&s.Window(), "HelpAction");
    QVERIFY(!opened.empty());

    TRIGGER_ACTION(&s.Window(), "SolveAction");
    TRIGGER_ACTION(&s.Window(), "CopyAction");
    const QString rows = QApplication::clipboard()->text();
    QVERIFY2(rows.contains(QChar(',')) && rows.size() > 40, qPrintable(rows));

    // Diagnostics fills the viewer and shows it modally.
    QString listing;
    WhenModal([&](QWidget* w) {
        auto* text = w->findChild<QTextEdit*>(QStringLiteral("ViewerText"));
        QVERIFY(text);
        listing = text->toPlainText();
        w->close();
    });
    for (QAction* a : s.Window().DesignPopup()->actions())
        if (a->objectName() == QLatin1String("Diagnostics1")) a->trigger();
    QVERIFY(listing.size() > 40);
}

void TestDesignWindow::wholeWindowFromTheKeyboard() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    g.setFocus();
    // Alt+O opens a document (the dialog is scripted: cancelled).
    s.Dialogs().Queue("");
    QTest::keyClick(&s.Window(), Qt::Key_O, Qt::AltModifier);
    // A mnemonic clicks its button the way a click looks: a moment later.
    QTRY_COMPARE(s.Dialogs().Shown.size(), std::size_t(1));
    // Alt+U is the Units menu; Down + Enter picks Imperial.
    bool picked = false;
    WhenPopup([&](QWidget* menu) {
        QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu2"));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        picked = true;
    });
    QTest::keyClick(&s.Window(), Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(picked);
    QTRY_COMPARE(Cell(s, 2, vrOnCoil), QStringLiteral("°F"));
    // Shift+F10 opens the design's popup menu at the selected cell; the first item runs.
    bool menuShown = false;
    WhenPopup([&](QWidget* menu) {
        QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        menuShown = true;
    });
    QTest::keyClick(&g, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menuShown);
    QTRY_COMPARE(StatusText(s.Window(), 1), QStringLiteral("Solved..."));
    // F9 from the grid, with an edit open: the edit is committed first.
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_F2);
    QVERIFY(s.Design().Grid.EditorMode());
    // The offscreen platform leaves the closed menu active; a desktop gives the window back.
    s.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.Window()));
    QTest::keyClick(&g, Qt::Key_F9);
    QVERIFY(!s.Design().Grid.EditorMode());
    QVERIFY(s.Prompt().Unexpected().empty());
}

VELKO_GUI_TEST_MAIN(TestDesignWindow)
#include "TestDesignWindow.moc"
