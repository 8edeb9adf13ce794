#pragma once
// Named air-state items that an editor window shows, and the recalculation run after each edit.

#include <functional>
#include <string>

#include "psychro/TxAirState.h"

namespace velko {

class TAirConBox; // the editor window showing an item (owned elsewhere)

// Where the mouse cursor is on the screen; the desktop program installs the real one. Until then
// the cursor is taken to be at (0, 0).
class ICursorPosition {
public:
    virtual ~ICursorPosition() = default;
    virtual void GetCursorPos(int& x, int& y) const = 0;
};
ICursorPosition& CursorPosition();
// Installs a provider (not owned); nullptr restores the default.
void SetCursorPosition(ICursorPosition* provider);

class TAirconItem {
public:
    // Name is nameBase + number ("Node" and 1 give "Node1"); an empty caption takes the name.
    TAirconItem(const std::string& nameBase, int number, const std::string& caption);
    virtual ~TAirconItem() = default;

    std::string Name;
    std::string ItemName;
    int Number = 0;
    TAirConBox* Box = nullptr;
    int Left = -99; // -99: not placed
    int Top = -99;

    // A coordinate >= -98 is taken; one still unplaced afterwards takes the cursor's.
    void SetPosition(int left, int top);
};

class TPsyPoint : public TAirconItem {
public:
    TPsyPoint(const std::string& nameBase, int number, const std::string& caption,
              const TAirStateRec& rec);

    TAirStateRec AirRec;

    // Recomputes AirRec from its own pair of mode. Raises EVelkoError "Invalid air state" when
    // the library fails (AirRec unchanged), or with the validity message when the computed
    // state is not acceptable (AirRec keeps the computed values).
    void Recalculate(int mode);
};

// Signature of the editor's notification after an item changed.
using TEditAirconItemEvent = std::function<void(TAirconItem* AAirconItem)>;

} // namespace velko
