// reffit: fits the coefficient lists of the refrigerant library file to reference property tables
// and writes the library file and a fit report.
//
//   reffit <reference-table folder> <output folder>
//
// The reference folder holds one folder per fluid with constants.csv, saturation.csv,
// superheat.csv and compression.csv. The library folder receives RefLib8.rdf, the report folder
// RefLib8-fit.md.
// Every step is deterministic, so running the tool again reproduces both files byte for byte.
//
// The fits evaluate exactly the correlations the library evaluates (refcalc), on coefficients
// rounded to the digits written to the file, and the report is computed from the written file
// read back through the library.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "files/TxCsvLine.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "fluids/TxRefrig.h"

using namespace velko;

namespace {

// ---------------------------------------------------------------------------------------------
// Tables

struct TTable {
    std::vector<std::string> Cols;
    std::vector<std::vector<double>> Rows;
    int Col(const std::string& name) const {
        for (std::size_t i = 0; i < Cols.size(); ++i)
            if (Cols[i] == name) return static_cast<int>(i);
        return -1;
    }
    bool Has(const std::string& name) const { return Col(name) >= 0; }
};


bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return true;
}

TTable ReadTable(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines) || lines.empty()) throw EFileError("cannot read " + path);
    TTable t;
    t.Cols = SplitCsvLine(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto items = SplitCsvLine(lines[i]);
        std::vector<double> row(t.Cols.size(), NAN);
        for (std::size_t j = 0; j < items.size() && j < row.size(); ++j)
            row[j] = items[j] == "nan" ? NAN : std::strtod(items[j].c_str(), nullptr);
        t.Rows.push_back(std::move(row));
    }
    return t;
}

std::map<std::string, std::string> ReadConstants(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) throw EFileError("cannot read " + path);
    std::map<std::string, std::string> out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto items = SplitCsvLine(lines[i]);
        if (items.size() >= 2 && !out.count(items[0])) out[items[0]] = items[1];
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Linear least squares (column-equilibrated Householder QR) and minimax by Lawson's reweighting

using TMatrix = std::vector<std::vector<double>>; // rows

std::vector<double> SolveWeighted(const TMatrix& A, const std::vector<double>& b,
                                  const std::vector<double>& w) {
    const std::size_t m = A.size();
    const std::size_t n = A.empty() ? 0 : A[0].size();
    if (m < n) throw EMathError("too few points for the fit");
    std::vector<double> scale(n, 0.0);
    TMatrix R(m, std::vector<double>(n));
    std::vector<double> y(m);
    for (std::size_t i = 0; i < m; ++i) {
        const double s = std::sqrt(w[i]);
        for (std::size_t j = 0; j < n; ++j) {
            R[i][j] = A[i][j] * s;
            scale[j] = std::max(scale[j], std::fabs(R[i][j]));
        }
        y[i] = b[i] * s;
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (scale[j] == 0) scale[j] = 1;
        for (std::size_t i = 0; i < m; ++i)
            R[i][j] /= scale[j];
    }
    for (std::size_t k = 0; k < n; ++k) {
        double norm = 0;
        for (std::size_t i = k; i < m; ++i)
            norm += R[i][k] * R[i][k];
        norm = std::sqrt(norm);
        if (norm == 0) continue;
        const double alpha = R[k][k] > 0 ? -norm : norm;
        std::vector<double> v(m, 0.0);
        v[k] = R[k][k] - alpha;
        for (std::size_t i = k + 1; i < m; ++i)
            v[i] = R[i][k];
        double vv = 0;
        for (std::size_t i = k; i < m; ++i)
            vv += v[i] * v[i];
        if (vv == 0) continue;
        for (std::size_t j = k; j < n; ++j) {
            double d = 0;
            for (std::size_t i = k; i < m; ++i)
                d += v[i] * R[i][j];
            d = 2 * d / vv;
            for (std::size_t i = k; i < m; ++i)
                R[i][j] -= d * v[i];
        }
        double d = 0;
        for (std::size_t i = k; i < m; ++i)
            d += v[i] * y[i];
        d = 2 * d / vv;
        for (std::size_t i = k; i < m; ++i)
            y[i] -= d * v[i];
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t k = n; k-- > 0;) {
        double s = y[k];
        for (std::size_t j = k + 1; j < n; ++j)
            s -= R[k][j] * x[j];
        x[k] = R[k][k] != 0 ? s / R[k][k] : 0;
    }
    for (std::size_t j = 0; j < n; ++j)
        x[j] /= scale[j];
    return x;
}

double MaxResidual(const TMatrix& A, const std::vector<double>& b, const std::vector<double>& x) {
    double worst = 0;
    for (std::size_t i = 0; i < A.size(); ++i) {
        double r = -b[i];
        for (std::size_t j = 0; j < x.size(); ++j)
            r += A[i][j] * x[j];
        worst = std::max(worst, std::fabs(r));
    }
    return worst;
}

// Least squares, then Lawson's iteration towards the smallest largest residual; the best iterate
// (by largest residual) is kept.
std::vector<double> FitMinimax(const TMatrix& A, const std::vector<double>& b,
                               int iterations = 60) {
    std::vector<double> w(A.size(), 1.0);
    std::vector<double> best = SolveWeighted(A, b, w);
    double bestErr = MaxResidual(A, b, best);
    std::vector<double> x = best;
    for (int it = 0; it < iterations; ++it) {
        double sum = 0;
        for (std::size_t i = 0; i < A.size(); ++i) {
            double r = -b[i];
            for (std::size_t j = 0; j < x.size(); ++j)
                r += A[i][j] * x[j];
            w[i] *= std::fabs(r);
            sum += w[i];
        }
        if (!(sum > 0)) break;
        double wmax = 0;
        for (auto& wi : w) {
            wi /= sum;
            wmax = std::max(wmax, wi);
        }
        for (auto& wi : w)
            wi = std::max(wi, wmax * 1e-12);
        x = SolveWeighted(A, b, w);
        const double err = MaxResidual(A, b, x);
        if (err < bestErr) {
            bestErr = err;
            best = x;
        }
    }
    return best;
}

// Coefficients are written with 12 significant digits; fits continue from the rounded values so
// the file evaluates exactly as the fit did.
constexpr const char* kCoefFormat = "%0.12g";

double Rounded(double x) {
    return StrToFloat(Format(kCoefFormat, x));
}

template <std::size_t N> void Store(std::array<double, N>& a, const std::vector<double>& x) {
    for (std::size_t i = 0; i < N; ++i)
        a[i] = Rounded(x[i]);
}

