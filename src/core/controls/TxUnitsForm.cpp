#include "controls/TxUnitsForm.h"

#include <algorithm>
#include <cmath>

namespace velko {

TUnitsForm::TUnitsForm(TUnitsType unitsType, int itemIndex)
    : ItemIndex(itemIndex), unitsType_(unitsType) {
    for (const TUnitDef& unit : UnitsTable(unitsType))
        items_.emplace_back(unit.Symbol);
}

int TUnitsForm::PopupHeight(int itemHeight) const {
    return static_cast<int>(std::lround(itemHeight * (static_cast<double>(items_.size()) + 0.5)));
}

int TUnitsForm::PopupWidth(int widestTextWidth) {
    return std::max(widestTextWidth, 50) + 10;
}

int TScriptedUnitsPopup::Choose(const TUnitsForm& form, int screenX, int screenY) {
    calls_.push_back({form.UnitsType(), form.ItemIndex, screenX, screenY});
    if (choices_.empty()) return form.ItemIndex;
    const int index = choices_.front();
    choices_.erase(choices_.begin());
    return index;
}

namespace {

class TKeepChoicePopup : public IUnitsPopup {
public:
    int Choose(const TUnitsForm& form, int, int) override { return form.ItemIndex; }
};

// The one pop-up of the process: the installed one, else the stand-in.
struct TUnitsPopupOwner {
    TKeepChoicePopup standIn;
    IUnitsPopup* installed = nullptr;
};

TUnitsPopupOwner& Owner() {
    static TUnitsPopupOwner owner;
    return owner;
}

} // namespace

IUnitsPopup& UnitsPopup() {
    TUnitsPopupOwner& o = Owner();
    return o.installed ? *o.installed : static_cast<IUnitsPopup&>(o.standIn);
}

IUnitsPopup* SetUnitsPopup(IUnitsPopup* popup) {
    IUnitsPopup* previous = Owner().installed;
    Owner().installed = popup;
    return previous;
}

} // namespace velko
