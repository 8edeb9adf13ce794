// The site and air windows: the pressure calculator after an altitude, the location picker on
// Calgary and on a world place, the air-state editor with its two marked rows and with an
// invalid state.

#include "shots/ShotRegistry.h"

#include "gui/psychro/TxAirStateWindow.h"
#include "gui/psychro/TxAltBaromWindow.h"
#include "gui/psychro/TxFmtLineEdit.h"
#include "gui/psychro/TxSelectLocationWindow.h"

#include "app/TxVelkoCoilDlg.h"

#include <QApplication>
#include <QToolButton>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

void OpenRowEditor(TGuiSession& s, int row) {
    ClickCell(s.Grid(), 1, row);
    QTest::mouseClick(s.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                      s.Grid().PropertyButtonRect().center());
}

void Select(TSelectLocationWindow* p, const QString& db, const QString& region,
            const QString& place) {
    const int d = p->DatabaseBox()->findText(db);
    p->DatabaseBox()->setCurrentIndex(d);
    emit p->DatabaseBox()->activated(d);
    const int r = p->RegionBox()->findText(region);
    p->RegionBox()->setCurrentIndex(r);
    emit p->RegionBox()->activated(r);
    const auto items = p->PlaceList()->findItems(place, Qt::MatchExactly);
    if (!items.isEmpty()) p->PlaceList()->setCurrentItem(items.front());
}

// Opens the calculator from the Barometer row and captures the picker on a place, then the
// calculator with the place applied.
void PickerShot(TShotContext& ctx, const QString& db, const QString& region, const QString& place) {
    bool done = false;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        WhenModalNamed(QStringLiteral("SelectLocationForm"), [&](QWidget* pw) {
            auto* p = qobject_cast<TSelectLocationWindow*>(pw);
            Select(p, db, region, place);
            ctx.Capture(p);
            p->findChild<QAction*>(QStringLiteral("AcceptAction"))->trigger();
        });
        calc->SearchButton()->click();
        ctx.Capture(calc);
        calc->findChild<QAction*>(QStringLiteral("CancelAction"))->trigger();
        done = true;
    });
    OpenRowEditor(ctx.Session(), vrBarometer);
    QTRY_VERIFY(done);
}

} // namespace

VELKO_SCREENSHOT(AltBaromForm_altitude) {
    bool done = false;
    WhenModalNamed(QStringLiteral("AltBaromForm"), [&](QWidget* w) {
        auto* calc = qobject_cast<TAltBaromWindow*>(w);
        calc->AltitudeEdit()->setFocus();
        calc->AltitudeEdit()->selectAll();
        QTest::keyClicks(calc->AltitudeEdit(), QStringLiteral("1000"));
        QTest::keyClick(calc->AltitudeEdit(), Qt::Key_Return);
        ctx.Capture(calc);
        calc->findChild<QAction*>(QStringLiteral("CancelAction"))->trigger();
        done = true;
    });
    OpenRowEditor(ctx.Session(), vrBarometer);
    QTRY_VERIFY(done);
}

VELKO_SCREENSHOT(SelectLocationForm_calgary) {
    PickerShot(ctx, QStringLiteral("Canada"), QStringLiteral("Alberta"),
               QStringLiteral("Calgary Intl AP"));
}

VELKO_SCREENSHOT(SelectLocationForm_world_place) {
    PickerShot(ctx, QStringLiteral("+All"), QStringLiteral("Afghanistan"), QStringLiteral("Bamyan"));
}

VELKO_SCREENSHOT(AirStateBox_marked_rows) {
    bool done = false;
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        auto* ed = qobject_cast<TAirStateWindow*>(w);
        TypeIntoRow(*ed->GridView(), 7, QStringLiteral("50"));
        ClickCell(*ed->GridView(), 0, 8);
        ctx.Capture(ed);
        ed->findChild<QAction*>(QStringLiteral("CancelAction"))->trigger();
        done = true;
    });
    OpenRowEditor(ctx.Session(), vrOnCoil);
    QTRY_VERIFY(done);
}

VELKO_SCREENSHOT(AirStateBox_invalid) {
    bool done = false;
    WhenModalNamed(QStringLiteral("AirStateBox"), [&](QWidget* w) {
        auto* ed = qobject_cast<TAirStateWindow*>(w);
        TypeIntoRow(*ed->GridView(), 4, QStringLiteral("45"));
        ctx.Capture(ed);
        ed->findChild<QAction*>(QStringLiteral("CancelAction"))->trigger();
        done = true;
    });
    OpenRowEditor(ctx.Session(), vrOnCoil);
    QTRY_VERIFY(done);
}
