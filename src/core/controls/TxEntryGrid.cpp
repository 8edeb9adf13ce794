#include "controls/TxEntryGrid.h"

#include <algorithm>
#include <cmath>

#include "controls/TxUnitsForm.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxUserPrompt.h"

namespace velko {

// ---- Row specifications ----------------------------------------------------------------------

std::vector<std::string> SplitRowSpec(std::string_view line, char delim) {
    std::vector<std::string> pieces;
    size_t start = 0;
    bool trailing = false;
    while (true) {
        const size_t p = line.find(delim, start);
        if (p == std::string_view::npos) {
            pieces.push_back(Trim(line.substr(start)));
            break;
        }
        pieces.push_back(Trim(line.substr(start, p - start)));
        start = p + 1;
        trailing = true;
    }
    if (trailing && pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

namespace {

std::uint8_t EditorKindOf(const std::string& piece) {
    if (SameText(piece, "PE")) return ekPropertyEditor;
    if (SameText(piece, "Spin")) return ekSpin;
    return ekNone;
}

void PadTo(std::vector<std::string>& pieces, size_t count) {
    if (pieces.size() < count) pieces.resize(count);
}

} // namespace

std::unique_ptr<TField> CreateRowField(std::vector<std::string>& pieces) {
    // Enum items are the pieces the line really has, not the padding.
    const size_t given = pieces.size();
    if (pieces.size() < 4) PadTo(pieces, 6);
    const std::string kind = pieces[1]; // a copy: padding below may move the pieces
    if (IsNumericFormat(kind)) {
        PadTo(pieces, 8);
        std::unique_ptr<TNumField> f;
        if (IsPairFormat(kind))
            f = std::make_unique<TDelimNumField>(kind);
        else
            f = std::make_unique<TNumField>(kind);
        f->RangeLo = StrToFloat(pieces[4]);
        f->RangeHi = StrToFloat(pieces[5]);
        f->Step = pieces[6].empty() ? 1.0 : StrToFloat(pieces[6]);
        f->EditorKind = EditorKindOf(pieces[3]);
        return f;
    }
    if (SameText(kind, "enum")) {
        auto f = std::make_unique<TEnumField>();
        for (size_t i = 3; i < given; ++i)
            f->Items.push_back(pieces[i]);
        return f;
    }
    if (SameText(kind, "check")) return std::make_unique<TBoolField>();
    auto f = std::make_unique<TField>(kind);
    f->EditorKind = EditorKindOf(pieces[3]);
    return f;
}

std::string InitialRowText(const TField& field) {
    if (dynamic_cast<const TDelimNumField*>(&field)) return FormatPair(field.FormatStr, 0.0, 0.0);
    if (dynamic_cast<const TNumField*>(&field)) return FormatNumber(field.FormatStr, 0.0);
    if (auto* e = dynamic_cast<const TEnumField*>(&field))
        return e->Items.empty() ? std::string() : e->Items.front();
    return {};
}

// ---- Layout helpers --------------------------------------------------------------------------

TAuxLayout LayoutAuxControls(const TRect& cell, int rowHeight, bool singleBorder) {
    const int shift = singleBorder ? 2 : 0;
    const int top = cell.Top + shift;
    const int right = cell.Right() + shift;
    TAuxLayout l;
    l.Button = {right - rowHeight, top, rowHeight, rowHeight};
    const int half = static_cast<int>(std::lround(rowHeight / 2.0));
    l.SpinUp = {right - rowHeight, top, rowHeight, half};
    l.SpinDown = {right - rowHeight, top + half, rowHeight, half};
    const int boxHeight = std::min(rowHeight, 20);
    l.CheckBox = {cell.Left + (singleBorder ? 3 : 1), top, boxHeight - 2, boxHeight};
    return l;
}

TRect DropDownListRect(const TRect& cell, int gridLineWidth, int defaultRowHeight, int itemHeight,
                       const std::vector<int>& itemTextWidths) {
    TRect r;
    r.Left = cell.Left + gridLineWidth;
    r.Top = cell.Top + gridLineWidth + defaultRowHeight;
    const int n = static_cast<int>(itemTextWidths.size());
    r.Height = n < 6 ? itemHeight * (n + 1) : 6 * itemHeight;
    r.Width = cell.Width + gridLineWidth;
    for (int w : itemTextWidths) {
        const int wanted = w + 8;
        if (wanted > r.Width && wanted < 200) r.Width = wanted;
    }
    return r;
}

// ---- TEntryGrid ------------------------------------------------------------------------------

TEntryGrid::TEntryGrid() {
    cells_.assign(static_cast<size_t>(rowCount_), std::vector<std::string>(3));
    fields_.resize(static_cast<size_t>(rowCount_));
    editor_.OnBeep = [this] {
        if (OnBeep) OnBeep();
    };
}

TEntryGrid::~TEntryGrid() = default;

void TEntryGrid::SetDefaultColFormatStr(std::string_view fmt) {
    defaultColFormatStr_ = std::string(fmt.substr(0, 12));
}

void TEntryGrid::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    for (auto& row : cells_)
        row.resize(static_cast<size_t>(colCount_));
    colWidths_.resize(static_cast<size_t>(colCount_), DefaultColWidth);
    Invalidate();
}

void TEntryGrid::SetRowCount(int count) {
    rowCount_ = std::max(count, 1);
    cells_.resize(static_cast<size_t>(rowCount_),
                  std::vector<std::string>(static_cast<size_t>(colCount_)));
    fields_.resize(static_cast<size_t>(rowCount_));
    if (row_ >= rowCount_) row_ = std::max(rowCount_ - 1, 0);
    Invalidate();
}

std::string TEntryGrid::Cells(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TEntryGrid::SetCells(int col, int row, std::string_view text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::string(text);
    // A program writing the cell under an open editor shows through it.
    if (editorMode_ && col == editCol_ && row == editRow_) {
        editor_.SetText(text);
        editor_.DoEnter();
        editor_.SelectAll();
    }
    Invalidate();
}

void TEntryGrid::SetColWidths(const std::vector<int>& widths) {
    for (size_t i = 0; i < widths.size() && i < colWidths_.size(); ++i)
        colWidths_[i] = widths[i];
    if (OnColWidthsChanged) OnColWidthsChanged(*this);
}

void TEntryGrid::Invalidate() {
    if (OnInvalidate) OnInvalidate(*this);
}

void TEntryGrid::RowError(const char* text, int row) const {
    UserPrompt().Message(std::string(text) + IntToStr(row));
}

TField* TEntryGrid::Field(int row) {
    if (row < 0 || row >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<size_t>(row)].get();
}

const TField* TEntryGrid::Field(int row) const {
    return const_cast<TEntryGrid*>(this)->Field(row);
}

TNumField* TEntryGrid::NumField(int row) {
    return dynamic_cast<TNumField*>(Field(row));
}
const TNumField* TEntryGrid::NumField(int row) const {
    return dynamic_cast<const TNumField*>(Field(row));
}
TEnumField* TEntryGrid::EnumField(int row) {
    return dynamic_cast<TEnumField*>(Field(row));
}

bool TEntryGrid::IsNumericRow(int row) const {
    return NumField(row) != nullptr;
}

// ---- Rebuilding the rows ---------------------------------------------------------------------

void TEntryGrid::SetLines(const std::vector<std::string>& lines) {
    lines_ = lines;
    Rebuild();
}

void TEntryGrid::SetLinesFromArray(std::span<const std::string> lines, int highIndex) {
    const size_t n = std::min(lines.size(), static_cast<size_t>(std::max(highIndex + 1, 0)));
    SetLines(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n)));
}

void TEntryGrid::SetLinesFromArray(std::span<const char* const> lines, int highIndex) {
    const size_t n = std::min(lines.size(), static_cast<size_t>(std::max(highIndex + 1, 0)));
    std::vector<std::string> v;
    for (size_t i = 0; i < n; ++i)
        v.emplace_back(lines[i] ? lines[i] : "");
    SetLines(v);
}

void TEntryGrid::Rebuild() {
    editorMode_ = false;
    list_ = {};
    aux_ = {};
    currentRow_ = -1;
    currentFormat_ = "%S";
    currentFormatType_ = ft_Fixed;
    currentLo_ = currentHi_ = 0.0;
    fields_.clear();
    cells_.clear();
    if (lines_.empty()) {
        SetRowCount(2);
        return;
    }
    SetRowCount(static_cast<int>(lines_.size()));
    const std::vector<std::string> header = SplitRowSpec(lines_[0], Delim);
    for (int c = 0; c < colCount_ && c < static_cast<int>(header.size()); ++c)
        cells_[0][static_cast<size_t>(c)] = header[static_cast<size_t>(c)];
    fields_[0] = std::make_unique<TField>("%S");
    for (int r = 1; r < rowCount_; ++r)
        BuildRow(r);
    if (row_ < FixedRows && rowCount_ > FixedRows) row_ = FixedRows;
    Invalidate();
}

void TEntryGrid::BuildRow(int row) {
    std::vector<std::string> pieces = SplitRowSpec(lines_[static_cast<size_t>(row)], Delim);
    const std::string label = pieces.empty() ? std::string() : pieces[0];
    std::unique_ptr<TField> field;
    std::string initial;
    bool failed = false;
    try {
        field = CreateRowField(pieces);
        initial = InitialRowText(*field);
    } catch (const EVelkoError&) {
        field = std::make_unique<TField>("%S");
        initial.clear();
        PadTo(pieces, 6);
        failed = true;
    }
    pieces[1] = initial;
    auto& cells = cells_[static_cast<size_t>(row)];
    for (int c = 0; c < colCount_ && c < static_cast<int>(pieces.size()); ++c)
        cells[static_cast<size_t>(c)] = pieces[static_cast<size_t>(c)];
    fields_[static_cast<size_t>(row)] = std::move(field);
    if (failed) UserPrompt().Message("Error initialising " + label, TPromptKind::Error);
}

// ---- Values ----------------------------------------------------------------------------------

TVariant TEntryGrid::GetValue(int col, int row) const {
    const std::string text = Cells(col, row);
    TVariant result(text);
    const TField* f = col == 1 ? Field(row) : nullptr;
    if (!f) return result;
    try {
        if (auto* pair = dynamic_cast<const TDelimNumField*>(f)) {
            const std::string t = text.empty() ? "0.0/0.0" : text;
            std::string a, b;
            if (SplitPair(t, a, b)) {
                const double x = FromDisplayUnits(StrToFloat(a), pair->Factor, pair->Offset);
                const double y = FromDisplayUnits(StrToFloat(b), pair->Factor, pair->Offset);
                return TVariant(FormatPair(pair->FormatStr, x, y));
            }
            const double x = FromDisplayUnits(StrToFloat(t), pair->Factor, pair->Offset);
            return TVariant(Format("%0.04g", x));
        }
        if (auto* num = dynamic_cast<const TNumField*>(f)) {
            const double x =
                FromDisplayUnits(StrToFloat(CleanNumText(text)), num->Factor, num->Offset);
            if (IsIntegerFormat(num->FormatStr)) return TVariant(TVariant(x).AsInt());
            return TVariant(x);
        }
        if (auto* e = dynamic_cast<const TEnumField*>(f)) {
            for (size_t i = 0; i < e->Items.size(); ++i)
                if (SameText(e->Items[i], text)) return TVariant(static_cast<int>(i));
            return TVariant(-1);
        }
        if (dynamic_cast<const TBoolField*>(f)) return TVariant(SameText(text, "[x]"));
    } catch (const EVelkoError&) {
    }
    return result;
}

void TEntryGrid::SetValue(int col, int row, const TVariant& value) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
    const TField* f = col == 1 ? Field(row) : nullptr;
    if (!f) {
        SetCells(col, row, value.AsString());
        return;
    }
    try {
        std::string text;
        if (auto* pair = dynamic_cast<const TDelimNumField*>(f)) {
            std::string a, b;
            const std::string_view fmt = pair->FormatStr;
            if (SplitPair(value.AsString(), a, b)) {
                const double x = ToDisplayUnits(StrToFloat(a), pair->Factor, pair->Offset);
                const double y = ToDisplayUnits(StrToFloat(b), pair->Factor, pair->Offset);
                text = FormatPair(fmt, x, y);
            } else {
                // A single number (a cell typed as "24") shows in the first half of the format.
                const double x = ToDisplayUnits(value.AsFloat(), pair->Factor, pair->Offset);
                text = FormatNumber(fmt.substr(0, fmt.find('/')), x);
            }
        } else if (auto* num = dynamic_cast<const TNumField*>(f)) {
            const double x = ToDisplayUnits(value.AsFloat(), num->Factor, num->Offset);
            text = NumDisplayText(x, num->FormatStr, num->FormatType, num->SigDigs);
        } else if (auto* e = dynamic_cast<const TEnumField*>(f)) {
            const std::int64_t i = value.AsInt();
            if (i < 0 || i >= static_cast<std::int64_t>(e->Items.size()))
                throw EListError("List index out of bounds (" + IntToStr(i) + ")");
            text = e->Items[static_cast<size_t>(i)];
        } else if (dynamic_cast<const TBoolField*>(f)) {
            text = value.AsBool() ? "[x]" : "[ ]";
        } else {
            text = Format(f->FormatStr, value.AsString());
        }
        SetCells(col, row, text);
    } catch (const EVelkoError&) {
        // A value the row cannot show leaves the cell as it was.
    }
}

