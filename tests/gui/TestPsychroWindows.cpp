// The site and air windows end to end, opened from the design window's Barometer and On Coil
// rows as a user does: altitude to pressure, a place from the locations database, a world place
// without weather, a missing database, and the on-coil air-state editor.

#include "support/GuiTest.h"

#include "gui/psychro/TxAirStateWindow.h"
#include "gui/psychro/TxAltBaromWindow.h"
#include "gui/psychro/TxFmtLineEdit.h"
#include "gui/psychro/TxSelectLocationWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "psychro/TxPsychro.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QToolButton>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

QString Cell(TGuiSession& s, int col, int row) {
    return QString::fromStdString(s.Design().Grid.Cells(col, row));
}

// Opens the property editor of a design row with its button.
void OpenRowEditor(TGuiSession& s, int row) {
    ClickCell(s.Grid(), 1, row);
    const QRect button = s.Grid().PropertyButtonRect();
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(s.Grid().viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
}

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void Trigger(QWidget* w, const char* action) {
    QAction* a = w->findChild<QAction*>(QString::fromUtf8(action));
    QVERIFY2(a && a->isEnabled(), action);
    a->trigger();
}

// Picks database, region and place in the picker as the user does.
void Pick(TSelectLocationWindow* p, const QString& db, const QString& region, const QString& place) {
    const int d = p->DatabaseBox()->findText(db);
    QVERIFY(d >= 0);
    p->DatabaseBox()->setCurrentIndex(d);
    emit p->DatabaseBox()->activated(d);
    const int r = p->RegionBox()->findText(region);
    QVERIFY(r >= 0);
    p->RegionBox()->setCurrentIndex(r);
    emit p->RegionBox()->activated(r);
    const auto items = p->PlaceList()->findItems(place, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    p->PlaceList()->setCurrentItem(items.front());
}

QString TableValue(TSelectLocationWindow* p, int row) {
    return p->Table()->item(row, 1)->text();
}

} // namespace

class TestPsychroWindows : public QObject {
    Q_OBJECT
private slots:
    void altitudeGivesTheCommandLinePressure();
    void calgaryFromThePickerSetsTheBarometer();
    void worldPlaceHasAltitudeAndNoWeather();
    void missingDatabaseGivesTheInstallMessage();
    void airStateEditorMarksRecalculatesAndRestores();
    void airStateFileRoundTripAndShortFile();
    void windowsHaveNamedControls();
    void pressureUnitsChangeAndSurviveARestart();
    void cleanup();
};

void TestPsychroWindows::cleanup() {
    for (int i = 0; i < 3; ++i)
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

void TestPsychroWindows::altitudeGivesTheCommandLinePressure() {
    TGuiSession s;
    const QString cli = RunCli({"air", "--altitude", "1000", "--db", "25", "--wb", "17"});
    const QString pa = cli.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0)
                           .mid(2).trimmed();
    QVERIFY2(!pa.isEmpty(), qPrintable(cli));
    bool shown = false;
    QString pressureText, status;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        QVERIFY(calc);
        shown = true;
        QCOMPARE(calc->PressureEdit()->text(), QStringLiteral("101.325"));
        Type(calc->AltitudeEdit(), QStringLiteral("1000"));
        pressureText = calc->PressureEdit()->text();
        status = calc->StatusPanel()->text();
        Trigger(calc, "AcceptAction");
    });
    OpenRowEditor(s, vrBarometer);
    QTRY_VERIFY(shown);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(status, QStringLiteral("Altitude modified by user"));
    // velko-cli prints six significant digits (89.8745): the edit's three decimals agree with it.
    QVERIFY2(std::fabs(pressureText.toDouble() - pa.toDouble()) <= 0.0005 + 1e-12,
             qPrintable(pressureText + QStringLiteral(" vs ") + pa));
    QCOMPARE(pressureText, QString::fromStdString(Format("%0.3f", AtmPressure(1000))));
    QCOMPARE(Cell(s, 1, vrBarometer), pressureText);
    QVERIFY(std::fabs(s.Design().FPressure - pa.toDouble()) <= 0.0005 + 1e-12);
    QVERIFY(s.Prompt().Unexpected().empty());
}

