#include "controls/TxFmtEdit.h"

#include <algorithm>

#include "controls/TxUnitsForm.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

TxCustomEdit::TxCustomEdit() {
    FormatStr = "%0.1f";
    SetText("0.0");
}

TxCustomEdit::~TxCustomEdit() {
    if (label_) label_->Unlink(this);
}

void TxCustomEdit::SetFormatStr(std::string_view fmt) {
    FormatStr = std::string(fmt);
    if (FormatStr == "%S" && Text() == "0.0") SetText("");
}

void TxCustomEdit::SetUnitsType(TUnitsType unitsType) {
    unitsType_ = IsUnitsType(unitsType) ? unitsType : utNone;
    unitsValue_ = ClampUnitsIndex(unitsType_, unitsValue_);
    unitsBase_ = ClampUnitsIndex(unitsType_, unitsBase_);
    factor_ = 1.0;
    offset_ = 0.0;
    ApplyUnits();
}

void TxCustomEdit::SetUnitsBase(int index) {
    unitsBase_ = ClampUnitsIndex(unitsType_, index);
    ApplyUnits();
}

void TxCustomEdit::SetUnitsValue(int index) {
    unitsValue_ = ClampUnitsIndex(unitsType_, index);
    ApplyUnits();
}

void TxCustomEdit::SetUnitsLabel(TFmtEditLabel* label) {
    // Leaving a label always takes the edit off its list, so no label keeps a stale edit.
    if (label_ && label_ != label) label_->Unlink(this);
    if (IsTextFormat(FormatStr)) FormatStr = "%0.1f";
    label_ = label;
    if (label_) {
        label_->Link(this);
        ApplyUnits();
    }
}

double TxCustomEdit::DisplayRangeLo() const {
    try {
        return ToDisplayUnits(RangeLo, factor_, offset_);
    } catch (const EVelkoError&) {
        return 0.0;
    }
}

double TxCustomEdit::DisplayRangeHi() const {
    try {
        return ToDisplayUnits(RangeHi, factor_, offset_);
    } catch (const EVelkoError&) {
        return 0.0;
    }
}

TVariant TxCustomEdit::GetValue() const {
    const std::string text = Text();
    try {
        if (IsTextFormat(FormatStr)) return TVariant(Format(FormatStr, text));
        const std::string clean = CleanNumText(text);
        if (IsPairFormat(FormatStr)) {
            std::string a, b;
            if (SplitPair(clean, a, b)) {
                const double x = FromDisplayUnits(StrToFloat(a), factor_, offset_);
                const double y = FromDisplayUnits(StrToFloat(b), factor_, offset_);
                return TVariant(FormatPair(FormatStr, x, y));
            }
            return TVariant(Format("%0.4g", FromDisplayUnits(StrToFloat(clean), factor_, offset_)));
        }
        const double x = FromDisplayUnits(StrToFloat(clean), factor_, offset_);
        if (IsIntegerFormat(FormatStr)) return TVariant(TVariant(x).AsInt());
        return TVariant(x);
    } catch (const EVelkoError&) {
        return TVariant(text);
    }
}

void TxCustomEdit::SetValue(const TVariant& value) {
    try {
        if (IsTextFormat(FormatStr)) {
            SetText(Format(FormatStr, value.AsString()));
        } else if (IsPairFormat(FormatStr)) {
            std::string a, b;
            if (SplitPair(value.AsString(), a, b)) {
                SetText(FormatPair(FormatStr, ToDisplayUnits(StrToFloat(a), factor_, offset_),
                                   ToDisplayUnits(StrToFloat(b), factor_, offset_)));
            } else {
                // A single number shows in the first half of the pair format.
                SetText(FormatNumber(std::string_view(FormatStr).substr(0, FormatStr.find('/')),
                                     ToDisplayUnits(value.AsFloat(), factor_, offset_)));
            }
        } else {
            const double x = ToDisplayUnits(value.AsFloat(), factor_, offset_);
            SetText(NumDisplayText(x, FormatStr, FormatType, SigDigs));
        }
    } catch (const EVelkoError&) {
        SetText("");
    }
}

void TxCustomEdit::ApplyUnits() {
    if (unitsType_ == utNone && (IsTextFormat(FormatStr) || IsIntegerFormat(FormatStr))) return;
    try {
        const bool pair = IsPairFormat(FormatStr);
        const TVariant value = GetValue();
        std::string symbol, fmt;
        GetUnitsInfo(unitsType_, unitsValue_, unitsBase_, symbol, factor_, offset_, fmt);
        if (FormatType != ft_Manual && unitsType_ != utNone) FormatStr = fmt;
        if (IsTextFormat(FormatStr)) return;
        if (label_) label_->Caption = symbol;
        if (pair && !IsPairFormat(FormatStr)) FormatStr = FormatStr + "/" + FormatStr;
        SetValue(value);
    } catch (const EVelkoError&) {
    }
}

bool TxCustomEdit::Commit() {
    if (!Modified()) return true;
    return Validate(DisplayRangeLo(), DisplayRangeHi());
}

// ---- TFmtEditLabel ---------------------------------------------------------------------------

TFmtEditLabel::~TFmtEditLabel() {
    const std::vector<TxCustomEdit*> edits = edits_;
    for (TxCustomEdit* e : edits)
        e->SetUnitsLabel(nullptr);
}

void TFmtEditLabel::Link(TxCustomEdit* edit) {
    if (std::find(edits_.begin(), edits_.end(), edit) == edits_.end()) edits_.push_back(edit);
}

void TFmtEditLabel::Unlink(TxCustomEdit* edit) {
    edits_.erase(std::remove(edits_.begin(), edits_.end(), edit), edits_.end());
}

void TFmtEditLabel::Click(int screenX, int screenY) {
    if (!edits_.empty() && UnitsCount(edits_.front()->UnitsType()) > 0) {
        const TxCustomEdit* first = edits_.front();
        const TUnitsForm form(first->UnitsType(), first->UnitsValue());
        const int chosen = UnitsPopup().Choose(form, screenX + 5, screenY + 5);
        const std::vector<TxCustomEdit*> edits = edits_;
        for (TxCustomEdit* e : edits)
            e->SetUnitsValue(chosen);
    }
    if (OnClick) OnClick(*this);
}

} // namespace velko
