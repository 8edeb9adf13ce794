#include "model/TxCoil.h"

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "numeric/TxNumeric.h"
#include "psychro/TxPsychro.h"
#include "report/TxReport.h"
#include "units/TxUnitCategories.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velko {

// ---------------------------------------------------------------------------------------------
// Air-side correlations

namespace {

// Powers of the fin geometry's ratios, by the bits of the dimensions they come from, for the
// last few geometries rated on this thread: the coils of a batch or the steps of a size search
// share their tube (tf / hf) and their fin spacings (s / tf), so the same powers recur.
struct TFinPowers {
    std::uint64_t a = 0, b = 0, kind = 0;
    double p = 0, q = 0;
    bool Valid = false;
};
thread_local std::array<TFinPowers, 32> tFinPowers;

TFinPowers& FinPowersSlot(std::uint64_t a, std::uint64_t b, std::uint64_t kind) {
    std::uint64_t key = a ^ (b * 0x9E3779B97F4A7C15u) ^ (kind * 0xC2B2AE3D27D4EB4Fu);
    key ^= key >> 29;
    return tFinPowers[(key * 0x165667B19E3779F9u) >> 59];
}

} // namespace

double AirSideCoefficient(const TAirSideRec& S, const TAirStateRec& A, THoDetails& D) {
    const double Dh = S.Dh, tf = S.tf, hf = S.FinHeight, s = S.FinGap;
    const double Gmax = fp::Div(fp::Div(A.ma, S.Sigma), S.FaceArea);
    const double Re = fp::Div(Gmax * Dh, A.mu);
    const double Pr = fp::Div(A.mu * A.cp, A.k);
    // (tf / hf)^0.141 and ^0.049, (Dh / tf)^0.065 and (s / tf)^0.077 in the order the factors
    // need them; the two powers of tf / hf fail or not together, so taking the second early
    // changes no fault.
    const std::uint64_t btf = std::bit_cast<std::uint64_t>(tf);
    const std::uint64_t bhf = std::bit_cast<std::uint64_t>(hf);
    const std::uint64_t bs = std::bit_cast<std::uint64_t>(s);
    TFinPowers& ratio = FinPowersSlot(btf, bhf, 1);
    if (!ratio.Valid || ratio.kind != 1 || ratio.a != btf || ratio.b != bhf) {
        ratio.Valid = false;
        ratio.kind = 1;
        const double tfhf = fp::Div(tf, hf);
        ratio.p = CheckedPower(tfhf, 0.141);
        ratio.q = CheckedPower(tfhf, 0.049);
        ratio.a = btf;
        ratio.b = bhf;
        ratio.Valid = true;
    }
    const double tfhf141 = ratio.p, tfhf049 = ratio.q;
    const double C1 = 0.159 * tfhf141 * CheckedPower(fp::Div(Dh, tf), 0.065);
    TFinPowers& gap = FinPowersSlot(bs, btf, 2);
    if (!gap.Valid || gap.kind != 2 || gap.a != bs || gap.b != btf) {
        gap.Valid = false;
        gap.kind = 2;
        gap.p = CheckedPower(fp::Div(s, tf), 0.077);
        gap.a = bs;
        gap.b = btf;
        gap.Valid = true;
    }
    const double C2 = -0.323 * tfhf049 * gap.p;
    const double j = C1 * CheckedPower(Re, C2);
    const double h = 0.85 * Gmax * A.cp * j * CheckedPower(Pr, -0.667);
    D.Dh = Dh;
    D.Gmax = Gmax;
    D.Re = Re;
    D.Pr = Pr;
    D.Nu = fp::Div(h * Dh, A.k);
    D.j = j;
    D.ho = h;
    if (S.tp == 1) {
        // In-line banks transfer less than the staggered banks the correlation was fitted on.
        TAirSideRec staggered = S;
        staggered.tp = 0;
        return h * fp::Div(TubeBankCoefficient(S, A), TubeBankCoefficient(staggered, A));
    }
    return h;
}