// ---- Units -----------------------------------------------------------------------------------

void TEntryGrid::ApplyUnits(int row, const TVariant* readBefore) {
    TNumField* f = NumField(row);
    if (!f) return;
    const TVariant value = readBefore ? *readBefore : GetValue(1, row);
    std::string symbol, fmt;
    GetUnitsInfo(f->UnitsType, f->UnitsValue, f->UnitsBase, symbol, f->Factor, f->Offset, fmt);
    if (f->FormatType != ft_Manual && f->UnitsType != utNone) f->FormatStr = fmt;
    if (row == currentRow_) UpdateCurrentRange();
    // A custom conversion has no symbol of its own: the window's units text stays.
    if (unitsColumn_ >= 0 && f->UnitsType != utNone) {
        if (colCount_ == 2) {
            const std::string label = Cells(0, row);
            const size_t comma = label.find(',');
            if (comma != std::string::npos) SetCells(0, row, label.substr(0, comma + 1) + symbol);
        } else {
            SetCells(2, row, symbol);
        }
    }
    if (dynamic_cast<TDelimNumField*>(f) && !IsPairFormat(f->FormatStr))
        f->FormatStr = f->FormatStr + "/" + f->FormatStr;
    if (row == currentRow_) currentFormat_ = f->FormatStr;
    SetValue(1, row, value);
}

