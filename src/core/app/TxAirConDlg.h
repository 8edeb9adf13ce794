#pragma once
// The non-visual half of an air-item editor: a component a window keeps among its own, configures
// through properties and runs with Execute. It owns the item it edits by default (OwnPoint),
// remembers the editor window's size, column widths and row units, and keeps them with the
// window's position in the settings.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TxEntryGrid.h"
#include "files/TxIniFiles.h"
#include "psychro/TxPsyPoint.h"

namespace velko {

class TAirConDlg {
public:
    // name: the component name (the settings section, e.g. "OnCoilDlg"). Placement lives under
    // "Software\Orvantis\<programBaseName>"; useSettings false keeps it out of the settings store.
    TAirConDlg(std::string name, std::string programBaseName, bool useSettings);
    virtual ~TAirConDlg();
    TAirConDlg(const TAirConDlg&) = delete;
    TAirConDlg& operator=(const TAirConDlg&) = delete;

    const std::string& Name() const { return name_; }

    std::string Caption;
    const std::string& ItemName() const { return OwnPoint->ItemName; }
    void SetItemName(const std::string& name) { OwnPoint->ItemName = name; }
    bool EditItemName = true;
    int FormLeft() const { return OwnPoint->Left; }
    int FormTop() const { return OwnPoint->Top; }
    void SetFormLeft(int left) { OwnPoint->Left = left; }
    void SetFormTop(int top) { OwnPoint->Top = top; }
    bool Modal = false;
    bool Dummy() const { return dummy_; }
    // Setting it loads the stored placement.
    void SetDummy(bool value);

    TEditAirconItemEvent OnEditAirconItem;
    TEntryGrid::TRowEvent OnAfterRightClick;
    TEntryGrid::TNotifyEvent OnColWidthsChanged;
    std::function<void()> OnResize;

    std::unique_ptr<TPsyPoint> OwnPoint;
    TPsyPoint* CurrentPoint = nullptr;
    std::vector<int> RowUnits; // one display-unit index per grid line; entry 0 is the header's
    int FormWidth = 216;
    int FormHeight = 295;
    std::array<int, 3> ColWidths{85, 70, 52};
    TScreenSize Screen{1920, 1080};

    // The stored placement: "FormLeft", "FormTop", "FormWidth", "FormHeight", "ColWidths0..2" and
    // "Row1".."Row12".
    void LoadPlacement();
    void SavePlacement() const;

protected:
    std::string name_;
    std::string programBaseName_;
    bool useSettings_;
    bool dummy_ = true;
};

} // namespace velko
