#include "fluids/TxRefrig.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <span>

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxStringList.h"
#include "numeric/TxNumeric.h"

namespace velko {

namespace {

TRefrigData MakeDefaultR22() {
    TRefrigData d;
    d.InternalNumber = 0;
    d.RNumber = "R22";
    d.Formula = "CHClF2";
    d.ChemicalName = "chlorodifluoromethane";
    d.CASNumber = "";
    d.Components = 1;
    d.RefState = "IIR";
    d.SourceFile = "R22.FLD";
    d.FluidType = "Halocarbon-Methane Series";
    d.TCrit = 96.1;
    d.PCrit = 4990;
    d.DCrit = 523.842;
    d.wm = 86.468;
    d.TTrip = -157.42;
    d.TBoil = -40.8;
    d.TMax = 60;
    d.TMin = -60;
    d.dp = {21.39916, -2103.23, 254.0905};
    d.bp = {21.39916, -2103.23, 254.0905};
    d.lh = {200005.4, 1169.513, 1.346602, 0.01149432};
    d.th = {-184.4358, 0.0008925503, 6.406324e-10, -2.462772e-15};
    d.vh = {251040.6, 373.4119, -1.685585, -0.01689365, 154002.2};
    d.sh = {0.002846625, 6.958993e-07, 1.108134e-05, -5.134816e-08, 1.497383e-07, -7.479003e-10};
    d.vv = {-11.92094, 2418.916, 1.009912, 0.000931342, -1.615272e-05, -2.761813e-07};
    d.sv = {0.005239268, -4.672763e-06, 2.254271e-05, -1.07398e-07, 3.083406e-07, -7.039037e-10};
    d.ic = {1.135672,      -0.001607226, -5.582052e-06, -4.64092e-06,
            -1.812148e-07, 2.579754e-08, 2.212816e-09,  -0.0004593027};
    d.sc = {0.0002879333, -2.264442e-06, 1.550121e-05, -7.615213e-08};
    d.lv = {0.0007803834, 2.02297e-06, 1.027511e-08, 1.380161e-10};
    d.cl = {1169.949, 2.800445, 0.01805555, 9.210114e-05, 8.627718e-06};
    d.cv = {739.9727, 4.333812, 0.0249997, 0.0001732778, 1.181484e-05};
    d.ul = {215.9089, -2.368515, 0.01461229, -9.02754e-05};
    d.uv = {11.36384, 0.04225998, 8.919252e-05, 1.776812e-06};
    d.kl = {94.74255, -0.4489948, 5.499795e-05, -4.30647e-06};
    d.kv = {9.414686, 0.0641507, 0.0002790965, 7.05162e-06};
    d.si = {11.6939363, -0.149722876, 0.000187963205, 5.52245508e-07};
    return d;
}

// c0 + c1·x + c2·x² + ... in nested form, unchecked.
template <std::size_t N> double RawPoly(const std::array<double, N>& c, double x) {
    double r = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        r = r * x + c[i];
    return r;
}

template <std::size_t N> double Poly(const std::array<double, N>& c, double x) {
    return fp::Check(RawPoly(c, x));
}

// A transport polynomial that gives exactly zero (a section without data for it) or no number
// at all is answered with the built-in coefficients of the same key.
double WithFallback(const std::array<double, 4>& own, const std::array<double, 4>& builtIn,
                    double T, double scale) {
    const double r = RawPoly(own, T);
    if (r != 0.0 && !std::isnan(r)) return fp::Check(r * scale);
    return fp::Check(Poly(builtIn, T) * scale);
}

// One coefficient key: empty keeps the array, a list of nothing but "0" items keeps it, otherwise
// the first N items must be numbers.
template <std::size_t N>
void ReadCoefficients(const TIniSection& ini, const char* key, std::array<double, N>& a) {
    const std::string text = ini.ReadString(key, "");
    if (text.empty()) return;
    std::vector<std::string> items;
    SplitDelimited(text, ',', '"', false, items);
    bool allZero = true;
    for (const auto& item : items)
        if (item != "0") {
            allZero = false;
            break;
        }
    if (allZero) return;
    // Converted aside first: a list that fails leaves the key as it was.
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        if (i >= items.size())
            throw EListError(Format("List index out of bounds (%d)", static_cast<int>(i)));
        values[i] = StrToFloat(items[i]);
    }
    a = values;
}

void ReadInt(const TIniSection& ini, const char* key, std::int32_t& value) {
    int v = 0;
    if (TryStrToInt(ini.ReadString(key, ""), v)) value = v;
}

void ReadText(const TIniSection& ini, const char* key, std::string& value) {
    value = ini.ReadString(key, value);
}

void ReadNumber(const TIniSection& ini, const char* key, double& value) {
    value = ini.ReadFloat(key, value);
}

} // namespace

