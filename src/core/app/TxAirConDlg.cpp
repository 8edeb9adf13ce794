#include "app/TxAirConDlg.h"

#include "files/TxSettings.h"
#include "psychro/TxAirState.h"

namespace velko {

TAirConDlg::TAirConDlg(std::string name, std::string programBaseName, bool useSettings)
    : name_(std::move(name)), programBaseName_(std::move(programBaseName)),
      useSettings_(useSettings) {}

TAirConDlg::~TAirConDlg() = default;

void TAirConDlg::SetDummy(bool value) {
    dummy_ = value;
    if (dummy_) LoadPlacement();
}

void TAirConDlg::LoadPlacement() {
    if (!useSettings_ || !OwnPoint) return;
    const TSettingsStore& s = Settings();
    const std::string key = "Software\\Orvantis\\" + programBaseName_;
    int left = s.ReadInteger(key, name_, "FormLeft", -99);
    int top = s.ReadInteger(key, name_, "FormTop", -99);
    FormWidth = s.ReadInteger(key, name_, "FormWidth", FormWidth);
    FormHeight = s.ReadInteger(key, name_, "FormHeight", FormHeight);
    for (int i = 0; i < 3; ++i) {
        int& w = ColWidths[static_cast<std::size_t>(i)];
        w = s.ReadInteger(key, name_, "ColWidths" + std::to_string(i), w);
    }
    for (int r = 1; r <= 12 && r < static_cast<int>(RowUnits.size()); ++r) {
        int& u = RowUnits[static_cast<std::size_t>(r)];
        u = s.ReadInteger(key, name_, "Row" + std::to_string(r), u);
    }
    // A stored position off the screen comes back onto it; -99 (not placed) stays.
    auto clamp = [](int v, int extent) {
        if (v >= -98 && v <= -1) return 0;
        if (v > extent - 100) return extent - 200;
        return v;
    };
    if (left != -99) left = clamp(left, Screen.Width);
    if (top != -99) top = clamp(top, Screen.Height);
    OwnPoint->Left = left;
    OwnPoint->Top = top;
    // Only the first units of the pressure table suit a barometer.
    if (RowUnits.size() > 2 && RowUnits[2] > 4) RowUnits[2] = 0;
}

void TAirConDlg::SavePlacement() const {
    if (!useSettings_ || !OwnPoint) return;
    TSettingsStore& s = Settings();
    const std::string key = "Software\\Orvantis\\" + programBaseName_;
    const TAirconItem* p = CurrentPoint ? CurrentPoint : OwnPoint.get();
    s.WriteInteger(key, name_, "FormLeft", p->Left);
    s.WriteInteger(key, name_, "FormTop", p->Top);
    s.WriteInteger(key, name_, "FormWidth", FormWidth);
    s.WriteInteger(key, name_, "FormHeight", FormHeight);
    for (int i = 0; i < 3; ++i)
        s.WriteInteger(key, name_, "ColWidths" + std::to_string(i),
                       ColWidths[static_cast<std::size_t>(i)]);
    for (std::size_t r = 1; r < RowUnits.size(); ++r)
        s.WriteInteger(key, name_, "Row" + std::to_string(r), RowUnits[r]);
}

} // namespace velko
