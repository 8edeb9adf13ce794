#include "numeric/TxNumeric.h"

#include <climits>
#include <cmath>

#include "files/TxErrors.h"
#include "psychro/TxLibm.h"

namespace velko {

namespace {

constexpr double kTwoOverLn10 = 0.868588963;

} // namespace

double ReynoldsNumber(double rho, double V, double D, double mu) {
    return fp::Div(rho * V * D, mu);
}

double LaminarFriction(double Re) {
    // Re = 0 is the limit of "64 / Re exceeds 1", not a fault.
    if (Re == 0.0) return 0.02;
    const double f = 64.0 / Re;
    return f > 1.0 ? 0.02 : f;
}

double SmoothPipeFriction(double Re, double f0) {
    double c = f0 == 0.0 ? 7.0 : fp::Div(1.0, fp::Sqrt(f0));
    double cNew = c;
    for (int evaluation = 1; evaluation <= 21; ++evaluation) {
        cNew = 2.0 * CheckedLog10(fp::Div(Re, c)) - 0.8;
        if (std::fabs(cNew - c) <= 1e-6) break;
        c = cNew;
    }
    return fp::Div(1.0, cNew * cNew);
}

double FullyRoughFriction(double r) {
    const double d = 1.14 - 2.0 * CheckedLog10(r);
    return fp::Div(1.0, d * d);
}

namespace {

// ColebrookFriction from 1 / sqrt(f0) (sqrt(f0) given, as the friction factor has it already),
// inline there.
inline double ColebrookFrom(double Re, double r, double rootF0) {
    const double A = r / 3.7;
    const double B = fp::Div(2.51, Re);
    double x = fp::Div(1.0, rootF0);
    // s estimates 1/g'(x); it starts from the analytic slope and is refined by secants.
    double s = fp::Div(A + B * x, A + B * (x + kTwoOverLn10));
    double g = x + 2.0 * CheckedLog10(A + B * x);
    for (int k = 1;; ++k) {
        const double dx = -s * g;
        x += dx;
        const double gNew = x + 2.0 * CheckedLog10(A + B * x);
        double t = dx * s * (gNew - g);
        if (std::fabs(t) < 1e-12) t = SignOf(t) * 1e-12;
        s = s - s * (t - dx * dx) / t;
        g = gNew;
        if (std::fabs(gNew) <= 1e-6 || k > 20) break;
    }
    return fp::Div(1.0, x * x);
}

} // namespace

double ColebrookFriction(double Re, double r, double f0) {
    return ColebrookFrom(Re, r, fp::Sqrt(f0));
}

double ColebrookStep(double Re, double r, double f) {
    // log10 as ln / ln 10: a unit or two in the last place apart, for fewer instructions.
    constexpr double kLog10OfE = 0.43429448190325182765;
    const double x = -2.0 * kLog10OfE * libm::Log(r / 3.7 + 2.51 / (Re * std::sqrt(f)));
    return 1.0 / (x * x);
}

void ColebrookBounds(double Re, double r, double& fLow, double& fHigh) {
    const double blasius = 0.3164 / std::sqrt(std::sqrt(Re));
    fLow = 0.9 * blasius;
    fHigh = ColebrookStep(Re, r, fLow) * (1 + 1e-4);
}

double FrictionFactor(bool Mode, double Re, double D, double e, double f0, int& Regime) {
    if (Mode) {
        Regime = 1;
        if (Re > 10.0) return ColebrookFriction(Re, fp::Div(e, D), f0);
    } else if (Re < 2300.0) {
        if (Re > 0.0) {
            Regime = 3;
            return LaminarFriction(Re);
        }
    } else if (e == 0.0) {
        Regime = 0;
        return SmoothPipeFriction(Re, f0);
    } else {
        const double r = fp::Div(e, D);
        if (f0 == 0.0) f0 = FullyRoughFriction(r);
        const double rootF0 = fp::Sqrt(f0);
        if (rootF0 * Re * r > 200.0) {
            Regime = 2;
            return FullyRoughFriction(r);
        }
        Regime = 1;
        return ColebrookFrom(Re, r, rootF0);
    }
    Regime = -1;
    return (f0 >= 0.0 && f0 <= 1.0) ? f0 : 0.02;
}

double SignOf(double x) {
    return x >= 0.0 ? 1.0 : -1.0;
}

double RoundUpToMultiple(double X, double Step, double Tol) {
    double q = fp::Div(X, Step);
    const double frac = q - std::trunc(q);
    if (frac >= 0.0 && frac > std::fabs(Tol)) q += 1.0;
    return std::trunc(q) * Step;
}

int IntRemainder(double X, double Y) {
    const double r = std::trunc(X - Y * std::trunc(fp::Div(X, Y)));
    if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX)))
        throw EMathError("Invalid floating point operation");
    return static_cast<int>(r);
}

} // namespace velko