const TRefrigData& DefaultRefrigData() {
    static const TRefrigData d = MakeDefaultR22();
    return d;
}

namespace refcalc {

double SatPressure(const TRefrigData& d, double T) {
    return CheckedExp(d.dp[0] + fp::Div(d.dp[1], T + d.dp[2]));
}

double SatTemperature(const TRefrigData& d, double P) {
    return fp::Check(fp::Div(d.dp[1], CheckedLn(P) - d.dp[0]) - d.dp[2]);
}

double LiquidVolume(const TRefrigData& d, double T) {
    return Poly(d.lv, T);
}

double LiquidViscosity(const TRefrigData& d, double T) {
    return WithFallback(d.ul, DefaultRefrigData().ul, T, 1e-6);
}

double VapourViscosity(const TRefrigData& d, double T) {
    return WithFallback(d.uv, DefaultRefrigData().uv, T, 1e-6);
}

double LiquidConductivity(const TRefrigData& d, double T) {
    return WithFallback(d.kl, DefaultRefrigData().kl, T, 0.001);
}

double LiquidEnthalpy(const TRefrigData& d, double T) {
    return Poly(d.lh, T);
}

double LiquidCp(const TRefrigData& d, double T) {
    return Poly(d.cl, T);
}

double VapourEnthalpyTerm(const TRefrigData& d, double T) {
    return fp::Check(d.vh[0] + T * (d.vh[1] + T * (d.vh[2] + T * d.vh[3])));
}

double VapourEnthalpy(const TRefrigData& d, double T) {
    return fp::Check(VapourEnthalpyTerm(d, T) + d.vh[4]);
}

namespace {
// WithFallback's value, unchecked.
inline double RawWithFallback(const std::array<double, 4>& own,
                              const std::array<double, 4>& builtIn, double T, double scale) {
    const double r = RawPoly(own, T);
    if (r != 0.0 && !std::isnan(r)) return r * scale;
    return RawPoly(builtIn, T) * scale;
}
} // namespace

bool TrySaturatedSet(const TRefrigData& d, double T, TSaturatedSet& s) {
    // Each value by its function's own expression. A function faults exactly when one of the
    // values it checks is not finite (a quotient by zero is not), and x - x is 0 for a finite x
    // and NaN otherwise.
    const TRefrigData& builtIn = DefaultRefrigData();
    s.LiquidCp = RawPoly(d.cl, T);
    s.LiquidVolume = RawPoly(d.lv, T);
    s.LiquidConductivity = RawWithFallback(d.kl, builtIn.kl, T, 0.001);
    s.LiquidViscosity = RawWithFallback(d.ul, builtIn.ul, T, 1e-6);
    s.VapourViscosity = RawWithFallback(d.uv, builtIn.uv, T, 1e-6);
    const double exponent = d.vv[1] / (T + 273.15);
    const double e = libm::Exp(d.vv[0] + exponent);
    const double p = d.vv[2] + T * (d.vv[3] + T * (d.vv[4] + T * d.vv[5]));
    s.VapourVolume = e * p;
    const double term = d.vh[0] + T * (d.vh[1] + T * (d.vh[2] + T * d.vh[3]));
    s.VapourEnthalpy = term + d.vh[4];
    s.LiquidEnthalpy = RawPoly(d.lh, T);
    const double zero =
        (s.LiquidCp - s.LiquidCp) + (s.LiquidVolume - s.LiquidVolume) +
        (s.LiquidConductivity - s.LiquidConductivity) + (s.LiquidViscosity - s.LiquidViscosity) +
        (s.VapourViscosity - s.VapourViscosity) + (exponent - exponent) + (e - e) +
        (s.VapourVolume - s.VapourVolume) + (term - term) + (s.VapourEnthalpy - s.VapourEnthalpy) +
        (s.LiquidEnthalpy - s.LiquidEnthalpy);
    return zero == 0;
}

double SuperheatFactor(const std::array<double, 6>& c, double X, double Y) {
    return fp::Check(X * (c[0] + c[1] * X + Y * (c[2] + c[3] * X + c[4] * Y + c[5] * X * Y)));
}

double SuperheatEnthalpy(const TRefrigData& d, double Ts, double T) {
    const double dT = T - Ts;
    return fp::Check(VapourEnthalpyTerm(d, Ts) * (1 + SuperheatFactor(d.sh, dT, Ts)) + d.vh[4]);
}

double VapourVolume(const TRefrigData& d, double T) {
    const double e = CheckedExp(d.vv[0] + fp::Div(d.vv[1], T + 273.15));
    const double p = d.vv[2] + T * (d.vv[3] + T * (d.vv[4] + T * d.vv[5]));
    return fp::Check(e * p);
}

double SuperheatVolume(const TRefrigData& d, double P, double T) {
    const double Ts = SatTemperature(d, P);
    return fp::Check(VapourVolume(d, Ts) * (1 + SuperheatFactor(d.sv, T - Ts, Ts)));
}

double CompressionWork(const TRefrigData& d, double Te, double Tc, double Ts) {
    const double Pe = SatPressure(d, Te);
    const double Pc = SatPressure(d, Tc);
    const double L = Tc - Te;
    const double SH = Ts - Te;
    const double n = PolytropicIndex(d, Te, SH, L);
    const double vs = SuperheatVolume(d, Pe, Ts);
    return PolytropicWork(n, Pe, vs, Pc);
}

} // namespace refcalc