void TEntryGrid::ApplyUnitsOrReset(int row, const char* message, const TVariant* readBefore) {
    try {
        ApplyUnits(row, readBefore);
    } catch (const EVelkoError&) {
        try {
            if (TNumField* f = NumField(row)) f->UnitsValue = 0;
            ApplyUnits(row, readBefore);
        } catch (const EVelkoError&) {
            RowError(message, row);
        }
    }
}

void TEntryGrid::ApplyRowUnits(int row) {
    ApplyUnitsOrReset(row, "Error setting units, row ");
}

void TEntryGrid::SetRowUnits(int row, TUnitsType unitsType, int unitsBase, int unitsValue,
                             TFormatType formatType, double factor, double offset) {
    TNumField* f = NumField(row);
    if (!f || !IsUnitsType(unitsType)) {
        RowError("Error setting units, row ", row);
        return;
    }
    // The value is read with the old conversion before the new one takes over.
    const TVariant value = GetValue(1, row);
    f->UnitsType = unitsType;
    f->UnitsBase = ClampUnitsIndex(unitsType, unitsBase);
    f->UnitsValue = ClampUnitsIndex(unitsType, unitsValue);
    f->FormatType = formatType;
    if (unitsType == utNone) {
        f->Factor = factor;
        f->Offset = offset;
    }
    ApplyUnitsOrReset(row, "Error setting units, row ", &value);
}

