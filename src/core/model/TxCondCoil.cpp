#include "model/TxCondCoil.h"

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "model/TxRefrigState.h"
#include "numeric/TxBitsMemo.h"
#include "numeric/TxLnBounds.h"
#include "numeric/TxNumeric.h"
#include "psychro/TxLibm.h"
#include "psychro/TxPsychro.h"
#include "report/TxReport.h"
#include "units/TxUnitCategories.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velko {

namespace {

// The film's terms; the rating loop takes them from here, inline.
inline TCondensingFilm FilmOf(const TCondensingRefrig& Fluid) {
    return {Fluid.ro * (Fluid.ro - fp::Div(1.0, Fluid.vv)) * 9.81, 0.8 * 0.951 * Fluid.Ko};
}

} // namespace

TCondensingFilm CondensingFilm(const TCondensingRefrig& Fluid) {
    return FilmOf(Fluid);
}

double CondensingCoefficient(const TTubeSideRec& TubeData, TCondensingRefrig& Fluid,
                             const TCondensingFilm& Film) {
    Fluid.CondRate = fp::Div(Fluid.Flux * TubeData.Perimeter, Fluid.hfg);
    const double X = fp::Div(Film.Density, Fluid.mu * Fluid.CondRate);
    // A vapour denser than its liquid has no condensate film: the correlation has no real root.
    if (X < 0) throw EMathError("Invalid floating point operation");
    return Film.Factor * CubeRoot(X);
}

double CondensingCoefficient(const TTubeSideRec& TubeData, TCondensingRefrig& Fluid) {
    return CondensingCoefficient(TubeData, Fluid, CondensingFilm(Fluid));
}

TCondCoil::TCondCoil(const std::string& Maker, std::uint8_t TubeCode, const std::string& Model,
                     double SubCooling)
    : TRefrigCoil(Maker, TubeCode, 4, Model), CondState(std::make_unique<TCondRefrigState>()) {
    Caption = "Condenser Coil";
    State = CondState.get();
    CondState->sc = SubCooling;
    CondState->FPhase = 5;
    DutyFactor = hoFactor = hiFactor = FluidDPFactor = AirDPFactor = 1;
    FluidDPLimit = 80;
    DutyPerAirVolume = 11.3;
    DesignVf = 2.75;
    DesignAspect = 1.4;
    DesignRows = 3;
    DesignFins = 10;
    DefaultFluidIn = 49;
    DefaultAirOn = "30.0/20.0";
    DefaultVf = 2.8;
    DefaultAspect = 1.0;
    DefaultRows = 3;
    DefaultFins = 8;
    MaxHeight = 9.144;
    MinHeight = 0.0254;
    MaxLength = 10;
    MinLength = 0.1;
    AirDPLimit = 250;
    UseFouling = true;
}

TCondCoil::~TCondCoil() = default;

void TCondCoil::Connect(TAirStateRec& airIn, TAirStateRec& airOut, TCondensingRefrig& fluid) {
    AirIn = &airIn;
    AirOut = &airOut;
    Fluid = &fluid;
    FRefFluid = &fluid;
    CondState->Fluid = &fluid;
    CondState->CondFluid = &fluid;
}

static TCondensingRefrig& Connected(TCondensingRefrig* fluid) {
    if (fluid == nullptr) throw EVelkoError("The coil has no refrigerant");
    return *fluid;
}

