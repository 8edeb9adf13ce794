#include "psychro/TxPsychro.h"

#include "psychro/TxLibm.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace velko {

namespace {

constexpr double kT0 = 273.15;       // K at 0 °C
constexpr double kTriple = 0.01;     // °C: ice formulation at and below, water above
constexpr double kMw = 0.621945;     // ratio of the molar masses of water and dry air
constexpr double kRa = 287.042;      // J/(kg·K), dry air
constexpr double kVapVol = 1.607858; // 1 / kMw
constexpr double kMinPa = 1.0;       // kPa
constexpr double kMaxPa = 1000.0;    // kPa
constexpr double kWbLow = -120.0;    // °C, lower end of the wet-bulb bracket
constexpr double kRhTol = 1e-9;      // relative humidity slack above saturation (round-off)
constexpr double kTempTol = 1e-9;    // K, slack for "not above the dry bulb"
constexpr double kMaxW = 1000.0;     // kg/kg, the largest humidity ratio taken

// Hyland-Wexler coefficients, ln(p/Pa) as a function of T/K.
constexpr double C1 = -5.6745359e+03, C2 = 6.3925247e+00, C3 = -9.6778430e-03, C4 = 6.2215701e-07,
                 C5 = 2.0747825e-09, C6 = -9.4840240e-13, C7 = 4.1635019e+00;
constexpr double C8 = -5.8002206e+03, C9 = 1.3914993e+00, C10 = -4.8640239e-02, C11 = 4.1764768e-05,
                 C12 = -1.4452093e-08, C13 = 6.5459673e+00;
constexpr double kLnKilo = 6.907755278982137; // ln 1000: Pa -> kPa

// ln of the saturation pressure in kPa at T kelvin, from the chosen phase.
inline double LnPwsT(double T, double lnT, bool ice) {
    if (ice) return C1 / T + C2 + T * (C3 + T * (C4 + T * (C5 + T * C6))) + C7 * lnT - kLnKilo;
    return C8 / T + C9 + T * (C10 + T * (C11 + T * C12)) + C13 * lnT - kLnKilo;
}

// d ln(pws) / dT.
inline double DLnPwsT(double T, bool ice) {
    if (ice) return -C1 / (T * T) + C3 + T * (2 * C4 + T * (3 * C5 + T * 4 * C6)) + C7 / T;
    return -C8 / (T * T) + C10 + T * (2 * C11 + T * 3 * C12) + C13 / T;
}

inline double LnPws(double t) {
    const double T = t + kT0;
    return LnPwsT(T, libm::Log(T), t <= kTriple);
}

inline double Pws(double t) {
    return libm::Exp(LnPws(t));
}

// Limits of the saturation formulation, as ln(kPa): -100 °C over ice, 200 °C over water, and the
// triple point over ice.
constexpr double kLnPwsMin = -13.47540057178864;
constexpr double kLnPwsMax = 7.349278248335253;
constexpr double kLnPwsTriple = -0.4915835712244494;
constexpr double kLnMagnusIce = -0.4924128507588653;    // ln 0.61115
constexpr double kLnMagnusWater = -0.49275652430511296; // ln 0.61094

inline double Enthalpy(double t, double w) {
    return 1.006 * t + w * (2501.0 + 1.86 * t);
}
inline double Density(double pa, double t, double w) {
    const double v = kRa * (t + kT0) * (1.0 + kVapVol * w) / (pa * 1000.0);
    return (1.0 + w) / v;
}

inline bool Finite(double x) {
    return std::isfinite(x);
}

// Temperature (°C) at which the saturation pressure is exp(lnp) kPa, or false outside the
// formulation's range. Newton on ln(pws) from a Magnus estimate: three or four steps.
bool SatTemperatureLnOf(double lnp, double& t) {
    if (!(lnp >= kLnPwsMin - 1e-12) || !(lnp <= kLnPwsMax + 1e-12)) return false;
    const bool ice = lnp <= kLnPwsTriple;
    const double g = lnp - (ice ? kLnMagnusIce : kLnMagnusWater);
    double T = kT0 + (ice ? 272.62 * g / (22.46 - g) : 243.04 * g / (17.625 - g));
    if (!(T > 150.0 && T < 520.0)) T = ice ? 220.0 : 350.0;
    for (int i = 0; i < 30; ++i) {
        const double f = LnPwsT(T, libm::Log(T), ice) - lnp;
        const double step = f / DLnPwsT(T, ice);
        T -= step;
        if (std::fabs(step) < 1e-11) break;
    }
    t = T - kT0;
    if (ice && t > kTriple) t = kTriple;
    if (!ice && t < kTriple) t = kTriple;
    // std::fmin(std::fmax(t, kPsyMinTemp), kPsyMaxTemp) without the two calls: the bounds are
    // neither zeros nor NaN, so comparisons give the same value for every t, NaN included.
    const double above = t > kPsyMinTemp ? t : kPsyMinTemp;
    t = above < kPsyMaxTemp ? above : kPsyMaxTemp;
    return Finite(t);
}

// The last dew point asked for on this thread, by the bits of ln p: the off-coil air has the
// moisture content, so the vapour pressure and the dew point, of the on-coil air.
struct TSatTemperatureMemo {
    std::uint64_t lnp = 0;
    double t = 0;
    bool valid = false;
};
thread_local TSatTemperatureMemo tSatTemperatureMemo;

bool SatTemperatureLn(double lnp, double& t) {
    TSatTemperatureMemo& m = tSatTemperatureMemo;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(lnp);
    if (m.valid && m.lnp == bits) {
        t = m.t;
        return true;
    }
    double r = t;
    const bool ok = SatTemperatureLnOf(lnp, r);
    t = r;
    if (ok) m = {bits, r, true}; // a failure is not kept: it may leave t as it was
    return ok;
}

bool SatTemperature(double p, double& t) {
    if (!(p > 0.0)) return false;
    return SatTemperatureLn(libm::Log(p), t);
}

// The dew point (°C) of vapour at pv kPa, or false outside the formulation. Drier air than the
// formulation reaches reports its lower end. The last answer is kept on this thread, by the bits
// of pv: the off-coil air has the on-coil air's moisture content, so its vapour pressure too.
thread_local TDewPointMemo tDewPointMemo;

bool DewPointOf(double pv, double& td) {
    TDewPointMemo& m = tDewPointMemo;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(pv);
    if (m.valid && m.pv == bits) {
        if (m.ok) td = m.td;
        return m.ok;
    }
    const double lnpv = pv > 0.0 ? libm::Log(pv) : 0.0;
    bool ok = true;
    if (pv <= 0.0 || !(lnpv > kLnPwsMin))
        td = kPsyMinTemp; // drier than the formulation reaches: report its lower end
    else
        ok = SatTemperatureLn(lnpv, td);
    m = {bits, ok ? td : 0.0, ok, true};
    return ok;
}

inline double WFromPv(double pa, double pv) {
    return kMw * pv / (pa - pv);
}
inline double PvFromW(double pa, double w) {
    return pa * w / (kMw + w);
}

// Wet-bulb equation constants: W = ((a - b s) Ws - 1.006 (t - s)) / (a + 1.86 t - c s), water
// on the bulb for s >= 0, ice below.
struct TWbBranch {
    double a, b, c;
};
constexpr TWbBranch kWater{2501.0, 2.326, 4.186};
constexpr TWbBranch kIce{2830.0, 0.24, 2.1};
inline const TWbBranch& BranchOf(double s) {
    return s >= 0.0 ? kWater : kIce;
}

// The residual of the wet-bulb equation on one branch, as the Newton iteration asks for it: the
// humidity ratio of air at dry bulb t whose wet bulb is s, less the air's w, and its slope in s.
// What does not change between the steps (the branch, kMw pa and a + 1.86 t) is taken once per
// solve. A saturation pressure at s that reaches the total pressure (no saturated air exists
// there) answers a huge residual with no slope, which sends the iteration to bisection.
template <bool water> struct TWetBulbResidual {
    static constexpr TWbBranch br = water ? kWater : kIce;
    double pa, t, w;
    double mwPa = kMw * pa;          // kMw * pa, the head of the slope's numerator
    double dHead = br.a + 1.86 * t;  // the part of the denominator fixed by the dry bulb

    TWetBulbResidual(double pa_, double t_, double w_) : pa(pa_), t(t_), w(w_) {}

    double operator()(double s, double& dg) const {
        const double T = s + kT0;
        const bool ice = s <= kTriple;
        const double lnp = LnPwsT(T, libm::Log(T), ice);
        const double p = libm::Exp(lnp);
        if (!(p < pa)) {
            dg = 0;
            return 1e300;
        }
        const double ws = kMw * p / (pa - p);
        const double head = br.a - br.b * s;
        const double n = head * ws - 1.006 * (t - s);
        const double d = dHead - br.c * s;
        const double wOfS = n / d;
        const double dp = p * DLnPwsT(T, ice);
        const double dws = mwPa * dp / ((pa - p) * (pa - p));
        const double dn = -br.b * ws + head * dws + 1.006;
        dg = (dn * d + br.c * n) / (d * d);
        return wOfS - w;
    }
};

// The wet-bulb equation with the saturation pressure at s (kPa) already known.
inline double WetBulbW(const TWbBranch& br, double pa, double t, double s, double pws) {
    const double ws = kMw * pws / (pa - pws);
    return ((br.a - br.b * s) * ws - 1.006 * (t - s)) / (br.a + 1.86 * t - br.c * s);
}

constexpr double kPws0 = 0.611153570890768;        // kPa at 0 °C (ice side of the triple point)
constexpr double kPwsLow = 1.4063331052678259e-08; // kPa at kWbLow

// Safeguarded Newton for an increasing g on [a, b] with g(a) < 0 < g(b), started at x; fTol is
// the residual that counts as converged.
template <class G> double NewtonBracketed(G g, double a, double b, double x, double fTol) {
    for (int i = 0; i < 100; ++i) {
        double dg = 0;
        const double f = g(x, dg);
        if (f == 0.0) return x;
        if (f > 0)
            b = x;
        else
            a = x;
        double next = x - f / dg;
        if (!(dg > 0) || !(next > a && next < b)) next = 0.5 * (a + b);
        // A tiny step alone is no proof of convergence: next to a pole (the bulb at the boiling
        // point) Newton creeps, so the residual must be small too.
        if ((std::fabs(next - x) < 1e-12 * (1.0 + std::fabs(x)) && std::fabs(f) < fTol) ||
            b - a < 1e-13)
            return next;
        x = next;
    }
    return x;
}

// Brent's root finder on [a, b] where f(a) and f(b) differ in sign (or one is zero).
template <class F> double Brent(F f, double a, double b, double fa, double fb, double tol) {
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    double c = a, fc = fa, d = b - a, e = d;
    for (int iter = 0; iter < 200; ++iter) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 2.0 * 2.2e-16 * std::fabs(b) + 0.5 * tol;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double p, q, r;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2.0 * p < std::fmin(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
        fb = f(b);
    }
    return b;
}

// The thermodynamic wet bulb of (pa, t, w). Where w lies in the narrow band near 0 °C in which
// both an ice and a water solution exist, the water one is taken: it joins the wet bulbs of the
// moister states continuously.
int SolveWetBulb(double pa, double t, double w, double ps, double& wb) {
    double hi = t;
    if (!(ps < pa)) {
        // Above the boiling point no saturated air exists at t: the bulb stays below boiling.
        double tb;
        if (!SatTemperature(pa * (1.0 - 1e-12), tb)) return psNoSolution;
        hi = std::fmin(t, tb);
    }
    const double fTol = 1e-13 * w + 1e-20;
    // The first Newton step from the dry bulb, where everything is known already.
    auto firstStep = [&](const TWbBranch& br, double lo) {
        const double T = t + kT0;
        const double ws = kMw * ps / (pa - ps);
        const double dws = kMw * pa * ps * DLnPwsT(T, t <= kTriple) / ((pa - ps) * (pa - ps));
        const double n = (br.a - br.b * t) * ws;
        const double d = br.a + 1.86 * t - br.c * t;
        const double dn = -br.b * ws + (br.a - br.b * t) * dws + 1.006;
        const double slope = (dn * d + br.c * n) / (d * d);
        const double x = t - (ws - w) / slope;
        return slope > 0 && x > lo && x < t ? x : t;
    };
    if (hi >= 0.0 && WetBulbW(kWater, pa, t, 0.0, kPws0) <= w) {
        const TWetBulbResidual<true> g(pa, t, w);
        // Below boiling Newton runs down the convex curve from the dry bulb; above it, start
        // clear of the pole at the boiling point.
        const double x0 = hi < t ? std::fmax(0.5 * hi, hi - 5.0) : firstStep(kWater, 0.0);
        wb = NewtonBracketed(g, 0.0, hi, x0, fTol);
        return psOk;
    }
    const double top = std::fmin(hi, 0.0);
    const TWetBulbResidual<false> g(pa, t, w);
    const double gtop = WetBulbW(kIce, pa, t, top, top == t ? ps : kPws0) - w;
    if (gtop <= 0) {
        // Saturated air (to round-off) has its wet bulb at the dry bulb.
        if (gtop < -1e-12 * (1.0 + w)) return psNoSolution;
        wb = top;
        return psOk;
    }
    if (WetBulbW(kIce, pa, t, kWbLow, kPwsLow) > w) return psOutOfRange;
    wb = NewtonBracketed(g, kWbLow, top, top == t ? firstStep(kIce, kWbLow) : top, fTol);
    return psOk;
}

// Transport properties of humid air: the dry-air dilute-gas viscosity and conductivity, water
// vapour from its linear and quadratic fits, mixed by Wilke's rule. k in kW/(m·K), mu in Pa·s.
// The terms of the pure gases depend on the temperature alone (lnT is log(t + 273.15)); the
// mixing takes the vapour's mole fraction xv.
struct TGasTerms {
    double mua, ka, muv, kv, phiAV, phiVA;
};

TGasTerms GasTerms(double t, double lnT) {
    const double T = t + kT0;
    const double lnTs = lnT - 4.637637376125593; // ln(T / 103.3 K)
    const double omega =
        libm::Exp(0.431 + lnTs * (-0.4623 + lnTs * (0.08406 + lnTs * (0.005341 + lnTs * -0.00331))));
    const double eta0 = 0.0266958 * std::sqrt(28.9586 * T) / (0.360 * 0.360 * omega); // µPa·s
    const double lnTau = 4.8875723441920895 - lnT; // ln(132.6312 K / T)
    const double lam0 =
        1.308 * eta0 + 1.405 * libm::Exp(-1.1 * lnTau) - 1.036 * libm::Exp(-0.3 * lnTau); // mW/(m·K)
    TGasTerms g;
    g.mua = eta0 * 1e-6;
    g.ka = lam0 * 1e-3;
    g.muv = (80.58131868 + 0.4000549451 * t) * 1e-7;
    g.kv = 1.761758242e-2 + t * (5.558941059e-5 + t * 1.663336663e-7);
    // Wilke factors with Ma = 28.966, Mv = 18.015 g/mol.
    constexpr double kFav = 0.21893289074763136; // sqrt(2)/4 / sqrt(1 + Ma/Mv)
    constexpr double kFva = 0.2776119402131071;  // sqrt(2)/4 / sqrt(1 + Mv/Ma)
    constexpr double kQav = 0.8880479887680832;  // (Mv/Ma)^(1/4)
    constexpr double kQva = 1.1260652719761448;  // (Ma/Mv)^(1/4)
    const double ratio = std::sqrt(g.mua / g.muv);
    const double fa = 1.0 + ratio * kQav;
    const double fv = 1.0 + kQva / ratio;
    g.phiAV = kFav * fa * fa;
    g.phiVA = kFva * fv * fv;
    return g;
}

void Transport(const TGasTerms& g, double xv, double& k, double& mu) {
    const double xa = 1.0 - xv;
    const double da = xa + xv * g.phiAV;
    const double dv = xv + xa * g.phiVA;
    mu = xa * g.mua / da + (xv > 0 ? xv * g.muv / dv : 0.0);
    k = (xa * g.ka / da + (xv > 0 ? xv * g.kv / dv : 0.0)) * 1e-3;
}

// What a state takes from its temperature alone: ln T, the saturation pressure and the terms of
// the pure gases, kept per thread by the bits of t. A batch meets the same on-coil dry bulbs and
// wet bulbs again and again; the values are those the formulas give, whoever asked first. Only
// the states given by a wet bulb (the on-coil air) and the wet bulbs of given humidities ask
// here: a state completed from a humidity ratio (the off-coil air) has a dry bulb of its own
// every time and would only push the others out.
struct TTemperatureTerms {
    std::uint64_t key = 0;
    double lnT = 0, ps = 0;
    TGasTerms gas{};
    bool used = false, haveGas = false;
};
constexpr std::size_t kTermSets = 512;
thread_local std::array<std::array<TTemperatureTerms, 2>, kTermSets> tTemperatureTerms;

// The kept terms of t (two per set, the more recent first); the gas terms only once asked for.
inline TTemperatureTerms& TemperatureTerms(double t) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(t);
    // Every bit mixed into the set: decimal fractions repeat their low mantissa bits.
    std::uint64_t h = bits ^ (bits >> 33);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    std::array<TTemperatureTerms, 2>& set = tTemperatureTerms[h % kTermSets];
    if (set[0].used && set[0].key == bits) return set[0];
    if (set[1].used && set[1].key == bits) {
        std::swap(set[0], set[1]);
        return set[0];
    }
    set[1] = set[0];
    TTemperatureTerms& e = set[0];
    const double T = t + kT0;
    e.key = bits;
    e.lnT = libm::Log(T);
    e.ps = libm::Exp(LnPwsT(T, e.lnT, t <= kTriple));
    e.used = true;
    e.haveGas = false;
    return e;
}

