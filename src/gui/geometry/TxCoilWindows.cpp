#include "gui/geometry/TxCoilWindows.h"

#include "gui/app/QtDesignWindows.h"
#include "gui/geometry/TxFatFormWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxSettings.h"
#include "model/TxCondCoil.h"

namespace velko::gui {

TFatFormWindow* InstallCoilWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    auto* editor = new TFatFormWindow(owner);
    TFatForm& form = editor->Form();
    form.UseSettings = design.UseSettings();
    form.SettingsKey = design.SettingsKey();
    editor->LoadSettings();
    // Design settings the user has kept are in force from the first solve of the run, not only
    // once the editor has been opened. Without stored ones the coil keeps its own sizing values
    // until the editor binds the dialog's defaults.
    form.SettingsForm().SettingsKey = form.SettingsKey;
    form.SettingsForm().UseSettings = form.UseSettings;
    if (form.UseSettings &&
        Settings().SectionExists(form.SettingsKey, TCoilSettingsForm::kFormName))
        form.SettingsForm().Bind(design.Coil());

    windows.CoilEditor = [editor, &design](TCondCoil& coil, double duty, std::string& model,
                                           std::string& maker) {
        return editor->EditCoil(design, coil, duty, model, maker);
    };
    windows.EditorUnits = [editor] {
        editor->Form().UnitsChanged();
        editor->ShowForm();
    };
    return editor;
}

} // namespace velko::gui