std::uint8_t TCondCoil::Solve() {
    TCondensingRefrig& fluid = Connected(FRefFluid);
    Rf = UseFouling ? 0.0048 : 0.0;
    if (!(Qt > 0)) Qt = 1;
    if (!(fluid.Flux > 0)) fluid.Flux = 10;
    Status = ssIterating;
    int n = 0;

    // The saturated properties depend on the condensing temperature only and the air-side
    // coefficient on the on-coil air only, so both are evaluated once; each pass then repeats
    // the property update's flux rule, which is the only thing it would change.
    fluid.UpdateProperties();
    ho = hoFn(SurfaceData, *AirIn, hoDetails) * hoFactor * SurfaceEfficiency;
    const double kw = WallConductivity, tw = WallThickness;
    const double hoAo = ho * Ao;
    AirNtu = fp::Div(hoAo, AirCapacity);
    BypassFactor = CheckedExp(-AirNtu);
    const double airResistance = fp::Div(1.01, ho);
    Qmax = (fluid.GetTemperature() - AirIn->db) * AirCapacity;
    // The fluid's properties stay put through the loop: the film's terms are worked out once.
    const TCondensingFilm film = FilmOf(fluid);
    const bool counterflow = EffectivenessFn == CounterflowEffectiveness;
    bool first = true;
    if (counterflow) {
        // The passes in plain arithmetic, the same operations in the same order as the checked
        // pass below, on locals written back once. Each checked step faults exactly when its
        // result is not finite (a quotient by zero is never finite), and the film needs a root
        // of a number not below zero; a pass that meets all of that is the checked pass, and
        // the first that does not is run checked, from the same state, to fault as it always
        // did. Three of the checked results need no test of their own: an infinite X (NaN and
        // -inf fail X >= 0) makes hi infinite or NaN, and then Ui, a quotient of two such
        // numbers whatever kw and tw are, NaN; an infinite decay makes the effectiveness, the
        // duty and the flux infinite or NaN, and so does a duty that is not finite.
        double flux = fluid.Flux, qt = Qt, condRate = fluid.CondRate, hiPass = hi, UiPass = Ui;
        double ratio = ConductanceRatio, UoPass = Uo, NtuPass = Ntu, ePass = e;
        std::uint8_t status = ssIterating;
        for (;;) {
            if (!first) {
                if (!(flux > 0))
                    flux = 10;
                else if (flux > 1e6)
                    flux = 100;
            }
            const double c = flux * TubeData.Perimeter / fluid.hfg;
            const double X = film.Density / (fluid.mu * c);
            const double h = film.Factor * CubeRoot(X) * hiFactor;
            const double u = h * kw / (kw + h * tw);
            const double r = hoAo / (u * Ai);
            const double wall = AreaRatio / u;
            const double U = 1.0 / (airResistance + wall + Rf);
            const double N = U * Ao / AirCapacity;
            const double eff = (1.0 - libm::Exp(-N)) * DutyFactor;
            const double q = eff * Qmax;
            const double f = q / Ai;
            // x - x is 0 for every finite x and NaN otherwise.
            const double nonFinite = (c - c) + (u - u) + (r - r) + (wall - wall) + (U - U) +
                                     (N - N) + (f - f);
            if (!(nonFinite == 0 && X >= 0)) break;
            first = false;
            condRate = c;
            hiPass = h;
            UiPass = u;
            ratio = r;
            UoPass = U;
            NtuPass = N;
            ePass = eff;
            const double previous = qt;
            qt = q;
            flux = std::fabs(f);
            if (std::fabs(qt - previous) <= 1e-5) status = ssNone;
            if (n > 100) status = ssCountOut;
            ++n;
            if (status != ssIterating) break;
        }
        fluid.CondRate = condRate;
        hi = hiPass;
        Ui = UiPass;
        ConductanceRatio = ratio;
        Uo = UoPass;
        Ntu = NtuPass;
        e = ePass;
        Qt = qt;
        fluid.Flux = flux;
        Status = status;
    }
    while (Status == ssIterating) {
        if (!first) {
            if (!(fluid.Flux > 0))
                fluid.Flux = 10;
            else if (fluid.Flux > 1e6)
                fluid.Flux = 100;
        }
        first = false;
        hi = CondensingCoefficient(TubeData, fluid, film) * hiFactor;
        Ui = fp::Div(hi * kw, kw + hi * tw);
        ConductanceRatio = fp::Div(hoAo, Ui * Ai);
        Uo = fp::Div(1.0, airResistance + fp::Div(AreaRatio, Ui) + Rf);
        Ntu = fp::Div(Uo * Ao, AirCapacity);
        // The counterflow curve at Cr = 0 without the call through the pointer.
        e = fp::Check(counterflow ? SaturatedStreamEffectiveness(Ntu) : EffectivenessFn(Ntu, 0)) *
            DutyFactor;
        const double previous = Qt;
        Qt = fp::Check(e * Qmax);
        fluid.Flux = std::fabs(fp::Div(Qt, Ai));
        if (std::fabs(Qt - previous) <= 1e-5) Status = ssNone;
        if (n > 100) Status = ssCountOut;
        ++n;
    }
    Passes = n;

    CondState->SetDuty(Qt);
    FluidPressureDrop(); // for its refrigerant velocity
    if (!(Qt > 0)) Qt = 0;
    Qs = Qt;
    AirOut->db = AirIn->db + fp::Div(Qt, AirCapacity);
    AirOut->wa = AirIn->wa;
    // Completed on a copy of the record (the state of its dry bulb and moisture content, z and
    // ma carried): a failure leaves the record as it was.
    TAirStateRec rec = *AirOut;
    // An off-coil state the air properties cannot describe (a calibrated duty far beyond what
    // the air can carry, say) is a fault of the inputs, not a result: the record would keep
    // stale fields beside a dry bulb of no physical meaning.
    if (SetState(rec, rec.pa, rec.db, rec.wa, pmTW) != psOk)
        throw EMathError(Format("No off-coil air state at a dry bulb of %0.1f °C", AirOut->db));
    *AirOut = rec;
    DewPointIn = AirIn->td;
    LastDewPoint().Value = DewPointIn;
    return Status;
}

