#include "model/TxRefrigState.h"

#include <bit>
#include <cmath>

#include "files/TxErrors.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "numeric/TxBitsMemo.h"

namespace velko {

double TRefrigState::GetCondensingTemp() const {
    throw EAbstractError();
}
double TRefrigState::GetEvaporatingTemp() const {
    throw EAbstractError();
}
void TRefrigState::SetCondensingTemp(double) {
    throw EAbstractError();
}
void TRefrigState::SetEvaporatingTemp(double) {
    throw EAbstractError();
}
void TRefrigState::SetDuty(double) {
    throw EAbstractError();
}

void TRefrigState::ReadFromXML(TXMLFile& doc, TXMLNode node) {
    TXMLNode own;
    if (!doc.FindPath(node, {"refstate"}, own, false)) return;
    if (Fluid) Fluid->ReadXml(doc, own);
    SetEvaporatingTemp(doc.ReadFloat(own, "te", GetEvaporatingTemp()));
    SetCondensingTemp(doc.ReadFloat(own, "tc", GetCondensingTemp()));
    Vr = doc.ReadFloat(own, "Vr", Vr);
    FPhase = doc.ReadFloat(own, "FPhase", FPhase);
    RefRatio = doc.ReadFloat(own, "RefRatio", RefRatio);
    sh = doc.ReadFloat(own, "sh", sh);
    sc = doc.ReadFloat(own, "sc", sc);
    Ie = doc.ReadFloat(own, "Ie", Ie);
}

void TRefrigState::WriteToXML(TXMLFile& doc, TXMLNode node) const {
    TXMLNode own;
    doc.FindPath(node, {"refstate"}, own, true);
    if (Fluid) Fluid->WriteXml(doc, own);
    TXMLNode child;
    doc.WriteFloat(own, "te", child, true, "%0.3f", GetEvaporatingTemp());
    doc.WriteFloat(own, "tc", child, true, "%0.3f", GetCondensingTemp());
    doc.WriteFloat(own, "Vr", child, true, "%0.3f", Vr);
    doc.WriteFloat(own, "FPhase", child, true, "%0.3f", FPhase);
    doc.WriteFloat(own, "RefRatio", child, true, "%0.3f", RefRatio);
    doc.WriteFloat(own, "sh", child, true, "%0.3f", sh);
    doc.WriteFloat(own, "sc", child, true, "%0.3f", sc);
    doc.WriteFloat(own, "Ie", child, true, "%0.3f", Ie);
}

double TCondRefrigState::GetCondensingTemp() const {
    if (!CondFluid) throw EVelkoError("Refrigerant state has no condensing fluid");
    return CondFluid->GetTemperature();
}

double TCondRefrigState::GetEvaporatingTemp() const {
    return te;
}

namespace {

// The enthalpy change by the record's generation and the bits of te, the suction temperature,
// tc, the sub-cooling and the isentropic efficiency, for this thread: it depends on nothing else,
// and a batch comes back to the same refrigerant and condensing temperature again and again.
using TEnthalpyChanges = TBitsMemo<6, double, 8192>;
thread_local TEnthalpyChanges tEnthalpyChanges;

TEnthalpyChanges::Key EnthalpyChangeKey(const TRefrigLib& lib, double e, double Ts, double tc,
                                        double sc, double Ie) {
    return {lib.DataGeneration(),
            std::bit_cast<std::uint64_t>(e),
            std::bit_cast<std::uint64_t>(Ts),
            std::bit_cast<std::uint64_t>(tc),
            std::bit_cast<std::uint64_t>(sc),
            std::bit_cast<std::uint64_t>(Ie)};
}

} // namespace

void TCondRefrigState::SetCondensingTemp(double T) {
    if (!CondFluid) throw EVelkoError("Refrigerant state has no condensing fluid");
    CondFluid->SetTemperature(T);
    // The duty at this temperature comes next, as a rule: its kept enthalpy change is fetched
    // into the cache while the design does the rest (a table this large is mostly not there).
    const double e = GetEvaporatingTemp();
    tEnthalpyChanges.Prefetch(
        EnthalpyChangeKey(RefrigLib(), e, e + sh, GetCondensingTemp(), sc, Ie));
}

void TCondRefrigState::SetEvaporatingTemp(double T) {
    te = T;
}

void TCondRefrigState::SetDuty(double Q) {
    if (!CondFluid) throw EVelkoError("Refrigerant state has no condensing fluid");
    const TRefrigLib& lib = RefrigLib();
    const TRefrigData& d = lib.Data();
    const double e = GetEvaporatingTemp();
    const double tc = GetCondensingTemp();
    const double Ts = e + sh;
    const TEnthalpyChanges::Key key = EnthalpyChangeKey(lib, e, Ts, tc, sc, Ie);
    auto slot = tEnthalpyChanges.Slot(key);
    if (const double* change = slot.Found()) {
        CondFluid->EnthalpyChange = *change;
        CondFluid->m = std::fabs(fp::Div(Q, CondFluid->EnthalpyChange));
        return;
    }
    // The compression work as refcalc::CompressionWork composes it, step by step in its order,
    // with the suction side's terms kept between calls.
    TSuctionMemo& m = FSuction;
    const std::uint64_t eBits = std::bit_cast<std::uint64_t>(e);
    const std::uint64_t TsBits = std::bit_cast<std::uint64_t>(Ts);
    const bool kept =
        m.Valid && m.Generation == lib.DataGeneration() && m.te == eBits && m.Ts == TsBits;
    if (!kept) m.Valid = false;
    const double h1 = kept ? m.h1 : refcalc::SuperheatEnthalpy(d, e, Ts);
    const double Pe = kept ? m.Pe : refcalc::SatPressure(d, e);
    const double Pc = lib.SatPressure(tc);
    const double L = tc - e;
    const double SH = Ts - e;
    const double n = refcalc::PolytropicIndex(d, e, SH, L);
    const double vs = kept ? m.vs : refcalc::SuperheatVolume(d, Pe, Ts);
    if (!kept) m = {lib.DataGeneration(), eBits, TsBits, Pe, vs, h1, true};
    const double w = refcalc::PolytropicWork(n, Pe, vs, Pc);
    const double h2 = fp::Div(w, Ie) + h1;
    const double h3 = lib.LiquidEnthalpy(tc - sc);
    CondFluid->EnthalpyChange = std::fabs(h2 - h3) * 0.001;
    slot.Keep(CondFluid->EnthalpyChange);
    CondFluid->m = std::fabs(fp::Div(Q, CondFluid->EnthalpyChange));
}

} // namespace velko
