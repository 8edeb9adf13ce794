// The automation server on a private session bus, driven by real client processes (a Python
// script per client, as a selection program would do it). The design is the program's design
// object without its window: the bus side is all that is under test here.

#include "../core/app/DesignFixture.h"

#include "TxAutomationBus.h"
#include "app/TxAutomationServer.h"
#include "app/VelkoIntf.h"
#include "model/TxCondCoil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace velko::test {
namespace {

// Lets the event loop run (the server answers its clients only then) until done() or a timeout.
template <class F> bool SpinUntil(F done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One client process with one bus connection; commands as the script reads them.
class Client {
public:
    Client() {
        FProcess.setProgram(VELKO_PYTHON);
        FProcess.setArguments({VELKO_CLIENT_SCRIPT});
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
    }
    ~Client() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // The answer line: "ok VALUE" or "error NAME MESSAGE"; "" when none came.
    std::string Send(const std::string& line) {
        FProcess.write((line + "\n").c_str());
        if (!SpinUntil([&] { return FProcess.canReadLine(); })) return std::string();
        return QString::fromUtf8(FProcess.readLine()).trimmed().toStdString();
    }
    // The value of an "ok" answer; fails the test on anything else.
    std::string Ok(const std::string& line) {
        const std::string answer = Send(line);
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << line << " -> " << answer;
        return answer.size() > 3 ? answer.substr(3) : std::string();
    }
    double Number(const std::string& line) { return std::stod(Ok(line)); }
    // Leaves the bus without releasing anything.
    void Exit() {
        FProcess.write("exit\n");
        FProcess.closeWriteChannel();
        SpinUntil([&] { return FProcess.state() == QProcess::NotRunning; });
    }

private:
    QProcess FProcess;
};

class AutomationBus : public DesignTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_automation";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void Start(TStartMode mode, bool withDesign = true) {
        design_ = std::make_unique<TVelkoForm>(Hermetic());
        server_ = std::make_unique<TAutomationServer>(mode);
        if (withDesign) server_->SetDesign(design_.get());
        server_->OnLastRelease = [this] { ++lastReleases_; };
        bus_ = std::make_unique<TAutomationBus>(*server_, QDBusConnection::sessionBus());
        QString error;
        ASSERT_TRUE(bus_->Start(&error)) << error.toStdString();
    }
    void TearDown() override {
        bus_.reset();
        server_.reset();
        design_.reset();
        DesignTest::TearDown();
    }

    std::unique_ptr<TVelkoForm> design_;
    std::unique_ptr<TAutomationServer> server_;
    std::unique_ptr<TAutomationBus> bus_;
    int lastReleases_ = 0;
};

// The duty velko-cli reports for the first-run design with this on-coil air.
double CliDuty(const char* airOn) {
    QProcess cli;
    cli.start(VELKO_CLI, {"rate", "--air-on", airOn, "--json"});
    if (!cli.waitForFinished(30000)) return -1;
    const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    return json["results"].toObject()["Qt"].toDouble(-1);
}

TEST_F(AutomationBus, AClientRatesTheCoilAsTheCommandLineDoes) {
    Start(TStartMode::Standalone);
    Client client;
    const std::string path = client.Ok("create");
    EXPECT_EQ(path, "/Velko/VelkoCoil/1");
    EXPECT_EQ(server_->ObjectCount(), 1);

    const std::string rowBefore = design_->Grid.Cells(1, vrOnCoil);
    const std::string statusBefore = design_->StatusText(1);
    client.Ok("set " + path + " Model 686 1720 3r 8f 9c");
    client.Ok("set " + path + " DBon 35");
    const double massFlow = design_->Coil().AirMassFlow;
    client.Ok("set " + path + " WBon 24");
    EXPECT_EQ(client.Number("get " + path + " DBon"), 35);
    EXPECT_NEAR(client.Number("get " + path + " WBon"), 24, 1e-6);
    // The air puts keep the mass flow; the face velocity put (the command line's default
    // 2.5 m/s) derives it again from the new air's density.
    EXPECT_EQ(client.Number("get " + path + " AirMassflow"), massFlow);
    client.Ok("set " + path + " AirFaceVelocity 2.5");
    EXPECT_LT(client.Number("get " + path + " AirMassflow"), massFlow);
    // Puts change the model only: the rows and the status show the old state until Solve.
    EXPECT_EQ(design_->Grid.Cells(1, vrOnCoil), rowBefore);
    EXPECT_EQ(design_->StatusText(1), statusBefore);

    const double duty = client.Number("solve " + path);
    const double cli = CliDuty("35/24");
    ASSERT_GT(cli, 0);
    EXPECT_NEAR(duty, cli, 1e-9 * cli);
    EXPECT_EQ(client.Number("get " + path + " Qt"), duty);
    EXPECT_EQ(client.Ok("get " + path + " CalcState"), "0");
    EXPECT_GT(client.Number("get " + path + " DBo"), 35);
    EXPECT_EQ(design_->Grid.Cells(1, vrOnCoil), "35.0/24.0");
    EXPECT_EQ(design_->StatusText(1), "Solved...");

    client.Ok("release " + path);
    EXPECT_TRUE(SpinUntil([&] { return server_->ObjectCount() == 0; }));
    // A released object is gone from the bus.
    EXPECT_EQ(client.Send("get " + path + " Qt").rfind("error org.freedesktop.DBus.Error.", 0), 0u);
    EXPECT_EQ(lastReleases_, 0); // started by the user: the program keeps running
}