void TCondCoil::StepByStep(double& Duty) {
    Connected(FRefFluid);
    const TRefrigLib& lib = RefrigLib();
    ResizeProfile();
    const double dA = Ao / 100;
    const TAirStateRec Ain = *AirIn;
    TAirStateRec Aguess = *AirOut;
    const double tc = CondState->GetCondensingTemp();
    const double hfg = (lib.VapourEnthalpy(tc) - lib.LiquidEnthalpy(tc)) * 0.001;
    const double w = std::fabs(FRefFluid->m);
    const double cr = ConductanceRatio;
    int p = 0;
    for (;;) {
        TAirStateRec A = Aguess;
        double T = 90;
        double condensed = 0;
        Duty = 0;
        for (int i = 0; i < 100; ++i) {
            const double Ts = (cr * A.db + T) / (1 + cr);
            const double dQ = ho * dA * (Ts - A.db);
            Duty += dQ;
            if (T > tc) {
                // superheated vapour
                const double cpv =
                    (lib.SuperheatEnthalpy(tc, T + 0.1) - lib.SuperheatEnthalpy(tc, T)) * 0.001 /
                    0.1;
                T = T - fp::Div(dQ, w * cpv);
                if (T < tc) T = tc;
            } else if (condensed < hfg) {
                condensed += fp::Div(dQ, w);
                T = tc;
            } else {
                // sub-cooled liquid
                const double cpl =
                    (lib.LiquidEnthalpy(T) - lib.LiquidEnthalpy(T - 0.1)) * 0.001 / 0.1;
                T = T - fp::Div(dQ, w * cpl);
            }
            // Completing the air record at the new dry bulb and the same moisture content
            // would change nothing the march reads: the dew point follows from the pressure and
            // the moisture content alone, and a record cooled past saturation is left as it was
            // by the completion. So the dew point of the pass's starting record stands for every
            // element and the per-element completion is skipped.
            A.db = A.db - fp::Div(dQ, AirCapacity);
            Profile[0][i] = T;
            Profile[1][i] = A.db;
            Profile[2][i] = Ts;
            Profile[3][i] = A.td;
        }
        const double r = A.db - Ain.db;
        Aguess.db = Aguess.db - 0.2 * r;
        TAirStateRec next = Aguess;
        AirState(next, Aguess, pmTW);
        Aguess = next;
        if (std::fabs(r) <= 1e-5 || p > 100) break;
        ++p;
    }
    StepPasses = p + 1;
}

namespace {

// One liquid line size: its velocity, and the saturation temperature it loses or that it loses
// the whole saturation pressure (Over). Ps is the saturation pressure at tc, kPa.
struct TLineDrop {
    double V;
    double Drop;
    bool Over;
};

TLineDrop LineDrop(const TRefrigLib& lib, double D, double Ps, double tc, double mu, double rho,
                   double L, double w) {
    TLineDrop r{0, -1, false};
    r.V = fp::Div(fp::Div(w, rho), std::numbers::pi * D * D / 4);
    const double Re = fp::Div(rho * r.V * D, mu);
    int regime = 0;
    const double f = FrictionFactor(false, Re, D, RefrigPipeRoughness, 0.013, regime);
    const double dP = PipePressureGradient(rho, f, r.V, D) * 0.001 * L;
    if (Ps > dP)
        r.Drop = tc - lib.SatTemperature((Ps - dP) * 1000);
    else
        r.Over = true;
    return r;
}

bool FinitePositive(double x) {
    return std::isfinite(x) && x > 0;
}

} // namespace

double TCondCoil::LineTemperatureDrop(int row, double tc, double mu, double rho, double L,
                                      double w) {
    const TRefrigLib& lib = RefrigLib();
    const double D = ConnectionSizes[row].ID * 0.001;
    const double V = fp::Div(fp::Div(w, rho), std::numbers::pi * D * D / 4);
    State->Vr = V;
    const double Re = fp::Div(rho * V * D, mu);
    int regime = 0;
    const double f = FrictionFactor(false, Re, D, RefrigPipeRoughness, 0.013, regime);
    const double dP = PipePressureGradient(rho, f, V, D) * 0.001 * L;
    const double Ps = lib.SatPressure(tc) * 0.001;
    if (Ps > dP) return tc - lib.SatTemperature((Ps - dP) * 1000);
    return -1;
}

namespace {

// Each line size's bore (m) and flow area (m²).
constexpr std::array<double, ConnectionSizes.size()> kLineBore = [] {
    std::array<double, ConnectionSizes.size()> d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = ConnectionSizes[i].ID * 0.001;
    return d;
}();
constexpr std::array<double, ConnectionSizes.size()> kLineArea = [] {
    std::array<double, ConnectionSizes.size()> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = std::numbers::pi * kLineBore[i] * kLineBore[i] / 4;
    return a;
}();

// (D_k / D_0)^19 for each size, and infinity past the last (the table is searched by halving
// 16 entries): with a smooth-pipe friction factor a line's pressure drop goes as D^-4.75 at one
// flow, so size k's drop is the smallest size's over the fourth root of this. Only for the
// first guess of the size, so a few units in the last place either way are of no account.
constexpr std::array<double, 16> kSmoothDropScale4 = [] {
    std::array<double, 16> s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i >= ConnectionSizes.size()) {
            s[i] = std::numeric_limits<double>::infinity();
            continue;
        }
        const double x = kLineBore[i] / kLineBore[0];
        const double x4 = x * x * x * x;
        s[i] = x4 * x4 * x4 * x4 * x * x * x; // x^19
    }
    return s;
}();