// Pws(t), from the kept terms.
inline double KeptPws(double t) {
    return TemperatureTerms(t).ps;
}

// Fills every computed field of out from pressure, dry bulb and humidity ratio; wb is solved
// unless given (haveWb). z and ma are not touched.
int Complete(TAirStateRec& out, double pa, double t, double w, bool haveWb, double wb) {
    if (!Finite(t) || !Finite(w)) return psNoSolution;
    if (t < kPsyMinTemp - 1e-9 || t > kPsyMaxTemp + 1e-9) return psOutOfRange;
    if (w < 0.0) {
        if (w < -1e-12) return psNegativeHumidity;
        w = 0.0;
    }
    if (w > kMaxW) return psOutOfRange; // vapour at the total pressure: no dry air left to speak of
    // The kept terms stay in place until the end: nothing below asks for other temperatures.
    TTemperatureTerms* kept = haveWb ? &TemperatureTerms(t) : nullptr;
    double lnT = 0, ps = 0;
    if (kept) {
        ps = kept->ps;
    } else {
        const double T = t + kT0;
        lnT = libm::Log(T);
        ps = libm::Exp(LnPwsT(T, lnT, t <= kTriple));
    }
    const double pv = PvFromW(pa, w);
    double rh = pv / ps;
    if (rh > 1.0) {
        if (rh > 1.0 + kRhTol) return psSupersaturated;
        rh = 1.0;
    }
    double td = t;
    if (rh < 1.0) {
        if (!DewPointOf(pv, td)) return psOutOfRange;
        if (td > t) td = t;
    }
    if (!haveWb) {
        const int st = SolveWetBulb(pa, t, w, ps, wb);
        if (st != psOk) return st;
    }
    out.pa = pa;
    out.db = t;
    out.wb = wb;
    out.wa = w;
    out.ha = Enthalpy(t, w);
    out.rh = rh;
    out.td = td;
    out.pv = pv;
    out.ps = ps;
    out.ro = Density(pa, t, w);
    out.cp = 1.006 + 1.86 * w;
    if (kept) {
        if (!kept->haveGas) {
            kept->gas = GasTerms(t, kept->lnT);
            kept->haveGas = true;
        }
        Transport(kept->gas, pv / pa, out.k, out.mu);
    } else {
        Transport(GasTerms(t, lnT), pv / pa, out.k, out.mu);
    }
    // Every field up to mu (z included, which the caller carried in) must be finite: x - x is
    // +0 for a finite x and NaN for an infinite or NaN one, so the sum is zero exactly when all
    // of them are.
    const double zero = (out.pa - out.pa) + (out.db - out.db) + (out.wb - out.wb) +
                        (out.ha - out.ha) + (out.wa - out.wa) + (out.rh - out.rh) +
                        (out.td - out.td) + (out.pv - out.pv) + (out.ps - out.ps) +
                        (out.ro - out.ro) + (out.cp - out.cp) + (out.z - out.z) +
                        (out.k - out.k) + (out.mu - out.mu);
    return zero == 0.0 ? psOk : psNoSolution;
}

