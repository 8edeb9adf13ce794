// The design window's states: first run, solved, drop-down open, units pop-up, report, Coil Size.

#include "shots/ShotRegistry.h"

#include "gui/report/TxReportWindow.h"

#include "app/TxVelkoCoilDlg.h"

#include <QApplication>
#include <QContextMenuEvent>

using namespace velko;
using namespace velko::guitest;

VELKO_SCREENSHOT(VelkoForm_first_run) {
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(VelkoForm_solved) {
    TypeIntoRow(ctx.Session().Grid(), vrOnCoil, QStringLiteral("35/24"));
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    ClickCell(ctx.Session().Grid(), 1, vrCondensing);
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(VelkoForm_editing) {
    ClickCell(ctx.Session().Grid(), 1, vrBarometer);
    QTest::keyClicks(&ctx.Session().Grid(), QStringLiteral("125"));
    QTest::keyClick(&ctx.Session().Grid(), Qt::Key_Return);
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(VelkoForm_dropdown_open) {
    ClickCell(ctx.Session().Grid(), 1, vrRefrigerant);
    QTest::keyClick(&ctx.Session().Grid(), Qt::Key_F4);
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(VelkoForm_units_popup) {
    WhenPopup([&ctx](QWidget* popup) {
        ctx.Capture(&ctx.Window());
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    ClickCell(ctx.Session().Grid(), 2, vrAirVolume);
}

VELKO_SCREENSHOT(VelkoForm_popup_menu) {
    WhenPopup([&ctx](QWidget* popup) {
        ctx.Capture(&ctx.Window());
        popup->close();
    });
    TEntryGridView& g = ctx.Session().Grid();
    ClickCell(g, 1, vrOnCoil);
    const QPoint at = g.CellRect(1, vrOnCoil).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, g.viewport()->mapToGlobal(at));
    QApplication::sendEvent(g.viewport(), &menu);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

VELKO_SCREENSHOT(VelkoForm_coil_size) {
    TEntryGridView& g = ctx.Session().Grid();
    ClickCell(g, 1, vrCalculate);
    QTest::keyClick(&g, Qt::Key_Right);
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(VelkoForm_imperial) {
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    ctx.Window().UnitsMenu()->findChild<QAction*>(QStringLiteral("Imperial1"))->trigger();
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(ReportForm_solved) {
    TypeIntoRow(ctx.Session().Grid(), vrOnCoil, QStringLiteral("35/24"));
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    TRIGGER_ACTION(&ctx.Window(), "ViewAction");
    ctx.Capture(ctx.Window().ReportWindow());
}

VELKO_SCREENSHOT(ReportForm_not_solved) {
    TRIGGER_ACTION(&ctx.Window(), "ViewAction");
    ctx.Capture(ctx.Window().ReportWindow());
}
