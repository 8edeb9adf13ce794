#include "model/TxSizeSearch.h"

#include "files/TxFormat.h"
#include "fluids/TxRefrig.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace velko {

int SizeMethodIndex(const std::string& name) {
    for (std::size_t i = 0; i < SizeMethodNames.size(); ++i)
        if (name == SizeMethodNames[i]) return static_cast<int>(i);
    return -1;
}

bool DutyIsMet(double duty, double achieved) {
    return std::isfinite(achieved) &&
           std::fabs(duty - achieved) <= std::max(kDutyMetFraction * duty, kDutyMetFloor);
}

TSearchVerdict MakeVerdict(int method, double duty, std::uint8_t status, double achieved,
                           const std::string& reason) {
    TSearchVerdict v;
    v.Method = method;
    v.Duty = duty;
    v.Achieved = achieved;
    v.Status = status;
    v.Reason = reason;
    v.Met = status == ssNone && DutyIsMet(duty, achieved);
    if (v.Met)
        v.StatusText = "met";
    else if (IsGridMethod(method) && status == ssNone)
        v.StatusText = "closest: not met";
    else if (!reason.empty())
        v.StatusText = (status == ssDataError ? "out of reach: " : "not met: ") + reason;
    else if (status != ssNone)
        v.StatusText = Format("not met: the search ended with status %d (%s)", status,
                              SolveStatusName(status));
    else
        v.StatusText = "not met";
    return v;
}

namespace {

// Brent's bracketed root search on f over [a, b], f(a) and f(b) of opposite signs (given).
// Stops when |f| <= ftol or the bracket is narrower than xtol; the coil must be left at the
// answer, so the caller evaluates f once more at the returned point when it was not the last.
// Returns false when maxIter steps did not get there.
bool BrentRoot(const std::function<double(double)>& f, double a, double fa, double b, double fb,
               double xtol, double ftol, int maxIter, double& root, double& froot) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int iter = 0; iter < maxIter; ++iter) {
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
        const double tol = 2 * 1e-15 * std::fabs(b) + 0.5 * xtol;
        const double m = 0.5 * (c - b);
        if (std::fabs(fb) <= ftol || std::fabs(m) <= tol) {
            root = b;
            froot = fb;
            return std::fabs(fb) <= ftol;
        }
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            // Interpolation: secant when only two points are distinct, else inverse quadratic.
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
    }
    root = b;
    froot = fb;
    return std::fabs(fb) <= ftol;
}

// The answer must land within 0.1 W of the duty after the caller's closing rating, and a
// rating's own iteration stops within 0.01 W of its fixed point, so the root search aims at a
// fifth of the tolerance.
constexpr double kRootDutyTolerance = 2e-5; // kW
constexpr int kRootMaxSteps = 100;

// The shared body of the two operating-point searches: set(x) applies x, the coil is solved,
// and the result is Qt - duty. Qt rises with x in both (a warmer condenser, more air).
std::uint8_t OperatingPointSearch(TCondCoil& coil, double duty, double lo, double hi,
                                  const std::function<void(double)>& set, const char* what,
                                  const char* unit, const char* fmt, std::string& why) {
    why.clear();
    if (duty < 0.01) {
        why = "a duty below 0.01 kW";
        coil.Status = ssDataError;
        return coil.Status;
    }
    if (!(lo < hi)) {
        why = Format("no %s lies in the range the coil can be rated in", what);
        coil.Status = ssDataError;
        return coil.Status;
    }
    double last = std::nan("");
    auto f = [&](double x) {
        set(x);
        last = x;
        const std::uint8_t s = coil.Solve();
        if (s != ssNone)
            throw std::runtime_error(
                Format("the rating at %s ended with status %d", Format(fmt, x) + " " + unit, s));
        return coil.Qt - duty;
    };
    try {
        const double flo = f(lo);
        if (flo > 0) {
            why = Format("the coil rejects %0.3f kW at the lowest %s, ", coil.Qt, what) +
                  Format(fmt, lo) + " " + unit + ", more than the duty";
            coil.Status = ssDataError;
            return coil.Status;
        }
        if (std::fabs(flo) <= kRootDutyTolerance) {
            coil.Status = ssNone;
            return coil.Status;
        }
        const double fhi = f(hi);
        if (fhi < 0) {
            why = Format("the coil rejects at most %0.3f kW, at the highest %s, ", coil.Qt, what) +
                  Format(fmt, hi) + " " + unit;
            coil.Status = ssDataError;
            return coil.Status;
        }
        double root = hi, froot = fhi;
        const bool found = std::fabs(fhi) <= kRootDutyTolerance ||
                           BrentRoot(f, lo, flo, hi, fhi, 1e-9 * (hi - lo), kRootDutyTolerance,
                                     kRootMaxSteps, root, froot);
        if (!found) root = std::fabs(fhi) <= kRootDutyTolerance ? hi : root;
        if (last != root) f(root);
        coil.Status = found ? ssNone : ssCountOut;
        if (!found)
            why = Format("the root search stopped %0.4f kW from the duty", std::fabs(froot));
    } catch (const std::exception& e) {
        why = e.what();
        coil.Status = ssDataError;
    }
    return coil.Status;
}

} // namespace

std::uint8_t SizeForCondensing(TCondCoil& coil, double airVolume, double duty, std::string& why) {
    const TRefrigLib& lib = RefrigLib();
    const double lo = std::max(
        {coil.AirIn->db + kMinSearchApproach, lib.MinPropertyTemperature(), kMinSearchCondensing});
    const double hi = std::min(lib.MaxPropertyTemperature(), kMaxSearchCondensing);
    if (airVolume > 0) coil.SetAirVolume(airVolume);
    return OperatingPointSearch(
        coil, duty, lo, hi, [&](double t) { coil.CondState->SetCondensingTemp(t); },
        "condensing temperature", "°C", "%0.2f", why);
}

std::uint8_t SizeForAirflow(TCondCoil& coil, double duty, std::string& why) {
    return OperatingPointSearch(
        coil, duty, kMinSearchVelocity, kMaxSearchVelocity,
        [&](double v) { coil.SetFaceVelocity(v); }, "face velocity", "m/s", "%0.3f", why);
}

TSearchVerdict RunSizeSearch(TCondCoil& coil, int method, double airVolume, double duty) {
    std::uint8_t status = ssDataError;
    std::string why;
    try {
        switch (method) {
        case smFaceArea:
            status = coil.SizeForFaceArea(airVolume, duty);
            break;
        case smHeight:
            status = coil.SizeForHeight(airVolume, duty);
            break;
        case smLength:
            status = coil.SizeForLength(airVolume, duty);
            break;
        case smRows:
            status = coil.SizeForRows(airVolume, duty);
            break;
        case smFins:
            status = coil.SizeForFinDensity(airVolume, duty);
            break;
        case smRowsFins:
            status = coil.SizeForRowsFins(airVolume, duty);
            break;
        case smCondensing:
            status = SizeForCondensing(coil, airVolume, duty, why);
            break;
        case smAirflow:
            status = SizeForAirflow(coil, duty, why);
            break;
        default:
            why = "an unknown search";
            break;
        }
    } catch (const std::exception& e) {
        status = ssDataError;
        why = e.what();
        coil.Status = status;
    }
    return MakeVerdict(method, duty, status, coil.Qt, why);
}

} // namespace velko
