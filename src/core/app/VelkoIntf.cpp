#include "app/VelkoIntf.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxErrors.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <cmath>

namespace velko {

namespace {
// A client's value enters the model only when it is a finite number.
double Checked(double value) {
    if (!std::isfinite(value)) throw EMathError("Invalid floating point operation");
    return value;
}
} // namespace

std::string TVelkoCoil::GetModel() const {
    return FDesign->Coil().GetModel();
}
void TVelkoCoil::SetModel(const std::string& value) {
    FDesign->Coil().SetModel(value);
}

double TVelkoCoil::GetDBon() const {
    return FDesign->FAirOn.db;
}
void TVelkoCoil::SetDBon(double value) {
    FDesign->Coil().SetOnCoilDryBulb(Checked(value));
}

double TVelkoCoil::GetWBon() const {
    return FDesign->FAirOn.wb;
}
void TVelkoCoil::SetWBon(double value) {
    FDesign->Coil().SetOnCoilWetBulb(Checked(value));
}

double TVelkoCoil::GetInletAirflow() const {
    return FDesign->Coil().AirVolume;
}
void TVelkoCoil::SetInletAirflow(double value) {
    FDesign->Coil().SetAirVolume(Checked(value));
}

double TVelkoCoil::GetAirFaceVelocity() const {
    return FDesign->Coil().FaceVelocity;
}
void TVelkoCoil::SetAirFaceVelocity(double value) {
    FDesign->Coil().SetFaceVelocity(Checked(value));
}

double TVelkoCoil::GetCondTemp() const {
    return FDesign->Coil().CondState->GetCondensingTemp();
}
void TVelkoCoil::SetCondTemp(double value) {
    FDesign->Coil().CondState->SetCondensingTemp(Checked(value));
}

double TVelkoCoil::GetAirMassflow() const {
    return FDesign->Coil().AirMassFlow;
}
void TVelkoCoil::SetAirMassflow(double value) {
    FDesign->Coil().SetAirMassFlow(Checked(value));
}

double TVelkoCoil::Solve() {
    FDesign->Solve();
    return FDesign->Coil().Qt;
}

double TVelkoCoil::GetQt() const {
    return FDesign->Coil().Qt;
}
double TVelkoCoil::GetQs() const {
    return FDesign->Coil().Qs;
}
double TVelkoCoil::GetDBo() const {
    return FDesign->FAirOff.db;
}
double TVelkoCoil::GetWBo() const {
    return FDesign->FAirOff.wb;
}
std::int32_t TVelkoCoil::GetCalcState() const {
    return FDesign->Coil().Status;
}

} // namespace velko