void TEntryGrid::SetRowUnitsValue(int row, int unitsValue) {
    TNumField* f = NumField(row);
    if (!f) {
        RowError("Error setting units value, row ", row);
        return;
    }
    f->UnitsValue = ClampUnitsIndex(f->UnitsType, unitsValue);
    ApplyUnitsOrReset(row, "Error setting units value, row ");
}

int TEntryGrid::GetRowUnitsValue(int row) const {
    const TNumField* f = NumField(row);
    if (!f) {
        RowError("Error getting units value, row ", row);
        return 0;
    }
    return f->UnitsValue;
}

TUnitsType TEntryGrid::GetRowUnitsType(int row) const {
    const TNumField* f = NumField(row);
    if (!f) {
        RowError("Error getting units type, row ", row);
        return utNone;
    }
    return f->UnitsType;
}

bool TEntryGrid::HasRowUnits(int row) const {
    const TNumField* f = NumField(row);
    return f && f->UnitsType != utNone;
}

double TEntryGrid::GetRangeLo(int row) const {
    const TNumField* f = NumField(row);
    try {
        if (f) return ToDisplayUnits(f->RangeLo, f->Factor, f->Offset);
    } catch (const EVelkoError&) {
    }
    RowError("Error getting range lo, row ", row);
    return 0.0;
}

