// velko: the desktop program. The start-up sequence (folders, units, catalogue, refrigerants),
// then the design window and its tool windows, the message loop, and the exit in reverse order.

#include "gui/app/TxGuiResources.h"
#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"

#include "gui/files/TxInstallDataConfirmDlg.h"

#include "app/TxStartup.h"
#include "files/TxMergeINI.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <exception>

int main(int argc, char** argv) {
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
    // Later parts join the sequence here:
    //   start.AutomationSwitches      "REGSERVER", "UNREGSERVER", "AUTOMATION", "EMBEDDING"
    //   start.CreateAutomationServer / start.ReleaseAutomationServer
    try {
        if (!start.Run()) return start.ExitCode;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Velko"), QString::fromStdString(e.what()));
        return 1;
    }

    int status = 0;
    {
        velko::gui::TVelkoApp velko(start);
        // The splash, when it is switched on, is shown here and closed after its time.
        velko.Window().show();
        status = QApplication::exec();
    }
    start.Exit();
    return status;
}
