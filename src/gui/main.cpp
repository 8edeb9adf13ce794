// velko: the desktop program. The start-up sequence (folders, units, catalogue, refrigerants),
// then the design window and its tool windows, the message loop, and the exit in reverse order.

#include "TxAutomationBus.h"
#include "gui/app/TxAboutBox.h"
#include "gui/app/TxGuiResources.h"
#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"

#include "gui/files/TxInstallDataConfirmDlg.h"

#include "app/TxAutomationServer.h"
#include "app/TxStartup.h"
#include "files/TxFolders.h"
#include "files/TxMergeINI.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// "-regserver" / "-unregserver": the activation file is written or removed and the process ends
// before any window system is asked for, so an installer can run it without a display.
int RegistryMaintenance(velko::TStartMode mode) {
    try {
        if (mode == velko::TStartMode::RegServer) {
            std::error_code ec;
            const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
            velko::RegisterServer(exe, velko::ProcessEnvironment());
        } else {
            velko::UnregisterServer(velko::ProcessEnvironment());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velko: %s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const velko::TStartMode mode =
        velko::ParseStartMode(std::vector<std::string>(argv + 1, argv + argc));
    if (mode == velko::TStartMode::RegServer || mode == velko::TStartMode::UnregServer)
        return RegistryMaintenance(mode);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velko"));
    QApplication::setOrganizationName(QStringLiteral("Orvantis"));
    velko::gui::InitGuiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velko/velko.svg")));

    velko::TStartupSequence start;
    // Qt has taken its own options (-platform, -style ...) out of the arguments already.
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i)
        start.Params.push_back(args[i].toStdString());
    // Updated data files of a new installation meet the user's own copies before any window.
    start.MergeDataFiles = [] {
        velko::gui::QtInstallDataConfirm confirm;
        QStringList failures;
        for (const velko::TMergeEntryReport& r : velko::RunDataFileMerge(confirm))
            if (r.Outcome == velko::TMergeOutcome::moFailed)
                failures << QString::fromStdString(r.Error);
        // The user's files are as they were and the installed copies wait for the next start.
        if (!failures.isEmpty())
            QMessageBox::warning(nullptr, QStringLiteral("Velko"), failures.join(QLatin1Char('\n')));
    };
    // The automation server: its switches were read above (the registry ones have ended the
    // process already); its objects reach the design once the window exists.
    velko::TAutomationServer server(mode);
    std::unique_ptr<velko::TAutomationBus> bus;
    start.AutomationSwitches = [](const std::vector<std::string>&) { return true; };
    start.CreateAutomationServer = [&] {
        velko::SetAutomationServer(&server);
        bus = std::make_unique<velko::TAutomationBus>(server, QDBusConnection::sessionBus());
    };
    start.ReleaseAutomationServer = [&] {
        bus.reset();
        server.SetDesign(nullptr);
        velko::SetAutomationServer(nullptr);
    };
    try {
        if (!start.Run()) return start.ExitCode;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Velko"), QString::fromStdString(e.what()));
        return 1;
    }

    int status = 0;
    {
        const std::string base = velko::Folders().ProgramBaseName;
        std::optional<velko::gui::TSplashPanel> splash;
        if (start.SplashScreen) splash.emplace(base);
        velko::gui::TVelkoApp velko(start);
        velko.Window().OnAbout = [base](QWidget* parent) {
            velko::gui::ShowAboutBox(parent, base);
        };
        server.SetDesign(&velko.Design());
        // Started for a client, the program ends as after a normal close once the last object
        // is released.
        server.OnLastRelease = [&velko] {
            QTimer::singleShot(0, &velko.Window(), [&velko] { velko.Window().close(); });
        };
        if (splash) splash->WaitForDisplayTime();
        velko.Window().show();
        if (splash) splash->Close();
        // Clients can create objects once the main window exists.
        QString why;
        if (bus && !bus->Start(&why))
            std::fprintf(stderr, "velko: automation is not available: %s\n", qPrintable(why));
        status = QApplication::exec();
        // The window and the design go now; the server outlives them until the exit steps.
        server.OnLastRelease = nullptr;
        server.SetDesign(nullptr);
    }
    start.Exit();
    return status;
}
