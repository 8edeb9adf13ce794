#pragma once
// Screenshot states. Each file in this folder registers the states of its windows:
//
//     VELKO_SCREENSHOT(VelkoForm_solved) {
//         TRIGGER_ACTION(&ctx.Window(), "SolveAction");
//         ctx.Capture(&ctx.Window());
//     }
//
// tst_screenshots runs every state in a fresh first-run session of the design window (shown at
// its first-run size), and the state captures one or more windows with ctx.Capture (a pop-up open
// at that moment is drawn into the picture). Each capture is written as <name>.png (a second
// capture of the same state as <name>-2.png ...) into the folder of VELKO_SCREENSHOT_DIR, and
// every visible control of a captured window must have an accessible name.

#include "support/GuiTest.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace velko::guitest {

class TShotContext {
public:
    TShotContext(TGuiSession& session, QString name) : session_(session), name_(std::move(name)) {}
    TGuiSession& Session() { return session_; }
    TVelkoWindow& Window() { return session_.Window(); }
    const QString& Name() const { return name_; }
    // Grabs the window (with the open pop-up drawn over it) and checks its accessible names.
    void Capture(QWidget* window);
    const QStringList& Files() const { return files_; }
    const QStringList& Problems() const { return problems_; }

private:
    TGuiSession& session_;
    QString name_;
    QStringList files_;
    QStringList problems_;
};

using TShotFunc = void (*)(TShotContext& ctx);

struct TShot {
    const char* Name;
    TShotFunc Func;
};

std::vector<TShot>& ShotRegistry();

struct TShotRegistrar {
    TShotRegistrar(const char* name, TShotFunc func) { ShotRegistry().push_back({name, func}); }
};

// The folder the pictures go to.
QString ShotFolder();

} // namespace velko::guitest

#define VELKO_SCREENSHOT(name)                                                                   \
    static void VelkoShot_##name(velko::guitest::TShotContext& ctx);                            \
    static const velko::guitest::TShotRegistrar VelkoShotReg_##name(#name, VelkoShot_##name);   \
    static void VelkoShot_##name(velko::guitest::TShotContext& ctx)