// Humidity ratio from a dry bulb and a wet bulb (the forward direction is unique).
int WFromDbWb(double pa, double t, double s, double& w) {
    if (s > t + kTempTol) return psSupersaturated;
    if (s < kWbLow) return psOutOfRange;
    if (s > t) s = t;
    // The humidity of the wet-bulb equation at s, with the saturation pressure at s kept.
    const double p = KeptPws(s);
    if (!(p < pa)) return psNoSolution;
    w = WetBulbW(BranchOf(s), pa, t, s, p);
    if (w < -1e-12) return psNegativeHumidity;
    if (w < 0.0) w = 0.0;
    return psOk;
}

// Constants of W(t) = (A - 1.006 t) / (B + 1.86 t) along the wet-bulb line s.
bool WetBulbLine(double pa, double s, double& A, double& B) {
    const TWbBranch& br = BranchOf(s);
    const double p = Pws(s);
    if (!(p < pa)) return false;
    const double ws = kMw * p / (pa - p);
    A = (br.a - br.b * s) * ws + 1.006 * s;
    B = br.a - br.c * s;
    return true;
}

bool ValidTemp(double t) {
    return t >= kPsyMinTemp && t <= kPsyMaxTemp;
}

int CheckRh(double& rh) {
    if (rh < 0.0) return psNegativeHumidity;
    if (rh > 1.0) {
        if (rh > 1.0 + kRhTol) return psSupersaturated;
        rh = 1.0;
    }
    return psOk;
}