double TEntryGrid::GetRangeHi(int row) const {
    const TNumField* f = NumField(row);
    try {
        if (f) return ToDisplayUnits(f->RangeHi, f->Factor, f->Offset);
    } catch (const EVelkoError&) {
    }
    RowError("Error getting range hi, row ", row);
    return 0.0;
}

void TEntryGrid::SetRowSigDigs(int row, int digits) {
    TNumField* f = NumField(row);
    if (!f) {
        RowError("Error setting significant digits, row ", row);
        return;
    }
    f->SigDigs = digits;
}

void TEntryGrid::SetRowEnabled(int row, bool enabled) {
    TField* f = Field(row);
    if (!f) {
        RowError("Error setting enabled row ", row);
        return;
    }
    if (f->Enabled == enabled) return;
    f->Enabled = enabled;
    if (row == currentRow_) LoadCurrent(col_, row_);
    Invalidate();
}

bool TEntryGrid::GetRowEnabled(int row) const {
    const TField* f = Field(row);
    return f ? f->Enabled : true;
}

void TEntryGrid::SetPropertyEditor(int row, TPropertyEditFunc callback, void* context) {
    TField* f = Field(row);
    if (!f) {
        RowError("Error setting property editor, row ", row);
        return;
    }
    f->EditorKind = ekPropertyEditor;
    f->OnPropertyEdit = std::move(callback);
    f->PropertyEditContext = context;
}

void TEntryGrid::SetEnumItems(int row, const std::vector<std::string>& items) {
    TEnumField* f = EnumField(row);
    if (!f) {
        RowError("Error setting enum strings, row ", row);
        return;
    }
    f->EditorKind = ekDropDown;
    f->Items = items;
}

void TEntryGrid::SetEnumItemsFromArray(int row, std::span<const std::string> items, int highIndex) {
    const size_t n = std::min(items.size(), static_cast<size_t>(std::max(highIndex + 1, 0)));
    SetEnumItems(row,
                 std::vector<std::string>(items.begin(), items.begin() + static_cast<long>(n)));
}

std::vector<std::string> TEntryGrid::GetEnumItems(int row) const {
    if (auto* f = dynamic_cast<const TEnumField*>(Field(row))) return f->Items;
    return {};
}