// ---------------------------------------------------------------------------------------------
// One fluid's reference data

struct TFluidRef {
    std::string Folder;
    std::string Name; // section name and RNumber
    int Number = 0;
    std::string FluidType;
    std::map<std::string, std::string> Constants;
    TTable Sat, Sup, Comp;
    bool Blend = false;
    double Tc = 0;
};

double ConstNum(const TFluidRef& f, const std::string& key) {
    auto it = f.Constants.find(key);
    if (it == f.Constants.end()) return NAN;
    return std::strtod(it->second.c_str(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Error statistics

struct TStat {
    std::string Key;
    std::string What;
    std::string Unit;
    std::string Range;
    int Points = 0;
    double Max = 0;
    double Rms = 0;
    double Target = 0; // 0: none
    double Scale() const { return Target > 0 ? Max / Target : 0; }
};

struct TAccum {
    int n = 0;
    double max = 0, sum2 = 0;
    void Add(double e) {
        ++n;
        max = std::max(max, std::fabs(e));
        sum2 += e * e;
    }
    double Rms() const { return n ? std::sqrt(sum2 / n) : 0; }
};

// Sat rows inside [lo, hi] with finite values in the given columns.
std::vector<const std::vector<double>*> SatRows(const TTable& t, double lo, double hi,
                                                const std::vector<int>& cols) {
    std::vector<const std::vector<double>*> out;
    const int cT = t.Col("T_C");
    for (const auto& r : t.Rows) {
        const double T = r[static_cast<std::size_t>(cT)];
        if (T < lo - 1e-9 || T > hi + 1e-9) continue;
        bool ok = true;
        for (int c : cols)
            ok = ok && std::isfinite(r[static_cast<std::size_t>(c)]);
        if (ok) out.push_back(&r);
    }
    return out;
}

struct TRange {
    double TMin = -60;
    double TMax = 60;
    double Upper = 0; // MaxPropertyTemperature
};

// The vapour-side lists (saturation line, vapour enthalpy and volume, superheat, compression)
// are also evaluated at the evaporating temperature, which nothing clamps; they are fitted from
// this temperature (or TMin when lower) whatever TMin the liquid properties get.
constexpr double kVapourLow = -50;
double VapourLow(double lo) {
    return std::min(lo, kVapourLow);
}

// The superheat limit the enthalpy target is stated for.
constexpr double kSuperheatLimit = 40;
// The superheated volume serves only the suction state of the compression work, so it is fitted
// and checked up to this saturation temperature (the evaporating range of the compression table).
constexpr double kSuctionTsMax = 25;

std::string PColumn(const TFluidRef& f, bool dew) {
    if (!f.Blend) return "P_sat_Pa";
    return dew ? "P_dew_Pa" : "P_bubble_Pa";
}

// ---------------------------------------------------------------------------------------------
// Error evaluation of a record against the tables over a range

std::vector<TStat> Evaluate(const TRefrigData& d, const TFluidRef& f, double lo, double hi) {
    std::vector<TStat> out;
    const TTable& s = f.Sat;
    const int cT = s.Col("T_C");
    const double vlo = VapourLow(lo);
    double satLo = vlo;
    const std::string range = Format("%0.0f ... %0.2f °C", lo, hi);
    auto satStat = [&](const std::string& key, const std::string& what, const std::string& unit,
                       const std::string& col, double target,
                       const std::function<double(double T, double ref)>& err) {
        TStat st{key, what, unit, Format("%0.0f ... %0.2f °C", satLo, hi)};
        st.Target = target;
        TAccum a;
        const int c = s.Col(col);
        for (const auto* r : SatRows(s, satLo, hi, {c}))
            a.Add(err((*r)[static_cast<std::size_t>(cT)], (*r)[static_cast<std::size_t>(c)]));
        st.Points = a.n;
        st.Max = a.max;
        st.Rms = a.Rms();
        out.push_back(st);
    };
    auto rel = [](double model, double ref) { return 100 * (model - ref) / ref; };
    satStat("dp", "saturation pressure (dew for blends)", "%", PColumn(f, true), 0.5,
            [&](double T, double ref) { return rel(refcalc::SatPressure(d, T), ref); });
    {
        TRefrigData b = d;
        b.dp = d.bp;
        satStat("bp", "bubble pressure", "%", PColumn(f, false), 0,
                [&](double T, double ref) { return rel(refcalc::SatPressure(b, T), ref); });
    }
    satLo = lo;
    satStat("lh", "liquid enthalpy", "kJ/kg", "h_liq_J_kg", 0.5,
            [&](double T, double ref) { return (refcalc::LiquidEnthalpy(d, T) - ref) * 0.001; });
    {
        TStat st{"th", "liquid temperature from liquid enthalpy", "K", range};
        TAccum a;
        const int c = s.Col("h_liq_J_kg");
        for (const auto* r : SatRows(s, lo, hi, {c})) {
            const double h = (*r)[static_cast<std::size_t>(c)];
            const double T = d.th[0] + h * (d.th[1] + h * (d.th[2] + h * d.th[3]));
            a.Add(T - (*r)[static_cast<std::size_t>(cT)]);
        }
        st.Points = a.n;
        st.Max = a.max;
        st.Rms = a.Rms();
        out.push_back(st);
    }
    satLo = vlo;
    satStat("vh", "vapour enthalpy", "kJ/kg", "h_vap_J_kg", 0.5,
            [&](double T, double ref) { return (refcalc::VapourEnthalpy(d, T) - ref) * 0.001; });
    satStat("vv", "vapour volume", "%", "v_vap_m3_kg", 1.0,
            [&](double T, double ref) { return rel(refcalc::VapourVolume(d, T), ref); });
    satLo = lo;
    satStat("lv", "liquid density", "%", "rho_liq_kg_m3", 0.3,
            [&](double T, double ref) { return rel(1 / refcalc::LiquidVolume(d, T), ref); });
    satStat("cl", "liquid specific heat", "%", "cp_liq_J_kgK", 0,
            [&](double T, double ref) { return rel(refcalc::LiquidCp(d, T), ref); });
    satStat("cv", "vapour specific heat", "%", "cp_vap_J_kgK", 0, [&](double T, double ref) {
        const auto& c = d.cv;
        return rel(c[0] + T * (c[1] + T * (c[2] + T * (c[3] + T * c[4]))), ref);
    });
    satStat("ul", "liquid viscosity", "%", "mu_liq_Pa_s", 2.0,
            [&](double T, double ref) { return rel(refcalc::LiquidViscosity(d, T), ref); });
    satStat("uv", "vapour viscosity", "%", "mu_vap_Pa_s", 2.0,
            [&](double T, double ref) { return rel(refcalc::VapourViscosity(d, T), ref); });
    satStat("kl", "liquid conductivity", "%", "k_liq_W_mK", 2.0,
            [&](double T, double ref) { return rel(refcalc::LiquidConductivity(d, T), ref); });
    satStat("kv", "vapour conductivity", "%", "k_vap_W_mK", 2.0, [&](double T, double ref) {
        const auto& c = d.kv;
        return rel((c[0] + T * (c[1] + T * (c[2] + T * c[3]))) * 0.001, ref);
    });
    satStat("si", "surface tension", "mN/m", "sigma_N_m", 0, [&](double T, double ref) {
        const auto& c = d.si;
        return (c[0] + T * (c[1] + T * (c[2] + T * c[3]))) - ref * 1000;
    });

    // Superheated vapour.
    const TTable& u = f.Sup;
    const int uTs = u.Col("Ts_C"), udT = u.Col("dT_K"), uT = u.Col("T_C"), uP = u.Col("P_Pa"),
              uh = u.Col("h_J_kg"), uv = u.Col("v_m3_kg");
    const double slo = std::max(vlo, -50.0);
    const std::string srange =
        Format("Ts %0.0f ... %0.2f °C, 0 ... %0.0f K", slo, hi, kSuperheatLimit);
    TAccum ah, av;
    for (const auto& r : u.Rows) {
        const double Ts = r[static_cast<std::size_t>(uTs)], dT = r[static_cast<std::size_t>(udT)];
        if (Ts < slo - 1e-9 || Ts > hi + 1e-9 || dT > kSuperheatLimit + 1e-9) continue;
        const double T = r[static_cast<std::size_t>(uT)];
        ah.Add((refcalc::SuperheatEnthalpy(d, Ts, T) - r[static_cast<std::size_t>(uh)]) * 0.001);
        if (Ts <= kSuctionTsMax + 1e-9)
            av.Add(rel(refcalc::SuperheatVolume(d, r[static_cast<std::size_t>(uP)], T),
                       r[static_cast<std::size_t>(uv)]));
    }
    out.push_back({"sh", "superheated enthalpy", "kJ/kg", srange, ah.n, ah.max, ah.Rms(), 1.0});
    out.push_back({"sv", "superheated volume", "%",
                   Format("Ts %0.0f ... %0.2f °C, 0 ... %0.0f K", slo, std::min(hi, kSuctionTsMax),
                          kSuperheatLimit),
                   av.n, av.max, av.Rms(), 1.0});

    // Compression work.
    const TTable& c = f.Comp;
    const int cTe = c.Col("Te_C"), cSH = c.Col("SH_K"), cTc = c.Col("Tc_C"),
              cW = c.Col("w_is_J_kg");
    TAccum aw;
    double teMax = vlo;
    for (const auto& r : c.Rows) {
        const double Te = r[static_cast<std::size_t>(cTe)], Tc = r[static_cast<std::size_t>(cTc)];
        if (Te < vlo - 1e-9 || Tc > hi + 1e-9) continue;
        teMax = std::max(teMax, Te);
        const double SH = r[static_cast<std::size_t>(cSH)];
        aw.Add(rel(refcalc::CompressionWork(d, Te, Tc, Te + SH), r[static_cast<std::size_t>(cW)]));
    }
    out.push_back(
        {"ic/sc", "compression work", "%",
         Format("Te %0.0f ... %0.1f °C, Tc up to %0.2f °C, SH 0 ... 30 K", vlo, teMax, hi), aw.n,
         aw.max, aw.Rms(), 2.0});
    return out;
}

double WorstScale(const std::vector<TStat>& stats) {
    double worst = 0;
    for (const auto& s : stats)
        worst = std::max(worst, s.Scale());
    return worst;
}

// ---------------------------------------------------------------------------------------------
// Fitting

// Antoine form ln P = c0 + c1 / (T + c2): linear in c0, c1 for a fixed c2, which is searched.
std::array<double, 3> FitAntoine(const std::vector<double>& T, const std::vector<double>& P) {
    TMatrix A(T.size(), std::vector<double>(2));
    std::vector<double> b(T.size());
    auto solve = [&](double c2, std::vector<double>& x) {
        for (std::size_t i = 0; i < T.size(); ++i) {
            A[i][0] = 1;
            A[i][1] = 1 / (T[i] + c2);
            b[i] = std::log(P[i]);
        }
        x = FitMinimax(A, b, 40);
        return MaxResidual(A, b, x);
    };
    const double lowT = *std::min_element(T.begin(), T.end());
    double bestC2 = 0, bestErr = INFINITY;
    std::vector<double> x;
    for (double c2 = std::max(150.0, 20 - lowT); c2 <= 420; c2 += 2.5) {
        const double e = solve(c2, x);
        if (e < bestErr) {
            bestErr = e;
            bestC2 = c2;
        }
    }
    double a = bestC2 - 2.5, c = bestC2 + 2.5;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int it = 0; it < 40; ++it) {
        const double x1 = c - g * (c - a), x2 = a + g * (c - a);
        if (solve(x1, x) < solve(x2, x))
            c = x2;
        else
            a = x1;
    }
    const double c2 = (a + c) / 2;
    solve(c2, x);
    return {x[0], x[1], c2};
}

// Polynomial of degree n in x; relative: residuals relative to the reference.
std::vector<double> FitPoly(const std::vector<double>& x, const std::vector<double>& y,
                            std::size_t degree, bool relative) {
    TMatrix A(x.size(), std::vector<double>(degree + 1));
    std::vector<double> b(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double s = relative ? 1 / y[i] : 1;
        double p = 1;
        for (std::size_t k = 0; k <= degree; ++k) {
            A[i][k] = p * s;
            p *= x[i];
        }
        b[i] = y[i] * s;
    }
    return FitMinimax(A, b);
}

struct TFitResult {
    TRefrigData Data;
    TRange Range;
    std::vector<TStat> Stats;
    double Worst = 0;
};

void Column(const TFluidRef& f, double lo, double hi, const std::string& col,
            std::vector<double>& T, std::vector<double>& y, double scale = 1) {
    T.clear();
    y.clear();
    const int cT = f.Sat.Col("T_C"), c = f.Sat.Col(col);
    for (const auto* r : SatRows(f.Sat, lo, hi, {c})) {
        T.push_back((*r)[static_cast<std::size_t>(cT)]);
        y.push_back((*r)[static_cast<std::size_t>(c)] * scale);
    }
}

// Index n from f = (n - 1) / n such that the polytropic work equals w: the work grows with f.
double EffectiveIndex(double Pe, double vs, double Pc, double w) {
    const double lr = std::log(Pc / Pe);
    auto work = [&](double fr) {
        return std::fabs(fr) < 1e-12 ? Pe * vs * lr : Pe * vs * std::expm1(fr * lr) / fr;
    };
    double a = -0.9, b = 0.9;
    if (work(a) > w || work(b) < w) return NAN;
    for (int it = 0; it < 100; ++it) {
        const double m = (a + b) / 2;
        (work(m) < w ? a : b) = m;
    }
    const double fr = (a + b) / 2;
    return 1 / (1 - fr);
}

TRefrigData FitAll(const TFluidRef& f, const TRefrigData& base, double lo, double hi) {
    TRefrigData d = base;
    std::vector<double> T, y;
    const double vlo = VapourLow(lo);
    // Saturation line (dew for blends) and bubble line.
    Column(f, vlo, hi, PColumn(f, true), T, y);
    {
        const auto a = FitAntoine(T, y);
        d.dp = {Rounded(a[0]), Rounded(a[1]), Rounded(a[2])};
    }
    Column(f, vlo, hi, PColumn(f, false), T, y);
    {
        const auto a = FitAntoine(T, y);
        d.bp = {Rounded(a[0]), Rounded(a[1]), Rounded(a[2])};
    }
    Column(f, lo, hi, "h_liq_J_kg", T, y);
    Store(d.lh, FitPoly(T, y, 3, false));
    {
        std::vector<double> h = y;
        Store(d.th, FitPoly(h, T, 3, false));
    }
    Column(f, lo, hi, "rho_liq_kg_m3", T, y);
    for (auto& v : y)
        v = 1 / v;
    Store(d.lv, FitPoly(T, y, 3, true));
    Column(f, lo, hi, "cp_liq_J_kgK", T, y);
    Store(d.cl, FitPoly(T, y, 4, true));
    Column(f, lo, hi, "cp_vap_J_kgK", T, y);
    Store(d.cv, FitPoly(T, y, 4, true));
    Column(f, lo, hi, "mu_liq_Pa_s", T, y, 1e6);
    Store(d.ul, FitPoly(T, y, 3, true));
    Column(f, lo, hi, "mu_vap_Pa_s", T, y, 1e6);
    Store(d.uv, FitPoly(T, y, 3, true));
    Column(f, lo, hi, "k_liq_W_mK", T, y, 1e3);
    Store(d.kl, FitPoly(T, y, 3, true));
    Column(f, lo, hi, "k_vap_W_mK", T, y, 1e3);
    Store(d.kv, FitPoly(T, y, 3, true));
    Column(f, lo, hi, "sigma_N_m", T, y, 1e3);
    Store(d.si, FitPoly(T, y, 3, false));

    // Saturated vapour volume: exp(vv0 + vv1/T[K]) times a cubic near one. The exponential
    // carries the steep part; the two are refined in turn on the relative error.
    Column(f, vlo, hi, "v_vap_m3_kg", T, y);
    {
        TMatrix A(T.size(), std::vector<double>(2));
        std::vector<double> b(T.size());
        std::vector<double> poly{1, 0, 0, 0};
        std::vector<double> ex{0, 0};
        for (int pass = 0; pass < 4; ++pass) {
            for (std::size_t i = 0; i < T.size(); ++i) {
                const double p = poly[0] + T[i] * (poly[1] + T[i] * (poly[2] + T[i] * poly[3]));
                A[i][0] = 1;
                A[i][1] = 1 / (T[i] + 273.15);
                b[i] = std::log(y[i] / p);
            }
            ex = FitMinimax(A, b, 40);
            std::vector<double> ratio(T.size());
            for (std::size_t i = 0; i < T.size(); ++i)
                ratio[i] = y[i] / std::exp(ex[0] + ex[1] / (T[i] + 273.15));
            poly = FitPoly(T, ratio, 3, true);
        }
        d.vv = {Rounded(ex[0]),   Rounded(ex[1]),   Rounded(poly[0]),
                Rounded(poly[1]), Rounded(poly[2]), Rounded(poly[3])};
    }

    // Vapour enthalpy: a cubic for the saturated vapour; the constant vh4 is the part the
    // superheat factor does not scale. It is chosen for the best superheated enthalpy.
    Column(f, vlo, hi, "h_vap_J_kg", T, y);
    const auto hv = FitPoly(T, y, 3, false);
    const TTable& u = f.Sup;
    const int uTs = u.Col("Ts_C"), udT = u.Col("dT_K"), uT = u.Col("T_C"), uP = u.Col("P_Pa"),
              uh = u.Col("h_J_kg"), uv = u.Col("v_m3_kg");
    const double slo = std::max(vlo, -50.0);
    std::vector<const std::vector<double>*> sup;
    for (const auto& r : u.Rows) {
        const double Ts = r[static_cast<std::size_t>(uTs)], dT = r[static_cast<std::size_t>(udT)];
        if (Ts >= slo - 1e-9 && Ts <= hi + 1e-9 && dT > 0 && dT <= kSuperheatLimit + 1e-9)
            sup.push_back(&r);
    }
    auto superheatBasis = [](double X, double Y) {
        return std::vector<double>{X, X * X, X * Y, X * X * Y, X * Y * Y, X * X * Y * Y};
    };
    {
        // Largest superheated-enthalpy error for a given vh4, with its sh coefficients.
        auto trial = [&](double vh4In, TRefrigData& t) {
            t = d;
            const double vh4 = Rounded(vh4In);
            t.vh = {Rounded(hv[0] - vh4), Rounded(hv[1]), Rounded(hv[2]), Rounded(hv[3]), vh4};
            TMatrix A;
            std::vector<double> b;
            for (const auto* r : sup) {
                const double Ts = (*r)[static_cast<std::size_t>(uTs)];
                const double X = (*r)[static_cast<std::size_t>(uT)] - Ts;
                const double term = refcalc::VapourEnthalpyTerm(t, Ts);
                auto row = superheatBasis(X, Ts);
                for (auto& v : row)
                    v *= term;
                A.push_back(row);
                b.push_back((*r)[static_cast<std::size_t>(uh)] - refcalc::VapourEnthalpy(t, Ts));
            }
            std::array<double, 6> c{};
            Store(c, FitMinimax(A, b, 40));
            t.sh = c;
            double err = 0;
            for (const auto* r : sup) {
                const double Ts = (*r)[static_cast<std::size_t>(uTs)];
                err = std::max(err, std::fabs(refcalc::SuperheatEnthalpy(
                                                  t, Ts, (*r)[static_cast<std::size_t>(uT)]) -
                                              (*r)[static_cast<std::size_t>(uh)]));
            }
            return err;
        };
        // A scan of fractions of the vapour enthalpy at 0 °C, then a golden-section refinement
        // around the best fraction.
        const double h0 = hv[0];
        double bestErr = INFINITY, bestK = 0;
        TRefrigData best = d, t;
        for (int k = -20; k <= 18; ++k) {
            const double err = trial(h0 * 0.05 * k, t);
            if (err < bestErr) {
                bestErr = err;
                bestK = k;
                best = t;
            }
        }
        double a = bestK - 1, c = bestK + 1;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int it = 0; it < 24; ++it) {
            const double x1 = c - g * (c - a), x2 = a + g * (c - a);
            if (trial(h0 * 0.05 * x1, t) < trial(h0 * 0.05 * x2, t))
                c = x2;
            else
                a = x1;
        }
        const double err = trial(h0 * 0.05 * (a + c) / 2, t);
        if (err < bestErr) best = t;
        d = best;
    }
    // Superheated volume, on the relative error, through the fitted saturation line.
    {
        TMatrix A;
        std::vector<double> b;
        for (const auto* r : sup) {
            if ((*r)[static_cast<std::size_t>(uTs)] > kSuctionTsMax + 1e-9) continue;
            const double P = (*r)[static_cast<std::size_t>(uP)];
            const double vref = (*r)[static_cast<std::size_t>(uv)];
            const double Ts = refcalc::SatTemperature(d, P);
            const double v0 = refcalc::VapourVolume(d, Ts);
            auto row = superheatBasis((*r)[static_cast<std::size_t>(uT)] - Ts, Ts);
            for (auto& v : row)
                v *= v0 / vref;
            A.push_back(row);
            b.push_back((vref - v0) / vref);
        }
        Store(d.sv, FitMinimax(A, b, 30));
    }

    // Polytropic index: the index that makes the polytropic work through the library's own
    // pressures and suction volume equal the isentropic work, fitted on the relative work error.
    {
        const TTable& c = f.Comp;
        const int cTe = c.Col("Te_C"), cSH = c.Col("SH_K"), cL = c.Col("L_K"), cTc = c.Col("Tc_C"),
                  cW = c.Col("w_is_J_kg");
        struct TPoint {
            double Te, SH, L, n, sens;
        };
        std::vector<TPoint> pts;
        for (const auto& r : c.Rows) {
            const double Te = r[static_cast<std::size_t>(cTe)],
                         Tc = r[static_cast<std::size_t>(cTc)];
            if (Te < vlo - 1e-9 || Tc > hi + 1e-9) continue;
            const double SH = r[static_cast<std::size_t>(cSH)], L = r[static_cast<std::size_t>(cL)];
            const double Pe = refcalc::SatPressure(d, Te), Pc = refcalc::SatPressure(d, Tc);
            const double vs = refcalc::SuperheatVolume(d, Pe, Te + SH);
            const double w = r[static_cast<std::size_t>(cW)];
            const double n = EffectiveIndex(Pe, vs, Pc, w);
            if (!std::isfinite(n)) continue;
            const double dn = 1e-4;
            const double sens = (std::log(refcalc::PolytropicWork(n + dn, Pe, vs, Pc)) -
                                 std::log(refcalc::PolytropicWork(n - dn, Pe, vs, Pc))) /
                                (2 * dn);
            pts.push_back({Te, SH, L, n, sens});
        }
        TMatrix A;
        std::vector<double> b;
        for (const auto& p : pts) {
            if (p.SH != 0) continue;
            const double Te = p.Te, L = p.L;
            A.push_back({p.sens, p.sens * Te, p.sens * Te * Te, p.sens * Te * L,
                         p.sens * Te * Te * L, p.sens * Te * L * L, p.sens * Te * Te * L * L,
                         p.sens * L});
            b.push_back(p.sens * p.n);
        }
        Store(d.ic, FitMinimax(A, b, 40));
        A.clear();
        b.clear();
        for (const auto& p : pts) {
            if (p.SH == 0) continue;
            const double nb = refcalc::PolytropicIndexBase(d, p.Te, p.L);
            const double k = p.sens * nb * p.SH;
            A.push_back({k, k * p.SH, k * p.Te, k * p.SH * p.Te});
            b.push_back(p.sens * (p.n - nb));
        }
        Store(d.sc, FitMinimax(A, b, 40));
    }
    return d;
}

TRefrigData ScalarRecord(const TFluidRef& f) {
    TRefrigData d = DefaultRefrigData();
    d.InternalNumber = f.Number;
    d.RNumber = f.Name;
    auto text = [&](const std::string& key) {
        auto it = f.Constants.find(key);
        return it == f.Constants.end() ? std::string() : it->second;
    };
    d.Formula = text("formula");
    d.ChemicalName = text("chemical_name");
    d.CASNumber = f.Blend ? "" : text("CAS");
    d.Components = 1;
    if (f.Blend) {
        const std::string comp = text("composition");
        d.Components =
            1 + static_cast<int>(std::count(comp.begin(),
                                            comp.begin() + static_cast<long>(comp.find(' ')), '/'));
    }
    d.RefState = "IIR";
    d.SourceFile = f.Folder;
    d.FluidType = f.FluidType;
    d.TCrit = Rounded(std::round(ConstNum(f, "T_critical") * 1000) / 1000);
    d.PCrit = Rounded(std::round(ConstNum(f, "P_critical") * 100) / 100);
    d.DCrit = Rounded(std::round(ConstNum(f, "rho_critical") * 1000) / 1000);
    d.wm = ConstNum(f, "molar_mass");
    d.TTrip = Rounded(std::round(ConstNum(f, "T_triple") * 100) / 100);
    const double tb =
        f.Blend ? ConstNum(f, "T_normal_boiling_dew") : ConstNum(f, "T_normal_boiling");
    d.TBoil = Rounded(std::round(tb * 100) / 100);
    return d;
}

// The fluids, their fixed internal numbers (R22 is 0) and their classes.
struct TFluidInfo {
    const char* Folder;
    const char* Name;
    int Number;
    const char* FluidType;
};

const TFluidInfo kFluids[] = {
    {"R22", "R22", 0, "Halocarbon-Methane Series"},
    {"R134a", "R134a", 1, "Halocarbon-Ethane Series"},
    {"R404A", "R404A", 2, "Zeotropic Blend"},
    {"R407C", "R407C", 3, "Zeotropic Blend"},
    {"R410A", "R410A", 4, "Zeotropic Blend"},
    {"R507A", "R507A", 5, "Azeotropic Blend"},
    {"R32", "R32", 6, "Halocarbon-Methane Series"},
    {"R290", "R290", 7, "Hydrocarbon"},
    {"R600a", "R600a", 8, "Hydrocarbon"},
    {"R1270", "R1270", 9, "Hydrocarbon"},
    {"R717", "R717", 10, "Inorganic"},
    {"R1234yf", "R1234yf", 11, "Hydrofluoroolefin"},
    {"R1234zeE", "R1234ze(E)", 12, "Hydrofluoroolefin"},
    {"R12", "R12", 13, "Halocarbon-Methane Series"},
    {"R123", "R123", 14, "Halocarbon-Ethane Series"},
    {"R245fa", "R245fa", 15, "Halocarbon-Propane Series"},
    {"R152a", "R152a", 16, "Halocarbon-Ethane Series"},
    {"R125", "R125", 17, "Halocarbon-Ethane Series"},
    {"R143a", "R143a", 18, "Halocarbon-Ethane Series"},
};

// Fluids not written, with the reason given in the report.
struct TLeftOut {
    const char* Folder;
    const char* Reason;
};
const TLeftOut kLeftOut[] = {
    {"R744", "critical temperature 30.98 °C: below usual air temperatures plus the approach of an "
             "air-cooled coil, so the refrigerant cannot condense there (transcritical operation "
             "is outside what the coil model describes)"},
};

// Lower ends tried in turn for each upper end; fluids with a high boiling point are of no use at
// the lowest evaporating temperatures, and a shorter range lets the cubics meet their targets.
constexpr double kTMins[] = {-60, -50, -40, -30};
// The lowest upper property temperature tried before a fluid is reported as missing targets.
constexpr double kUpperFloor = 45;

// Upper property temperatures beyond this gain an air-cooled condenser little; up to it a
// longer range is preferred to a lower TMin, beyond it a lower TMin wins.
constexpr double kUpperWanted = 65;

TFitResult FitFluid(const TFluidRef& f, std::string& log) {
    const TRefrigData scalar = ScalarRecord(f);
    const double satMax = ConstNum(f, "table_saturation_T_max");
    TFitResult best;   // smallest worst share, when nothing meets every target
    TFitResult chosen; // preferred range among those that meet every target
    bool haveBest = false, haveChosen = false;
    const double top = std::floor(satMax);
    const double floorU = std::min(top, kUpperFloor);
    auto better = [](const TFitResult& a, const TFitResult& b) {
        const double ua = std::min(a.Range.Upper, kUpperWanted);
        const double ub = std::min(b.Range.Upper, kUpperWanted);
        if (std::fabs(ua - ub) > 1e-9) return ua > ub;
        if (a.Range.TMin != b.Range.TMin) return a.Range.TMin < b.Range.TMin;
        return a.Range.Upper > b.Range.Upper;
    };
    for (double tmin : kTMins) {
        for (double U = top; U >= floorU - 1e-9; U -= 1) {
            TRange r;
            r.TMin = tmin;
            r.TMax = std::round((U - 0.8 * scalar.TCrit) / 0.2 * 100) / 100;
            TRefrigData d = scalar;
            d.TMin = r.TMin;
            d.TMax = Rounded(r.TMax);
            r.Upper = refcalc::MaxPropertyTemperature(d);
            // Fit on the grid points up to the whole degree that covers the upper property
            // temperature.
            const double fitHi = std::min(std::ceil(r.Upper - 1e-9), satMax);
            d = FitAll(f, d, r.TMin, fitHi);
            auto stats = Evaluate(d, f, r.TMin, std::min(r.Upper, satMax));
            const double worst = WorstScale(stats);
            log += Format("  %s: %0.0f ... %0.2f °C, worst %0.3f of target\n", f.Name, r.TMin,
                          r.Upper, worst);
            const TFitResult res{d, r, stats, worst};
            if (!haveBest || worst < best.Worst - 1e-12) {
                best = res;
                haveBest = true;
            }
            if (worst <= 1) {
                if (!haveChosen || better(res, chosen)) {
                    chosen = res;
                    haveChosen = true;
                }
                break; // lower ends of the range for this TMin can only be shorter
            }
        }
    }
    return haveChosen ? chosen : best;
}

// ---------------------------------------------------------------------------------------------
// Output

std::string List(const double* v, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += Format(kCoefFormat, v[i]);
    }
    return s;
}