// What the liquid line's choice takes from the refrigerant alone: the liquid's density and
// viscosity, the saturation pressure (when the library gives one), whether the saturation curve
// is known to rise up to it, and the pressure drop the limit allows.
struct TLineFluid {
    double rho = 0, mu = 0, Ps = 0;
    double allowed = 0; // the pressure drop the limit allows, kPa, for a first guess
    bool HasPs = false, Rising = false;
    // Where the saturation temperature a line leaves, tc - T((Ps - dP) 1000), is certain without
    // working it out (see LineMargins): below qOver (Pa) the line loses more than the limit,
    // above qWithin no more, below qLosing something. Only with Margins.
    bool Margins = false;
    double qOver = 0, qWithin = 0, qLosing = 0;
};

// The margins of a line's saturation temperature drop. T(q) = dp1 / (ln q - dp0) - dp2 is
// worked out with a relative error of a few units of 2^-53 in (|T| + |dp2|) and in
// |T + dp2| (|ln q| + |dp0|) / |ln q - dp0|. Moving q by a factor 1 -+ 1e-6 moves T by about
// 1e-6 |T + dp2| / |ln q - dp0|, which with the bound R below on the ratio of the two is more
// than 10^4 times any such error (and the error of q at the limit itself and of the final
// tc - T). So a q below the limit's pressure by that factor gives a drop above the limit, one
// above it a drop within, and one below tc's pressure a drop above zero, exactly as working
// it out would; and with ln q - dp0 kept clear of zero up to Ps no such q faults either.
void LineMargins(TLineFluid& r, const std::array<double, 3>& dp, double tc, double lnPs) {
    constexpr double kMove = 1e-6;
    const double A = -dp[1];
    const double gap = dp[0] - lnPs;
    const double uLimit = dp[1] / (tc - MaxLineTempDrop + dp[2]);
    const double uTc = dp[1] / (tc + dp[2]);
    auto R = [&](double u) {
        return 2 * std::fabs(u) + (2 * std::fabs(dp[2]) + std::fabs(tc)) * u * u / A +
               2 * std::fabs(dp[0]);
    };
    if (!(A >= 1e-3 && A <= 1e7 && std::fabs(dp[0]) <= 1e4 && std::fabs(dp[2]) <= 1e5 &&
          std::fabs(tc) <= 1e4 && tc - MaxLineTempDrop + dp[2] > 0 && uLimit < 0 && uTc < 0 &&
          gap >= 1e-6 * (1 + std::fabs(dp[0])) && R(uLimit) <= 1e4 && R(uTc) <= 1e4))
        return;
    const double qLimit = libm::Exp(dp[0] + uLimit);
    if (!(qLimit > 0 && std::isfinite(qLimit))) return;
    r.qOver = qLimit * (1 - kMove);
    r.qWithin = qLimit * (1 + kMove);
    r.qLosing = r.Ps * 1000 * (1 - kMove);
    r.allowed = r.Ps - qLimit * 0.001;
    r.Margins = true;
}

// By the record's generation and the bits of tc and the sub-cooling, for this thread.
using TLineFluids = TBitsMemo<3, TLineFluid, 8192>;
thread_local TLineFluids tLineFluids;

TLineFluids::Key LineFluidKey(const TRefrigLib& lib, double tc, double sc) {
    return {lib.DataGeneration(), std::bit_cast<std::uint64_t>(tc),
            std::bit_cast<std::uint64_t>(sc)};
}

TLineFluid LineFluid(const TRefrigLib& lib, double tc, double sc) {
    const TLineFluids::Key key = LineFluidKey(lib, tc, sc);
    auto slot = tLineFluids.Slot(key);
    if (const TLineFluid* kept = slot.Found()) return *kept;
    TLineFluid r;
    const double Tl = tc - sc;
    r.rho = fp::Div(1.0, lib.LiquidVolume(Tl));
    r.mu = lib.LiquidViscosity(Tl);
    try {
        r.Ps = lib.SatPressure(tc) * 0.001;
        r.HasPs = true;
    } catch (const EMathError&) {
    }
    // T(P) = dp1 / (ln P - dp0) - dp2 rises with P up to Ps when dp1 < 0 and no pole lies below.
    const std::array<double, 3>& dp = lib.Data().dp;
    if (r.HasPs) {
        const double lnPs = libm::Log(r.Ps * 1000);
        r.Rising = FinitePositive(r.Ps) && dp[1] < 0 && lnPs < dp[0];
        if (r.Rising) LineMargins(r, dp, tc, lnPs);
        // Only for the first guess of the size: the limit's own pressure where the margins
        // have it.
        if (!r.Margins)
            r.allowed =
                r.Ps * -std::expm1(dp[1] / (tc - MaxLineTempDrop + dp[2]) - dp[1] / (tc + dp[2]));
    }
    slot.Keep(r);
    return r;
}

// Each line size's relative roughness.
constexpr std::array<double, ConnectionSizes.size()> kLineRoughness = [] {
    std::array<double, ConnectionSizes.size()> r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = RefrigPipeRoughness / kLineBore[i];
    return r;
}();

