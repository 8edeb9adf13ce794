#include "fluids/TxFluid.h"

#include <bit>
#include <cmath>

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "fluids/TxRefrig.h"
#include "numeric/TxBitsMemo.h"

namespace velko {

// ---------------------------------------------------------------------------------------------
// TFluid

TFluid::TFluid(const std::string& Caption_, double m_, double tfi_, double tfo_) {
    UserProps = false;
    UserRo = 983.3;
    UserCp = 4.185;
    UserMu = 0.000463;
    UserKo = 0.000653;
    Caption = Caption_;
    m = m_;
    tfi = tfi_;
    tfo = tfo_;
    t = (tfi + tfo) / 2;
    // Runs the base version here; a refrigerant fluid repeats the call with its own once its
    // part of the object exists (see TRefrigFluid).
    TFluid::SetPressure(5.0);
}

double TFluid::GetTemperature() const {
    return t;
}

void TFluid::SetTemperature(double T) {
    t = T;
    tfo = 2 * T - tfi;
    UpdateProperties();
}

std::string TFluid::GetDescription() const {
    throw EAbstractError();
}

std::string TFluid::GetDisplayName() const {
    return GetDescription();
}

std::string TFluid::GetNote() const {
    return {};
}

void TFluid::SetPressure(double P) {
    Pf = P;
}

double TFluid::GetPressure() const {
    return Pf;
}

void TFluid::UpdateProperties() {
    throw EAbstractError();
}

void TFluid::ReadStream(TValueReader& r) {
    t = r.ReadFloat();
    tfi = r.ReadFloat();
    tfo = r.ReadFloat();
    Caption = r.ReadString();
    m = r.ReadFloat();
    Cp = r.ReadFloat();
    ro = r.ReadFloat();
    Ko = r.ReadFloat();
    mu = r.ReadFloat();
    Pr = r.ReadFloat();
    UserCp = r.ReadFloat();
    UserRo = r.ReadFloat();
    UserKo = r.ReadFloat();
    UserMu = r.ReadFloat();
}

void TFluid::WriteStream(TValueWriter& w) const {
    w.WriteFloat(t);
    w.WriteFloat(tfi);
    w.WriteFloat(tfo);
    w.WriteString(Caption);
    w.WriteFloat(m);
    w.WriteFloat(Cp);
    w.WriteFloat(ro);
    w.WriteFloat(Ko);
    w.WriteFloat(mu);
    w.WriteFloat(Pr);
    w.WriteFloat(UserCp);
    w.WriteFloat(UserRo);
    w.WriteFloat(UserKo);
    w.WriteFloat(UserMu);
}

void TFluid::ReadXml(TXMLFile& doc, TXMLNode node) {
    doc.ReadText(node, "Caption", Caption, Caption);
    t = doc.ReadFloat(node, "t", t);
    tfi = doc.ReadFloat(node, "tfi", tfi);
    tfo = doc.ReadFloat(node, "tfo", tfo);
    SetPressure(doc.ReadFloat(node, "Pf", GetPressure()));
    m = doc.ReadFloat(node, "m", m);
    Cp = doc.ReadFloat(node, "Cp", Cp);
    ro = doc.ReadFloat(node, "ro", ro);
    Ko = doc.ReadFloat(node, "Ko", Ko);
    mu = doc.ReadFloat(node, "mu", mu);
    Pr = doc.ReadFloat(node, "Pr", Pr);
    // Unlike the other elements, a missing "UserProps" means false, not "as it was".
    UserProps = doc.ReadBool(node, "UserProps", false);
    UserRo = doc.ReadFloat(node, "UserRo", UserRo);
    UserCp = doc.ReadFloat(node, "UserCp", UserCp);
    UserMu = doc.ReadFloat(node, "UserMu", UserMu);
    UserKo = doc.ReadFloat(node, "UserKo", UserKo);
}

void TFluid::WriteXml(TXMLFile& doc, TXMLNode node) const {
    TXMLNode child;
    doc.WriteText(node, "Caption", child, true, Caption);
    doc.WriteFloat(node, "t", child, true, "%0.3f", t);
    doc.WriteFloat(node, "tfi", child, true, "%0.3f", tfi);
    doc.WriteFloat(node, "tfo", child, true, "%0.3f", tfo);
    doc.WriteFloat(node, "Pf", child, true, "%0.3f", GetPressure());
    doc.WriteFloat(node, "m", child, true, "%0.3f", m);
    doc.WriteFloat(node, "Cp", child, true, "%0.6g", Cp);
    doc.WriteFloat(node, "ro", child, true, "%0.6g", ro);
    doc.WriteFloat(node, "Ko", child, true, "%0.6g", Ko);
    doc.WriteFloat(node, "mu", child, true, "%0.6g", mu);
    doc.WriteFloat(node, "Pr", child, true, "%0.5f", Pr);
    doc.WriteBool(node, "UserProps", child, true, UserProps);
    doc.WriteFloat(node, "UserRo", child, true, "%0.6g", UserRo);
    doc.WriteFloat(node, "UserCp", child, true, "%0.6g", UserCp);
    doc.WriteFloat(node, "UserMu", child, true, "%0.6g", UserMu);
    doc.WriteFloat(node, "UserKo", child, true, "%0.6g", UserKo);
}

// ---------------------------------------------------------------------------------------------
// TPhaseChangeFluid

TPhaseChangeFluid::TPhaseChangeFluid(const std::string& Caption_, double m_, double tfi_,
                                     double tfo_)
    : TFluid(Caption_, m_, tfi_, tfo_) {
    Flux = 10;
}

void TPhaseChangeFluid::ReadStream(TValueReader& r) {
    TFluid::ReadStream(r);
    Flux = r.ReadFloat();
    hfg = r.ReadFloat();
    vv = r.ReadFloat();
}

void TPhaseChangeFluid::WriteStream(TValueWriter& w) const {
    TFluid::WriteStream(w);
    w.WriteFloat(Flux);
    w.WriteFloat(hfg);
    w.WriteFloat(vv);
}

void TPhaseChangeFluid::ReadXml(TXMLFile& doc, TXMLNode node) {
    TFluid::ReadXml(doc, node);
    Flux = doc.ReadFloat(node, "Flux", Flux);
    hfg = doc.ReadFloat(node, "hfg", hfg);
    vv = doc.ReadFloat(node, "vv", vv);
    mug = doc.ReadFloat(node, "mug", mug);
}

void TPhaseChangeFluid::WriteXml(TXMLFile& doc, TXMLNode node) const {
    TFluid::WriteXml(doc, node);
    TXMLNode child;
    doc.WriteFloat(node, "Flux", child, true, "%0.3f", Flux);
    doc.WriteFloat(node, "hfg", child, true, "%0.3f", hfg);
    doc.WriteFloat(node, "vv", child, true, "%0.3f", vv);
    doc.WriteFloat(node, "mug", child, true, "%0.8f", mug);
}

// ---------------------------------------------------------------------------------------------
// TRefrigFluid

TRefrigFluid::TRefrigFluid(const std::string& Caption_, double T, const std::string& Name)
    : TPhaseChangeFluid(Caption_, 0, T, T) {
    // The base constructor's pressure call reaches the refrigerant's own SetPressure, so the
    // fluid starts at the saturation temperature of 5 Pa of the refrigerant held right now.
    SetPressure(5.0);
    RefrigLib().SelectRefrigerant(Name);
    UpdateProperties();
    Flux = 10;
}

void TRefrigFluid::SetTemperature(double T) {
    t = T;
    tfi = T;
    tfo = T;
    UpdateProperties();
}

void TRefrigFluid::SetPressure(double P) {
    SetTemperature(RefrigLib().SatTemperature(P));
}

double TRefrigFluid::GetPressure() const {
    const TRefrigLib& lib = RefrigLib();
    if (lib.MinPropertyTemperature() < t && t < lib.CriticalTemperature())
        return lib.SatPressure(t);
    return lib.SatPressure(20);
}

namespace {

struct TLastSaturated {
    std::uint64_t Generation = 0, T = 0;
    TSaturatedProperties Values{};
    bool Valid = false;
};
thread_local TLastSaturated tLastSaturated;

// Every update's results by the record's generation and the bits of the fluid's temperature, for
// this thread: a batch comes back to the same refrigerant and condensing temperature again and
// again. The fluid's properties and the library values the update evaluated (at the temperature
// clamped to the property range).
// (Only what the rest follows from, by the update's own arithmetic: a small record keeps more of
// the table in the cache.)
struct TKeptUpdate {
    double Cp, mug;
    TSaturatedProperties Values; // the liquid viscosity is mu, the vapour volume vv
};
thread_local TBitsMemo<2, TKeptUpdate, 8192> tKeptUpdates;

} // namespace

const TSaturatedProperties* LastSaturatedProperties(const TRefrigLib& lib, double T) {
    const TLastSaturated& last = tLastSaturated;
    if (last.Valid && last.Generation == lib.DataGeneration() &&
        last.T == std::bit_cast<std::uint64_t>(T))
        return &last.Values;
    return nullptr;
}

void TRefrigFluid::PrefetchProperties(double T) const {
    tKeptUpdates.Prefetch({RefrigLib().DataGeneration(), std::bit_cast<std::uint64_t>(T)});
}

void TRefrigFluid::UpdateProperties() {
    const TRefrigLib& lib = RefrigLib();
    TPropertyMemo& m = FProperties;
    const std::uint64_t tBits = std::bit_cast<std::uint64_t>(t);
    const std::uint64_t generation = lib.DataGeneration();
    if (m.Valid && m.Generation == generation && m.T == tBits) {
        Cp = m.Cp;
        ro = m.ro;
        Ko = m.Ko;
        mu = m.mu;
        mug = m.mug;
        vv = m.vv;
        hfg = m.hfg;
        Pr = m.Pr;
    } else {
        const TBitsMemo<2, TKeptUpdate, 8192>::Key key = {generation, tBits};
        auto slot = tKeptUpdates.Slot(key);
        double T = t;
        if (T < lib.MinPropertyTemperature()) T = lib.MinPropertyTemperature();
        if (T > lib.MaxPropertyTemperature()) T = lib.MaxPropertyTemperature();
        if (const TKeptUpdate* kept = slot.Found()) {
            // What the update below gave for this record and temperature (the same steps on the
            // same values, which were all finite), and what it leaves for the next reader of the
            // saturated properties.
            const TSaturatedProperties& v = kept->Values;
            Cp = kept->Cp;
            ro = 1 / v.LiquidVolume;
            Ko = v.LiquidConductivity * 0.001;
            mu = v.LiquidViscosity;
            mug = kept->mug;
            vv = v.VapourVolume;
            hfg = (v.VapourEnthalpy - v.LiquidEnthalpy) * 0.001;
            Pr = Cp * mu / Ko;
            tLastSaturated = {generation, std::bit_cast<std::uint64_t>(T), v, true};
        } else {
            m.Valid = false;
            tLastSaturated.Valid = false;
            // The library's values at once; when one of them, or a quotient below, would fault,
            // one by one, so the fault comes where it always did, with what was set before it.
            refcalc::TSaturatedSet s;
            const bool plain = refcalc::TrySaturatedSet(lib.Data(), T, s);
            const double density = 1 / s.LiquidVolume;
            const double prandtl =
                s.LiquidCp * 0.001 * s.LiquidViscosity / (s.LiquidConductivity * 0.001);
            double liquidVolume, conductivity, vapourEnthalpy, liquidEnthalpy;
            if (plain && (density - density) + (prandtl - prandtl) == 0) {
                Cp = s.LiquidCp * 0.001;
                liquidVolume = s.LiquidVolume;
                ro = density;
                conductivity = s.LiquidConductivity;
                Ko = conductivity * 0.001;
                mu = s.LiquidViscosity;
                mug = s.VapourViscosity;
                vv = s.VapourVolume;
                vapourEnthalpy = s.VapourEnthalpy;
                liquidEnthalpy = s.LiquidEnthalpy;
                hfg = (vapourEnthalpy - liquidEnthalpy) * 0.001;
                Pr = prandtl;
            } else {
                Cp = lib.LiquidCp(T) * 0.001;
                liquidVolume = lib.LiquidVolume(T);
                ro = fp::Div(1, liquidVolume);
                conductivity = lib.LiquidConductivity(T);
                Ko = conductivity * 0.001;
                mu = lib.LiquidViscosity(T);
                mug = lib.VapourViscosity(T);
                vv = lib.VapourVolume(T);
                vapourEnthalpy = lib.VapourEnthalpy(T);
                liquidEnthalpy = lib.LiquidEnthalpy(T);
                hfg = (vapourEnthalpy - liquidEnthalpy) * 0.001;
                Pr = fp::Div(Cp * mu, Ko);
            }
            const TSaturatedProperties values{liquidVolume,   mu,             conductivity,
                                              vapourEnthalpy, liquidEnthalpy, vv};
            tLastSaturated = {generation, std::bit_cast<std::uint64_t>(T), values, true};
            slot.Keep({Cp, mug, values});
        }
        // (Left invalid above when the update faults part-way.)
        m = {generation, tBits, Cp, ro, Ko, mu, mug, vv, hfg, Pr, true};
    }
    if (!(Flux > 0))
        Flux = 10;
    else if (Flux > 1e6)
        Flux = 100;
}

void TRefrigFluid::ReadStream(TValueReader& r) {
    TPhaseChangeFluid::ReadStream(r);
    RefrigLib().SelectByNumber(r.ReadInteger());
}

void TRefrigFluid::WriteStream(TValueWriter& w) const {
    TPhaseChangeFluid::WriteStream(w);
    w.WriteInteger(RefrigLib().GetInternalNumber());
}

void TRefrigFluid::ReadXml(TXMLFile& doc, TXMLNode node) {
    TPhaseChangeFluid::ReadXml(doc, node);
    std::string name;
    doc.ReadText(node, "RNum", name, GetRefrigerant());
    RefrigLib().SelectRefrigerant(name);
}

void TRefrigFluid::WriteXml(TXMLFile& doc, TXMLNode node) const {
    TPhaseChangeFluid::WriteXml(doc, node);
    TXMLNode child;
    doc.WriteText(node, "RNum", child, true, GetRefrigerant());
}

std::string TRefrigFluid::GetRefrigerant() const {
    return RefrigLib().GetRNumber();
}

void TRefrigFluid::SetRefrigerant(const std::string& Name) {
    RefrigLib().SelectRefrigerant(Name);
    Caption = RefrigLib().GetRNumber();
}

void TRefrigFluid::SetRefrigerantIndex(int Index) {
    RefrigLib().SelectByIndex(Index);
    Caption = RefrigLib().GetRNumber();
}

int TRefrigFluid::RefrigerantIndex() const {
    return RefrigLib().GetRefIndex();
}

// ---------------------------------------------------------------------------------------------
// TCondensingRefrig

TCondensingRefrig::TCondensingRefrig(const std::string& Caption_, double T, const std::string& Name)
    : TRefrigFluid(Caption_, T, Name) {}

std::string TCondensingRefrig::GetDescription() const {
    return Format("Condensing %s", GetRefrigerant());
}

void TCondensingRefrig::ReadStream(TValueReader& r) {
    TRefrigFluid::ReadStream(r);
    CondRate = r.ReadFloat();
}

void TCondensingRefrig::WriteStream(TValueWriter& w) const {
    TRefrigFluid::WriteStream(w);
    w.WriteFloat(CondRate);
}

void TCondensingRefrig::ReadXml(TXMLFile& doc, TXMLNode node) {
    TXMLNode own;
    if (!doc.FindPath(node, {"condrefrig"}, own, false)) return;
    TRefrigFluid::ReadXml(doc, own);
    CondRate = doc.ReadFloat(own, "CondRate", CondRate);
}

void TCondensingRefrig::WriteXml(TXMLFile& doc, TXMLNode node) const {
    TXMLNode own;
    doc.FindPath(node, {"condrefrig"}, own, true);
    TRefrigFluid::WriteXml(doc, own);
    TXMLNode child;
    doc.WriteFloat(own, "CondRate", child, true, "%0.8f", CondRate);
}

} // namespace velko
