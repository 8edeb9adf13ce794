// The property library as it was before its speed work, kept whole (its memos aside, which only
// gave back earlier answers) so that the faster library can be compared with it bit for bit.

#include "ReferencePsychro.h"

#include <cmath>
#include <cstdint>

namespace velko::was {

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
    return LnPwsT(T, std::log(T), t <= kTriple);
}

inline double Pws(double t) {
    return std::exp(LnPws(t));
}

// Limits of the saturation formulation, as ln(kPa): -100 °C over ice, 200 °C over water, and the
// triple point over ice.
constexpr double kLnPwsMin = -13.47540057178864;
constexpr double kLnPwsMax = 7.349278248335253;
constexpr double kLnPwsTriple = -0.4915835712244494;
constexpr double kLnMagnusIce = -0.4924128507588653;    // ln 0.61115
constexpr double kLnMagnusWater = -0.49275652430511296; // ln 0.61094

double MoistEnthalpy(double t, double w) {
    return 1.006 * t + w * (2501.0 + 1.86 * t);
}
double MoistDensity(double pa, double t, double w) {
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
        const double f = LnPwsT(T, std::log(T), ice) - lnp;
        const double step = f / DLnPwsT(T, ice);
        T -= step;
        if (std::fabs(step) < 1e-11) break;
    }
    t = T - kT0;
    if (ice && t > kTriple) t = kTriple;
    if (!ice && t < kTriple) t = kTriple;
    t = std::fmin(std::fmax(t, kPsyMinTemp), kPsyMaxTemp);
    return Finite(t);
}

bool SatTemperatureLn(double lnp, double& t) {
    double r = t;
    const bool ok = SatTemperatureLnOf(lnp, r);
    t = r;
    return ok;
}

bool SatTemperature(double p, double& t) {
    if (!(p > 0.0)) return false;
    return SatTemperatureLn(std::log(p), t);
}

// The dew point (°C) of vapour at pv kPa, or false outside the formulation.
bool DewPointOf(double pv, double& td) {
    const double lnpv = pv > 0.0 ? std::log(pv) : 0.0;
    if (pv <= 0.0 || !(lnpv > kLnPwsMin)) {
        td = kPsyMinTemp;
        return true;
    }
    return SatTemperatureLn(lnpv, td);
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

// Humidity ratio of air at dry bulb t whose wet bulb is s, on a given branch. False when the
// saturation pressure at s reaches the total pressure (no saturated air exists there).
inline bool WFromWetBulbOn(const TWbBranch& br, double pa, double t, double s, double& w,
                           double* dwds) {
    const double T = s + kT0;
    const bool ice = s <= kTriple;
    const double lnp = LnPwsT(T, std::log(T), ice);
    const double p = std::exp(lnp);
    if (!(p < pa)) return false;
    const double ws = kMw * p / (pa - p);
    const double n = (br.a - br.b * s) * ws - 1.006 * (t - s);
    const double d = br.a + 1.86 * t - br.c * s;
    w = n / d;
    if (dwds) {
        const double dp = p * DLnPwsT(T, ice);
        const double dws = kMw * pa * dp / ((pa - p) * (pa - p));
        const double dn = -br.b * ws + (br.a - br.b * s) * dws + 1.006;
        *dwds = (dn * d + br.c * n) / (d * d);
    }
    return true;
}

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
        double tb = 0;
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
        auto g = [&](double s, double& dg) {
            double ws = 0;
            if (!WFromWetBulbOn(kWater, pa, t, s, ws, &dg)) {
                dg = 0;
                return 1e300;
            }
            return ws - w;
        };
        // Below boiling Newton runs down the convex curve from the dry bulb; above it, start
        // clear of the pole at the boiling point.
        const double x0 = hi < t ? std::fmax(0.5 * hi, hi - 5.0) : firstStep(kWater, 0.0);
        wb = NewtonBracketed(g, 0.0, hi, x0, fTol);
        return psOk;
    }
    const double top = std::fmin(hi, 0.0);
    auto g = [&](double s, double& dg) {
        double ws = 0;
        if (!WFromWetBulbOn(kIce, pa, t, s, ws, &dg)) {
            dg = 0;
            return 1e300;
        }
        return ws - w;
    };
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
// lnT is log(t + 273.15), which the caller has at hand from the saturation pressure.
void Transport(double t, double lnT, double xv, double& k, double& mu) {
    const double T = t + kT0;
    const double lnTs = lnT - 4.637637376125593; // ln(T / 103.3 K)
    const double omega =
        std::exp(0.431 + lnTs * (-0.4623 + lnTs * (0.08406 + lnTs * (0.005341 + lnTs * -0.00331))));
    const double eta0 = 0.0266958 * std::sqrt(28.9586 * T) / (0.360 * 0.360 * omega); // µPa·s
    const double lnTau = 4.8875723441920895 - lnT; // ln(132.6312 K / T)
    const double lam0 =
        1.308 * eta0 + 1.405 * std::exp(-1.1 * lnTau) - 1.036 * std::exp(-0.3 * lnTau); // mW/(m·K)
    const double mua = eta0 * 1e-6;
    const double ka = lam0 * 1e-3;
    const double muv = (80.58131868 + 0.4000549451 * t) * 1e-7;
    const double kv = 1.761758242e-2 + t * (5.558941059e-5 + t * 1.663336663e-7);
    const double xa = 1.0 - xv;
    // Wilke factors with Ma = 28.966, Mv = 18.015 g/mol.
    constexpr double kFav = 0.21893289074763136; // sqrt(2)/4 / sqrt(1 + Ma/Mv)
    constexpr double kFva = 0.2776119402131071;  // sqrt(2)/4 / sqrt(1 + Mv/Ma)
    constexpr double kQav = 0.8880479887680832;  // (Mv/Ma)^(1/4)
    constexpr double kQva = 1.1260652719761448;  // (Ma/Mv)^(1/4)
    const double ratio = std::sqrt(mua / muv);
    const double fa = 1.0 + ratio * kQav;
    const double fv = 1.0 + kQva / ratio;
    const double phiAV = kFav * fa * fa;
    const double phiVA = kFva * fv * fv;
    const double da = xa + xv * phiAV;
    const double dv = xv + xa * phiVA;
    mu = xa * mua / da + (xv > 0 ? xv * muv / dv : 0.0);
    k = (xa * ka / da + (xv > 0 ? xv * kv / dv : 0.0)) * 1e-3;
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
    const double T = t + kT0;
    const double lnT = std::log(T);
    const double ps = std::exp(LnPwsT(T, lnT, t <= kTriple));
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
    out.ha = MoistEnthalpy(t, w);
    out.rh = rh;
    out.td = td;
    out.pv = pv;
    out.ps = ps;
    out.ro = MoistDensity(pa, t, w);
    out.cp = 1.006 + 1.86 * w;
    Transport(t, lnT, pv / pa, out.k, out.mu);
    // Every field up to mu (z included, which the caller carried in).
    const bool finite = Finite(out.pa) && Finite(out.db) && Finite(out.wb) && Finite(out.ha) &&
                        Finite(out.wa) && Finite(out.rh) && Finite(out.td) && Finite(out.pv) &&
                        Finite(out.ps) && Finite(out.ro) && Finite(out.cp) && Finite(out.z) &&
                        Finite(out.k) && Finite(out.mu);
    return finite ? psOk : psNoSolution;
}

