#include "gui/app/TxSettingsWindows.h"

#include "gui/app/TxPropertiesWindow.h"
#include "gui/app/TxVelkoWindow.h"
#include "gui/files/TxIniPadWindow.h"
#include "gui/geometry/TxCoilMakerWindow.h"
#include "gui/units/TxSetUnitsWindow.h"

#include "app/TxPropertiesDlg.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxIniFiles.h"
#include "units/TxSetUnitsForm.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace velko::gui {

namespace {
QPointer<TIniPadWindow> gIniPad;
QPointer<TSetUnitsWindow> gUnits;
QPointer<TPropertiesWindow> gProperties;
} // namespace

TIniPadWindow* IniPadWindow() { return gIniPad; }
TSetUnitsWindow* SetUnitsWindow() { return gUnits; }
TPropertiesWindow* PropertiesWindow() { return gProperties; }

bool EditWithIniPad(const std::string& fileName) {
    if (!gIniPad) return false;
    return gIniPad->Edit(QString::fromStdString(fileName)) == 1;
}

void InstallSettingsWindows(TVelkoWindow& window, TVelkoForm& design) {
    TVelkoWindow* w = &window;
    TVelkoForm* d = &design;

    gProperties = new TPropertiesWindow(FileProperties(), w);
    gIniPad = new TIniPadWindow(w);
    if (TSetUnitsForm* units = SetUnitsForm()) gUnits = new TSetUnitsWindow(*units, w);

    // "Edit Coil Database" of the coil maker dialog: the editor on the catalogue; the dialog
    // reloads the catalogue when the editor closes.
    for (TCoilMakerWindow* maker : w->findChildren<TCoilMakerWindow*>())
        if (!maker->Form().OnEditDatabase) maker->Form().OnEditDatabase = EditWithIniPad;

    if (QMenu* menu = window.UnitsMenu(); menu && gUnits) {
        menu->addSeparator();
        QAction* a = menu->addAction(QStringLiteral("&Units..."));
        a->setObjectName(QStringLiteral("CustomiseUnits1"));
        QObject::connect(a, &QAction::triggered, w, [w, d] {
            if (!gUnits || gUnits->exec() != QDialog::Accepted) return;
            // The same as after "&Metric" / "&Imperial": rows and report in the new units.
            d->UnitsChanged();
            w->AfterCommand();
        });
    }
    if (QMenu* popup = window.DesignPopup()) {
        popup->addSeparator();
        QAction* props = popup->addAction(QStringLiteral("&Properties..."));
        props->setObjectName(QStringLiteral("Properties1"));
        QObject::connect(props, &QAction::triggered, w, [w, d] {
            if (!gProperties) return;
            const TPropertiesForm before = FileProperties();
            if (!gProperties->Edit()) return;
            const TPropertiesForm& after = FileProperties();
            // The properties travel with the document, so a change is a change of the design.
            if (after.edProjectName != before.edProjectName ||
                after.edProjectNumber != before.edProjectNumber ||
                after.edDescription != before.edDescription ||
                after.edAuthor != before.edAuthor || after.edCompany != before.edCompany ||
                !(after.edDate == before.edDate))
                d->SetModified(true);
            w->AfterCommand();
        });
        QAction* settings = popup->addAction(QStringLiteral("Edit Program &Settings..."));
        settings->setObjectName(QStringLiteral("EditProgramSettings1"));
        QObject::connect(settings, &QAction::triggered, w, [] { EditWithIniPad(ExeIniPath()); });
    }
}

} // namespace velko::gui