int CheckPv(double pa, double pv) {
    if (pv < 0.0) return psNegativeHumidity;
    if (!(pv < pa)) return psNoSolution;
    return psOk;
}

// Dry bulb from a saturation pressure.
int DbFromPs(double ps, double& t) {
    if (!(ps > 0.0)) return psNoSolution;
    return SatTemperature(ps, t) ? psOk : psOutOfRange;
}

// Vapour pressure at a dew point.
int PvFromTd(double td, double& pv) {
    if (!ValidTemp(td)) return psOutOfRange;
    pv = Pws(td);
    return psOk;
}

// Dry bulb along the wet-bulb line s where f(t) = 0; f decreases from t = s to t where the
// line reaches dry air.
template <class F> int SolveOnWetBulbLine(double pa, double s, F f, double& t, double& w) {
    double A, B;
    if (!ValidTemp(s)) return psOutOfRange;
    if (!WetBulbLine(pa, s, A, B)) return psNoSolution;
    auto wOf = [&](double x) { return (A - 1.006 * x) / (B + 1.86 * x); };
    const double lo = s;
    const double hi = std::fmin(A / 1.006, kPsyMaxTemp);
    if (!(hi >= lo)) return psNoSolution;
    auto g = [&](double x) { return f(x, wOf(x)); };
    const double glo = g(lo), ghi = g(hi);
    if (!Finite(glo) || !Finite(ghi)) return psNoSolution;
    // Saturated (or bone-dry) targets sit on an end of the line, to round-off.
    if (std::fabs(glo) <= 1e-12) {
        t = lo;
    } else if (std::fabs(ghi) <= 1e-12) {
        t = hi;
    } else {
        if ((glo > 0) == (ghi > 0)) return psNoSolution;
        t = Brent(g, lo, hi, glo, ghi, 1e-12);
    }
    w = std::fmax(wOf(t), 0.0);
    return psOk;
}