namespace {
struct TLastSatPressure {
    std::uint64_t Generation = 0, T = 0;
    double P = 0;
    bool Valid = false;
};
thread_local TLastSatPressure tLastSatPressure;
} // namespace

double TRefrigLib::SatPressure(double T) const {
    TLastSatPressure& last = tLastSatPressure;
    const std::uint64_t tBits = std::bit_cast<std::uint64_t>(T);
    if (last.Valid && last.Generation == FGeneration && last.T == tBits) return last.P;
    const double P = refcalc::SatPressure(FData, T); // a fault is not kept: it is raised again
    last = {FGeneration, tBits, P, true};
    return P;
}

void TRefrigLib::DataReplaced() {
    static std::atomic<std::uint64_t> generations{0};
    FGeneration = ++generations;
}

TRefrigLib::TRefrigLib(std::string fileName) : FFileName(std::move(fileName)) {
    FData = DefaultRefrigData();
    DataReplaced();
    FSelectionKey.clear();
    TStringList sections;
    TIniFile(FFileName).ReadSections(sections);
    TStringList sorted;
    sorted.SetDuplicates(TDuplicates::dupIgnore);
    sorted.SetSorted(true);
    for (const auto& name : sections)
        sorted.Add(name);
    FNames = sorted.Items();
    // A malformed R22 section must not keep the program from starting: the library then starts
    // on the built-in record, and the error shows when R22 is selected again.
    try {
        SelectRefrigerant("R22");
    } catch (const EVelkoError&) {
        FData = DefaultRefrigData();
        DataReplaced();
        FSelectionKey.clear();
        FRefIndex = -1;
    }
}

