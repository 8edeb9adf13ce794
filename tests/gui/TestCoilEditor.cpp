// The fin and tube editor, the coil maker dialog and the design settings dialog, opened from the
// Coil Model row as a user does and driven with the mouse and keys.

#include "support/GuiTest.h"

#include "gui/geometry/TxCoilFieldViews.h"
#include "gui/geometry/TxCoilMakerWindow.h"
#include "gui/geometry/TxCoilSettingsWindow.h"
#include "gui/geometry/TxFatFormWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "geometry/TxCircuitPicture.h"
#include "model/TxCondCoil.h"
#include "units/TxUnitCategories.h"
#include "units/TxUnits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

QString Cell(TGuiSession& s, int col, int row) {
    return QString::fromStdString(s.Design().Grid.Cells(col, row));
}

// Opens the editor from the Coil Model row's button and runs fn on it while it is shown.
void OpenEditor(TGuiSession& s, std::function<void(TFatFormWindow*)> fn) {
    bool ran = false;
    WhenModal([&](QWidget* w) {
        auto* editor = qobject_cast<TFatFormWindow*>(w);
        QVERIFY2(editor, "the Coil Model button opens the fin and tube editor");
        fn(editor);
        ran = true;
        if (editor->isVisible()) editor->reject();
    });
    ClickCell(s.Grid(), 1, vrModel);
    const QRect button = s.Grid().PropertyButtonRect();
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(s.Grid().viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    QTRY_VERIFY(ran);
}

template <class T> T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qWarning("missing %s", name);
    return c;
}

// Gives a control the keyboard focus; its window must be the active one first, or focus changes
// (and with them the leave rules of the fields) never happen.
void Focus(QWidget* w) {
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
}