// Pair letters by mode (field index of each value), -1 for an unknown mode.
struct TModePair {
    signed char f1, f2;
};
constexpr int kT = 1, kB = 2, kH = 3, kW = 4, kF = 5, kD = 6, kV = 7, kS = 8, kR = 9;
constexpr TModePair PairOfMode(int mode) {
    switch (mode) {
    case pmTB:
        return {kT, kB};
    case pmTH:
        return {kT, kH};
    case pmTW:
        return {kT, kW};
    case pmTF:
        return {kT, kF};
    case pmTD:
        return {kT, kD};
    case pmTV:
        return {kT, kV};
    case pmTR:
        return {kT, kR};
    case pmBH:
        return {kB, kH};
    case pmBW:
        return {kB, kW};
    case pmBF:
        return {kB, kF};
    case pmBD:
        return {kB, kD};
    case pmBV:
        return {kB, kV};
    case pmBS:
        return {kB, kS};
    case pmBR:
        return {kB, kR};
    case pmHW:
        return {kH, kW};
    case pmHF:
        return {kH, kF};
    case pmHD:
        return {kH, kD};
    case pmHV:
        return {kH, kV};
    case pmHS:
        return {kH, kS};
    case pmWF:
        return {kW, kF};
    case pmWS:
        return {kW, kS};
    case pmFD:
        return {kF, kD};
    case pmFV:
        return {kF, kV};
    case pmFS:
        return {kF, kS};
    case pmDS:
        return {kD, kS};
    case pmVS:
        return {kV, kS};
    default:
        return {-1, -1};
    }
}