double TubeBankCoefficient(const TAirSideRec& S, const TAirStateRec& A) {
    const double Dc = S.Dc;
    const double Gmax = fp::Div(fp::Div(A.ma, S.Sigma), S.FaceArea);
    const double Re = fp::Div(Gmax * Dc, A.mu);
    const double Pr = fp::Div(A.mu * A.cp, A.k);
    const double N = S.Rows;
    const double a = fp::Div(S.Sy, S.Sx);
    double C, m, F = 1, K;
    if (S.tp == 1) {
        if (Re <= 1000) {
            C = 0.52;
            m = 0.5;
        } else if (Re <= 200000) {
            C = 0.27;
            m = 0.63;
        } else {
            C = 0.033;
            m = 0.8;
        }
        const double n = CheckedPower(N, 1.36);
        K = (n + 0.95) / (n + 1.8);
    } else {
        if (Re <= 1000) {
            C = 0.71;
            m = 0.5;
        } else if (Re <= 200000) {
            if (a > 2) {
                C = 0.4;
                m = 0.6;
            } else {
                C = 0.35;
                m = 0.6;
                F = CheckedPower(a, 0.2);
            }
        } else {
            C = 0.031;
            m = 0.8;
            F = CheckedPower(a, 0.2);
        }
        const double n = CheckedPower(N, 1.45);
        K = (n + 0.94) / (n + 2);
    }
    const double Nu = C * F * CheckedPower(Re, m) * CheckedPower(Pr, 0.34) * K;
    return fp::Div(Nu * A.k, Dc);
}

// ---------------------------------------------------------------------------------------------
// Construction and geometry

TCoil::TCoil(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
             const std::string& Model)
    : TCustomHeatExchanger(Model) {
    Caption = "Coil";
    AirIn = &FOwnAirIn;
    AirOut = &FOwnAirOut;
    Tube = std::make_unique<TFinAndTube>(Maker, TubeCode, Code, Model);
    ModelValid = Tube->TakeError() == 0;
    const std::string text = ModelValid ? Model : std::string(DefaultCoilModel);
    // The constructor's own SetModel: virtual dispatch is not wanted here (a derived class is not
    // built yet), and TCoil's is the one the derived classes inherit.
    TCoil::SetModel(text);
    hoFn = AirSideCoefficient;
    DewPointIn = LastDewPoint().Value;
}

TCoil::~TCoil() = default;

std::string TCoil::GetModel() {
    Model = Tube->ModelString();
    return Model;
}

void TCoil::SetModel(const std::string& text) {
    TModelTextRead read;
    read.Code = ReadModelText(text, read.Values);
    SetModelRead(text, read);
}

void TCoil::SetModelRead(const std::string& text, const TModelTextRead& read) {
    Model = text;
    Tube->SetModelRead(read);
    ModelValid = Tube->TakeError() == 0;
    if (ModelValid) {
        UpdateTubeWall();
        RefreshGeometry();
    }
}

void TCoil::RefreshGeometry() {
    Tube->TubeSide(TubeData);
    Ao = Tube->TotalArea();
    Ai = Tube->InsideArea();
    FinArea = Tube->FinArea();
    AreaRatio = Tube->AreaRatio();
    Tube->AirSide(SurfaceData);
    SurfaceEfficiency = SurfaceData.SurfEff;
    Vi = Tube->InternalVolume();
}

void TCoil::UpdateTubeWall() {
    TTubeSideRec rec;
    Tube->TubeSide(rec);
    WallThickness = rec.Wall;
    WallConductivity = rec.Kt;
}

void TCoil::PrepareSizing(double) {}

void TCoil::SetHeight(double value) {
    Tube->SetHeight(value);
    RefreshGeometry();
}
void TCoil::SetLength(double value) {
    Tube->SetLength(value);
    RefreshGeometry();
}
void TCoil::SetRows(double value) {
    Tube->SetRows(value);
    RefreshGeometry();
}
void TCoil::SetFinsPerInch(double value) {
    Tube->SetFinsPerInch(value);
    RefreshGeometry();
}
void TCoil::SetFinMaterial(int index) {
    Tube->SetFinMaterial(index);
    RefreshGeometry();
}
void TCoil::SetModelRec(const TModelRec& rec) {
    Tube->SetModelRec(rec);
    RefreshGeometry();
}
void TCoil::SetMakerModelLine(const std::string& Maker, const std::string& Line) {
    Tube->SetMakerModelLine(Maker, Line);
    RefreshGeometry();
}
void TCoil::SetCircuits(double value) {
    Tube->SetCircuits(value);
    Tube->TubeSide(TubeData);
    UpdateTubeWall();
}
void TCoil::SetSerpentine(int index) {
    Tube->SetSerpentine(index);
    Tube->TubeSide(TubeData);
    UpdateTubeWall();
}
void TCoil::SetTubeMaterial(int index) {
    // Only the material index changes; the wall values and copies follow, the geometry is not
    // recomputed.
    TModelRec rec = Tube->Rec();
    rec.Mt = static_cast<std::uint8_t>(index);
    Tube->SetModelRec(rec);
    UpdateTubeWall();
    RefreshGeometry();
}