// The square root of a number known not to be negative, without the library's error path.
inline double RootOf(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return std::sqrt(x);
#endif
}

enum class TLineVerdict { Narrow, Fits, Unknown };

// Bounds of the step the Colebrook fixed point takes from f, 1 / (2 log10 a)^2 with
// a = r / 3.7 + 2.51 / (Re sqrt f), as ColebrookStep works it out: low <= step <= high. Its
// logarithm is within a unit or two in the last place of ln a and LnBounds's within 1e-4; the
// part in 10^9 each side covers the first and the rounding of both. False where a is not
// below 1/e.
inline bool StepRange(double Re, double r, double f, double& low, double& high) {
    const double a = r / 3.7 + 2.51 / (Re * RootOf(f));
    double lnLow = 0, lnHigh = 0;
    if (!LnBounds(a, lnLow, lnHigh) || !(lnHigh < -1)) return false;
    constexpr double kTwoLog10OfE = 2 * 0.43429448190325182765;
    const double xLow = -kTwoLog10OfE * lnHigh * (1 - 1e-9);
    const double xHigh = -kTwoLog10OfE * lnLow * (1 + 1e-9);
    low = 1 / (xHigh * xHigh);
    high = 1 / (xLow * xLow);
    return true;
}

// Whether the line of size `row` is too narrow, decided where that takes no logarithm, or
// Unknown. The velocity is the line's either way; a line that Fits loses some saturation
// temperature.
//
// The search bounds the line's friction factor below by fLow = 0.9 Blasius and above by fHigh,
// the Colebrook step from fLow widened by 1e-4, and when the drop at fHigh is not within the
// limit, below by the step from fHigh narrowed by 1e-4. It trusts them where fHigh >= fLow and
// is finite, which holds for every line that is neither laminar nor fully rough: a is at most
// 3.1e-4 / 3.7 + 2.51 / (Re sqrt fLow) < 0.006, and with a >= 2.51 / (Re sqrt fLow) the step
// from fLow is at least 1 / (2 log10 (0.2126 Re^0.875))^2, which is above fLow = 0.2848
// Re^-0.25 by 9 % or more at every Re from 2300 up (least near Re = 2e4). The steps here are
// taken from the same fLow and from a high bound no lower, and widened the same way, so each
// bound here is as wide as the search's or wider (a step falls as f rises), and the drops at
// them too (each operation of the drop rises with f). So a line decided here is decided as the
// search would decide it, and as working the line out would. The margins decide the saturation
// temperature; without them, or between them, the answer is Unknown. Within the bounds
// ConnectionSize checks, no division here can fault or overflow.
[[gnu::noinline]] TLineVerdict QuickLineVerdict(const TLineFluid& line, double flow, int row,
                                                double& velocity) {
    const double D = kLineBore[row];
    const double V = flow / kLineArea[row];
    velocity = V;
    const double Re = line.rho * V * D / line.mu;
    const double r = kLineRoughness[row];
    // laminar and fully rough lines are evaluated as they are
    if (!line.Margins || !(Re >= 2300) || std::sqrt(0.013) * Re * r > 200)
        return TLineVerdict::Unknown;
    const double fLow = 0.9 * (0.3164 / RootOf(RootOf(Re)));
    const double Ps = line.Ps;
    auto dP = [&](double f) {
        return PipePressureGradient(line.rho, f, V, D) * 0.001 * LiquidLineLength;
    };
    const double dPLow = dP(fLow);
    if (!(Ps > dPLow)) return TLineVerdict::Narrow;
    const double qLow = (Ps - dPLow) * 1000;
    if (qLow < line.qOver) return TLineVerdict::Narrow;
    if (!(qLow > line.qWithin) || !(qLow < line.qLosing)) return TLineVerdict::Unknown;
    double stepLow = 0, stepHigh = 0;
    if (!StepRange(Re, r, fLow, stepLow, stepHigh)) return TLineVerdict::Unknown;
    const double fHigh = stepHigh * (1 + 1e-4);
    const double dPHigh = dP(fHigh);
    if (Ps > dPHigh && (Ps - dPHigh) * 1000 > line.qWithin) return TLineVerdict::Fits;
    // the step from the high bound is a tighter low bound
    if (!StepRange(Re, r, fHigh, stepLow, stepHigh)) return TLineVerdict::Unknown;
    const double fLow2 = stepLow * (1 - 1e-4);
    if (!(fLow2 > fLow)) return TLineVerdict::Unknown;
    const double dPLow2 = dP(fLow2);
    if (!(Ps > dPLow2) || (Ps - dPLow2) * 1000 < line.qOver) return TLineVerdict::Narrow;
    return TLineVerdict::Unknown;
}

} // namespace

void TCondCoil::PrefetchConnectionSize() const {
    if (!CondState->CondFluid) return;
    tLineFluids.Prefetch(LineFluidKey(RefrigLib(), CondState->GetCondensingTemp(), CondState->sc));
}