// The same by a table, built from the switch at compile time.
constexpr int kModeCount = 33;
constexpr auto kPairTable = [] {
    std::array<TModePair, kModeCount> table{};
    for (int m = 0; m < kModeCount; ++m)
        table[static_cast<std::size_t>(m)] = PairOfMode(m);
    return table;
}();
inline TModePair PairOf(int mode) {
    if (static_cast<unsigned>(mode) >= static_cast<unsigned>(kModeCount)) return {-1, -1};
    return kPairTable[static_cast<std::size_t>(mode)];
}

// The state of (pa, v1, v2, mode) into out (fields pa..mu).
int Compute(TAirStateRec& out, double pa, double v1, double v2, int mode) {
    if (PairOf(mode).f1 < 0) return psBadMode;
    if (!Finite(pa) || !Finite(v1) || !Finite(v2)) return psNotFinite;
    if (pa < kMinPa || pa > kMaxPa) return psBadPressure;
    double t = 0, w = 0, pv = 0;
    int st = psOk;
    switch (mode) {
    case pmTB: // db, wb
        if (!ValidTemp(v1)) return psOutOfRange;
        if ((st = WFromDbWb(pa, v1, v2, w)) != psOk) return st;
        return Complete(out, pa, v1, w, true, std::fmin(v2, v1));
    case pmTH:
        t = v1;
        w = (v2 - 1.006 * t) / (2501.0 + 1.86 * t);
        break;
    case pmTW:
        t = v1;
        w = v2;
        break;
    case pmTF: {
        t = v1;
        double rh = v2;
        if (!ValidTemp(t)) return psOutOfRange;
        if ((st = CheckRh(rh)) != psOk) return st;
        pv = rh * Pws(t);
        if ((st = CheckPv(pa, pv)) != psOk) return st;
        w = WFromPv(pa, pv);
        break;
    }
    case pmTD:
        t = v1;
        if (v2 > t + kTempTol) return psSupersaturated;
        if ((st = PvFromTd(std::fmin(v2, t), pv)) != psOk || (st = CheckPv(pa, pv)) != psOk)
            return st;
        w = WFromPv(pa, pv);
        break;
    case pmTV:
        t = v1;
        if ((st = CheckPv(pa, v2)) != psOk) return st;
        w = WFromPv(pa, v2);
        break;
    case pmTR: {
        t = v1;
        if (!ValidTemp(t)) return psOutOfRange;
        if (!(v2 > 0.0)) return psNoSolution;
        const double rt = v2 * kRa * (t + kT0); // Pa
        const double p = pa * 1000.0;
        const double den = kVapVol * rt - p;
        if (den <= 0.0) return psNoSolution;
        w = (p - rt) / den;
        break;
    }
    case pmBH:
    case pmBW:
    case pmBD:
    case pmBV: {
        const double s = v1;
        if (!ValidTemp(s)) return psOutOfRange;
        double A, B;
        if (!WetBulbLine(pa, s, A, B)) return psNoSolution;
        if (mode == pmBH) {
            const double h = v2;
            const double den = 1.006 * B + 1.86 * A - 2516.006 - 1.86 * h;
            if (std::fabs(den) < 1e-12) return psNoSolution;
            t = (h * B - 2501.0 * A) / den;
        } else {
            if (mode == pmBW) {
                w = v2;
            } else {
                if (mode == pmBD) {
                    if (v2 > s + kTempTol) return psSupersaturated;
                    if ((st = PvFromTd(std::fmin(v2, s), pv)) != psOk) return st;
                } else {
                    pv = v2;
                }
                if ((st = CheckPv(pa, pv)) != psOk) return st;
                w = WFromPv(pa, pv);
            }
            if (w < 0.0) return psNegativeHumidity;
            t = (A - w * B) / (1.006 + 1.86 * w);
        }
        if (!Finite(t) || t < s - 1e-7) return psSupersaturated;
        if (!ValidTemp(t)) return psOutOfRange;
        t = std::fmax(t, s);
        w = (A - 1.006 * t) / (B + 1.86 * t);
        if (w < -1e-12) return psNoSolution;
        return Complete(out, pa, t, w, true, s);
    }
    case pmBS:
        if ((st = DbFromPs(v2, t)) != psOk) return st;
        if ((st = WFromDbWb(pa, t, v1, w)) != psOk) return st;
        return Complete(out, pa, t, w, true, std::fmin(v1, t));
    case pmBF:
    case pmBR: {
        double target = v2;
        if (mode == pmBF) {
            if ((st = CheckRh(target)) != psOk) return st;
            if (!(target > 0.0)) {
                // Dry air: the end of the wet-bulb line.
                double A, B;
                if (!ValidTemp(v1)) return psOutOfRange;
                if (!WetBulbLine(pa, v1, A, B)) return psNoSolution;
                t = A / 1.006;
                if (!ValidTemp(t)) return psOutOfRange;
                return Complete(out, pa, t, 0.0, true, v1);
            }
            auto f = [&](double x, double wx) { return PvFromW(pa, wx) / Pws(x) - target; };
            st = SolveOnWetBulbLine(pa, v1, f, t, w);
        } else {
            if (!(target > 0.0)) return psNoSolution;
            auto f = [&](double x, double wx) { return Density(pa, x, wx) - target; };
            st = SolveOnWetBulbLine(pa, v1, f, t, w);
        }
        if (st != psOk) return st;
        return Complete(out, pa, t, w, true, v1);
    }
    case pmHW:
        w = v2;
        t = (v1 - 2501.0 * w) / (1.006 + 1.86 * w);
        break;
    case pmHD:
    case pmHV:
        if (mode == pmHD) {
            if ((st = PvFromTd(v2, pv)) != psOk) return st;
        } else {
            pv = v2;
        }
        if ((st = CheckPv(pa, pv)) != psOk) return st;
        w = WFromPv(pa, pv);
        t = (v1 - 2501.0 * w) / (1.006 + 1.86 * w);
        if (mode == pmHD && v2 > t + kTempTol) return psSupersaturated;
        break;
    case pmHS:
        if ((st = DbFromPs(v2, t)) != psOk) return st;
        w = (v1 - 1.006 * t) / (2501.0 + 1.86 * t);
        break;
    case pmHF: {
        double rh = v2;
        const double h = v1;
        if ((st = CheckRh(rh)) != psOk) return st;
        const double hi = std::fmin(h / 1.006, kPsyMaxTemp);
        const double lo = kPsyMinTemp;
        if (!(hi > lo)) return psNoSolution;
        auto wOf = [&](double x) { return (h - 1.006 * x) / (2501.0 + 1.86 * x); };
        auto g = [&](double x) {
            const double wx = std::fmax(wOf(x), 0.0);
            return PvFromW(pa, wx) / Pws(x) - rh;
        };
        const double glo = g(lo), ghi = g(hi);
        if ((glo > 0) == (ghi > 0) && glo != 0 && ghi != 0)
            return glo < 0 ? psOutOfRange : psNoSolution;
        t = Brent(g, lo, hi, glo, ghi, 1e-12);
        w = std::fmax(wOf(t), 0.0);
        break;
    }
    case pmWF:
    case pmFD:
    case pmFV: {
        double rh = mode == pmWF ? v2 : v1;
        if ((st = CheckRh(rh)) != psOk) return st;
        if (!(rh > 0.0)) return psNoSolution;
        if (mode == pmWF) {
            w = v1;
            if (w < 0.0) return psNegativeHumidity;
            pv = PvFromW(pa, w);
        } else if (mode == pmFD) {
            if ((st = PvFromTd(v2, pv)) != psOk) return st;
        } else {
            pv = v2;
        }
        if ((st = CheckPv(pa, pv)) != psOk) return st;
        if ((st = DbFromPs(pv / rh, t)) != psOk) return st;
        w = WFromPv(pa, pv);
        break;
    }
    case pmWS:
    case pmFS:
    case pmDS:
    case pmVS:
        if ((st = DbFromPs(v2, t)) != psOk) return st;
        if (mode == pmWS) {
            w = v1;
        } else {
            if (mode == pmFS) {
                double rh = v1;
                if ((st = CheckRh(rh)) != psOk) return st;
                pv = rh * v2;
            } else if (mode == pmDS) {
                if (v1 > t + kTempTol) return psSupersaturated;
                if ((st = PvFromTd(std::fmin(v1, t), pv)) != psOk) return st;
            } else {
                pv = v1;
            }
            if ((st = CheckPv(pa, pv)) != psOk) return st;
            w = WFromPv(pa, pv);
        }
        break;
    default:
        return psBadMode;
    }
    if (!ValidTemp(t)) return psOutOfRange;
    return Complete(out, pa, t, w, false, 0.0);
}