// ---------------------------------------------------------------------------------------------
// Air flow and air states

void TCoil::SetAirMassFlow(double ma) {
    AirMassFlow = ma;
    AirIn->ma = ma;
    AirOut->ma = ma;
    AirVolume = fp::Div(ma, AirIn->ro);
    FaceVelocity = fp::Div(AirVolume, FaceArea());
    AirCapacity = ma * AirIn->cp;
}

void TCoil::SetAirVolume(double V) {
    SetAirMassFlow(V * AirIn->ro);
}

void TCoil::SetFaceVelocity(double v) {
    SetAirMassFlow(v * FaceArea() * AirIn->ro);
}

void TCoil::SetOnCoilText(const std::string& text) {
    *AirIn = ParseAirState(text, AirIn->pa, 0.5);
    SetFaceVelocity(FaceVelocity);
}

std::string TCoil::GetOffCoilText() const {
    return FormatDbWb(*AirOut, "%0.1f");
}

double TCoil::GetBarometer() const {
    return (AirIn->pa + AirOut->pa) / 2;
}

void TCoil::SetBarometer(double p) {
    TAirStateRec rec = *AirIn;
    SetState(rec, p, AirIn->db, AirIn->wb, 0);
    *AirIn = rec;
    rec = *AirOut;
    SetState(rec, p, AirOut->db, AirOut->wb, 0);
    *AirOut = rec;
    SetFaceVelocity(FaceVelocity);
}

void TCoil::SetOnCoilDryBulb(double t) {
    // The air flow is not re-derived; the record keeps its mass flow.
    const double ma = AirIn->ma;
    TAirStateRec rec = *AirIn;
    SetState(rec, AirIn->pa, t, AirIn->wa, 2);
    *AirIn = rec;
    AirIn->ma = ma;
}

void TCoil::SetOnCoilWetBulb(double t) {
    const double ma = AirIn->ma;
    TAirStateRec rec = *AirIn;
    SetState(rec, AirIn->pa, t, AirIn->rh, 10);
    *AirIn = rec;
    AirIn->ma = ma;
}

// ---------------------------------------------------------------------------------------------
// Pressure drop and condensate

namespace {

// The bodies of the three below, which the air-side pressure drop takes inline.
inline double ContractionOf(double sg) {
    return 0.503138 - 0.038765 * sg - 0.299002 * sg * sg - 0.076219 * sg * sg * sg;
}
inline double ExpansionOf(double sg) {
    return 1.006211 - 2.142254 * sg + 1.105172 * sg * sg - 0.058724 * sg * sg * sg;
}
inline double CoreFrictionOf(double Re) {
    return CheckedExp(-1.2 - 0.3 * CheckedLn(Re));
}

} // namespace

double ContractionCoefficient(double sg) {
    return ContractionOf(sg);
}

double ExpansionCoefficient(double sg) {
    return ExpansionOf(sg);
}

double CoreFrictionFactor(double Re) {
    return CoreFrictionOf(Re);
}