int TCondCoil::ConnectionSize() {
    TCondensingRefrig& fluid = Connected(FRefFluid);
    const TRefrigLib& lib = RefrigLib();
    const double tc = CondState->GetCondensingTemp();
    const TLineFluid line = LineFluid(lib, tc, CondState->sc);
    const double rho = line.rho;
    const double mu = line.mu;
    const double w = 2 * fluid.m;
    constexpr int kSizes = static_cast<int>(ConnectionSizes.size());
    // The answer is the smallest line whose saturation temperature drop lies in (0, Max]. The
    // drop falls from size to size: the pressure drop 8 w² f L / (rho pi² D^5) at least halves
    // from one inside diameter to the next (they grow by 14 % or more, so D^5 by 1.9 or more,
    // while the friction factor rises far less: by Re^0.3 at most in the smooth turbulent
    // range, and it falls across the laminar change and with the relative roughness), and the
    // saturation temperature rises with pressure. So the lines too narrow for the limit (or
    // losing the whole pressure) come first, and only the first line that is not, and the one
    // before it, need evaluating. Where the numbers cannot promise that, every size is tried in
    // turn as before.
    const double flow = w / rho; // m³/s
    // Without a saturation pressure the scan below raises the fault where it always did.
    const bool ordered = FinitePositive(rho) && FinitePositive(mu) && FinitePositive(w) &&
                         flow >= 1e-30 && flow <= 1e30 && rho <= 1e30 && mu >= 1e-30 &&
                         line.HasPs && line.Rising;
    if (ordered) {
        try {
            // Per size: the line evaluated (known), whether a line that is not too narrow loses
            // any saturation temperature, and its line velocity.
            // (Kept in one place, so that the evaluations below, off the usual path, hold one
            // reference to it rather than one to each.)
            struct TSearch {
                // (A constructor, so that the lists below are not zeroed as an aggregate's.)
                TSearch(const TRefrigLib& lib, const TLineFluid& line, double tc, double w,
                        double flow)
                    : lib(lib), line(line), tc(tc), rho(line.rho), mu(line.mu), w(w),
                      flow(flow), Ps(line.Ps) {}
                const TRefrigLib& lib;
                const TLineFluid& line;
                double tc, rho, mu, w, flow, Ps;
                std::array<TLineDrop, kSizes> drops;
                std::array<bool, kSizes> known{};
                std::array<bool, kSizes> losing;     // written before it is read
                std::array<double, kSizes> velocity; // written before it is read
            } s(lib, line, tc, w, flow);
            auto at = [&s](int row) -> const TLineDrop& {
                if (!s.known[row]) {
                    s.drops[row] = LineDrop(s.lib, ConnectionSizes[row].ID * 0.001, s.Ps, s.tc,
                                            s.mu, s.rho, LiquidLineLength, s.w);
                    s.velocity[row] = s.drops[row].V;
                    s.known[row] = true;
                }
                return s.drops[row];
            };
            // A line too narrow or not, decided where it can be from bounds of the Colebrook
            // friction factor (the drop rises with the pressure drop, which rises with f), and
            // by evaluating the line otherwise.
            auto bounded = [&s, &at](int row) __attribute__((noinline)) {
                if (!s.known[row]) {
                    const double D = ConnectionSizes[row].ID * 0.001;
                    const double V = fp::Div(s.flow, std::numbers::pi * D * D / 4);
                    const double Re = fp::Div(s.rho * V * D, s.mu);
                    const double r = RefrigPipeRoughness / D;
                    s.velocity[row] = V;
                    // Laminar and fully rough lines take no iteration: evaluated as they are.
                    if (Re >= 2300 && !(std::sqrt(0.013) * Re * r > 200)) {
                        auto dP = [&](double f) {
                            return PipePressureGradient(s.rho, f, V, D) * 0.001 * LiquidLineLength;
                        };
                        // tc - T((Ps - p) 1000) above the limit, and above zero, as working
                        // it out would say, from the margins where they decide it.
                        auto over = [&](double p) {
                            const double q = (s.Ps - p) * 1000;
                            if (s.line.Margins) {
                                if (q < s.line.qOver) return true;
                                if (q > s.line.qWithin) return false;
                            }
                            return s.tc - s.lib.SatTemperature(q) > MaxLineTempDrop;
                        };
                        auto losesSome = [&](double p) {
                            const double q = (s.Ps - p) * 1000;
                            if (s.line.Margins && q < s.line.qLosing) return true;
                            return s.tc - s.lib.SatTemperature(q) > 0;
                        };
                        double fLow = 0, fHigh = 0;
                        ColebrookBounds(Re, r, fLow, fHigh);
                        if (fLow > 0 && fHigh >= fLow && std::isfinite(fHigh)) {
                            const double dPLow = dP(fLow);
                            if (!(s.Ps > dPLow)) return true;
                            if (over(dPLow)) return true;
                            const double dPHigh = dP(fHigh);
                            if (s.Ps > dPHigh && !over(dPHigh)) {
                                s.losing[row] = losesSome(dPLow);
                                return false;
                            }
                            // The step from the high bound is a tighter low bound.
                            const double fLow2 = ColebrookStep(Re, r, fHigh) * (1 - 1e-4);
                            if (fLow2 > fLow && fLow2 <= fHigh) {
                                const double dPLow2 = dP(fLow2);
                                if (!(s.Ps > dPLow2) || over(dPLow2)) return true;
                            }
                        }
                    }
                }
                const TLineDrop& r = at(row);
                s.losing[row] = r.Drop > 0;
                return r.Over || r.Drop > MaxLineTempDrop;
            };
            // Most lines are decided without a logarithm; the rest as above.
            auto narrow = [&](int row) {
                if (!s.known[row]) {
                    switch (QuickLineVerdict(line, flow, row, s.velocity[row])) {
                    case TLineVerdict::Narrow:
                        return true;
                    case TLineVerdict::Fits:
                        s.losing[row] = true;
                        return false;
                    case TLineVerdict::Unknown:
                        break;
                    }
                }
                return bounded(row);
            };
            // Where to start: the pressure drop the limit allows, and each size's with a
            // smooth-pipe (or laminar) friction factor, halving the list of sizes (the drop
            // falls from size to size). Only a guess; the rows decide.
            const double allowed = line.allowed;
            auto fits = [&](int row) {
                const double D = kLineBore[row];
                const double V = flow / kLineArea[row];
                const double Re = rho * V * D / mu;
                const double f = Re < 2300 ? (Re > 64 ? 64 / Re : 1.0)
                                           : 0.3164 / std::sqrt(std::sqrt(Re));
                return V * V * 0.5 * rho * f / D * 0.001 * LiquidLineLength <= allowed;
            };
            // The smallest size's smooth-pipe drop scaled to each size; where the guess is a
            // laminar line (whose drop the smooth-pipe law overstates), the sizes are halved
            // with each one's own factor.
            int k = 0;
            {
                // The drop K rho V0^2 Re0^-0.25 over the allowed one, to the fourth power so
                // that it takes no root: (K^4 / D0) rho^3 mu V0^7 / allowed^4.
                constexpr double K = 0.5 * 0.3164 * 0.001 * LiquidLineLength / kLineBore[0];
                constexpr double kDrop4 = K * K * K * K / kLineBore[0];
                const double V0 = flow * (1 / kLineArea[0]);
                const double V2 = V0 * V0, a2 = allowed * allowed;
                const double t4 =
                    (V2 * V2 * V2 * V0) * (rho * rho * rho * mu) * kDrop4 / (a2 * a2);
                // without branches: the size varies from row to row
                k += 8 * static_cast<int>(kSmoothDropScale4[k + 7] < t4);
                k += 4 * static_cast<int>(kSmoothDropScale4[k + 3] < t4);
                k += 2 * static_cast<int>(kSmoothDropScale4[k + 1] < t4);
                k += static_cast<int>(kSmoothDropScale4[k] < t4);
                const double Re0 = rho * V0 * kLineBore[0] / mu;
                if (k > kSizes - 1) k = kSizes - 1;
                if (!(Re0 * kLineBore[0] >= 2300 * kLineBore[k])) {
                    k = 0;
                    for (int last = kSizes - 1; k < last;) {
                        const int mid = (k + last) / 2;
                        if (fits(mid))
                            last = mid;
                        else
                            k = mid + 1;
                    }
                }
            }
            if (narrow(k)) {
                do
                    ++k;
                while (k < kSizes && narrow(k));
            } else {
                while (k > 0 && !narrow(k - 1))
                    --k;
            }
            if (k == kSizes) {
                State->Vr = s.velocity[kSizes - 1];
                return -1;
            }
            // Not narrow and losing some temperature: the answer.
            if (s.losing[k] || at(k).Drop > 0) {
                State->Vr = s.velocity[k];
                return ConnectionSizes[k].Nominal;
            }
            // Losing no temperature at all (to round-off): the larger sizes lose no more, but
            // they are tried as they always were.
            for (int row = k + 1; row < kSizes; ++row) {
                const TLineDrop& next = at(row);
                if (!next.Over && next.Drop > 0 && next.Drop <= MaxLineTempDrop) {
                    State->Vr = next.V;
                    return ConnectionSizes[row].Nominal;
                }
            }
            State->Vr = s.velocity[kSizes - 1];
            return -1;
        } catch (const EMathError&) {
            // Not expected within the bounds above; the scan gives whatever it always gave.
        }
    }
    for (int row = 0; row < kSizes; ++row) {
        const double d = LineTemperatureDrop(row, tc, mu, rho, LiquidLineLength, w);
        if (d > 0 && d <= MaxLineTempDrop) return ConnectionSizes[row].Nominal;
    }
    return -1;
}