void TestPsychroWindows::calgaryFromThePickerSetsTheBarometer() {
    TGuiSession s;
    QStringList table;
    QString calcStatus, pickerStatus;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        WhenModalNamed(QStringLiteral("SelectLocationForm"), [&](QWidget* pw) {
            auto* p = qobject_cast<TSelectLocationWindow*>(pw);
            Pick(p, QStringLiteral("Canada"), QStringLiteral("Alberta"),
                 QStringLiteral("Calgary Intl AP"));
            for (int r = 0; r < 10; ++r)
                table << p->Table()->item(r, 0)->text() + QLatin1Char('=') + TableValue(p, r);
            pickerStatus = p->StatusPanel(1)->text();
            Trigger(p, "AcceptAction");
        });
        calc->SearchButton()->click();
        calcStatus = calc->StatusPanel()->text();
        Trigger(calc, "AcceptAction");
    });
    OpenRowEditor(s, vrBarometer);
    QTRY_VERIFY(!calcStatus.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(table.mid(0, 5), (QStringList{"Latitude=51.11N", "Longitude=114.02W", "TimeZone=7W",
                                            "Altitude=1084 m", QString::fromUtf8("Cooling=28.8/16.0 °C")}));
    QCOMPARE(pickerStatus, QStringLiteral("Calgary Intl AP, Alberta"));
    QCOMPARE(calcStatus, QString::fromUtf8("Calgary Intl AP: 28.8/16.0 °C"));
    // The row holds the pressure at 1084 m as the grid shows it, to its three decimals.
    QVERIFY(std::fabs(s.Design().FPressure - AtmPressure(1084)) <= 0.0005 + 1e-12);
    QCOMPARE(Cell(s, 1, vrBarometer), QString::fromStdString(Format("%0.3f", AtmPressure(1084))));
    QVERIFY(s.Prompt().Unexpected().empty());
}