template <std::size_t N> std::string List(const std::array<double, N>& a) {
    return List(a.data(), N);
}

std::string Number(double v) {
    return Format(kCoefFormat, v);
}

std::string Section(const TRefrigData& d) {
    std::string s;
    s += "[" + d.RNumber + "]\n";
    s += "InternalNumber=" + IntToStr(d.InternalNumber) + "\n";
    s += "RNumber=" + d.RNumber + "\n";
    s += "Formula=" + d.Formula + "\n";
    s += "ChemicalName=" + d.ChemicalName + "\n";
    s += "CASNumber=" + d.CASNumber + "\n";
    s += "Components=" + IntToStr(d.Components) + "\n";
    s += "RefState=" + d.RefState + "\n";
    s += "SourceFile=" + d.SourceFile + "\n";
    s += "FluidType=" + d.FluidType + "\n";
    s += "TCrit=" + Number(d.TCrit) + "\n";
    s += "PCrit=" + Number(d.PCrit) + "\n";
    s += "DCrit=" + Number(d.DCrit) + "\n";
    s += "wm=" + Number(d.wm) + "\n";
    s += "TTrip=" + Number(d.TTrip) + "\n";
    s += "TBoil=" + Number(d.TBoil) + "\n";
    s += "TMax=" + Number(d.TMax) + "\n";
    s += "TMin=" + Number(d.TMin) + "\n";
    s += "dp=" + List(d.dp) + "\n";
    s += "bp=" + List(d.bp) + "\n";
    s += "lh=" + List(d.lh) + "\n";
    s += "th=" + List(d.th) + "\n";
    s += "vh=" + List(d.vh) + "\n";
    s += "sh=" + List(d.sh) + "\n";
    s += "vv=" + List(d.vv) + "\n";
    s += "sv=" + List(d.sv) + "\n";
    s += "ic=" + List(d.ic) + "\n";
    s += "sc=" + List(d.sc) + "\n";
    s += "lv=" + List(d.lv) + "\n";
    s += "cl=" + List(d.cl) + "\n";
    s += "cv=" + List(d.cv) + "\n";
    s += "ul=" + List(d.ul) + "\n";
    s += "uv=" + List(d.uv) + "\n";
    s += "kl=" + List(d.kl) + "\n";
    s += "kv=" + List(d.kv) + "\n";
    s += "si=" + List(d.si) + "\n";
    s += "\n";
    return s;
}

