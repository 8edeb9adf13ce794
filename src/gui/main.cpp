// velko: the desktop program. The start-up sequence (folders, units, catalogue, refrigerants),
// then the design window and its tool windows, the message loop, and the exit in reverse order.

#include "gui/app/TxGuiResources.h"
#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"

#include "app/TxStartup.h"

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
    // Later parts join the sequence here:
    //   start.MergeDataFiles          the merge of updated data files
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