void TestPsychroWindows::worldPlaceHasAltitudeAndNoWeather() {
    TGuiSession s;
    QStringList table;
    QString calcStatus, altitude;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        WhenModalNamed(QStringLiteral("SelectLocationForm"), [&](QWidget* pw) {
            auto* p = qobject_cast<TSelectLocationWindow*>(pw);
            Pick(p, QStringLiteral("+All"), QStringLiteral("Afghanistan"), QStringLiteral("Bamyan"));
            for (int r = 3; r < 10; ++r)
                table << TableValue(p, r);
            Trigger(p, "AcceptAction");
        });
        calc->SearchButton()->click();
        calcStatus = calc->StatusPanel()->text();
        altitude = calc->AltitudeEdit()->text();
        Trigger(calc, "CancelAction");
    });
    const QString before = Cell(s, 1, vrBarometer);
    OpenRowEditor(s, vrBarometer);
    QTRY_VERIFY(!calcStatus.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(table, (QStringList{"2550 m", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"}));
    QCOMPARE(calcStatus, QStringLiteral("Bamyan: no design weather"));
    QCOMPARE(altitude, QStringLiteral("2550.0"));
    QCOMPARE(Cell(s, 1, vrBarometer), before); // cancelled: the row keeps its value
}

void TestPsychroWindows::missingDatabaseGivesTheInstallMessage() {
    TGuiSession s;
    // A data folder of its own with the index and the all-places database only.
    const QString common = Home() + QStringLiteral("/partial/");
    QVERIFY(QDir().mkpath(common));
    const QString staged = QString::fromStdString(Folders().CommonFolder);
    for (const char* name : {"Regions.idx", "+All.wdb"})
        QVERIFY(QFile::copy(staged + QString::fromUtf8(name), common + QString::fromUtf8(name)));
    TAltBaromWindow calc("velko", false, common.toStdString(), &s.Prompt());
    calc.show();
    bool done = false;
    int listed = -1;
    WhenModalNamed(QStringLiteral("SelectLocationForm"), [&](QWidget* pw) {
        auto* p = qobject_cast<TSelectLocationWindow*>(pw);
        listed = p->PlaceList()->count();
        const int d = p->DatabaseBox()->findText(QStringLiteral("Canada"));
        QVERIFY(d >= 0);
        emit p->DatabaseBox()->activated(d);
        // The lists stay as they were.
        QCOMPARE(p->PlaceList()->count(), listed);
        Trigger(p, "CancelAction");
        done = true;
    });
    calc.SearchButton()->click();
    QTRY_VERIFY(done);
    QCOMPARE(listed, 6692);
    bool found = false;
    for (const auto& e : s.Prompt().Shown())
        found = found || e.text == "The Canada Database has not been installed...\r\n"
                                   "Please install the Orvantis World Locations Database.";
    QVERIFY(found);
    calc.close();
}

void TestPsychroWindows::airStateEditorMarksRecalculatesAndRestores() {
    TGuiSession s;
    TypeIntoRow(s.Grid(), vrOnCoil, QStringLiteral("30/20"));
    QStringList marked;
    QString afterRh, invalid, wetBulb;
    bool first = true;
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        auto* ed = qobject_cast<TAirStateWindow*>(w);
        QVERIFY(ed);
        TAirStateBox& box = ed->Box();
        QCOMPARE(ed->windowTitle(), QStringLiteral("On Coil State"));
        QVERIFY(ed->windowFlags() & Qt::WindowStaysOnTopHint);
        TypeIntoRow(*ed->GridView(), 7, QStringLiteral("50"));
        for (int r = 1; r <= 12; ++r)
            if (ed->GridView()->CellMarked(1, r)) marked << QString::number(r);
        afterRh = StatusText(*ed, 0);
        wetBulb = QString::fromStdString(box.Grid.Cells(1, 4));
        Trigger(ed, "AcceptAction");
    });
    OpenRowEditor(s, vrOnCoil);
    QTRY_VERIFY(!afterRh.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(marked, (QStringList{"3", "7"}));
    QCOMPARE(afterRh, QStringLiteral("Ready..."));
    QCOMPARE(wetBulb, QString::fromStdString(Format("%0.1f", WetBulb(101.325, 30, 0.5))));
    // Accept changed the On Coil row to the edited state.
    QCOMPARE(Cell(s, 1, vrOnCoil), QStringLiteral("30.0/") + wetBulb);

    // An impossible state shows its message; Accept then cancels and the row stays.
    const QString row = Cell(s, 1, vrOnCoil);
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        auto* ed = qobject_cast<TAirStateWindow*>(w);
        TypeIntoRow(*ed->GridView(), 4, QStringLiteral("45"));
        invalid = StatusText(*ed, 0);
        Trigger(ed, "AcceptAction");
        first = false;
    });
    OpenRowEditor(s, vrOnCoil);
    QTRY_VERIFY(!first);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(invalid == QStringLiteral("Invalid air state") ||
                 invalid == QString::fromUtf8("Wet Bulb > Dry Bulb °C..."),
             qPrintable(invalid));
    QCOMPARE(Cell(s, 1, vrOnCoil), row);
    QVERIFY(s.Prompt().Unexpected().empty());
}

