#include "gui/app/TxGuiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitVelkoGuiResources() {
    Q_INIT_RESOURCE(velko_gui);
}

namespace velko::gui {
void InitGuiResources() {
    static const bool done = [] {
        InitVelkoGuiResources();
        return true;
    }();
    (void)done;
}
} // namespace velko::gui
