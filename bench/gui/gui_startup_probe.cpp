// One cold start of the desktop program as main() does it (Qt, the start-up sequence, the design
// window shown on its first-run defaults), ended at the first painted frame of the grid. Prints
// the wall clock of that moment in nanoseconds; bench_gui_startup.sh takes the time before the
// process was started from it.

#include "GuiBenchSession.h"

#include "gui/app/TxGuiResources.h"
#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"
#include "gui/controls/TxEntryGridView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done) {
            done = true;
            // After this paint has run.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("%lld\n", static_cast<long long>(
                                          std::chrono::duration_cast<std::chrono::nanoseconds>(now)
                                              .count()));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(o, e);
    }
    bool done = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::string home = velko::benchgui::PrepareHome();
    QApplication app(argc, argv);
    velko::gui::InitGuiResources();
    velko::TStartupSequence start;
    velko::benchgui::RunStartup(start, home);
    {
        velko::gui::TVelkoApp velko(start);
        FirstPaint probe;
        velko.Window().GridView()->viewport()->installEventFilter(&probe);
        velko.Window().show();
        QApplication::exec();
    }
    start.Exit();
    velko::benchgui::RemoveHome(home);
    return 0;
}
