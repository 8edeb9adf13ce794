#pragma once
// The refrigerant library: closed-form property correlations whose coefficients are read, per
// refrigerant, from the INI file "RefLib8.rdf". The process holds one library, which holds one
// refrigerant at a time; every fluid and the refrigerant state share that selection.
//
// Units: temperatures °C, pressures Pa (absolute), enthalpies J/kg, specific volumes m³/kg,
// specific heat J/(kg·K), viscosities Pa·s, conductivity W/(m·K), compression work J/kg.
// Property operations check no ranges; a floating-point fault (logarithm of a non-positive
// pressure, division by zero, index n = 1) throws EMathError instead of returning NaN.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/TxErrors.h"
#include "numeric/TxNumeric.h"

namespace velko {

// The coefficient record of one refrigerant, fields in file order.
struct TRefrigData {
    std::int32_t InternalNumber = 0;
    std::string RNumber;
    std::string Formula;
    std::string ChemicalName;
    std::string CASNumber;
    std::int32_t Components = 1;
    std::string RefState;
    std::string SourceFile;
    std::string FluidType;
    double TCrit = 0;
    double PCrit = 0;
    double DCrit = 0;
    double wm = 0;
    double TTrip = 0;
    double TBoil = 0;
    double TMax = 0;
    double TMin = 0;
    std::array<double, 3> dp{};
    std::array<double, 3> bp{};
    std::array<double, 4> lh{};
    std::array<double, 4> th{};
    std::array<double, 5> vh{};
    std::array<double, 6> sh{};
    std::array<double, 6> vv{};
    std::array<double, 6> sv{};
    std::array<double, 8> ic{};
    std::array<double, 4> sc{};
    std::array<double, 4> lv{};
    std::array<double, 5> cl{};
    std::array<double, 5> cv{};
    std::array<double, 4> ul{};
    std::array<double, 4> uv{};
    std::array<double, 4> kl{};
    std::array<double, 4> kv{};
    std::array<double, 4> si{};
};

// The built-in R22 record compiled into the program: the start of every selection, the fallback
// for missing keys and for the three transport correlations.
const TRefrigData& DefaultRefrigData();

// The correlations on any record, without a library object (used by the library itself and by
// the coefficient fit tool). Each throws EMathError on a floating-point fault.
namespace refcalc {
double SatPressure(const TRefrigData& d, double T);
double SatTemperature(const TRefrigData& d, double P);
inline double MinPropertyTemperature(const TRefrigData& d) {
    return d.TMin < -273 ? -273 : d.TMin;
}
inline double MaxPropertyTemperature(const TRefrigData& d) {
    return 0.8 * d.TCrit + 0.2 * d.TMax;
}
double LiquidVolume(const TRefrigData& d, double T);
double LiquidViscosity(const TRefrigData& d, double T);
double VapourViscosity(const TRefrigData& d, double T);
double LiquidConductivity(const TRefrigData& d, double T);
double LiquidEnthalpy(const TRefrigData& d, double T);
double LiquidCp(const TRefrigData& d, double T);
double VapourEnthalpyTerm(const TRefrigData& d, double T);
double VapourEnthalpy(const TRefrigData& d, double T);
double SuperheatEnthalpy(const TRefrigData& d, double Ts, double T);
double VapourVolume(const TRefrigData& d, double T);
double SuperheatVolume(const TRefrigData& d, double P, double T);
// (The three of the compression work inline: a rating's duty evaluates them for every new
// condensing temperature.)
inline double PolytropicIndexBase(const TRefrigData& d, double Te, double L) {
    const auto& c = d.ic;
    return fp::Check(c[0] + c[7] * L +
                     Te * (c[1] + c[2] * Te + L * (c[3] + c[4] * Te + c[5] * L + c[6] * Te * L)));
}
inline double PolytropicIndex(const TRefrigData& d, double Te, double SH, double L) {
    const auto& c = d.sc;
    return fp::Check(PolytropicIndexBase(d, Te, L) *
                     (1 + SH * (c[0] + c[1] * SH + Te * (c[2] + c[3] * SH))));
}
inline double PolytropicWork(double n, double Pin, double vin, double Pout) {
    const double f = fp::Div(n - 1, n);
    const double ratio = CheckedPower(fp::Div(Pout, Pin), f);
    return fp::Div((ratio - 1) * Pin * vin, f);
}
double CompressionWork(const TRefrigData& d, double Te, double Tc, double Ts);
// The eight saturated properties a refrigerant fluid takes at T, worked out together and without
// the checks: true when each of them, and each checked step on the way, is finite; each is then
// its function's above, bit for bit. False exactly when one of those functions would fault.
struct TSaturatedSet {
    double LiquidCp, LiquidVolume, LiquidConductivity, LiquidViscosity, VapourViscosity,
        VapourVolume, VapourEnthalpy, LiquidEnthalpy;
};
bool TrySaturatedSet(const TRefrigData& d, double T, TSaturatedSet& s);
// The superheat factor F(c; X, Y) = X·(c0 + c1·X + Y·(c2 + c3·X + c4·Y + c5·X·Y)).
double SuperheatFactor(const std::array<double, 6>& c, double X, double Y);
} // namespace refcalc

class TRefrigLib {
public:
    // Reads the section names of fileName (a missing file gives an empty list) and selects "R22".
    // Never throws for the file's content: when the R22 section is malformed the library holds
    // the built-in record with no selection key (index -1), so selecting R22 reports the error.
    explicit TRefrigLib(std::string fileName);

