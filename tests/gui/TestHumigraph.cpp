// "Plot process on Humigraph" end to end on a private session bus: the chart file reaches a
// running chart program over the bus; without one the program is started with the file as its
// argument; a missing or non-executable program gives its message.

#include "support/GuiTest.h"

#include "gui/app/TxHumigraphLink.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace velko;
using namespace velko::guitest;

namespace {

QString ReadText(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString ChartProgram() {
    return QString::fromStdString(Folders().MakerFolder + "Humigraph/Humigraph");
}

void InstallFake() {
    const QString target = ChartProgram();
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    QVERIFY(QFile::copy(VELKO_FAKE_HUMIGRAPH, target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestHumigraph : public QObject {
    Q_OBJECT
private slots:
    void withoutARunningProgramItIsStartedWithTheFile();
    void aRunningProgramTakesTheFileOverTheBus();
    void missingOrNotExecutableProgramIsSaid();
};

void TestHumigraph::withoutARunningProgramItIsStartedWithTheFile() {
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    TGuiSession s;
    InstallFake();
    TRIGGER_ACTION(&s.Window(), "PlotprocessonHumigraph1");
    const QString psy = QString::fromStdString(Folders().ProgramFolder + "NoName.psy");
    QVERIFY(ReadText(psy).startsWith("'Humigraph 1.0 data file'\r\n"));
    QTRY_COMPARE(ReadText(ChartProgram() + ".args"), psy + "\n");
    QVERIFY(s.Prompt().Shown().empty());
}

void TestHumigraph::aRunningProgramTakesTheFileOverTheBus() {
    TGuiSession s;
    InstallFake();
    const QString log = Home() + "/handed-over.log";
    QProcess chart;
    chart.start(VELKO_FAKE_HUMIGRAPH, {"--serve", log});
    QVERIFY(chart.waitForStarted());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY(bus->isServiceRegistered(gui::kHumigraphService).value());
    QFile::remove(ChartProgram() + ".args");
    TRIGGER_ACTION(&s.Window(), "PlotprocessonHumigraph1");
    const QString psy = QString::fromStdString(Folders().ProgramFolder + "NoName.psy");
    QTRY_COMPARE(ReadText(log), psy + "\n");
    // Handed over, so no second program was started.
    QVERIFY(!QFile::exists(ChartProgram() + ".args"));
    chart.kill();
    chart.waitForFinished();
}

void TestHumigraph::missingOrNotExecutableProgramIsSaid() {
    TGuiSession s;
    QDir().mkpath(QFileInfo(ChartProgram()).absolutePath());
    QFile::remove(ChartProgram());
    TRIGGER_ACTION(&s.Window(), "PlotprocessonHumigraph1");
    QCOMPARE(s.Prompt().Shown().size(), size_t(1));
    QCOMPARE(QString::fromStdString(s.Prompt().Shown()[0].text),
             ChartProgram() + "\rnot found...");
    {
        QFile f(ChartProgram());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a program");
    }
    QFile::setPermissions(ChartProgram(), QFile::ReadOwner | QFile::WriteOwner);
    TRIGGER_ACTION(&s.Window(), "PlotprocessonHumigraph1");
    QCOMPARE(s.Prompt().Shown().size(), size_t(2));
    QCOMPARE(QString::fromStdString(s.Prompt().Shown()[1].text),
             ChartProgram() + "\r\nProgram not executable...");
}

VELKO_GUI_TEST_MAIN(TestHumigraph)
#include "TestHumigraph.moc"
