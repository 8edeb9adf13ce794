#pragma once
// The moist-air property library: complete states from any two properties, the wet bulb, and the
// standard atmosphere. Saturation pressure, humidity ratio, enthalpy, wet bulb and density follow
// the Handbook psychrometric equations (Hyland-Wexler saturation over ice at and below 0.01 °C,
// over water above; enthalpy datum dry air and liquid water at 0 °C). Transport properties mix
// the dry-air dilute-gas formulation with water vapour by Wilke's rule.
//
// Nothing here throws or allocates: a state that cannot be computed leaves a non-zero status
// (PsyStatus) and a record holding the given values, which AirStateMessage rejects.

#include <cstdint>

#include "psychro/TxAirState.h"

namespace velko {

// Mode codes: the two properties that fix a state, in argument order.
// t db, b wb, h ha, w wa, f rh, d td, v pv, s ps, r ro.
enum TPsyMode : int {
    pmTB = 0,
    pmTH = 1,
    pmTW = 2,
    pmTF = 3,
    pmTD = 4,
    pmTV = 5,
    pmTR = 7,
    pmBH = 8,
    pmBW = 9,
    pmBF = 10,
    pmBD = 11,
    pmBV = 12,
    pmBS = 13,
    pmBR = 14,
    pmHW = 15,
    pmHF = 16,
    pmHD = 17,
    pmHV = 18,
    pmHS = 19,
    pmWF = 25,
    pmWS = 26,
    pmFD = 28,
    pmFV = 29,
    pmFS = 30,
    pmDS = 31,
    pmVS = 32,
};

// Result of the last library operation (PsyStatus).
enum TPsyStatus : int {
    psOk = 0,
    psBadMode = 1,          // not one of the 26 mode codes
    psBadPressure = 2,      // barometric pressure outside 1..1000 kPa
    psOutOfRange = 3,       // a temperature or pressure outside the equations' range
                            // (-100..200 °C), or an altitude beyond the atmosphere
    psSupersaturated = 4,   // more moisture than saturation holds: rh > 1, td or wb above db,
                            // humidity above the saturation humidity
    psNegativeHumidity = 5, // humidity ratio, relative humidity or vapour pressure below zero
    psNoSolution = 6,       // the pair fixes no state (no root inside the physical bounds)
    psNotFinite = 7,        // an input was NaN or infinite
};

// Lower and upper dry bulb the equations are used for, °C.
inline constexpr double kPsyMinTemp = -100.0;
inline constexpr double kPsyMaxTemp = 200.0;

// The process-wide library: it only keeps the status of its last operation.
class TPsychroLib {
public:
    int Status() const { return FStatus; }
    void Reset() { FStatus = psOk; }
    // For callers that hand back a kept answer of an operation: the status it left.
    void SetStatus(int status) { FStatus = status; }

    // Fills rec from pressure pa (kPa) and the two values of the mode's pair. rec.z and rec.ma
    // are kept. Returns the status (also kept for PsyStatus).
    int SetState(TAirStateRec& rec, double pa, double v1, double v2, int mode);
    // The same with pa and the pair read from in; z and ma of in are kept.
    int AirState(TAirStateRec& rec, const TAirStateRec& in, int mode);
    // The wet bulb of the state (pa, v1, v2, mode); mode 3 is dry bulb and relative humidity.
    // On failure the status is set and the wet bulb at the nearest valid humidity (or the dry
    // bulb) is returned, never NaN.
    double WetBulb(double pa, double v1, double v2, int mode);
    // Standard atmosphere: altitude (m) of a pressure (kPa) and back.
    double Altitude(double pa);
    double AtmPressure(double z);

private:
    int FStatus = psOk;
};

TPsychroLib& Psychro();

// The library's operations on the process-wide instance.
int SetState(TAirStateRec& rec, double pa, double v1, double v2, int mode);
int AirState(TAirStateRec& rec, const TAirStateRec& in, int mode);
double WetBulb(double pa, double v1, double v2, int mode = pmTF);
int PsyStatus();
double Altitude(double pa);
double AtmPressure(double z);

// The dew point the library worked out last on this thread, by the bits of its vapour pressure
// (valid false: none). A caller that keeps completed states hands the one it took with a state
// back with it, so that the next state of the same moisture content finds it again.
struct TDewPointMemo {
    std::uint64_t pv = 0;
    double td = 0;
    bool ok = false;
    bool valid = false;
};
TDewPointMemo KeptDewPoint();
void KeepDewPoint(const TDewPointMemo& memo);

// Building blocks, exposed for tests and for callers that need one property alone.
double SatPressure(double t);                       // kPa at t °C (ice at and below 0.01 °C)
double HumidityRatio(double pa, double pv);         // kg/kg from vapour pressure
double VapourPressure(double pa, double w);         // kPa from humidity ratio
double MoistEnthalpy(double t, double w);           // kJ/kg dry air
double MoistDensity(double pa, double t, double w); // kg/m³ of moist air

} // namespace velko
