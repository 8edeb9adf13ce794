// Customise Units and File Properties, offscreen, over the core objects they show.

#include "support/GuiTest.h"

#include "app/TxPropertiesDlg.h"
#include "app/TxVelkoCoilDlg.h"
#include "gui/app/TxPropertiesWindow.h"
#include "gui/app/TxSettingsWindows.h"
#include "gui/units/TxSetUnitsWindow.h"
#include "units/TxSetUnitsForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

class TestSettingsWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
        ResetSetUnitsForm();
        ResetFileProperties();
    }

    void unitsWindowShowsEveryQuantityInUse() {
        TSetUnitsForm& logic = CreateSetUnitsForm({1920, 1080}, false);
        TSetUnitsWindow w(logic);
        QCOMPARE(w.windowTitle(), QStringLiteral("Customise Units"));
        QCOMPARE(w.Grid()->rowCount(), logic.RowCount() - 1);
        QCOMPARE(w.Grid()->rowCount(), kUnitsTypeCount - 2); // all but None and EnergyPerVol
        QCOMPARE(w.Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
        QVERIFY(w.Grid()->columnWidth(0) >= 164); // wider when a name needs it
        for (const char* name : {"MetricButton", "ImperialButton", "AcceptButton", "CancelButton"})
            QVERIFY2(w.findChild<QAction*>(name), name);
        const int row = logic.RowOfType(utTemperature);
        QCOMPARE(w.RowCombo(row)->itemText(1), QStringLiteral("°F"));
    }

    void unitsStatusLineAcceptAndCancel() {
        TSetUnitsForm& logic = CreateSetUnitsForm({1920, 1080}, false);
        TSetUnitsWindow w(logic);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int row = logic.RowOfType(utTemperature);
        w.Grid()->setCurrentCell(row - 1, 1);
        w.RowCombo(row)->setCurrentIndex(1);
        QCOMPARE(w.StatusLine()->text(), QStringLiteral("From °C to °F  X 1.8 + 32"));
        w.findChild<QAction*>("AcceptButton")->trigger();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(PreferredUnits(utTemperature), 1);

        // Cancel brings back the preferences of the moment the window came to the front.
        w.show();
        w.findChild<QAction*>("MetricButton")->trigger();
        QCOMPARE(w.RowCombo(row)->currentIndex(), 0);
        w.findChild<QAction*>("CancelButton")->trigger();
        QCOMPARE(PreferredUnits(utTemperature), 1);

        w.show();
        w.findChild<QAction*>("ImperialButton")->trigger();
        w.findChild<QAction*>("AcceptButton")->trigger();
        QCOMPARE(PreferredUnits(utFinDensity), 0);
        QCOMPARE(PreferredUnits(utTemperature), 1);
    }

    void unitsChangeTheDesignsRowsAndReport() {
        TSetUnitsForm& logic = CreateSetUnitsForm({1920, 1080}, false);
        TDesignOptions options;
        options.ProgramBaseName = "velko";
        options.UseSettings = false;
        TVelkoForm design(options);
        design.Solve();
        QVERIFY(QString::fromStdString(design.Report().PlainText()).contains(QStringLiteral("°C")));
        TSetUnitsWindow w(logic);
        w.show();
        w.RowCombo(logic.RowOfType(utTemperature))->setCurrentIndex(1);
        w.accept();
        design.UnitsChanged(); // what the design window does after Accept
        QCOMPARE(design.Grid.GetRowUnitsValue(vrCondensing), 1);
        QVERIFY(QString::fromStdString(design.Grid.Cells(design.Grid.UnitsColumn(), vrCondensing))
                    .contains(QStringLiteral("°F")));
        design.Solve();
        const QString report = QString::fromStdString(design.Report().PlainText());
        QVERIFY2(report.contains(QStringLiteral("°F")), qPrintable(report));
    }

    void unitsPersistAcrossARestart() {
        {
            TSetUnitsForm& logic = CreateSetUnitsForm({1920, 1080}, true);
            TSetUnitsWindow w(logic);
            w.show();
            w.RowCombo(logic.RowOfType(utPressure))->setCurrentIndex(2);
            w.move(40, 50);
            w.accept();
            DestroySetUnitsForm(); // program exit writes the preferences
        }
        TSetUnitsForm& again = CreateSetUnitsForm({1920, 1080}, true);
        QCOMPARE(again.Preference(utPressure), 2);
        TSetUnitsWindow w(again);
        QCOMPARE(w.RowCombo(again.RowOfType(utPressure))->currentIndex(), 2);
    }

    void propertiesEditTheHolder() {
        TPropertiesForm& holder = FileProperties();
        holder.edProjectName = "Old";
        holder.edDescription = "one\r\ntwo";
        holder.edDate = {2020, 2, 29};
        TPropertiesWindow w(holder);
        QCOMPARE(w.windowTitle(), QStringLiteral("Properties"));
        QCOMPARE(w.ProjectName()->text(), QStringLiteral("Old"));
        QCOMPARE(w.Description()->toPlainText(), QStringLiteral("one\ntwo"));
        QCOMPARE(w.Date()->date(), QDate(2020, 2, 29));

        // Cancel leaves the holder alone; OK stores every field.
        QTimer::singleShot(0, [&] {
            w.ProjectName()->setText("Changed");
            w.findChild<QPushButton*>("btnCancel")->click();
        });
        QVERIFY(!w.Edit());
        QCOMPARE(holder.edProjectName, std::string("Old"));
        QTimer::singleShot(0, [&] {
            w.ProjectName()->setText("Plant 7");
            w.ProjectNumber()->setText("P-100");
            w.Description()->setPlainText("first\nsecond\nthird");
            w.Author()->setText("A. Engineer");
            w.Company()->setText("Works Ltd");
            w.Date()->setDate(QDate(2024, 5, 6));
            w.findChild<QPushButton*>("btnOK")->click();
        });
        QVERIFY(w.Edit());
        QCOMPARE(holder.edProjectName, std::string("Plant 7"));
        QCOMPARE(holder.edProjectNumber, std::string("P-100"));
        QCOMPARE(holder.edDescription, std::string("first\r\nsecond\r\nthird"));
        QCOMPARE(holder.edAuthor, std::string("A. Engineer"));
        QCOMPARE(holder.edCompany, std::string("Works Ltd"));
        QVERIFY(holder.edDate == (TCivilDate{2024, 5, 6}));
    }

    void propertiesAuthorIsSavedInTheDocument() {
        QTemporaryDir dir;
        TDesignOptions options;
        options.ProgramBaseName = "velko";
        options.UseSettings = false;
        TVelkoForm design(options);
        TPropertiesWindow w(FileProperties());
        QTimer::singleShot(0, [&] {
            w.Author()->setText("Jo Grid");
            w.findChild<QPushButton*>("btnOK")->click();
        });
        QVERIFY(w.Edit());
        const QString file = dir.filePath("p.ruz");
        QVERIFY(design.SaveToFile(file.toStdString()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<author>Jo Grid</author>"));
    }

    void unitsCommandOfTheDesignWindowAndARestart() {
        {
            TGuiSession session;
            QVERIFY(SetUnitsWindow());
            WhenModal([](QWidget* w) {
                auto* units = qobject_cast<TSetUnitsWindow*>(w);
                QVERIFY(units);
                units->RowCombo(units->Logic().RowOfType(utTemperature))->setCurrentIndex(1);
                units->findChild<QAction*>("AcceptButton")->trigger();
            });
            TRIGGER_ACTION(&session.Window(), "CustomiseUnits1");
            QCOMPARE(session.Design().Grid.GetRowUnitsValue(vrCondensing), 1);
            TRIGGER_ACTION(&session.Window(), "SolveAction");
            QVERIFY(QString::fromStdString(session.Design().Report().PlainText())
                        .contains(QStringLiteral("°F")));
        }
        TSessionOptions again;
        again.FreshSettings = false;
        TGuiSession restarted(again);
        QCOMPARE(PreferredUnits(utTemperature), 1);
        QCOMPARE(restarted.Design().Grid.GetRowUnitsValue(vrCondensing), 1);
    }

    void propertiesCommandOfTheDesignWindow() {
        TGuiSession session;
        QVERIFY(!session.Design().Modified());
        WhenModal([](QWidget* w) {
            auto* props = qobject_cast<TPropertiesWindow*>(w);
            QVERIFY(props);
            props->Author()->setText("Pat Coil");
            props->findChild<QPushButton*>("btnOK")->click();
        });
        TRIGGER_ACTION(&session.Window(), "Properties1");
        QCOMPARE(FileProperties().edAuthor, std::string("Pat Coil"));
        QVERIFY(session.Design().Modified());
        const QString file = TGuiSession::DocumentsFolder() + "/props.ruz";
        QVERIFY(session.Design().SaveToFile(file.toStdString()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<author>Pat Coil</author>"));
    }

    void propertiesKeepTheirPosition() {
        {
            TPropertiesWindow w(FileProperties());
            w.show();
            w.move(123, 77);
            w.reject();
        }
        TPropertiesWindow again(FileProperties());
        QCOMPARE(again.pos(), QPoint(123, 77));
    }
};

VELKO_GUI_TEST_MAIN(TestSettingsWindows)

#include "TestSettingsWindows.moc"