// Humidity ratio from a dry bulb and a wet bulb (the forward direction is unique).
int WFromDbWb(double pa, double t, double s, double& w) {
    if (s > t + kTempTol) return psSupersaturated;
    if (s < kWbLow) return psOutOfRange;
    if (s > t) s = t;
    if (!WFromWetBulbOn(BranchOf(s), pa, t, s, w, nullptr)) return psNoSolution;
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
TModePair PairOf(int mode) {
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
            auto f = [&](double x, double wx) { return MoistDensity(pa, x, wx) - target; };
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
    const double ps = Pws(v1);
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

} // namespace

int SetState(int& FStatus, TAirStateRec& rec, double pa, double v1, double v2, int mode) {
    TAirStateRec scratch;
    scratch.z = Sanitise(rec.z);
    scratch.ma = Sanitise(rec.ma);
    FStatus = Compute(scratch, pa, v1, v2, mode);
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
    rec = scratch;
    return FStatus;
}

int AirState(int& FStatus, TAirStateRec& rec, const TAirStateRec& in, int mode) {
    const TModePair pr = PairOf(mode);
    TAirStateRec scratch;
    // Carried through, except that a non-finite value never leaves the library.
    scratch.z = Sanitise(in.z);
    scratch.ma = Sanitise(in.ma);
    if (pr.f1 < 0) {
        FStatus = psBadMode;
    } else {
        FStatus = Compute(scratch, in.pa, AirField(in, pr.f1), AirField(in, pr.f2), mode);
    }
    if (FStatus != psOk) {
        // The input as it was, with anything unusable zeroed.
        TAirStateRec failed = in;
        for (int i = 0; i < 15; ++i)
            AirField(failed, i) = Sanitise(AirField(failed, i));
        rec = failed;
        return FStatus;
    }
    rec = scratch;
    return FStatus;
}


double WetBulb(int& FStatus, double pa, double v1, double v2, int mode) {
    return WetBulbOf(pa, v1, v2, mode, FStatus);
}

} // namespace velko::was