void TRefrigLib::SelectRefrigerant(const std::string& Name) {
    if (!FSelectionKey.empty() && SameText(Name, FSelectionKey)) return;
    if (FKeep)
        for (const TKeptSection& k : FKept)
            if (k.Name == Name) {
                // The kept record comes back bit for bit, and with it the generation it had:
                // what was worked out from it still holds.
                FData = k.Data;
                FGeneration = k.Generation;
                FSelectionKey = k.Key;
                FRefIndex = k.Index;
                return;
            }
    // Read into a record of its own: a section that fails half-way must not leave a mixture of
    // two refrigerants held under the previous selection's key.
    TRefrigData d = DefaultRefrigData();
    // The section is read from the file once, not once per key.
    const TIniSection ini(TIniFile(FFileName), Name);
    const bool found = ini.Exists();
    // The key that makes the next selection of the same name a no-op. A missing section, or one
    // without its own RNumber, reports "R22" without holding the file's R22 section; keying it
    // as "R22" would let a later selection of R22 keep the wrong data (and index -1), so the key
    // is then the name asked for (empty for a missing section: the next selection reads).
    std::string key;
    if (found) {
        // Keys in file order.
        ReadInt(ini, "InternalNumber", d.InternalNumber);
        ReadText(ini, "RNumber", d.RNumber);
        ReadText(ini, "Formula", d.Formula);
        ReadText(ini, "ChemicalName", d.ChemicalName);
        ReadText(ini, "CASNumber", d.CASNumber);
        ReadInt(ini, "Components", d.Components);
        ReadText(ini, "RefState", d.RefState);
        ReadText(ini, "SourceFile", d.SourceFile);
        ReadText(ini, "FluidType", d.FluidType);
        ReadNumber(ini, "TCrit", d.TCrit);
        ReadNumber(ini, "PCrit", d.PCrit);
        ReadNumber(ini, "DCrit", d.DCrit);
        ReadNumber(ini, "wm", d.wm);
        ReadNumber(ini, "TTrip", d.TTrip);
        ReadNumber(ini, "TBoil", d.TBoil);
        ReadNumber(ini, "TMax", d.TMax);
        ReadNumber(ini, "TMin", d.TMin);
        ReadCoefficients(ini, "dp", d.dp);
        ReadCoefficients(ini, "bp", d.bp);
        ReadCoefficients(ini, "lh", d.lh);
        ReadCoefficients(ini, "th", d.th);
        ReadCoefficients(ini, "vh", d.vh);
        ReadCoefficients(ini, "sh", d.sh);
        ReadCoefficients(ini, "vv", d.vv);
        ReadCoefficients(ini, "sv", d.sv);
        ReadCoefficients(ini, "ic", d.ic);
        ReadCoefficients(ini, "sc", d.sc);
        ReadCoefficients(ini, "lv", d.lv);
        ReadCoefficients(ini, "cl", d.cl);
        ReadCoefficients(ini, "cv", d.cv);
        ReadCoefficients(ini, "ul", d.ul);
        ReadCoefficients(ini, "uv", d.uv);
        ReadCoefficients(ini, "kl", d.kl);
        ReadCoefficients(ini, "kv", d.kv);
        ReadCoefficients(ini, "si", d.si);
        key = ini.ReadString("RNumber", "").empty() ? Name : d.RNumber;
    }
    FData = d;
    DataReplaced();
    FSelectionKey = key;
    FRefIndex = -1;
    for (std::size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], Name)) {
            FRefIndex = static_cast<int>(i);
            break;
        }
    if (FKeep && found && FKept.size() < FNames.size())
        FKept.push_back({Name, key, d, FRefIndex, FGeneration});
}

void TRefrigLib::SelectByIndex(int Index) {
    FRefIndex = Index;
    if (Index < 0 || Index >= static_cast<int>(FNames.size()))
        throw EListError(Format("List index out of bounds (%d)", Index));
    SelectRefrigerant(FNames[static_cast<std::size_t>(Index)]);
}

void TRefrigLib::SelectByNumber(int Number) {
    const TIniFile ini(FFileName);
    for (const auto& name : FNames) {
        int n = -1;
        if (!TryStrToInt(ini.ReadString(name, "InternalNumber", ""), n)) n = -1;
        if (n == Number) {
            SelectRefrigerant(name);
            return;
        }
    }
}

std::string DefaultRefrigLibFile() {
    return Folders().CommonFolder + "RefLib8.rdf";
}

namespace {
// The one owner of the process-wide library.
// Constant-initialised (no guard on every use): the library is asked for a dozen times per
// rating.
constinit std::unique_ptr<TRefrigLib> gRefrigLib;
} // namespace

TRefrigLib& RefrigLib() {
    if (!gRefrigLib) gRefrigLib = std::make_unique<TRefrigLib>(DefaultRefrigLibFile());
    return *gRefrigLib;
}

TRefrigLib& CreateRefrigLib(const std::string& fileName) {
    gRefrigLib = std::make_unique<TRefrigLib>(fileName);
    return *gRefrigLib;
}

void ResetRefrigLib() {
    gRefrigLib.reset();
}

} // namespace velko