std::string StatTable(const std::vector<TStat>& stats) {
    std::string s = "| key | property | range | points | largest error | RMS error | target | "
                    "met |\n|---|---|---|---|---|---|---|---|\n";
    for (const auto& st : stats) {
        const std::string target = st.Target > 0 ? Format("%0.2g %s", st.Target, st.Unit) : "-";
        const std::string met = st.Target > 0 ? (st.Max <= st.Target ? "yes" : "**no**") : "-";
        s += Format("| %s | %s | %s | %d | %0.3f %s | %0.3f %s | %s | %s |\n", st.Key, st.What,
                    st.Range, st.Points, st.Max, st.Unit, st.Rms, st.Unit, target, met);
    }
    return s;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: reffit <reference-table folder> <library folder> [<report folder>]\n";
        return 2;
    }
    const std::string refDir = std::string(argv[1]) + "/";
    const std::string outDir = std::string(argv[2]) + "/";
    // The fit report is for the developers, not shipped with the library.
    const std::string reportDir = std::string(argc == 4 ? argv[3] : argv[2]) + "/";
    try {
        std::vector<TFluidRef> fluids;
        for (const auto& info : kFluids) {
            TFluidRef f;
            f.Folder = info.Folder;
            f.Name = info.Name;
            f.Number = info.Number;
            f.FluidType = info.FluidType;
            const std::string dir = refDir + info.Folder + "/";
            f.Constants = ReadConstants(dir + "constants.csv");
            f.Sat = ReadTable(dir + "saturation.csv");
            f.Sup = ReadTable(dir + "superheat.csv");
            f.Comp = ReadTable(dir + "compression.csv");
            f.Blend = f.Sat.Has("P_dew_Pa");
            f.Tc = ConstNum(f, "T_critical");
            fluids.push_back(std::move(f));
        }

        std::map<std::string, TFitResult> results;
        // Fluids are independent: fitted side by side, each result depends on its own data only.
        std::map<std::string, std::future<TFitResult>> jobs;
        std::map<std::string, std::string> logs;
        for (const auto& f : fluids)
            if (f.Name != "R22")
                jobs[f.Name] = std::async(std::launch::async, [&f, &logs]() {
                    std::string log;
                    auto r = FitFluid(f, log);
                    static std::mutex m;
                    std::lock_guard<std::mutex> lock(m);
                    logs[f.Name] = log;
                    return r;
                });
        for (const auto& f : fluids) {
            if (f.Name == "R22") {
                // The built-in record goes into the file unchanged, so a design rates the same
                // with or without the file; it is compared with the reference table instead.
                TFitResult r;
                r.Data = DefaultRefrigData();
                r.Range.TMin = r.Data.TMin;
                r.Range.TMax = r.Data.TMax;
                r.Range.Upper = refcalc::MaxPropertyTemperature(r.Data);
                results[f.Name] = r;
                continue;
            }
            results[f.Name] = jobs[f.Name].get();
            std::cerr << "fitted " << f.Name << "\n" << logs[f.Name];
        }

        // Sections in name order (ignoring case), as the library lists them.
        std::vector<std::string> names;
        for (const auto& f : fluids)
            names.push_back(f.Name);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
        std::string rdf;
        rdf += "; Refrigerant library: correlation coefficients per refrigerant.\n";
        rdf += "; Generated by tools/reffit from the reference property tables; do not edit by "
               "hand.\n";
        rdf += "; Units: °C, Pa, J/kg, m3/kg, J/(kg K); ul, uv in µPa s; kl, kv in mW/(m K); si in "
               "mN/m.\n\n";
        for (const auto& n : names)
            rdf += Section(results[n].Data);
        const std::string rdfPath = outDir + "RefLib8.rdf";
        if (!WriteText(rdfPath, Utf8ToWin1252(rdf))) throw EFileError("cannot write " + rdfPath);

        // The report is computed from the written file, read back through the library.
        TRefrigLib lib(rdfPath);
        std::string md;
        md += "# RefLib8.rdf fit report\n\n";
        md += "Generated by `tools/reffit` together with `RefLib8.rdf`; both are rewritten "
              "byte for byte by running the tool again.\n\n";
        md += "Errors are the correlations as the library evaluates them, with the coefficients "
              "read back from the written file, against the reference tables. Relative errors "
              "are (model - reference) / reference; the largest error is the largest magnitude. "
              "Property ranges run from `TMin` (the vapour-side lists from -50 °C, see below) to "
              "the upper property temperature "
              "0.8·`TCrit` + 0.2·`TMax` (where the fluid properties are clamped), or to the end "
              "of the reference saturation table when that comes first.\n\n";
        md += "## How the lists are fitted\n\n";
        md += "- `dp`, `bp`: Antoine form; for each trial `dp2` the logarithm of the pressure is "
              "linear in `dp0`, `dp1`; `dp2` is searched (scan, then golden section) for the "
              "smallest largest error. Blends: `dp` is the dew line (the saturation line the "
              "model and the rating convention use), `bp` the bubble line; pure fluids have the "
              "same line twice.\n";
        md += "- Polynomials (`lh`, `th`, `lv`, `cl`, `cv`, `ul`, `uv`, `kl`, `kv`, `si`): "
              "linear least squares followed by Lawson's reweighting towards the smallest largest "
              "error, on the relative error except `lh`, `th` and `si` (absolute). `th` is the "
              "liquid temperature (°C) as a cubic in the liquid enthalpy (J/kg). Blends: liquid "
              "properties at the bubble point, vapour properties at the dew point of T.\n";
        md += "- `vv`: exp(vv0 + vv1/(T + 273.15)) and the cubic factor are refined in turn on "
              "the relative error.\n";
        md += "- `vh`, `sh`: the saturated vapour enthalpy is a cubic; the constant `vh4` "
              "(not scaled by the superheat factor) is chosen by a scan of fractions of the "
              "vapour enthalpy at 0 °C and a golden-section refinement, for the smallest largest "
              "superheated-enthalpy error; the "
              "six `sh` coefficients are then linear. Superheat fitted and checked from 0 to 40 "
              "K, Ts from -50 °C (the first row of the superheat table).\n";
        md += "- `sv`: linear in its six coefficients on the relative error, with the saturation "
              "temperature from the fitted `dp` (as the library computes it).\n";
        md += "- `ic`, `sc`: the effective polytropic index. For every compression row the index "
              "n is solved for which `PolytropicWork`(n, Pe, vs, Pc), with the library's own "
              "saturation pressures and suction volume, equals the tabulated isentropic work; "
              "`ic` is fitted on the rows without superheat, `sc` on the others, each weighted by "
              "the sensitivity of the work to n so that the residual is the relative work error. "
              "The tabulated index ln(Pd/Ps)/ln(vs/vd) is not used: the library uses the index "
              "only to compute the compression work, and the end-point index of a real gas "
              "reproduces the isentropic work only to a few per cent.\n";
        md += Format("- Range: the upper property temperature starts at the last row of the "
                     "reference saturation table (about 0.97·Tc) and is lowered in 1 K steps, "
                     "down to %0.0f °C; for each, `TMin` is tried at -60, -50, -40 and -30 °C. "
                     "Among the ranges that meet every target the longest upper range is kept "
                     "(counted up to 65 °C, beyond which condensing in an air-cooled coil is "
                     "rare), then the lowest `TMin`; `TMax` is set so that "
                     "0.8·`TCrit` + 0.2·`TMax` is the upper temperature. `TMax` is only a "
                     "parameter of that bound (nothing else evaluates it), so for fluids with a "
                     "high critical temperature it comes out low, even below `TMin`. Where no "
                     "range meets every target, the range with the smallest largest error "
                     "relative to its target is kept and the misses are marked.\n",
                     kUpperFloor);
        md += Format("- `TMin` bounds the liquid and transport lists, which the library only "
                     "evaluates at the clamped condensing temperature. The vapour-side lists "
                     "(`dp`, `bp`, `vh`, `vv`, `sh`, `sv`, `ic`, `sc`) also serve the evaporating "
                     "temperature of the compression work, which nothing clamps, so they are "
                     "fitted and checked from %0.0f °C (or `TMin` when lower) whatever `TMin` "
                     "is.\n",
                     kVapourLow);
        md += Format("- The superheated volume is used only for the suction state of the "
                     "compression work, so `sv` is fitted and checked for saturation "
                     "temperatures up to %0.0f °C (the evaporating range); the superheated "
                     "enthalpy is fitted and checked up to the upper property temperature.\n",
                     kSuctionTsMax);
        md += "- Targets: saturation pressure 0.5 %, liquid and vapour enthalpy 0.5 kJ/kg, liquid "
              "density 0.3 %, vapour volume 1 % (saturated and superheated), viscosities and "
              "conductivities 2 %, superheated enthalpy 1 kJ/kg up to 40 K superheat, "
              "compression work 2 %.\n\n";

        md += "## Summary\n\n| section | InternalNumber | TMin (°C) | TMax (°C) | upper property "
              "T (°C) | TCrit (°C) | targets met | worst property (share of target) |\n"
              "|---|---|---|---|---|---|---|---|\n";
        std::map<std::string, std::vector<TStat>> finalStats;
        for (const auto& f : fluids) {
            lib.SelectRefrigerant(f.Name);
            if (!SameText(lib.GetRNumber(), f.Name))
                throw EVelkoError("section " + f.Name + " did not load");
            const TRefrigData& d = lib.Data();
            const double satMax = ConstNum(f, "table_saturation_T_max");
            const double hi = std::min(refcalc::MaxPropertyTemperature(d), satMax);
            auto stats = Evaluate(d, f, refcalc::MinPropertyTemperature(d), hi);
            finalStats[f.Name] = stats;
            const TStat* worst = &stats[0];
            for (const auto& s : stats)
                if (s.Scale() > worst->Scale()) worst = &s;
            const bool all = WorstScale(stats) <= 1;
            md += Format("| %s | %d | %0.2f | %0.2f | %0.2f | %0.3f | %s | %s %s (%0.2f) |\n",
                         f.Name, d.InternalNumber, d.TMin, d.TMax,
                         refcalc::MaxPropertyTemperature(d), d.TCrit, all ? "all" : "**not all**",
                         worst->Key, worst->What, worst->Scale());
        }
        md += "\nLeft out:\n\n";
        for (const auto& l : kLeftOut)
            md += Format("- %s: %s.\n", l.Folder, l.Reason);
        md += "\n";

        md += "## R22: the built-in record against the reference table\n\n";
        md += "The R22 section carries the built-in record unchanged (so a design rates the same "
              "with or without the file). Its upper property temperature is 88.88 °C; the "
              "reference table ends at 85 °C, so the comparison stops there. The built-in "
              "record is an older formulation; this table checks the whole pipeline (table "
              "reading, correlation evaluation, file writing and reading) rather than the "
              "record.\n\n";
        md += StatTable(finalStats["R22"]) + "\n";
        {
            const auto& f = *std::find_if(fluids.begin(), fluids.end(),
                                          [](const TFluidRef& x) { return x.Name == "R22"; });
            md += "The same record from -60 to 60 °C (its `TMin` and `TMax`):\n\n";
            md += StatTable(Evaluate(DefaultRefrigData(), f, -60, 60)) + "\n";
        }

        for (const auto& f : fluids) {
            if (f.Name == "R22") continue;
            const auto& r = results[f.Name];
            md += "## " + f.Name + "\n\n";
            md += Format("`TMin` = %0.2f °C, `TMax` = %0.2f °C, upper property temperature "
                         "%0.2f °C, `TCrit` = %0.3f °C.%s\n\n",
                         r.Data.TMin, r.Data.TMax, refcalc::MaxPropertyTemperature(r.Data),
                         r.Data.TCrit,
                         f.Blend ? " Blend: `dp` is the dew line, `bp` the bubble line." : "");
            md += StatTable(finalStats[f.Name]) + "\n";
        }
        const std::string mdPath = reportDir + "RefLib8-fit.md";
        if (!WriteText(mdPath, md)) throw EFileError("cannot write " + mdPath);
    } catch (const std::exception& e) {
        std::cerr << "reffit: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