// ---- Selection -------------------------------------------------------------------------------

void TEntryGrid::UpdateCurrentRange() {
    currentLo_ = currentHi_ = 0.0;
    if (const TNumField* f = NumField(currentRow_)) {
        try {
            currentLo_ = ToDisplayUnits(f->RangeLo, f->Factor, f->Offset);
            currentHi_ = ToDisplayUnits(f->RangeHi, f->Factor, f->Offset);
        } catch (const EVelkoError&) {
            currentLo_ = currentHi_ = 0.0;
        }
    }
}

void TEntryGrid::LoadCurrent(int col, int row) {
    aux_ = {};
    if (col == 0 || col == 2) return;
    currentRow_ = row;
    const TField* f = Field(row);
    currentFormat_ = f ? f->FormatStr : defaultColFormatStr_;
    currentFormatType_ = ft_Fixed;
    currentLo_ = currentHi_ = 0.0;
    if (!f || !f->Enabled) return;
    if (f->EditorKind == ekPropertyEditor) aux_.PropEdButton = true;
    if (f->EditorKind == ekSpin) aux_.SpinButtons = true;
    if (auto* num = dynamic_cast<const TNumField*>(f)) {
        currentFormatType_ = num->FormatType;
        UpdateCurrentRange();
    }
    if (dynamic_cast<const TEnumField*>(f)) aux_.DropDownButton = true;
    if (dynamic_cast<const TBoolField*>(f)) aux_.CheckBox = true;
}

bool TEntryGrid::SelectCell(int col, int row) {
    if (col < 0 || col >= colCount_ || row < FixedRows || row >= rowCount_) return false;
    if (editorMode_ && (col != editCol_ || row != editRow_) && !CommitEditor()) return false;
    if (editorMode_ && (col != editCol_ || row != editRow_)) editorMode_ = false;
    CloseDropDown();
    LoadCurrent(col, row);
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(*this, col, row, canSelect);
    if (canSelect) {
        col_ = col;
        row_ = row;
    }
    Invalidate();
    return canSelect;
}

void TEntryGrid::FocusEnter() {
    if (row_ >= FixedRows && row_ < rowCount_) SelectCell(col_, row_);
}

void TEntryGrid::FocusLost() {
    if (editorMode_) CommitEditor();
}

bool TEntryGrid::CanEditShow() {
    if (!(Options & xgoEditing)) return false;
    bool can = true;
    if (OnCanEditShow) OnCanEditShow(*this, col_, row_, can);
    if (!can || col_ == 0 || col_ == 2 || row_ < FixedRows || row_ >= rowCount_) return false;
    const TField* f = Field(row_);
    if (f && !f->Enabled) return false;
    // Enum and check-box rows change only through their list and box.
    return !dynamic_cast<const TEnumField*>(f) && !dynamic_cast<const TBoolField*>(f);
}

bool TEntryGrid::ShowEditor() {
    if (editorMode_) return true;
    if (!CanEditShow()) return false;
    CloseDropDown();
    LoadCurrent(col_, row_);
    editor_.FormatStr = currentFormat_;
    editor_.FormatType = currentFormatType_;
    const TNumField* num = NumField(row_);
    editor_.SigDigs = num ? num->SigDigs : 5;
    editCol_ = col_;
    editRow_ = row_;
    editor_.SetText(Cells(col_, row_));
    editor_.DoEnter();
    editor_.SelectAll();
    editorMode_ = true;
    Invalidate();
    return true;
}

bool TEntryGrid::CommitEditor() {
    if (!editorMode_) return true;
    const int col = editCol_, row = editRow_;
    bool ok = true;
    if (editor_.Modified()) ok = editor_.Validate(currentLo_, currentHi_);
    const std::string text = editor_.Text();
    const bool modified = editor_.Modified();
    // Written as a cell text, not through the open editor.
    editorMode_ = false;
    SetCells(col, row, text);
    if (!ok) {
        // The clamped entry stays open for correction.
        editorMode_ = true;
        editor_.SetModified(modified);
    }
    RaiseSetData(col, row);
    return ok;
}

