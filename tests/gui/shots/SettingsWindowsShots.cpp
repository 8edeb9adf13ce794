// The settings and data-file windows: the install notice of the start-up merge, the INI file
// editor on the catalogue, Customise Units and File Properties, and the units menu with its
// "Units..." entry.

#include "shots/ShotRegistry.h"

#include "gui/app/TxPropertiesWindow.h"
#include "gui/app/TxSettingsWindows.h"
#include "gui/files/TxIniPadWindow.h"
#include "gui/files/TxInstallDataConfirmDlg.h"
#include "gui/units/TxSetUnitsWindow.h"

#include "app/TxPropertiesDlg.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

VELKO_SCREENSHOT(InstallDataConfirm) {
    TInstallDataConfirmDlg dlg(&ctx.Window());
    dlg.SetNotice({"Install notice: RefLib8.rdf", "R22",
                   "[R22]\nRNumber=R22\nTCrit=96.1\nPCrit=4990\nwm=86.47\n",
                   "[R22]\nRNumber=R22\nTCrit=96.145\nPCrit=4990.0\nwm=86.468\nTBoil=-40.81\n"});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    ctx.Capture(&dlg);
    dlg.hide();
}

VELKO_SCREENSHOT(IniPadForm_catalogue) {
    TIniPadWindow* pad = IniPadWindow();
    QVERIFY(pad);
    QVERIFY(pad->LoadFile(QStringLiteral(VELKO_STAGE_COMMON "CoilMakers.xml")));
    pad->show();
    QVERIFY(QTest::qWaitForWindowExposed(pad));
    pad->Editor()->setCursorPosition(18, 4);
    ctx.Capture(pad);
    pad->hide();
}

VELKO_SCREENSHOT(SetUnitsForm) {
    TSetUnitsWindow* units = SetUnitsWindow();
    QVERIFY(units);
    units->show();
    QVERIFY(QTest::qWaitForWindowExposed(units));
    const int row = units->Logic().RowOfType(utTemperature);
    units->Grid()->setCurrentCell(row - 1, 1);
    units->RowCombo(row)->setCurrentIndex(1);
    ctx.Capture(units);
    units->reject();
}

VELKO_SCREENSHOT(PropertiesForm) {
    TPropertiesForm& p = FileProperties();
    p.edProjectName = "Cold store extension";
    p.edProjectNumber = "P-2024-117";
    p.edDescription = "Roof-mounted condenser\r\nR404A, 45 °C condensing";
    p.edAuthor = "A. Engineer";
    p.edCompany = "Works Ltd";
    p.edDate = {2024, 5, 6};
    TPropertiesWindow* w = PropertiesWindow();
    QVERIFY(w);
    w->ShowValues();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    ctx.Capture(w);
    w->hide();
}

VELKO_SCREENSHOT(VelkoForm_units_menu) {
    WhenPopup([&ctx](QWidget* popup) {
        ctx.Capture(&ctx.Window());
        popup->close();
    });
    ctx.Window().UnitsMenu()->popup(
        ctx.Window().mapToGlobal(ctx.Window().rect().center()));
    QTRY_VERIFY(!QApplication::activePopupWidget());
}