void TCondCoil::PrepareSizing(double) {
    // Sized coils are circuited half the tubes high.
    Tube->SetSerpentine(103);
    Tube->TubeSide(TubeData);
    UpdateTubeWall();
}

// ---------------------------------------------------------------------------------------------
// Persistence

void TCondCoil::ReadFromStream(TValueReader& reader) {
    TCondensingRefrig& fluid = Connected(FRefFluid);
    TCoil::ReadFromStream(reader);
    fluid.ReadStream(reader);
    CondState->sc = reader.ReadFloat();
    CondState->SetCondensingTemp(fluid.GetTemperature());
}

void TCondCoil::ReadFromXML(TXMLFile& doc, TXMLNode node) {
    TXMLNode coil;
    if (!doc.FindChild(node, "velko", coil) && !doc.FindChild(node, "condcoil", coil)) return;
    TRefrigCoil::ReadFromXML(doc, coil);
}

void TCondCoil::WriteToXML(TXMLFile& doc, TXMLNode node) {
    TXMLNode coil;
    doc.FindPath(node, {"velko"}, coil, true);
    const TModelRec& rec = Tube->Rec();
    doc.SetAttr(coil, "caption",
                Format("%s, %d, %s", rec.Mnf, static_cast<int>(rec.Tube), Tube->ModelString()));
    TRefrigCoil::WriteToXML(doc, coil);
}