TEST_F(AutomationBus, TwoClientsShareTheOneDesignButNotTheirObjects) {
    Start(TStartMode::Standalone);
    Client a, b;
    const std::string pa = a.Ok("create");
    const std::string pb = b.Ok("create");
    EXPECT_NE(pa, pb);
    a.Ok("set " + pa + " Model 800 1500 3r 10f 8c");
    EXPECT_EQ(b.Ok("get " + pb + " Model"), "800 x 1500  3r  10f  8c");
    a.Ok("set " + pa + " InletAirflow 3");
    EXPECT_DOUBLE_EQ(b.Number("get " + pb + " AirFaceVelocity"), 3.0 / design_->Coil().FaceArea());

    // Another client's object answers neither members nor Release.
    EXPECT_EQ(b.Send("get " + pa + " Model"),
              "error Velko.Error.AccessDenied This object belongs to another client.");
    EXPECT_EQ(b.Send("release " + pa),
              "error Velko.Error.AccessDenied This object belongs to another client.");
    EXPECT_EQ(server_->ObjectCount(), 2);
}

TEST_F(AutomationBus, AClientThatLeavesFreesItsObjectsAndTheLastReleaseEndsAnAutomationStart) {
    Start(TStartMode::Automation);
    Client a, b;
    a.Ok("create");
    a.Ok("create");
    const std::string pb = b.Ok("create");
    EXPECT_EQ(server_->ObjectCount(), 3);
    a.Exit(); // no Release
    EXPECT_TRUE(SpinUntil([&] { return server_->ObjectCount() == 1; }));
    EXPECT_EQ(lastReleases_, 0);
    EXPECT_EQ(b.Ok("get " + pb + " CalcState"), "0");
    b.Ok("release " + pb);
    EXPECT_TRUE(SpinUntil([&] { return lastReleases_ == 1; }));
    EXPECT_EQ(server_->ObjectCount(), 0);
}

TEST_F(AutomationBus, BadValuesComeBackAsErrorsAndLeaveTheDesign) {
    Start(TStartMode::Standalone);
    Client client;
    const std::string path = client.Ok("create");
    const TAirStateRec air = design_->FAirOn;
    const std::string model = design_->Coil().GetModel();
    const double volume = design_->Coil().AirVolume;

    const struct {
        std::string command, answer;
    } cases[] = {
        {"set " + path + " DBon nan",
         "error Velko.Error.InvalidValue Invalid floating point operation"},
        {"set " + path + " InletAirflow inf",
         "error Velko.Error.InvalidValue Invalid floating point operation"},
        {"set " + path + " WBon 40",
         "error Velko.Error.InvalidValue Wet bulb 40.00 °C does not fit dry bulb 32.00 °C"},
        {"set " + path + " Model nonsense",
         "error Velko.Error.InvalidValue 'nonsense' is not a valid coil model: a number is "
         "missing or unreadable"},
        {"set " + path + " Model 686 1720 3r 8f 0c",
         "error Velko.Error.InvalidValue '686 1720 3r 8f 0c' is not a valid coil model: the "
         "number of circuits is out of range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(client.Send(c.command), c.answer);
    EXPECT_EQ(design_->FAirOn.db, air.db);
    EXPECT_EQ(design_->FAirOn.wa, air.wa);
    EXPECT_EQ(design_->Coil().GetModel(), model);
    EXPECT_EQ(design_->Coil().AirVolume, volume);
    EXPECT_EQ(design_->StatusText(0), "Ready...");
    // The object still works after its errors.
    EXPECT_GT(client.Number("solve " + path), 0);
}

TEST_F(AutomationBus, NoObjectBeforeTheDesignExists) {
    Start(TStartMode::Standalone, false);
    Client client;
    EXPECT_EQ(client.Send("create"),
              "error Velko.Error.NotReady The design window does not exist yet.");
    EXPECT_EQ(server_->ObjectCount(), 0);
}

} // namespace
} // namespace velko::test