inline double Sanitise(double x) {
    return Finite(x) ? x : 0.0;
}

} // namespace

TDewPointMemo KeptDewPoint() {
    return tDewPointMemo;
}
void KeepDewPoint(const TDewPointMemo& memo) {
    tDewPointMemo = memo;
}

double SatPressure(double t) {
    return Pws(t);
}
double HumidityRatio(double pa, double pv) {
    return WFromPv(pa, pv);
}
double VapourPressure(double pa, double w) {
    return PvFromW(pa, w);
}
double MoistEnthalpy(double t, double w) {
    return Enthalpy(t, w);
}
double MoistDensity(double pa, double t, double w) {
    return Density(pa, t, w);
}

int TPsychroLib::SetState(TAirStateRec& rec, double pa, double v1, double v2, int mode) {
    // Computed in place: a state writes every field or fails, and a failure replaces the whole
    // record below (Compute leaves z and ma alone).
    rec.z = Sanitise(rec.z);
    rec.ma = Sanitise(rec.ma);
    FStatus = Compute(rec, pa, v1, v2, mode);
    if (FStatus != psOk) {
        // Keep what was given, so the caller can show it; nothing else is known.
        TAirStateRec failed;
        failed.z = Sanitise(rec.z);
        failed.ma = Sanitise(rec.ma);
        failed.pa = Sanitise(pa);
        const TModePair pr = PairOf(mode);
        if (pr.f1 > 0) {
            AirField(failed, pr.f1) = Sanitise(v1);
            AirField(failed, pr.f2) = Sanitise(v2);
        }
        rec = failed;
        return FStatus;
    }
    return FStatus;
}