// ---------------------------------------------------------------------------------------------
// Reports

void TCondCoil::WriteReport(TRichReport& report) {
    AddReportLine(report, "");
    AddReportLine(report, "Condenser Coil", fsBold);
    AddReportLine(report, "");
    TRefrigCoil::WriteReport(report);
    AddReportLine(report, "");
    AddReportLine(report, "Performance", fsBold);
    AddReportLine(report, "Heat Rejection\t" +
                              UnitValueText(UnitCat("hex", "duty"), true, "\t", false, Qt));
    if (Status != ssNone)
        AddReportLine(report,
                      ("Solve Status\t" + std::string(SolveStatusName(Status))).substr(0, 29));
}

std::string TCondCoil::GetCSVRows() {
    return TRefrigCoil::GetCSVRows() + "\r\nHeat Rejection," +
           UnitValueText(UnitCat("hex", "duty"), true, ",", false, Qt);
}

TCondCoilResults TCondCoil::Results() {
    TCondensingRefrig& fluid = Connected(FRefFluid);
    TCondCoilResults r;
    r.Status = Status;
    r.Passes = Passes;
    r.Qt = Qt;
    r.Qs = Qs;
    r.Qmax = Qmax;
    r.e = e;
    r.Ntu = Ntu;
    r.Cr = Cr;
    r.AirNtu = AirNtu;
    r.AirSideDuty = (AirOut->ha - AirIn->ha) * AirMassFlow;
    r.SensibleAirDuty = AirMassFlow * AirIn->cp * (AirOut->db - AirIn->db);
    r.DutyPerAirVolume = AirVolume != 0 ? std::fabs(Qt / AirVolume) : 0;
    r.ho = ho;
    r.hi = hi;
    r.Uo = Uo;
    r.Ui = Ui;
    r.Rf = Rf;
    r.ConductanceRatio = ConductanceRatio;
    r.BypassFactor = BypassFactor;
    r.hoDetails = hoDetails;
    r.FaceArea = FaceArea();
    r.Ao = Ao;
    r.Ai = Ai;
    r.AoPerFaceRow = r.FaceArea * GetRows() != 0 ? Ao / (r.FaceArea * GetRows()) : 0;
    r.Vi = Vi;
    r.FinArea = FinArea;
    r.AreaRatio = AreaRatio;
    r.SurfaceEfficiency = SurfaceEfficiency;
    r.Barometer = AirIn->pa;
    r.Altitude = Altitude(AirIn->pa);
    r.AirVolume = AirVolume;
    r.AirMassFlow = AirMassFlow;
    r.FaceVelocity = FaceVelocity;
    r.AirCapacity = AirCapacity;
    r.DbIn = AirIn->db;
    r.WbIn = AirIn->wb;
    r.DbOut = AirOut->db;
    r.WbOut = AirOut->wb;
    r.DewPointIn = DewPointIn;
    r.CondensateRate = CondensateRate();
    r.IceRate = IceRate;
    r.AirPressureDrop = AirPressureDrop();
    r.Refrigerant = RefrigLib().GetRNumber();
    r.CondensingTemp = fluid.GetTemperature();
    r.Pressure = fluid.GetPressure();
    r.LiquidDensity = fluid.ro;
    r.EnthalpyChange = fluid.EnthalpyChange;
    r.MassFlow = fluid.m;
    r.RefrigSideDuty = fluid.m * fluid.EnthalpyChange;
    r.SubCooling = CondState->sc;
    r.Flux = fluid.Flux;
    r.CondRate = fluid.CondRate;
    r.FluidPressureDrop = FluidPressureDrop();
    r.TubeVelocity = State->Vr;
    TTubeSideRec tube;
    Tube->TubeSide(tube);
    r.DPRate = tube.EqLength != 0 ? r.FluidPressureDrop / tube.EqLength : 0;
    r.ConnectionSize = ConnectionSize();
    r.LineVelocity = State->Vr;
    return r;
}

} // namespace velko