void TEntryGrid::RaiseSetData(int col, int row) {
    if (OnDoSetData) OnDoSetData(*this, col, row);
}

bool TEntryGrid::KeyDown(TGridKey key) {
    switch (key) {
    case TGridKey::Enter:
        if (editorMode_)
            CommitEditor();
        else
            ShowEditor();
        return true;
    case TGridKey::Escape:
        if (list_.Visible) {
            CloseDropDown();
            return true;
        }
        if (editorMode_) {
            editor_.Escape();
            return true;
        }
        return false;
    case TGridKey::Right:
    case TGridKey::Left:
        // In the editor these move the caret; the view moves the selection at the text's ends.
        if (!editorMode_ && col_ == 1) return CycleEnum(key == TGridKey::Right ? 1 : -1);
        return false;
    case TGridKey::Up:
    case TGridKey::Down:
    case TGridKey::PageUp:
    case TGridKey::PageDown: {
        const int page = std::max(Height / std::max(DefaultRowHeight, 1) - 1, 1);
        int target = row_;
        if (key == TGridKey::Up)
            target = row_ - 1;
        else if (key == TGridKey::Down)
            target = row_ + 1;
        else if (key == TGridKey::PageUp)
            target = row_ - page;
        else
            target = row_ + page;
        target = std::clamp(target, FixedRows, std::max(rowCount_ - 1, FixedRows));
        if (target != row_) SelectCell(col_, target);
        return true;
    }
    case TGridKey::Tab:
    case TGridKey::Home:
    case TGridKey::End:
        break;
    }
    return false;
}

bool TEntryGrid::CycleEnum(int direction) {
    TEnumField* f = EnumField(row_);
    if (!f || !f->Enabled || f->Items.empty()) return false;
    const int n = static_cast<int>(f->Items.size());
    int index = -1;
    try {
        index = static_cast<int>(GetValue(1, row_).AsInt());
    } catch (const EVelkoError&) {
    }
    int next = index + direction;
    if (next >= n) next = 0;
    if (next < 0) next = n - 1;
    const int row = row_;
    SetValue(1, row, next);
    RaiseSetData(1, row);
    return true;
}

void TEntryGrid::DblClick() {
    if (col_ == 1) CycleEnum(1);
}

void TEntryGrid::CheckBoxClick() {
    TField* f = Field(row_);
    if (!dynamic_cast<TBoolField*>(f) || !f->Enabled) return;
    const int row = row_;
    const bool checked = GetValue(1, row).AsBool();
    SetValue(1, row, !checked);
    RaiseSetData(1, row);
}

void TEntryGrid::Spin(bool up) {
    const TNumField* f = NumField(row_);
    if (!f || !f->Enabled || dynamic_cast<const TDelimNumField*>(f)) return;
    const TVariant read = GetValue(1, row_);
    if (!read.IsNumber()) return;
    const double v = read.AsFloat();
    if (v == (up ? f->RangeHi : f->RangeLo)) return;
    try {
        const double step = f->Step;
        // The shown value, then its distance above the multiple of the step below it.
        const double t = StrToFloat(FormatNumber(f->FormatStr, v));
        const double q = fp::Div(t, step);
        // A quotient a few ulps off a whole number is a multiple of the step (0.3 / 0.1 gives
        // 2.9999999999999996). A value really shown short of a multiple (0.99999 with step 1)
        // keeps its remainder, so it moves to that multiple and not one step past it.
        const bool multiple = std::fabs(q - std::round(q)) <= 1e-9 * std::max(1.0, std::fabs(q));
        double r = multiple ? 0.0 : (q - std::trunc(q)) * step;
        if (std::fabs(r) < 0.00001) r = 0.0;
        double next = t - r;
        if (up && (r == 0.0 || v > 0.0)) next += step;
        if (!up && (r == 0.0 || v < 0.0)) next -= step;
        if (next < f->RangeLo) next = f->RangeLo;
        if (next > f->RangeHi) next = f->RangeHi;
        const int row = row_;
        SetValue(1, row, next);
        RaiseSetData(1, row);
    } catch (const EVelkoError&) {
    }
}

