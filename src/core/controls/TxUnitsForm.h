#pragma once
// The units pop-up: a small list of the unit symbols of one quantity, shown at the mouse, whose
// selection becomes a row's or an edit's display unit. The list and its size rules live here; the
// window that shows it is the view's, reached through IUnitsPopup.

#include <string>
#include <vector>

#include "units/TxUnits.h"

namespace velko {

class TUnitsForm {
public:
    TUnitsForm(TUnitsType unitsType, int itemIndex);

    TUnitsType UnitsType() const { return unitsType_; }
    // The unit symbols of the quantity's table, in index order.
    const std::vector<std::string>& Items() const { return items_; }
    int ItemIndex = 0;

    // Height: item height times (number of units + 0.5), rounded.
    int PopupHeight(int itemHeight) const;
    // Width: the widest symbol's text width, at least 50 pixels, plus 10.
    static int PopupWidth(int widestTextWidth);

private:
    TUnitsType unitsType_;
    std::vector<std::string> items_;
};

// Shows the pop-up modally at a screen position and answers the index selected when it closed
// (Enter, Escape or a click all close it, and Escape keeps whatever is selected then).
class IUnitsPopup {
public:
    virtual ~IUnitsPopup() = default;
    virtual int Choose(const TUnitsForm& form, int screenX, int screenY) = 0;
};

// Answers from a queue, then with the current selection; records the calls. For tests and for
// programs without windows.
class TScriptedUnitsPopup : public IUnitsPopup {
public:
    struct Call {
        TUnitsType unitsType;
        int itemIndex;
        int x, y;
    };
    int Choose(const TUnitsForm& form, int screenX, int screenY) override;
    void QueueChoice(int index) { choices_.push_back(index); }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<int> choices_;
    std::vector<Call> calls_;
};

// The process-wide pop-up. Until a program installs its own, a stand-in that keeps the current
// choice answers.
IUnitsPopup& UnitsPopup();
// Installs a pop-up (not owned; nullptr restores the stand-in). Returns the previous one.
IUnitsPopup* SetUnitsPopup(IUnitsPopup* popup);

} // namespace velko