void TestPsychroWindows::airStateFileRoundTripAndShortFile() {
    TGuiSession s;
    const QString a = Home() + QStringLiteral("/a.psx"), b = Home() + QStringLiteral("/b.psx"),
                  shortFile = Home() + QStringLiteral("/short.psx");
    s.Dialogs().Queue(a.toStdString());
    s.Dialogs().Queue(a.toStdString());
    s.Dialogs().Queue(b.toStdString());
    s.Dialogs().Queue(shortFile.toStdString());
    bool done = false;
    QString copied;
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        auto* ed = qobject_cast<TAirStateWindow*>(w);
        Trigger(ed, "SaveAction");
        Trigger(ed, "OpenAction");
        Trigger(ed, "SaveAction");
        QFile f(a);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 120);
        QFile sf(shortFile);
        QVERIFY(sf.open(QIODevice::WriteOnly));
        sf.write(bytes.left(119));
        sf.close();
        Trigger(ed, "OpenAction");
        Trigger(ed, "CopyAction");
        copied = QApplication::clipboard()->text();
        Trigger(ed, "CancelAction");
        done = true;
    });
    OpenRowEditor(s, vrOnCoil);
    QTRY_VERIFY(done);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QFile fa(a), fb(b);
    QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    QCOMPARE(fb.readAll(), fa.readAll());
    bool refused = false;
    for (const auto& e : s.Prompt().Shown())
        refused = refused || e.text == "Error reading file " + shortFile.toStdString();
    QVERIFY(refused);
    QCOMPARE(copied, QString::fromStdString(
                         Format("%0.3f/%0.3f", s.Design().FAirOn.db, s.Design().FAirOn.wb)));
}

void TestPsychroWindows::windowsHaveNamedControls() {
    TGuiSession s;
    QStringList unnamed;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        unnamed << UnnamedControls(w);
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        WhenModalNamed(QStringLiteral("SelectLocationForm"), [&](QWidget* pw) {
            unnamed << UnnamedControls(pw);
            Trigger(pw, "CancelAction");
        });
        calc->SearchButton()->click();
        Trigger(calc, "CancelAction");
    });
    OpenRowEditor(s, vrBarometer);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    bool done = false;
    std::string help;
    s.App().Windows().OpenFile = [&](const std::string& name) { help = name; };
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        unnamed << UnnamedControls(w);
        Trigger(w, "HelpAction");
        Trigger(w, "CancelAction");
        done = true;
    });
    OpenRowEditor(s, vrOnCoil);
    QTRY_VERIFY(done);
    // Help opens the editor's own page from the shared data folder.
    QCOMPARE(QString::fromStdString(help),
             QString::fromStdString(Folders().CommonFolder) + QStringLiteral("airstatedlg.htm"));
    QVERIFY(QFile::exists(QString::fromStdString(help)));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(','))));
}

void TestPsychroWindows::pressureUnitsChangeAndSurviveARestart() {
    QString shownPsi, label, again;
    {
        TGuiSession s;
        bool done = false;
        WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
            auto* calc = qobject_cast<TAltBaromWindow*>(w);
            auto* units = calc->findChild<QToolButton*>(QStringLiteral("lbPa"));
            QVERIFY(units);
            WhenPopup([](QWidget* popup) {
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            units->click();
            shownPsi = calc->PressureEdit()->text();
            label = units->text();
            Trigger(calc, "AcceptAction");
            done = true;
        });
        OpenRowEditor(s, vrBarometer);
        QTRY_VERIFY(done);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The value returned is still in kPa.
        QCOMPARE(Cell(s, 1, vrBarometer), QStringLiteral("101.325"));
    }
    QCOMPARE(label, QStringLiteral("Psi"));
    QCOMPARE(shownPsi, QStringLiteral("14.6959"));
    TSessionOptions o;
    o.FreshSettings = false;
    TGuiSession restart(o);
    bool done = false;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        again = calc->findChild<QToolButton*>(QStringLiteral("lbPa"))->text();
        Trigger(calc, "CancelAction");
        done = true;
    });
    OpenRowEditor(restart, vrBarometer);
    QTRY_VERIFY(done);
    QCOMPARE(again, QStringLiteral("Psi"));
}

VELKO_GUI_TEST_MAIN(TestPsychroWindows)
#include "TestPsychroWindows.moc"
