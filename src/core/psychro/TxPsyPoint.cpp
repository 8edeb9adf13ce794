#include "psychro/TxPsyPoint.h"

#include "files/TxErrors.h"
#include "psychro/TxPsychro.h"

namespace velko {

namespace {

// Without a screen the cursor is at the origin.
class TNoCursor : public ICursorPosition {
public:
    void GetCursorPos(int& x, int& y) const override { x = y = 0; }
};

class TCursorOwner {
public:
    ICursorPosition& Current() { return FProvider ? *FProvider : FDefault; }
    void Set(ICursorPosition* provider) { FProvider = provider; }

private:
    TNoCursor FDefault;
    ICursorPosition* FProvider = nullptr;
};

TCursorOwner& Cursor() {
    static TCursorOwner owner;
    return owner;
}

} // namespace

ICursorPosition& CursorPosition() {
    return Cursor().Current();
}
void SetCursorPosition(ICursorPosition* provider) {
    Cursor().Set(provider);
}

TAirconItem::TAirconItem(const std::string& nameBase, int number, const std::string& caption)
    : Name(nameBase + std::to_string(number)), ItemName(caption.empty() ? Name : caption),
      Number(number) {}

void TAirconItem::SetPosition(int left, int top) {
    if (left >= -98) Left = left;
    if (top >= -98) Top = top;
    if (Left < -98 || Top < -98) {
        int x = 0, y = 0;
        CursorPosition().GetCursorPos(x, y);
        if (Left < -98) Left = x;
        if (Top < -98) Top = y;
    }
}

TPsyPoint::TPsyPoint(const std::string& nameBase, int number, const std::string& caption,
                     const TAirStateRec& rec)
    : TAirconItem(nameBase, number, caption), AirRec(rec) {}

void TPsyPoint::Recalculate(int mode) {
    TAirStateRec scratch;
    try {
        AirState(scratch, AirRec, mode);
    } catch (const std::exception&) {
        throw EVelkoError("Invalid air state");
    }
    AirRec = scratch;
    const std::string msg = AirStateMessage(AirRec);
    if (!msg.empty()) throw EVelkoError(msg);
}

} // namespace velko
