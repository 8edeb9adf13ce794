#include "app/VelkoIntf.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "geometry/TxFinAndTube.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "psychro/TxPsychro.h"

#include <cmath>

namespace velko {

namespace {
// A client's value enters the model only when it is a finite number.
double Checked(double value) {
    if (!std::isfinite(value)) throw EMathError("Invalid floating point operation");
    return value;
}

// The on-coil air at its own pressure from a pair of values, keeping its mass flow. A pair that
// fixes no air state is refused, so the design keeps the air it had.
TAirStateRec OnCoilAir(const TAirStateRec& air, double v1, double v2, int mode) {
    TAirStateRec rec = air;
    const int status = SetState(rec, air.pa, v1, v2, mode);
    if (status != psOk || !std::isfinite(rec.db) || !std::isfinite(rec.wb))
        throw EMathError(mode == pmTB
                             ? Format("Wet bulb %0.2f °C does not fit dry bulb %0.2f °C", v2, v1)
                             : Format("Dry bulb %0.2f °C gives no air state", v1));
    rec.ma = air.ma;
    return rec;
}

// Why a model text cannot be a coil, "" when it can.
std::string ModelError(const std::string& text) {
    TFinAndTube probe;
    probe.SetModelString(text);
    switch (probe.TakeError()) {
    case fatOk:
        return std::string();
    case fatBadHeight:
        return "the height is out of range";
    case fatBadLength:
        return "the length is out of range";
    case fatBadRows:
        return "the number of rows is out of range";
    case fatBadFins:
        return "the fins per inch are out of range";
    case fatBadCircuits:
        return "the number of circuits is out of range";
    default:
        return "a number is missing or unreadable";
    }
}
} // namespace

std::string TVelkoCoil::GetModel() const {
    return FDesign->Coil().GetModel();
}
void TVelkoCoil::SetModel(const std::string& value) {
    // A text that is no model is refused before it reaches the coil, which would otherwise hold
    // an invalid geometry until the next good model.
    const std::string error = ModelError(value);
    if (!error.empty())
        throw EConvertError(Format("'%s' is not a valid coil model: %s", value, error));
    FDesign->Coil().SetModel(value);
}

double TVelkoCoil::GetDBon() const {
    return FDesign->FAirOn.db;
}
void TVelkoCoil::SetDBon(double value) {
    TAirStateRec& air = FDesign->FAirOn;
    air = OnCoilAir(air, Checked(value), air.wa, pmTW);
}

double TVelkoCoil::GetWBon() const {
    return FDesign->FAirOn.wb;
}
void TVelkoCoil::SetWBon(double value) {
    // The dry bulb stays: a client that puts DBon and then WBon rates the air it stated.
    TAirStateRec& air = FDesign->FAirOn;
    air = OnCoilAir(air, air.db, Checked(value), pmTB);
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
