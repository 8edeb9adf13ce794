#include "app/TxAirStateDlg.h"

#include "files/TxErrors.h"

namespace velko {

TAirStateDlg::TAirStateDlg(std::string name, std::string programBaseName, bool useSettings)
    : TAirConDlg(std::move(name), std::move(programBaseName), useSettings) {
    Modal = false;
    Caption = "Moist Air State";
    OwnPoint = std::make_unique<TPsyPoint>("Node", 1, "Air", ParseAirState("25/17", 101.325, 0.5));
    CurrentPoint = OwnPoint.get();
    SetItemName("Moist Air");
    RowUnits.assign(13, 0);
    RowUnits[6] = 1; // moisture content in g/kg
    RowUnits[7] = 1; // relative humidity in %
}

TAirStateDlg::~TAirStateDlg() {
    SavePlacement();
}

void TAirStateDlg::SetPressure(double p) {
    OwnPoint->AirRec = ParseAirState(TemperatureText, p, 0.5);
}

std::string TAirStateDlg::Temperature() const {
    return FormatDbWb(OwnPoint->AirRec, "%0.1f");
}

void TAirStateDlg::SetTemperature(const std::string& text) {
    TemperatureText = text;
    try {
        OwnPoint->AirRec = ParseAirState(text, OwnPoint->AirRec.pa, 0.5);
    } catch (const EVelkoError&) {
        TemperatureText = "24/17";
        OwnPoint->AirRec = ParseAirState(TemperatureText, OwnPoint->AirRec.pa, 0.5);
    }
}

int TAirStateDlg::Execute(TPsyPoint* point, int left, int top) {
    if (point) {
        CurrentPoint = point;
        if (left < -98 && point->Left < -98) left = OwnPoint->Left;
        if (top < -98 && point->Top < -98) top = OwnPoint->Top;
    } else {
        CurrentPoint = OwnPoint.get();
    }
    CurrentPoint->SetPosition(left, top);

    box_ = std::make_unique<TAirStateBox>();
    TAirStateBox& box = *box_;
    box.EditPressure = EditPressure;
    box.Point = CurrentPoint;
    box.SetRowEnabled(2, EditPressure);
    for (int r = 3; r <= 10; ++r)
        box.SetRowEnabled(r, true);

    box.IsModal = Modal;
    CurrentPoint->Box = &box;
    box.Bounds = {CurrentPoint->Left, CurrentPoint->Top, FormWidth, FormHeight};
    box.Grid.SetColWidths({ColWidths[0], ColWidths[1], ColWidths[2]});
    box.Caption = Caption;
    box.Item = CurrentPoint;
    box.SetRowEnabled(1, EditItemName);
    box.OnEditAirconItem = OnEditAirconItem;
    box.Grid.OnAfterRightClick = OnAfterRightClick;
    box.Grid.OnColWidthsChanged = OnColWidthsChanged;
    for (int i = 1; i < static_cast<int>(RowUnits.size()) && i < box.Grid.RowCount(); ++i)
        if (box.Grid.IsNumericRow(i) && box.Grid.GetRowUnitsType(i) != utNone)
            box.Grid.SetRowUnitsValue(i, RowUnits[static_cast<std::size_t>(i)]);
    box.Dlg = this;
    box.Services = Services;
    box.Prompt = Prompt;
    box.ProgramFolder = ProgramFolder;
    box.CommonFolder = CommonFolder;

    if (!ShowWindow) {
        // Without a window system nothing can be shown: a modal editor counts as cancelled.
        CurrentPoint->Box = nullptr;
        box_.reset();
        return Modal ? 2 : 0;
    }
    const int result = ShowWindow(box);
    if (!Modal) return 0;
    const int modalResult = box.ModalResult == 1 ? 1 : 2;
    (void)result;
    box_.reset();
    return modalResult;
}

int EditOnCoilAir(TAirStateDlg& dlg, double pressure, std::string& airText) {
    dlg.Caption = "On Coil State";
    dlg.EditItemName = false;
    dlg.EditPressure = false;
    dlg.SetItemName("OnCoil");
    dlg.Modal = true;
    dlg.SetPressure(pressure);
    dlg.SetTemperature(airText);
    const int result = dlg.Execute(nullptr, -99, -99);
    if (result == 1) airText = dlg.Temperature();
    return result;
}

} // namespace velko