// Types into an editor field and leaves it with Tab.
void Type(QWidget* dialog, const char* field, const QString& text) {
    auto* e = Child<TBoundFmtEdit>(dialog, field);
    QVERIFY(e);
    Focus(e);
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void Click(QWidget* dialog, const char* name) {
    auto* b = Child<QAbstractButton>(dialog, name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The session's program folder is inside the test home; its circuit pictures are the ones the
// build drew into the runnable tree.
void LinkCircuitPictures() {
    const QString pictures = QString::fromStdString(CircuitPictureFolder());
    QDir().mkpath(QFileInfo(pictures + QStringLiteral("..")).absoluteFilePath());
    QFile::link(QStringLiteral(VELKO_STAGE_PROGRAM) + QStringLiteral("../CoilCirc/Images"),
                QDir::cleanPath(pictures));
}

QString Summary(TFatFormWindow* editor) {
    return editor->Summary()->toPlainText();
}

} // namespace

class TestCoilEditor : public QObject {
    Q_OBJECT
private slots:
    void editorShowsTheCoreValuesAndSpins();
    void cancelLeavesCoilAndDesignByteIdentical();
    void acceptSolvesAndMarksModified();
    void autoFaceAreaGivesTheCoilOfTheSizingTool();
    void makerDialogPreselectsAndChangesTheTube();
    void settingsClampAndPersistAcrossARestart();
    void serpentineShowsTheCircuitPicture();
    void imperialUnitsReachTheEditor();
    void cleanup();
};

void TestCoilEditor::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

void TestCoilEditor::editorShowsTheCoreValuesAndSpins() {
    TGuiSession s;
    TCondCoil& coil = s.Design().Coil();
    OpenEditor(s, [&](TFatFormWindow* ed) {
        QCOMPARE(ed->Edit(TFatForm::ffTubeSize)->text(), QStringLiteral("1/2 inch"));
        QCOMPARE(ed->Edit(TFatForm::ffFinHeight)->text(), QStringLiteral("27.01"));
        QCOMPARE(Child<QLabel>(ed, "FinHeightUnits")->text(), QStringLiteral("inch"));
        QCOMPARE(ed->Edit(TFatForm::ffFinnedLength)->text(), QStringLiteral("1720.0"));
        QCOMPARE(ed->Edit(TFatForm::ffCircuits)->text(), QStringLiteral("9.0"));
        // The summary shows the geometry's own numbers.
        const TFinAndTube& t = *coil.Tube;
        const QString sum = Summary(ed);
        QVERIFY2(sum.contains(QStringLiteral("%1 tubes high").arg(t.TubesHigh())), qPrintable(sum));
        QVERIFY(sum.contains(QStringLiteral("6 tubes per circuit")));
        QVERIFY(sum.contains(QString::fromStdString(
            Format("Face Area = %s m²",
                   FormatUnitValue("%s", UnitCat("hex", "area"), false, t.FaceArea())))));
        QVERIFY(sum.contains(QString::fromStdString(Format(
            "Ao = %s m²", FormatUnitValue("%s", UnitCat("hex", "area"), false, t.TotalArea())))));
        QVERIFY(sum.contains(QString::fromStdString(
            Format("Dry Weight = %s kg",
                   FormatUnitValue("%s", UnitCat("hex", "mass"), false, t.Weight())))));

        // Height steps by whole tube pairs of 76.2 mm: 686 mm is 9.0 pairs.
        Click(ed, "FinHeightSpinUp");
        QCOMPARE(coil.GetHeight(), 10 * 0.0762);
        QCOMPARE(ed->Edit(TFatForm::ffFinHeight)->text(), QStringLiteral("30.00"));
        QVERIFY(Summary(ed).contains(QStringLiteral("20 tubes high")));
        Click(ed, "FinHeightSpinDown");
        Click(ed, "FinHeightSpinDown");
        QVERIFY(qAbs(coil.GetHeight() - 8 * 0.0762) < 1e-12);
        // Rows: 3 -> 4 -> 5 -> 6 -> 8 with the arrow keys in the field, then back to 6.
        auto* rows = ed->Edit(TFatForm::ffRows);
        Focus(rows);
        for (double expect : {4.0, 5.0, 6.0, 8.0}) {
            QTest::keyClick(rows, Qt::Key_Up);
            QCOMPARE(coil.GetRows(), expect);
        }
        QTest::keyClick(rows, Qt::Key_Down);
        QCOMPARE(coil.GetRows(), 6.0);
        QCOMPARE(rows->text(), QStringLiteral("6.0"));
        // Every step was solved through the design.
        QCOMPARE(Cell(s, 1, vrModel), QString::fromStdString(coil.GetModel()));
    });
}

void TestCoilEditor::cancelLeavesCoilAndDesignByteIdentical() {
    TGuiSession s;
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    TCondCoil& coil = s.Design().Coil();
    const std::string before = (TGuiSession::DocumentsFolder() + "/before.ruz").toStdString();
    const std::string after = (TGuiSession::DocumentsFolder() + "/after.ruz").toStdString();
    QVERIFY(s.Design().SaveToFile(before));
    const TModelRec rec = coil.Tube->Rec();
    const double volume = coil.AirVolume;
    OpenEditor(s, [&](TFatFormWindow* ed) {
        Type(ed, "FinnedLengthEd", QStringLiteral("1500"));
        Type(ed, "RowsEd", QStringLiteral("5"));
        Click(ed, "CircuitsSpinDown");
        auto* fin = Child<QComboBox>(ed, "FinMaterialCombo");
        Focus(fin);
        QTest::keyClick(fin, Qt::Key_Up); // Al -> Cu
        QCOMPARE(coil.Tube->Rec().Mf, 0);
        Click(ed, "CBKeepAirFlow");
        Click(ed, "AutoRowsFins");
        QVERIFY(coil.Tube->Rec() != rec);
        Click(ed, "CancelButton");
        QVERIFY(!ed->isVisible());
    });
    QVERIFY(coil.Tube->Rec() == rec);
    QCOMPARE(coil.AirVolume, volume);
    QCOMPARE(Cell(s, 1, vrModel), QStringLiteral("686 x 1720  3r  8f  9c"));
    QVERIFY(s.Design().SaveToFile(after));
    QFile a(QString::fromStdString(before)), b(QString::fromStdString(after));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Line by line, so a difference names its element.
    QCOMPARE(b.readAll().split('\n'), a.readAll().split('\n'));
}

void TestCoilEditor::acceptSolvesAndMarksModified() {
    TGuiSession s;
    TRIGGER_ACTION(&s.Window(), "SolveAction");
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Ready..."));
    TCondCoil& coil = s.Design().Coil();
    const double before = coil.Qt;
    OpenEditor(s, [&](TFatFormWindow* ed) {
        Type(ed, "RowsEd", QStringLiteral("4"));
        Click(ed, "AcceptButton");
    });
    QCOMPARE(Cell(s, 1, vrModel), QStringLiteral("686 x 1720  4r  8f  9c"));
    QCOMPARE(Cell(s, 2, vrModel), QStringLiteral("Typical"));
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Modified"));
    QVERIFY(s.Design().Modified());
    // The coil holds the solve of its new geometry.
    QVERIFY(coil.Qt > before);
    const double solved = coil.Qt;
    coil.Solve();
    QVERIFY(qAbs(coil.Qt - solved) < 1e-6 * solved);
}

void TestCoilEditor::autoFaceAreaGivesTheCoilOfTheSizingTool() {
    TGuiSession s;
    OpenEditor(s, [&](TFatFormWindow* ed) {
        // The sizing tool sizes with the coil's own aspect ratio and face velocity (1.4 and
        // 2.75 m/s); the design settings start on their defaults (1.0 and 2.8), so set them.
        bool set = false;
        WhenModal([&](QWidget* w) {
            Type(w, "AspectEdit", QStringLiteral("1.4"));
            Type(w, "VfEdit", QStringLiteral("2.75"));
            set = true;
            Click(w, "CloseButton");
        });
        Click(ed, "SettingsBtn");
        QTRY_VERIFY(set);
        QCOMPARE(s.Design().Coil().DesignAspect, 1.4);
        QCOMPARE(ed->Edit(TFatForm::ffDesignDuty)->text(), QStringLiteral("20.000"));
        Click(ed, "AutoFaceArea");
        Click(ed, "AcceptButton");
    });
    const QString cli =
        RunCli({QStringLiteral("size"), QStringLiteral("--duty"), QStringLiteral("20")});
    QVERIFY2(cli.contains(Cell(s, 1, vrModel) + QLatin1Char('\n')),
             qPrintable(Cell(s, 1, vrModel) + "\n" + cli));
}

void TestCoilEditor::makerDialogPreselectsAndChangesTheTube() {
    TGuiSession s;
    TCondCoil& coil = s.Design().Coil();
    OpenEditor(s, [&](TFatFormWindow* ed) {
        bool picked = false;
        WhenModal([&](QWidget* w) {
            auto* maker = qobject_cast<TCoilMakerWindow*>(w);
            QVERIFY(maker);
            QCOMPARE(maker->windowTitle(), QStringLiteral("Coil Maker"));
            QCOMPARE(maker->Makers()->currentText(), QStringLiteral("Typical"));
            QCOMPARE(maker->Entries()->currentRow(), 0);
            QCOMPARE(maker->Entries()->item(0, 0)->text(), QStringLiteral("1/2 inch"));
            // The program has an editor for the catalogue, so its command shows.
            QVERIFY(Child<QToolButton>(maker, "SpeedButton1")->isVisible());
            QVERIFY(
                Child<QLabel>(maker, "CurrentTubeLabel")->text().startsWith("Typical, 1/2 inch"));
            // The 3/8 inch tube on a 25.4 mm pitch.
            int row = -1;
            for (int i = 0; i < maker->Entries()->rowCount(); ++i)
                if (maker->Entries()->item(i, 4)->text() == QStringLiteral("25.4000")) row = i;
            QVERIFY(row >= 0);
            const QRect r = maker->Entries()->visualItemRect(maker->Entries()->item(row, 0));
            QTest::mouseClick(maker->Entries()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              r.center());
            QCOMPARE(maker->Entries()->currentRow(), row);
            picked = true;
            Click(maker, "Button1");
            if (maker->isVisible()) maker->reject();
        });
        Click(ed, "MnfButton");
        QTRY_VERIFY(picked);
        QCOMPARE(coil.Tube->GetSy(), 0.0254);
        QCOMPARE(ed->Edit(TFatForm::ffTubeSize)->text(),
                 QString::fromStdString(coil.Tube->Rec().Model));
        // The height snapped to whole pairs of the new pitch.
        const double pairs = coil.GetHeight() / 0.0508;
        QVERIFY(qAbs(pairs - qRound(pairs)) < 1e-9);
        Click(ed, "AcceptButton");
    });
    QCOMPARE(Cell(s, 2, vrModel), QStringLiteral("Typical"));
    QCOMPARE(coil.Tube->GetSy(), 0.0254);
}

void TestCoilEditor::settingsClampAndPersistAcrossARestart() {
    {
        TGuiSession s;
        OpenEditor(s, [&](TFatFormWindow* ed) {
            bool done = false;
            WhenModal([&](QWidget* w) {
                auto* set = qobject_cast<TCoilSettingsWindow*>(w);
                QVERIFY(set);
                QCOMPARE(set->Pages()->currentIndex(), 0);
                Type(w, "AspectEdit", QStringLiteral("0.3"));
                QCOMPARE(Child<TBoundFmtEdit>(w, "AspectEdit")->text(), QStringLiteral("0.5"));
                set->Pages()->setCurrentIndex(1);
                Type(w, "RowsEdit", QStringLiteral("12.7"));
                QCOMPARE(Child<TBoundFmtEdit>(w, "RowsEdit")->text(), QStringLiteral("6.0"));
                Type(w, "FinsEdit", QStringLiteral("7.6"));
                QCOMPARE(Child<TBoundFmtEdit>(w, "FinsEdit")->text(), QStringLiteral("8.0000"));
                Type(w, "AirOnEdit", QStringLiteral("25"));
                QVERIFY(Child<TBoundFmtEdit>(w, "AirOnEdit")->text().startsWith("25.0/"));
                // Enter moves to the next field like Tab.
                auto* fluid = Child<TBoundFmtEdit>(w, "FluidInEdit");
                Focus(fluid);
                QTest::keyClick(fluid, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), Child<QWidget>(w, "RowsEdit"));
                set->Pages()->setCurrentIndex(3);
                auto* fouling = Child<QCheckBox>(w, "cbUseFouling");
                Focus(fouling);
                QTest::keyClick(fouling, Qt::Key_Space);
                done = true;
                QTest::keyClick(w, Qt::Key_Escape); // closing any way stores the settings
            });
            Click(ed, "SettingsBtn");
            QTRY_VERIFY(done);
            QCOMPARE(s.Design().Coil().DesignAspect, 0.5);
            QCOMPARE(s.Design().Coil().DesignRows, 6.0);
            QVERIFY(!s.Design().Coil().UseFouling);
        });
    }
    // A restart: the stored settings are in the coil before the editor is opened.
    TSessionOptions again;
    again.FreshSettings = false;
    TGuiSession s(again);
    QCOMPARE(s.Design().Coil().DesignAspect, 0.5);
    QCOMPARE(s.Design().Coil().DesignFins, 8);
    QVERIFY(!s.Design().Coil().UseFouling);
    OpenEditor(s, [&](TFatFormWindow* ed) {
        bool seen = false;
        WhenModal([&](QWidget* w) {
            QCOMPARE(Child<TBoundFmtEdit>(w, "RowsEdit")->text(), QStringLiteral("6.0"));
            QVERIFY(!Child<QCheckBox>(w, "cbUseFouling")->isChecked());
            // Restore Defaults, then close: the defaults are stored and in the coil.
            auto* restore = Child<QLabel>(w, "ResetAuto");
            QTest::mouseClick(restore, Qt::LeftButton);
            seen = true;
            Click(w, "CloseButton");
        });
        Click(ed, "SettingsBtn");
        QTRY_VERIFY(seen);
        QCOMPARE(s.Design().Coil().DesignAspect, 1.0);
        QCOMPARE(s.Design().Coil().DesignVf, 2.8);
        QVERIFY(s.Design().Coil().UseFouling);
    });
    QCOMPARE(Settings().ReadFloat(s.Design().SettingsKey(), "CoilSettingsForm", "DesignAspect", 0),
             1.0);
}

void TestCoilEditor::serpentineShowsTheCircuitPicture() {
    TGuiSession s;
    LinkCircuitPictures();
    OpenEditor(s, [&](TFatFormWindow* ed) {
        // The default coil: 3 rows, 6 tubes per circuit.
        const QString file = QString::fromStdString(ed->Form().CircuitPictureFile());
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(file.endsWith(QStringLiteral("3r6t.png")));
        auto* serp = Child<QLabel>(ed, "SerpLabel");
        QCOMPARE(serp->accessibleName(), QStringLiteral("1/2"));
        QTest::mouseClick(serp, Qt::LeftButton);
        QVERIFY(ed->Form().ShowingPicture());
        QVERIFY(ed->Summary()->toHtml().contains(QStringLiteral("3r6t.png")));
        const QVariant image =
            ed->Summary()->loadResource(QTextDocument::ImageResource, QUrl(file));
        QVERIFY(!image.value<QImage>().isNull());
        // Any change shows the summary again.
        Click(ed, "RowsSpinUp");
        QVERIFY(!ed->Form().ShowingPicture());
        QVERIFY(Summary(ed).contains(QStringLiteral("tubes high")));
    });
}

void TestCoilEditor::imperialUnitsReachTheEditor() {
    TGuiSession s;
    s.Window().UnitsMenu()->findChild<QAction*>(QStringLiteral("Imperial1"))->trigger();
    OpenEditor(s, [&](TFatFormWindow* ed) {
        // The duty and the finned length follow the design's units; the value stays.
        const QString duty =
            QString::fromStdString(UnitsSymbol(utDutyPrim, UnitCat("hex", "duty").UnitsValue));
        const QString length = QString::fromStdString(
            UnitsSymbol(utLengthMeasure, UnitCat("fat", "length").UnitsValue));
        QVERIFY(duty != QStringLiteral("kW"));
        QCOMPARE(Child<QLabel>(ed, "DesignDutyUnits")->text(), duty);
        QCOMPARE(Child<QLabel>(ed, "FinnedLengthUnits")->text(), length);
        QVERIFY(qAbs(ed->Form().Edit(TFatForm::ffFinnedLength).GetValue().AsFloat() - 1.72) < 1e-3);
    });
}

VELKO_GUI_TEST_MAIN(TestCoilEditor)
#include "TestCoilEditor.moc"
