#pragma once
// Joins the coil windows (fin and tube editor with its coil maker and design settings dialogs) to
// the design window.

class QWidget;

namespace velko {
class TVelkoForm;
}

namespace velko::gui {

class QtDesignWindows;
class TFatFormWindow;

// Creates the editor once (owned by `owner`), binds stored design settings to the design's coil,
// and fills the editor's slots.
TFatFormWindow* InstallCoilWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design);

} // namespace velko::gui