    TRefrigLib(const TRefrigLib&) = delete;
    TRefrigLib& operator=(const TRefrigLib&) = delete;

    const std::string& FileName() const { return FFileName; }

    // Makes the section Name the held refrigerant. A name equal to the held RNumber (ignoring
    // case) is a no-op. A missing section gives the built-in record, RNumber "R22", index -1;
    // the next selection then reads the file again, whatever its name (so selecting R22
    // afterwards takes the file's R22 section). A section without RNumber reports "R22" but
    // is keyed by its own name.
    // A malformed coefficient list throws (EListError or EConvertError); the held record, the
    // selection key and the index then keep their previous values.
    void SelectRefrigerant(const std::string& Name);
    // RefrigerantNames[Index]; outside the list the index is set and EListError
    // "List index out of bounds (%d)" is thrown with the held record unchanged.
    void SelectByIndex(int Index);
    // The first section in name order whose InternalNumber equals Number; none: no change.
    void SelectByNumber(int Number);
    // With kept sections, a section read once is taken from memory when selected again (a run
    // that treats the file as fixed and switches refrigerants thousands of times: a batch).
    // Without (the default), every selection of another refrigerant reads the file, so an edit
    // of the library is seen.
    void KeepSections(bool keep) {
        FKeep = keep;
        if (!keep) FKept.clear();
    }

    std::string GetRNumber() const { return FData.RNumber; }
    int GetRefIndex() const { return FRefIndex; }
    int GetInternalNumber() const { return FData.InternalNumber; }
    // The section names, sorted ignoring case, without duplicates; fixed at creation.
    const std::vector<std::string>& RefrigerantNames() const { return FNames; }
    // The held record (the "held" keys are exposed here).
    const TRefrigData& Data() const { return FData; }
    // Changes whenever the held record is replaced, and is never the same for two records of
    // any libraries of the process: what is worked out from the record can be kept by it. A kept
    // section selected again is the same record, bit for bit, and brings back the generation it
    // was kept with.
    std::uint64_t DataGeneration() const { return FGeneration; }

    // The last saturation pressure on this thread is kept by the record's generation and the
    // bits of T: a rating, its liquid line and its check ask for it at one temperature.
    double SatPressure(double T) const;
    double SatTemperature(double P) const { return refcalc::SatTemperature(FData, P); }
    double CriticalTemperature() const { return FData.TCrit; }
    double MinPropertyTemperature() const { return refcalc::MinPropertyTemperature(FData); }
    double MaxPropertyTemperature() const { return refcalc::MaxPropertyTemperature(FData); }
    double LiquidVolume(double T) const { return refcalc::LiquidVolume(FData, T); }
    double LiquidViscosity(double T) const { return refcalc::LiquidViscosity(FData, T); }
    double VapourViscosity(double T) const { return refcalc::VapourViscosity(FData, T); }
    double LiquidConductivity(double T) const { return refcalc::LiquidConductivity(FData, T); }
    double LiquidEnthalpy(double T) const { return refcalc::LiquidEnthalpy(FData, T); }
    double LiquidCp(double T) const { return refcalc::LiquidCp(FData, T); }
    double VapourEnthalpyTerm(double T) const { return refcalc::VapourEnthalpyTerm(FData, T); }
    double VapourEnthalpy(double T) const { return refcalc::VapourEnthalpy(FData, T); }
    double SuperheatEnthalpy(double Ts, double T) const {
        return refcalc::SuperheatEnthalpy(FData, Ts, T);
    }
    double VapourVolume(double T) const { return refcalc::VapourVolume(FData, T); }
    double SuperheatVolume(double P, double T) const {
        return refcalc::SuperheatVolume(FData, P, T);
    }
    double PolytropicIndexBase(double Te, double L) const {
        return refcalc::PolytropicIndexBase(FData, Te, L);
    }
    double PolytropicIndex(double Te, double SH, double L) const {
        return refcalc::PolytropicIndex(FData, Te, SH, L);
    }
    double PolytropicWork(double n, double Pin, double vin, double Pout) const {
        return refcalc::PolytropicWork(n, Pin, vin, Pout);
    }
    double CompressionWork(double Te, double Tc, double Ts) const {
        return refcalc::CompressionWork(FData, Te, Tc, Ts);
    }

private:
    void DataReplaced();

    std::string FFileName;
    TRefrigData FData;
    std::uint64_t FGeneration = 0;
    std::string FSelectionKey;
    int FRefIndex = -1;
    std::vector<std::string> FNames;
    struct TKeptSection {
        std::string Name, Key;
        TRefrigData Data;
        int Index = -1;
        std::uint64_t Generation = 0;
    };
    bool FKeep = false;
    std::vector<TKeptSection> FKept; // at most one per name of the file
};

// The file the process-wide library reads: Folders().CommonFolder + "RefLib8.rdf".
std::string DefaultRefrigLibFile();

// The process-wide library. Created on first use from DefaultRefrigLibFile() unless one was
// installed; lives until ResetRefrigLib or the end of the process.
TRefrigLib& RefrigLib();
// Creates the process-wide library on fileName (start-up, tests) and returns it.
TRefrigLib& CreateRefrigLib(const std::string& fileName);
// Forgets the process-wide library; the next RefrigLib() creates it again.
void ResetRefrigLib();

} // namespace velko
