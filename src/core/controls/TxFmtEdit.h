#pragma once
// The formatted edit: a one-line box holding a number, a pair of numbers or a text, shown in the
// display unit the user chose while the window holds the value in its base unit. It refuses keys
// that cannot belong to its format and clamps an out-of-range entry to its bounds on commit. A
// TFmtEditLabel next to one or more edits shows their unit symbol and changes their display unit
// when clicked. The view forwards keys and focus changes; everything else is decided here.

#include <functional>
#include <string>
#include <vector>

#include "controls/TxInplaceEdit.h"
#include "controls/TxVariant.h"
#include "units/TxUnits.h"

namespace velko {

class TFmtEditLabel;

class TxCustomEdit : public TxInplaceEdit {
public:
    TxCustomEdit();
    ~TxCustomEdit() override;
    TxCustomEdit(const TxCustomEdit&) = delete;
    TxCustomEdit& operator=(const TxCustomEdit&) = delete;

    // Stores the format only (the value is not re-shown); "%S" while the text is "0.0" clears the
    // text, so a text edit does not start with a number in it.
    void SetFormatStr(std::string_view fmt);
    int Decimals() const { return velko::Decimals(FormatStr); }

    TUnitsType UnitsType() const { return unitsType_; }
    // A new quantity: both indices clamped to its table, the conversion restarted from 1 and 0.
    void SetUnitsType(TUnitsType unitsType);
    int UnitsBase() const { return unitsBase_; }
    void SetUnitsBase(int index);
    int UnitsValue() const { return unitsValue_; }
    void SetUnitsValue(int index);
    TFmtEditLabel* UnitsLabel() const { return label_; }
    void SetUnitsLabel(TFmtEditLabel* label);

    // Bounds in base units; equal bounds (both 0 by default) mean no range.
    double RangeLo = 0.0;
    double RangeHi = 0.0;
    double DisplayRangeLo() const;
    double DisplayRangeHi() const;
    double Factor() const { return factor_; }
    double Offset() const { return offset_; }

    // The shown text converted to base units (a number, or a pair as text); the raw text when it
    // does not read.
    TVariant GetValue() const;
    // Shows a value given in base units; a value that cannot be shown clears the text.
    void SetValue(const TVariant& value);

    // Enter, or the focus leaving: validates a modified text against the bounds in display
    // units. False (after a beep, with the clamped text shown) means the focus stays.
    bool Commit();

private:
    void ApplyUnits();

    TUnitsType unitsType_ = utNone;
    int unitsBase_ = 0;
    int unitsValue_ = 0;
    double factor_ = 1.0;
    double offset_ = 0.0;
    TFmtEditLabel* label_ = nullptr;
};

class TFmtEdit : public TxCustomEdit {
public:
    using TxCustomEdit::TxCustomEdit;
};

// A units label shared by the edits linked to it (each edit once, in the order linked).
class TFmtEditLabel {
public:
    TFmtEditLabel() = default;
    ~TFmtEditLabel();
    TFmtEditLabel(const TFmtEditLabel&) = delete;
    TFmtEditLabel& operator=(const TFmtEditLabel&) = delete;

    std::string Caption;
    const std::vector<TxCustomEdit*>& Edits() const { return edits_; }
    // The label's ordinary click handler, run after the units choice.
    std::function<void(TFmtEditLabel&)> OnClick;

    // A click at a screen position: the units pop-up for the first linked edit's quantity, 5
    // pixels right of and below the mouse; every linked edit takes the chosen display unit.
    void Click(int screenX, int screenY);

private:
    friend class TxCustomEdit;
    void Link(TxCustomEdit* edit);
    void Unlink(TxCustomEdit* edit);

    std::vector<TxCustomEdit*> edits_;
};

} // namespace velko
