// The engineering check in the design window: the findings below the report and the
// status-bar indicator follow every solve.

#include "support/GuiTest.h"

#include "gui/app/TxChecksIndicator.h"
#include "gui/report/TxReportWindow.h"

#include "app/TxVelkoCoilDlg.h"

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

class TestDesignChecks : public QObject {
    Q_OBJECT
private slots:
    void findingsFollowEverySolve();
};

void TestDesignChecks::findingsFollowEverySolve() {
    TGuiSession s;
    TVelkoWindow& w = s.Window();
    TChecksIndicator* indicator = w.ChecksIndicator();
    QVERIFY(indicator);
    QCOMPARE(indicator->text(), QString()); // nothing solved, nothing judged

    QTest::keyClick(&s.Grid(), Qt::Key_F9);
    QCOMPARE(StatusText(w, 1), QStringLiteral("Solved..."));
    QCOMPARE(indicator->text(), QStringLiteral("Checks OK"));
    QVERIFY(w.ReportWindow()->PlainText().contains(QStringLiteral("Checks: No check findings")));

    // Condensing below the on-coil air: the result is not physically meaningful.
    TypeIntoRow(s.Grid(), vrCondensing, QStringLiteral("30"));
    QTest::keyClick(&s.Grid(), Qt::Key_F9);
    QCOMPARE(indicator->text(), QStringLiteral("1 error"));
    QVERIFY(indicator->toolTip().startsWith(QStringLiteral("1 error\n")));
    QVERIFY(indicator->toolTip().contains(QStringLiteral("condensing-below-air")));
    const QString report = w.ReportWindow()->PlainText();
    const qsizetype heat = report.indexOf(QStringLiteral("Heat Rejection"));
    const qsizetype checks = report.indexOf(QStringLiteral("Checks: 1 error"));
    QVERIFY2(heat >= 0 && checks > heat, qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Error: Condensing at 30.0 °C")));

    // An edit makes the design unsolved: the indicator has nothing to judge until F9.
    TypeIntoRow(s.Grid(), vrCondensing, QStringLiteral("49"));
    QCOMPARE(indicator->text(), QString());
    QTest::keyClick(&s.Grid(), Qt::Key_F9);
    QCOMPARE(indicator->text(), QStringLiteral("Checks OK"));
    QVERIFY(s.Prompt().Unexpected().empty());
}

VELKO_GUI_TEST_MAIN(TestDesignChecks)
#include "TestDesignChecks.moc"