double TCoil::AirPressureDrop() const {
    const double rows = Tube->Rec().Rows;
    double Nr = std::trunc(rows);
    if (rows != Nr) Nr += 1;
    if (FaceVelocity <= 0.001) return 5 * Nr;
    const double sg = SurfaceData.Sigma;
    const double Kc = ContractionOf(sg);
    const double Ke = ExpansionOf(sg);
    const double Vmax = fp::Div(FaceVelocity, sg);
    const double Re = fp::Div(AirIn->ro * Vmax * SurfaceData.Dh, AirIn->mu);
    const double f = CoreFrictionOf(Re);
    const double r1 = AirIn->ro, r2 = AirOut->ro, rm = (r1 + r2) / 2;
    const double r12 = fp::Div(r1, r2);
    const double dP = 0.5 * r1 * Vmax * Vmax *
                      ((Kc + 1 - sg * sg) + 2 * (r12 - 1) +
                       f * Nr * fp::Div(Tube->AreaPerFacePerRow(), sg) * fp::Div(r1, rm) -
                       (1 - sg * sg - Ke) * r12);
    double result = AirDPFactor * dP;
    if (Fluid != nullptr && AirIn->td - Fluid->tfi >= 1.6) {
        // A wet surface holds condensate between the fins, which adds resistance.
        const double t = std::fabs(AirIn->td - Fluid->tfi) * 1.8;
        const double w = 1.2 - CheckedExp((6.29 - t) / 25.2);
        double F = w * (0.10746 * Tube->Rec().fpi - 0.03282) + 0.915677;
        if (F < 1) F = 1;
        result = AirDPFactor * F * dP;
    }
    return result;
}

