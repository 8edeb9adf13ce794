#include "units/TxSetUnitsForm.h"

#include "files/TxFormat.h"
#include "files/TxSettings.h"

namespace velko {

namespace {

std::unique_ptr<TSetUnitsForm>& StoreHolder() {
    static std::unique_ptr<TSetUnitsForm> holder;
    return holder;
}

constexpr const char* kColWidthNames[2] = {"ColWidth 0", "ColWidth 1"};

} // namespace

TSetUnitsForm::TSetUnitsForm() {
    for (int t = 0; t < kUnitsTypeCount; ++t) {
        const auto type = static_cast<TUnitsType>(t);
        prefs_[t] = MetricUnitsIndex(type, 0);
        if (UnitsInUse(type)) rows_.push_back(type);
    }
    selected_.assign(rows_.size(), 0);
    remembered_ = prefs_;
    ShowPreferences();
}

bool TSetUnitsForm::UnitsInUse(TUnitsType unitsType) {
    return IsUnitsType(unitsType) && unitsType != utNone && unitsType != utEnergyPerVol;
}

int TSetUnitsForm::Preference(TUnitsType unitsType) const {
    return IsUnitsType(unitsType) ? prefs_[unitsType] : 0;
}

void TSetUnitsForm::SetPreference(TUnitsType unitsType, int index) {
    if (IsUnitsType(unitsType)) prefs_[unitsType] = ClampUnitsIndex(unitsType, index);
}

void TSetUnitsForm::SetMetricUnits() {
    for (int t = 0; t < kUnitsTypeCount; ++t)
        if (t != utProportion) prefs_[t] = MetricUnitsIndex(static_cast<TUnitsType>(t), 0);
    ShowPreferences();
}

void TSetUnitsForm::SetImperialUnits() {
    for (int t = 0; t < kUnitsTypeCount; ++t)
        if (t != utProportion) prefs_[t] = ImperialUnitsIndex(static_cast<TUnitsType>(t), 0);
    ShowPreferences();
}

void TSetUnitsForm::LoadSettings(TScreenSize screen) {
    const TSettingsStore& store = Settings();
    Placement.Left = store.ReadInteger(kSettingsKey, kFormName, "Left", Placement.Left);
    Placement.Top = store.ReadInteger(kSettingsKey, kFormName, "Top", Placement.Top);
    Placement.Width = store.ReadInteger(kSettingsKey, kFormName, "Width", Placement.Width);
    Placement.Height = store.ReadInteger(kSettingsKey, kFormName, "Height", Placement.Height);
    WinState = store.ReadInteger(kSettingsKey, kFormName, "WinState", WinState);
    ClampWindowPosition(Placement, screen);
    for (int i = 0; i < 2; ++i)
        ColWidths[i] = store.ReadInteger(kSettingsKey, kFormName, kColWidthNames[i], ColWidths[i]);
    for (int t = 0; t < kUnitsTypeCount; ++t) {
        const auto type = static_cast<TUnitsType>(t);
        // The file is shared by several programs and edited by hand: never trust an index.
        prefs_[t] = ClampUnitsIndex(
            type, store.ReadInteger(kSettingsKey, kFormName, UnitsTypeNames[t], prefs_[t]));
    }
    ShowPreferences();
}

void TSetUnitsForm::SaveSettings() const {
    TSettingsStore& store = Settings();
    store.WriteInteger(kSettingsKey, kFormName, "Left", Placement.Left);
    store.WriteInteger(kSettingsKey, kFormName, "Top", Placement.Top);
    store.WriteInteger(kSettingsKey, kFormName, "Width", Placement.Width);
    store.WriteInteger(kSettingsKey, kFormName, "Height", Placement.Height);
    store.WriteInteger(kSettingsKey, kFormName, "WinState", WinState);
    for (int i = 0; i < 2; ++i)
        store.WriteInteger(kSettingsKey, kFormName, kColWidthNames[i], ColWidths[i]);
    for (int t = 0; t < kUnitsTypeCount; ++t)
        store.WriteInteger(kSettingsKey, kFormName, UnitsTypeNames[t], prefs_[t]);
}

std::vector<std::string> TSetUnitsForm::GridLines() const {
    std::vector<std::string> lines;
    lines.reserve(rows_.size() + 1);
    lines.emplace_back(kHeaderLine);
    for (TUnitsType type : rows_) {
        std::string line = UnitsTypeNames[type];
        line += "; enum;;";
        bool first = true;
        for (const TUnitDef& unit : UnitsTable(type)) {
            if (!first) line += ";";
            line += unit.Symbol;
            first = false;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TUnitsType TSetUnitsForm::RowUnitsType(int row) const {
    if (row < 1 || row >= RowCount()) return utNone;
    return rows_[static_cast<size_t>(row - 1)];
}

std::vector<std::string> TSetUnitsForm::RowItems(int row) const {
    std::vector<std::string> items;
    for (const TUnitDef& unit : UnitsTable(RowUnitsType(row)))
        items.emplace_back(unit.Symbol);
    return items;
}

int TSetUnitsForm::RowSelected(int row) const {
    if (row < 1 || row >= RowCount()) return 0;
    return selected_[static_cast<size_t>(row - 1)];
}

void TSetUnitsForm::SetRowSelected(int row, int index) {
    if (row < 1 || row >= RowCount()) return;
    selected_[static_cast<size_t>(row - 1)] = ClampUnitsIndex(RowUnitsType(row), index);
    status_ = ConversionText(row, RowSelected(row));
}

int TSetUnitsForm::RowOfType(TUnitsType unitsType) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == unitsType) return static_cast<int>(i) + 1;
    return 0;
}

void TSetUnitsForm::ShowPreferences() {
    for (size_t i = 0; i < rows_.size(); ++i)
        selected_[i] = prefs_[rows_[i]];
}

void TSetUnitsForm::Activate() {
    remembered_ = prefs_;
    result_ = TUnitsFormResult::None;
    ShowPreferences();
}

TUnitsFormResult TSetUnitsForm::Accept() {
    for (size_t i = 0; i < rows_.size(); ++i)
        prefs_[rows_[i]] = selected_[i];
    result_ = TUnitsFormResult::Ok;
    return result_;
}

TUnitsFormResult TSetUnitsForm::Cancel() {
    prefs_ = remembered_;
    ShowPreferences();
    result_ = TUnitsFormResult::Cancel;
    return result_;
}

void TSetUnitsForm::SelectCell(int col, int row) {
    if (col == 1 && row >= 1 && row < RowCount()) status_ = ConversionText(row, RowSelected(row));
}

std::string TSetUnitsForm::ConversionText(int row, int index) const {
    const TUnitsType type = RowUnitsType(row);
    if (type == utNone) return std::string();
    index = ClampUnitsIndex(type, index);
    std::string symbol;
    std::string unitFormat;
    double factor = 1.0;
    double offset = 0.0;
    // The conversion as values are really converted: a temperature difference has no offset.
    GetUnitsInfo(type, index, 0, symbol, factor, offset, unitFormat);
    const std::string from = UnitsSymbol(type, 0);
    std::string fmt = "From %S to %S  X " + unitFormat;
    if (offset != 0.0) {
        fmt += " + %0.4g";
        return Format(fmt, from, symbol, factor, offset);
    }
    return Format(fmt, from, symbol, factor);
}

TSetUnitsForm& CreateSetUnitsForm(TScreenSize screen) { return CreateSetUnitsForm(screen, true); }

TSetUnitsForm& CreateSetUnitsForm(TScreenSize screen, bool loadSettings) {
    std::unique_ptr<TSetUnitsForm>& holder = StoreHolder();
    holder = std::make_unique<TSetUnitsForm>();
    if (loadSettings)
        holder->LoadSettings(screen);
    return *holder;
}

void DestroySetUnitsForm() {
    std::unique_ptr<TSetUnitsForm>& holder = StoreHolder();
    if (holder) holder->SaveSettings();
    holder.reset();
}

void ResetSetUnitsForm() {
    StoreHolder().reset();
}

TSetUnitsForm* SetUnitsForm() {
    return StoreHolder().get();
}

int PreferredUnits(TUnitsType unitsType) {
    const TSetUnitsForm* form = SetUnitsForm();
    return form ? form->Preference(unitsType) : 0;
}

void ApplyPreferredUnits(IPreferredUnitsGrid& grid) {
    const TSetUnitsForm* form = SetUnitsForm();
    if (!form) return;
    const int rows = grid.RowCount();
    for (int row = 1; row < rows; ++row)
        if (grid.IsNumericRow(row))
            grid.SetRowUnitsValue(row, form->Preference(grid.GetRowUnitsType(row)));
}

void SetMetricUnits() {
    if (TSetUnitsForm* form = SetUnitsForm()) form->SetMetricUnits();
}

void SetImperialUnits() {
    if (TSetUnitsForm* form = SetUnitsForm()) form->SetImperialUnits();
}

} // namespace velko
