// The fin and tube editor (with its summary and with the circuit picture), the coil maker dialog
// and every page of the design settings, each opened as a user does.

#include "shots/ShotRegistry.h"

#include "gui/geometry/TxCoilSettingsWindow.h"
#include "gui/geometry/TxFatFormWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "geometry/TxCircuitPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

// Opens the editor from the Coil Model row on the solved default design and runs fn while it is
// shown; the editor is cancelled afterwards.
void WithEditor(TShotContext& ctx, std::function<void(TFatFormWindow*)> fn) {
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    bool ran = false;
    WhenModal([&](QWidget* w) {
        auto* editor = qobject_cast<TFatFormWindow*>(w);
        QVERIFY(editor);
        fn(editor);
        ran = true;
        editor->reject();
    });
    TEntryGridView& g = ctx.Session().Grid();
    ClickCell(g, 1, vrModel);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier,
                      g.PropertyButtonRect().center());
    QTRY_VERIFY(ran);
}

// Opens a dialog of the editor with a button and captures it.
void CaptureNested(TShotContext& ctx, TFatFormWindow* editor, const char* button,
                   std::function<void(QWidget*)> prepare = {}) {
    bool shot = false;
    WhenModal([&](QWidget* w) {
        if (prepare) prepare(w);
        ctx.Capture(w);
        shot = true;
        w->close();
    });
    QTest::mouseClick(editor->findChild<QAbstractButton*>(QString::fromLatin1(button)),
                      Qt::LeftButton);
    QTRY_VERIFY(shot);
}

void SettingsPage(TShotContext& ctx, int page) {
    WithEditor(ctx, [&](TFatFormWindow* ed) {
        CaptureNested(ctx, ed, "SettingsBtn", [page](QWidget* w) {
            qobject_cast<TCoilSettingsWindow*>(w)->Pages()->setCurrentIndex(page);
        });
    });
}

} // namespace

VELKO_SCREENSHOT(FatForm) {
    WithEditor(ctx, [&](TFatFormWindow* ed) { ctx.Capture(ed); });
}

VELKO_SCREENSHOT(FatForm_circuit_picture) {
    // The session's program folder is in the test home; show the pictures the build drew.
    const QString pictures = QDir::cleanPath(QString::fromStdString(CircuitPictureFolder()));
    QDir().mkpath(QFileInfo(pictures).absolutePath());
    QFile::link(QStringLiteral(VELKO_STAGE_PROGRAM) + QStringLiteral("../CoilCirc/Images"),
                pictures);
    WithEditor(ctx, [&](TFatFormWindow* ed) {
        QTest::mouseClick(ed->findChild<QLabel*>(QStringLiteral("SerpLabel")), Qt::LeftButton);
        ctx.Capture(ed);
    });
}

VELKO_SCREENSHOT(CoilMakerForm) {
    WithEditor(ctx, [&](TFatFormWindow* ed) { CaptureNested(ctx, ed, "MnfButton"); });
}

VELKO_SCREENSHOT(CoilSettingsForm_auto_size) {
    SettingsPage(ctx, 0);
}

VELKO_SCREENSHOT(CoilSettingsForm_typical) {
    SettingsPage(ctx, 1);
}

VELKO_SCREENSHOT(CoilSettingsForm_circuits) {
    SettingsPage(ctx, 2);
}

VELKO_SCREENSHOT(CoilSettingsForm_factors) {
    SettingsPage(ctx, 3);
}