double TCoil::CondensateRate() {
    const double r = (AirIn->wa - AirOut->wa) * AirMassFlow;
    IceRate = DewPointIn < 0 ? fp::Div(r / 920, Ao) : 0;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Size searches

bool TCoil::SizingPreamble(double airVolume, double Duty, bool followFace) {
    if (Duty < 0.01) {
        Status = ssDataError;
        return false;
    }
    if (airVolume > 0)
        SetAirVolume(airVolume);
    else if (followFace)
        AirVolume = fp::Div(Duty, DutyPerAirVolume);
    else
        SetFaceVelocity(DesignVf);
    return true;
}

void TCoil::ApplySizingAirflow(double airVolume) {
    if (airVolume > 0)
        SetAirVolume(airVolume);
    else
        SetFaceVelocity(DesignVf);
}

void TCoil::LearnDutyPerAirVolume() {
    DutyPerAirVolume = std::clamp(fp::Div(Qt, AirVolume), 10.0, 40.0);
}

// The height step of the searches: two tube pitches. A tube without a positive pitch cannot be
// stacked at all, and stepping by it would never reach a height bound.
static double TubePairHeight(const TFinAndTube& tube) {
    const double p2 = 2 * tube.GetSy();
    if (!(p2 > 0) || !std::isfinite(p2)) throw EMathError("Invalid floating point operation");
    return p2;
}

// One attempt of the face-area and length searches. The length search keeps the height and
// replaces the iterate by the area actually built.
void TCoil::TryFaceArea(double& A, double airVolume, double p2, bool keepHeight) {
    if (keepHeight) {
        const double H = Tube->Rec().fHeight;
        const double L = std::clamp(fp::Div(A, H), MinLength, MaxLength);
        Tube->SetLength(L);
        A = L * H;
    } else {
        double H = std::floor(fp::Sqrt(fp::Div(A, DesignAspect)) / p2 + 1) * p2;
        H = std::clamp(H, MinHeight, MaxHeight);
        const double L = std::clamp(fp::Div(A, H), MinLength, MaxLength);
        Tube->SetLength(L);
        Tube->SetHeight(H);
    }
    RefreshGeometry();
    ApplySizingAirflow(airVolume);
    Solve();
}

// The search is counted as met when the last attempt lies within half a percent of the duty.
static bool DutyMet(double Duty, double Qt) {
    return std::fabs(Duty - Qt) <= std::max(0.005 * Duty, 1e-4);
}

std::uint8_t TCoil::SecantSearch(double airVolume, double Duty, bool keepHeight) {
    if (!SizingPreamble(airVolume, Duty, true)) return Status;
    std::uint8_t s = ssNone;
    try {
        double A = fp::Div(AirVolume, DesignVf);
        const double p2 = TubePairHeight(*Tube);
        if (!keepHeight)
            Tube->SetHeight(std::floor(fp::Sqrt(fp::Div(A, DesignAspect)) / p2 + 1) * p2);
        PrepareSizing(Duty);

        double A1 = A;
        TryFaceArea(A1, airVolume, p2, keepHeight);
        double e1 = Duty - Qt;
        double A2 = 0.98 * A1;
        TryFaceArea(A2, airVolume, p2, keepHeight);
        double e2 = Duty - Qt;
        double dA = A1 - A2, de = e1 - e2;
        s = std::fabs(dA) < 1e-6 ? ssNone : (std::fabs(de) < 1e-9 ? ssDataError : ssIterating);
        int k = 0;
        while (s == ssIterating) {
            A = A2 - 0.9 * e2 * dA / de;
            if (A < 0.00254) A = 0.00254;
            A1 = A2;
            e1 = e2;
            A2 = A;
            TryFaceArea(A2, airVolume, p2, keepHeight);
            e2 = Duty - Qt;
            dA = A1 - A2;
            de = e1 - e2;
            ++k;
            if (Status != ssNone)
                s = ssDataError;
            else if (std::fabs(e2) < 1e-4)
                s = ssNone;
            else if (std::fabs(dA) < 1e-6)
                s = ssNone;
            else if (std::fabs(de) < 1e-9 && std::fabs(e2) > 1)
                s = ssDataError;
            else if (k > 50)
                s = ssCountOut;
        }
        // An iterate held at a bound stops moving (|dA| vanishes) long before the duty is met;
        // that is a failed search, not a converged one.
        if (s == ssNone && !DutyMet(Duty, Qt)) s = ssDataError;
        if (s == ssNone) LearnDutyPerAirVolume();
    } catch (const std::exception&) {
        s = ssDataError;
    }
    Status = s;
    return Status;
}

std::uint8_t TCoil::SizeForFaceArea(double airVolume, double Duty) {
    return SecantSearch(airVolume, Duty, false);
}

std::uint8_t TCoil::SizeForLength(double airVolume, double Duty) {
    return SecantSearch(airVolume, Duty, true);
}

std::uint8_t TCoil::SizeForHeight(double airVolume, double Duty) {
    if (!SizingPreamble(airVolume, Duty, true)) return Status;
    try {
        const double A = fp::Div(AirVolume, DesignVf);
        const double p2 = TubePairHeight(*Tube);
        Tube->SetHeight(fp::Div(A, Tube->Rec().fLength));
        PrepareSizing(Duty);
        auto attempt = [&](double H) {
            Tube->SetHeight(H);
            RefreshGeometry();
            ApplySizingAirflow(airVolume);
            Solve();
        };
        double H = std::floor(fp::Div(A, Tube->Rec().fLength) / p2 + 1) * p2;
        // The upward steps end at the first whole pair at or above MaxHeight. A first estimate
        // beyond that (a large airflow on a short coil) starts there instead, so that no attempt,
        // and no accepted result, lies outside the search's height range.
        const double top = std::ceil(MaxHeight / p2) * p2;
        if (H > top) H = top;
        attempt(H);
        bool tooLarge = false;
        if (Qt < Duty) {
            while (Qt < Duty && H < MaxHeight) {
                H += p2;
                attempt(H);
            }
        } else {
            while (Qt > 1.01 * Duty && H > MinHeight + p2) {
                H -= p2;
                attempt(H);
            }
            tooLarge = Qt > 1.01 * Duty; // stopped by the lowest height, not by the duty
            if (Qt < 0.98 * Duty) {
                H += p2;
                attempt(H);
            }
        }
        // Running out of height outside the search's own tolerance (2 % short of the duty at
        // the top, more than 1 % over it at the bottom) is a failed search.
        if (Status == ssNone && (Qt < 0.98 * Duty || tooLarge)) Status = ssDataError;
        if (Status == ssNone) LearnDutyPerAirVolume();
    } catch (const std::exception&) {
        Status = ssDataError;
    }
    return Status;
}

template <class Setter>
std::uint8_t TCoil::GridSearch(double airVolume, double Duty, Setter set, int count) {
    if (!SizingPreamble(airVolume, Duty, false)) return Status;
    PrepareSizing(Duty);
    auto attempt = [&](int i) {
        set(i);
        RefreshGeometry();
        Solve();
    };
    attempt(-1);
    double best = std::fabs(Qt - Duty);
    int bestIndex = -1;
    for (int i = 0; i < count; ++i) {
        attempt(i);
        const double d = std::fabs(Qt - Duty);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    attempt(bestIndex);
    return Status;
}

std::uint8_t TCoil::SizeForRows(double airVolume, double Duty) {
    static constexpr double rows[] = {3, 4, 5, 6};
    return GridSearch(
        airVolume, Duty, [this](int i) { Tube->SetRows(i < 0 ? 4.0 : rows[i]); }, 4);
}

std::uint8_t TCoil::SizeForFinDensity(double airVolume, double Duty) {
    static constexpr double fins[] = {8, 10, 12};
    return GridSearch(
        airVolume, Duty, [this](int i) { Tube->SetFinsPerInch(i < 0 ? 10.0 : fins[i]); }, 3);
}

std::uint8_t TCoil::SizeForRowsFins(double airVolume, double Duty) {
    static constexpr double rows[] = {3, 4, 5, 6};
    static constexpr double fins[] = {8, 10, 12, 14};
    return GridSearch(
        airVolume, Duty,
        [this](int i) {
            Tube->SetRows(i < 0 ? 4.0 : rows[i / 4]);
            Tube->SetFinsPerInch(i < 0 ? 10.0 : fins[i % 4]);
        },
        16);
}

// ---------------------------------------------------------------------------------------------
// Persistence

void TCustomHeatExchanger::ReadFromStream(TValueReader& reader) {
    Qt = reader.ReadFloat();
    Qs = reader.ReadFloat();
}

void TCustomHeatExchanger::ReadFromXML(TXMLFile& doc, TXMLNode node) {
    Qt = doc.ReadFloat(node, "Qt", 0);
    Qs = doc.ReadFloat(node, "Qs", 0);
    e = doc.ReadFloat(node, "e", 0);
    Ntu = doc.ReadFloat(node, "Ntu", 0);
    Cr = doc.ReadFloat(node, "Cr", 0);
}

void TCustomHeatExchanger::WriteToXML(TXMLFile& doc, TXMLNode node) {
    TXMLNode child;
    doc.WriteFloat(node, "Qt", child, true, "%0.3f", Qt);
    doc.WriteFloat(node, "Qs", child, true, "%0.3f", Qs);
    doc.WriteFloat(node, "e", child, true, "%0.3f", e);
    doc.WriteFloat(node, "Ntu", child, true, "%0.3f", Ntu);
    doc.WriteFloat(node, "Cr", child, true, "%0.3f", Cr);
}

// After the geometry was read back the coil takes its model string and recomputes its copies.
static void AdoptGeometry(TCoil& coil) {
    coil.GetModel();
    coil.ModelValid = true;
    coil.UpdateTubeWall();
    coil.RefreshGeometry();
}

void TCoil::ReadFromStream(TValueReader& reader) {
    TCustomHeatExchanger::ReadFromStream(reader);
    Tube->ReadStream(reader);
    AdoptGeometry(*this);
    TAirStateRec on, off;
    reader.ReadRaw(&on, sizeof(TAirStateRec));
    reader.ReadRaw(&off, sizeof(TAirStateRec));
    // A stored record is raw bytes: never let a non-finite value in.
    for (const TAirStateRec* rec : {&on, &off})
        for (int i = 0; i < 15; ++i)
            if (!std::isfinite(AirField(*rec, i))) throw EReadError("Invalid air state");
    *AirIn = on;
    *AirOut = off;
    SetAirMassFlow(reader.ReadFloat());
}

void TCoil::ReadFromXML(TXMLFile& doc, TXMLNode node) {
    TCustomHeatExchanger::ReadFromXML(doc, node);
    Tube->ReadXml(doc, node);
    AdoptGeometry(*this);
    TXMLNode air;
    if (!doc.FindChild(node, "air", air)) return;
    AirIn->db = doc.ReadFloat(air, "dbi", AirIn->db);
    AirIn->wb = doc.ReadFloat(air, "wbi", AirIn->wb);
    AirOut->db = doc.ReadFloat(air, "dbo", AirOut->db);
    AirOut->wb = doc.ReadFloat(air, "wbo", AirOut->wb);
    SetBarometer(doc.ReadFloat(air, "Pa", GetBarometer()));
    TXMLNode ma;
    if (doc.FindChild(air, "ma", ma))
        SetAirMassFlow(doc.ReadFloat(air, "ma", AirMassFlow));
    else
        SetAirMassFlow(doc.ReadFloat(air, "MassFlow", AirMassFlow));
}

void TCoil::WriteToXML(TXMLFile& doc, TXMLNode node) {
    TCustomHeatExchanger::WriteToXML(doc, node);
    Tube->WriteXml(doc, node);
    TXMLNode air, child;
    doc.FindPath(node, {"air"}, air, true);
    doc.SetAttr(air, "text", "air state");
    doc.WriteFloat(air, "Pa", child, true, "%0.3f", GetBarometer());
    doc.WriteFloat(air, "dbi", child, true, "%0.3f", AirIn->db);
    doc.WriteFloat(air, "wbi", child, true, "%0.3f", AirIn->wb);
    doc.WriteFloat(air, "dbo", child, true, "%0.3f", AirOut->db);
    doc.WriteFloat(air, "wbo", child, true, "%0.3f", AirOut->wb);
    doc.WriteFloat(air, "ma", child, true, "%0.3f", AirMassFlow);
    doc.WriteFloat(air, "air_dp", child, true, "%0.3f", AirPressureDrop());
    doc.SetAttr(child, "units", "Pa");
}

// ---------------------------------------------------------------------------------------------
// Reports

static void WriteModelLines(TRichReport& report, const TFinAndTube& tube,
                            const std::string& model) {
    AddReportLine(report, tube.Rec().Mnf + " (" + tube.Rec().Model + ")");
    AddReportLine(report, model);
    const std::string makerName = MakerModelName(tube.Rec());
    if (!makerName.empty()) AddReportLine(report, makerName);
}

void TCoil::WriteReport(TRichReport& report) {
    AddReportLine(report, "Model", fsBold);
    WriteModelLines(report, *Tube, GetModel());
    AddReportLine(report, "");
    AddReportLine(report, "Air", fsBold);
    AddReportLine(report, FormatUnitValue("Barometer\t%s\t%s", UnitCat("place", "barom_pressure"),
                                          false, AirIn->pa));
    AddReportLine(report, FormatUnitValue("Altitude\t%s\t%s", UnitCat("place", "altitude"), false,
                                          Altitude(AirIn->pa)));
    AddReportLine(report,
                  FormatUnitValue("Airflow\t%s\t%s", UnitCat("air", "vol_flow"), false, AirVolume));
    AddReportLine(report,
                  FormatUnitValue("Velocity\t%s\t%s", UnitCat("air", "v"), false, FaceVelocity));
    AddReportLine(report, FormatUnitPair("On Coil\t%s\t%s", UnitCat("air", "t"), false, AirIn->db,
                                         AirIn->wb));
    AddReportLine(report, FormatUnitPair("Off Coil\t%s\t%s", UnitCat("air", "t"), false, AirOut->db,
                                         AirOut->wb));
    AddReportLine(report, FormatUnitValue("Cond Rate\t%s\t%s", UnitCat("general", "cond_rate"),
                                          true, CondensateRate()));
    if (IceRate > 0)
        AddReportLine(report, FormatUnitValue("Ice Rate\t%s\t%s", UnitCat("general", "ice_rate"),
                                              false, IceRate));
    AddReportLine(report, FormatUnitValue("Pressure drop\t%s\t%s", UnitCat("air", "dp"), false,
                                          AirPressureDrop()));
}

void TCoil::WriteDiagnostics(TRichReport& report) {
    AddReportLine(report, Caption + " Diagnostics", fsBold);
    AddReportLine(report, "");
    AddReportLine(report, "Model", fsBold);
    WriteModelLines(report, *Tube, GetModel());
    AddReportLine(report, "");
    AddReportLine(report, "Areas and Volumes", fsBold);
    UnitRec& area = UnitCat("hex", "area");
    AddReportLine(report, FormatUnitValue("Ao = %s %s", area, false, Ao));
    AddReportLine(report,
                  "Ao' = " + Format("%0.3f", fp::Div(Ao, FaceArea() * GetRows())) + " Ao/Af-rows");
    AddReportLine(report, FormatUnitValue("Ai = %s %s", area, false, Ai));
    AddReportLine(report, FormatUnitValue("Vi = %s %s", UnitCat("hex", "vol"), false, Vi));
    AddReportLine(report, "");
    AddReportLine(report, "Pipe Connections", fsBold);
    const int connection = ConnectionSize();
    UnitRec& pipe = UnitCat("hex", "pipe_conn");
    if (connection < 0) { // the marker -1 in every unit, never converted
        RefreshUnitRec(pipe);
        AddReportLine(report, "Size = -1 " + pipe.Symbol);
    } else {
        AddReportLine(report, FormatUnitValue("Size = %s %s", pipe, false, connection));
    }
    AddReportLine(report, "");
    if (Status != ssNone) {
        AddReportLine(report, "NOT SOLVED", fsBold);
        AddReportLine(report, "");
    }
    AddReportLine(report, "Heat Transfer", fsBold);
    UnitRec& u = UnitCat("hex", "u_value");
    AddReportLine(report, FormatUnitValue("ho = %s %s", u, false, ho * 1000));
    AddReportLine(report, FormatUnitValue("Ui = %s %s", u, false, Ui * 1000));
    AddReportLine(report, FormatUnitValue("Uo = %s %s", u, false, Uo * 1000));
    AddReportLine(report, Format("Ntu = %0.3f", Ntu));
    AddReportLine(report, Format("Cr = %0.3f", Cr));
    AddReportLine(report, "Qt = e x Qmax");
    UnitRec& duty = UnitCat("hex", "duty");
    AddReportLine(report, FormatUnitValue("   = %s %s", duty, false, e * Qmax));
    AddReportLine(report, "");
    AddReportLine(report, "Air Side Duty", fsBold);
    AddReportLine(report, "Qt = ma (hao - hai)");
    AddReportLine(
        report, FormatUnitValue("   = %s %s", duty, false, (AirOut->ha - AirIn->ha) * AirMassFlow));
    AddReportLine(report, "Qs = ma x Cpa (dbo - dbi)");
    AddReportLine(report, FormatUnitValue("   = %s %s", duty, false,
                                          AirMassFlow * AirIn->cp * (AirOut->db - AirIn->db)));
    AddReportLine(report, FormatUnitValue("Rate = %s %s", UnitCat("hex", "duty_per_volflow"), false,
                                          AirVolume != 0 ? std::fabs(Qt / AirVolume) : 0.0));
    AddReportLine(report, "");
    AddReportLine(report, "Psychrometrics", fsBold);
    AddReportLine(report, Format("Bypass factor = %0.3f", BypassFactor));
    AddReportLine(report, FormatUnitValue("Apparatus Dew Point = %s %s", UnitCat("air", "t"), false,
                                          DewPointIn));
    AddReportLine(report, "");
}

std::string TCoil::GetCSVRows() {
    const TModelRec& rec = Tube->Rec();
    std::string rows = "Make," + rec.Mnf;
    rows += "\r\nTube," + rec.Model;
    rows += "\r\nModel," + GetModel();
    rows += "\r\nBarometer," +
            UnitValueText(UnitCat("place", "barom_pressure"), true, ",", false, AirIn->pa);
    rows += "\r\nAltitude," +
            UnitValueText(UnitCat("place", "altitude"), true, ",", false, Altitude(AirIn->pa));
    rows += "\r\nAirflow," + UnitValueText(UnitCat("air", "vol_flow"), true, ",", false, AirVolume);
    rows += "\r\nVelocity," + UnitValueText(UnitCat("air", "v"), true, ",", false, FaceVelocity);
    rows +=
        "\r\nOn Coil," + UnitPairText(UnitCat("air", "t"), true, ",", false, AirIn->db, AirIn->wb);
    rows += "\r\nOff Coil," +
            UnitPairText(UnitCat("air", "t"), true, ",", false, AirOut->db, AirOut->wb);
    rows += "\r\nPressure drop," +
            UnitValueText(UnitCat("air", "dp"), true, ",", false, AirPressureDrop());
    return rows;
}

} // namespace velko