void TEntryGrid::SpinUp() {
    Spin(true);
}
void TEntryGrid::SpinDown() {
    Spin(false);
}

int TEntryGrid::PropertyEditClick() {
    TField* f = Field(row_);
    if (!f || !f->Enabled || f->EditorKind != ekPropertyEditor || !f->OnPropertyEdit) return 0;
    const int row = row_;
    TVariant value = GetValue(1, row);
    // A copy: the window's editor may rebuild the rows while it runs.
    const TPropertyEditFunc edit = f->OnPropertyEdit;
    const int result = edit(f->PropertyEditContext, value);
    if (result == 1) {
        SetValue(1, row, value);
        RaiseSetData(1, row);
    }
    return result;
}

void TEntryGrid::MouseDown(int col, int row, int screenX, int screenY) {
    if (editorMode_) CommitEditor();
    if (unitsColumn_ < 0 || col != unitsColumn_ || row < FixedRows || row >= rowCount_) return;
    TField* f = Field(row);
    if (!f || !unitsCallback_) return;
    const TUnitsCallback callback = unitsCallback_;
    callback(*this, row, screenX, screenY, *f);
    if (IsNumericRow(row)) ApplyRowUnits(row);
    if (row == currentRow_ && Field(row)) currentFormat_ = Field(row)->FormatStr;
    if (OnAfterRightClick) OnAfterRightClick(*this, row);
    if (Field(row)) SetValue(1, row, GetValue(1, row));
}

// ---- Drop-down list --------------------------------------------------------------------------

void TEntryGrid::DropDownClick() {
    if (list_.Visible) {
        CloseDropDown();
        return;
    }
    TEnumField* f = EnumField(row_);
    if (!f || !f->Enabled) return;
    if (editorMode_) CommitEditor();
    list_.Visible = true;
    list_.Row = row_;
    list_.Items = f->Items;
    list_.ItemIndex = -1;
    try {
        list_.ItemIndex = static_cast<int>(GetValue(1, row_).AsInt());
    } catch (const EVelkoError&) {
    }
    Invalidate();
}

void TEntryGrid::ListSelect(int itemIndex) {
    if (!list_.Visible) return;
    list_.ItemIndex = itemIndex;
    const int row = list_.Row;
    SetValue(1, row, itemIndex);
    RaiseSetData(1, row);
}

void TEntryGrid::ListKeyUp(TGridKey key, int itemIndex) {
    ListSelect(itemIndex);
    if (key == TGridKey::Enter || key == TGridKey::Escape) CloseDropDown();
}

void TEntryGrid::ListMouseUp(int itemIndex) {
    ListSelect(itemIndex);
    CloseDropDown();
}

void TEntryGrid::MouseMoveOverGrid(int col, int row) {
    if (list_.Visible && !(col == 1 && EnumField(row))) CloseDropDown();
}

void TEntryGrid::MouseUpOverGrid(int col, int row) {
    if (list_.Visible && col == 1 && EnumField(row)) CloseDropDown();
}

void TEntryGrid::CloseDropDown() {
    if (!list_.Visible) return;
    list_ = {};
    Invalidate();
}

// ---- The standard units callback ---------------------------------------------------------------

void ShowUnitsPopup(TEntryGrid& grid, int row, int screenX, int screenY, TField& field) {
    auto* num = dynamic_cast<TNumField*>(&field);
    if (!num || num->UnitsType == utNone) return;
    const TUnitsForm form(num->UnitsType, num->UnitsValue);
    const int chosen = UnitsPopup().Choose(form, screenX, screenY);
    num->UnitsValue = ClampUnitsIndex(num->UnitsType, chosen);
    grid.ApplyRowUnits(row);
}

} // namespace velko