int TPsychroLib::AirState(TAirStateRec& rec, const TAirStateRec& in, int mode) {
    if (&rec == &in) {
        // A failure reads the input after the state was written: work from a copy.
        const TAirStateRec copy = in;
        return AirState(rec, copy, mode);
    }
    const TModePair pr = PairOf(mode);
    // Computed in place: a state writes every field or fails, and a failure replaces the whole
    // record below. z and ma are carried through, except that a non-finite value never leaves
    // the library.
    rec.z = Sanitise(in.z);
    rec.ma = Sanitise(in.ma);
    if (pr.f1 < 0) {
        FStatus = psBadMode;
    } else {
        FStatus = Compute(rec, in.pa, AirField(in, pr.f1), AirField(in, pr.f2), mode);
    }
    if (FStatus != psOk) {
        // The input as it was, with anything unusable zeroed.
        TAirStateRec failed = in;
        for (int i = 0; i < 15; ++i)
            AirField(failed, i) = Sanitise(AirField(failed, i));
        rec = failed;
        return FStatus;
    }
    return FStatus;
}

namespace {

// The wet bulb of (pa, v1, v2, mode) and its status.
double WetBulbOf(double pa, double v1, double v2, int mode, int& FStatus) {
    if (mode != pmTF) {
        TAirStateRec scratch;
        FStatus = Compute(scratch, pa, v1, v2, mode);
        return FStatus == psOk ? scratch.wb : Sanitise(v1);
    }
    // Dry bulb and relative humidity: the common case, without the rest of the record.
    if (!Finite(pa) || !Finite(v1) || !Finite(v2)) {
        FStatus = psNotFinite;
        return Sanitise(v1);
    }
    if (pa < kMinPa || pa > kMaxPa || !ValidTemp(v1)) {
        FStatus = ValidTemp(v1) ? psBadPressure : psOutOfRange;
        return v1;
    }
    double rh = v2;
    FStatus = CheckRh(rh);
    // Out-of-range humidities still answer with the nearest valid one, flagged by the status.
    rh = std::fmin(std::fmax(rh, 0.0), 1.0);
    const double ps = KeptPws(v1);
    const double pv = rh * ps;
    double wb = v1;
    int st = CheckPv(pa, pv);
    if (st == psOk) st = SolveWetBulb(pa, v1, WFromPv(pa, pv), ps, wb);
    if (st != psOk) {
        FStatus = st;
        return v1;
    }
    return wb;
}

// The last wet bulb asked for on this thread, by the bits of its inputs: a design checks the
// driest air at its dry bulb and then sets its air state from the same dry bulb, which asks
// the same question again.
struct TWetBulbMemo {
    std::uint64_t pa = 0, v1 = 0, v2 = 0;
    int mode = -1;
    double wb = 0;
    int status = psOk;
    bool valid = false;
};
thread_local TWetBulbMemo tWetBulbMemo;

} // namespace

double TPsychroLib::WetBulb(double pa, double v1, double v2, int mode) {
    TWetBulbMemo& m = tWetBulbMemo;
    const std::uint64_t bpa = std::bit_cast<std::uint64_t>(pa);
    const std::uint64_t b1 = std::bit_cast<std::uint64_t>(v1);
    const std::uint64_t b2 = std::bit_cast<std::uint64_t>(v2);
    if (m.valid && m.mode == mode && m.pa == bpa && m.v1 == b1 && m.v2 == b2) {
        FStatus = m.status;
        return m.wb;
    }
    const double wb = WetBulbOf(pa, v1, v2, mode, FStatus);
    m = {bpa, b1, b2, mode, wb, FStatus, true};
    return wb;
}

double TPsychroLib::Altitude(double pa) {
    if (!Finite(pa) || !(pa > 0.0)) {
        FStatus = Finite(pa) ? psBadPressure : psNotFinite;
        return 0.0;
    }
    const double z = (1.0 - std::pow(pa / 101.325, 1.0 / 5.2559)) / 2.25577e-5;
    FStatus = Finite(z) ? psOk : psOutOfRange;
    return Finite(z) ? z : 0.0;
}

double TPsychroLib::AtmPressure(double z) {
    const double base = 1.0 - 2.25577e-5 * z;
    if (!Finite(z) || !(base > 0.0)) {
        FStatus = Finite(z) ? psOutOfRange : psNotFinite;
        return 0.0;
    }
    const double p = 101.325 * std::pow(base, 5.2559);
    if (!Finite(p)) {
        FStatus = psOutOfRange; // far below sea level the power overflows
        return 0.0;
    }
    FStatus = psOk;
    return p;
}

TPsychroLib& Psychro() {
    static TPsychroLib lib;
    return lib;
}

int SetState(TAirStateRec& rec, double pa, double v1, double v2, int mode) {
    return Psychro().SetState(rec, pa, v1, v2, mode);
}
int AirState(TAirStateRec& rec, const TAirStateRec& in, int mode) {
    return Psychro().AirState(rec, in, mode);
}
double WetBulb(double pa, double v1, double v2, int mode) {
    return Psychro().WetBulb(pa, v1, v2, mode);
}
int PsyStatus() {
    return Psychro().Status();
}
double Altitude(double pa) {
    return Psychro().Altitude(pa);
}
double AtmPressure(double z) {
    return Psychro().AtmPressure(z);
}

} // namespace velko
