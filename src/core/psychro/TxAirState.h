#pragma once
// One moist-air state and its text forms. The record is the unit every air-side calculation,
// document and air-state file exchanges: fifteen doubles, 120 bytes, copied whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace velko {

struct TAirStateRec {
    double pa = 0; // barometric pressure, kPa
    double db = 0; // dry bulb, °C
    double wb = 0; // thermodynamic wet bulb, °C
    double ha = 0; // enthalpy, kJ per kg dry air (dry air and liquid water at 0 °C are zero)
    double wa = 0; // humidity ratio, kg water / kg dry air
    double rh = 0; // relative humidity, fraction (1 = saturated)
    double td = 0; // dew point (frost point below 0.01 °C), °C
    double pv = 0; // partial pressure of the vapour, kPa
    double ps = 0; // saturation pressure at the dry bulb, kPa
    double ro = 0; // density of the moist air (dry air + vapour per m³), kg/m³
    double cp = 0; // specific heat, kJ/(kg dry air·K)
    double z = 0;  // reserved for the property library; the rest of the system never touches it
    double k = 0;  // thermal conductivity, kW/(m·K)
    double mu = 0; // dynamic viscosity, Pa·s
    double ma = 0; // air mass flow the record describes, kg/s (written by the coil model)
};

// The record's bytes are its file format: keep the layout fixed.
static_assert(sizeof(TAirStateRec) == 120);
static_assert(std::is_standard_layout_v<TAirStateRec>);
static_assert(std::is_trivially_copyable_v<TAirStateRec>);
static_assert(offsetof(TAirStateRec, pa) == 0 && offsetof(TAirStateRec, db) == 8 &&
              offsetof(TAirStateRec, wb) == 16 && offsetof(TAirStateRec, ha) == 24 &&
              offsetof(TAirStateRec, wa) == 32 && offsetof(TAirStateRec, rh) == 40 &&
              offsetof(TAirStateRec, td) == 48 && offsetof(TAirStateRec, pv) == 56 &&
              offsetof(TAirStateRec, ps) == 64 && offsetof(TAirStateRec, ro) == 72 &&
              offsetof(TAirStateRec, cp) == 80 && offsetof(TAirStateRec, z) == 88 &&
              offsetof(TAirStateRec, k) == 96 && offsetof(TAirStateRec, mu) == 104 &&
              offsetof(TAirStateRec, ma) == 112);

// Field i of the record (0 = pa ... 14 = ma), for code that picks a property by its position.
inline constexpr double TAirStateRec::*kAirFields[15] = {
    &TAirStateRec::pa, &TAirStateRec::db, &TAirStateRec::wb, &TAirStateRec::ha, &TAirStateRec::wa,
    &TAirStateRec::rh, &TAirStateRec::td, &TAirStateRec::pv, &TAirStateRec::ps, &TAirStateRec::ro,
    &TAirStateRec::cp, &TAirStateRec::z,  &TAirStateRec::k,  &TAirStateRec::mu, &TAirStateRec::ma};
inline double& AirField(TAirStateRec& rec, int index) {
    return rec.*kAirFields[index];
}
inline double AirField(const TAirStateRec& rec, int index) {
    return rec.*kAirFields[index];
}

// Reads "db/wb" or a lone "db" at pressure pa (kPa). The dry bulb is clamped to -60..99 °C, the
// wet bulb to the range between the 1 % humidity wet bulb and the dry bulb; a lone dry bulb takes
// the wet bulb at rhDefault (fraction). An unreadable number raises EConvertError.
TAirStateRec ParseAirState(std::string_view text, double pa, double rhDefault);
// The same from the numbers such a text reads as: a dry bulb and wet bulb, or a lone dry bulb.
TAirStateRec AirStateOfPair(double db, double wb, double pa);
// Asks the memory for what AirStateOfPair(db, wb, pa) will read of its kept states, for a caller
// that knows the pair a while before it needs the state: the lines are then on their way. Only a
// hint: it changes no state and no result.
void PrefetchAirStateOfPair(double db, double wb, double pa);
TAirStateRec AirStateOfDryBulb(double db, double pa, double rhDefault);

// The wet bulb of the driest air the states allow (1 % relative humidity) at dry bulb db and
// pressure pa, with the property library's status of that solve: WetBulb(pa, db, 0.01, pmTF)
// and PsyStatus() after it. Recent answers are kept (per thread, a fixed number), as batches ask
// for the same dry bulbs again and again; a kept answer leaves the library's status as it was.
double LowestWetBulb(double pa, double db, int& status);

// Empty when the record is an acceptable state, else the reason (texts shown to the user). The
// last check asks the property library whether its last operation failed.
std::string AirStateMessage(const TAirStateRec& rec);

// Format(fmt + "/" + fmt, db, wb), e.g. "25.0/17.0" for "%0.1f".
std::string FormatDbWb(const TAirStateRec& rec, std::string_view fmt);

// A user's entry brought to "%0.1f/%0.1f": a "db/wb" text is read as ParseAirState does (50 %
// for a lone dry bulb is never needed there); a plain number is a dry bulb at rhSingle, not
// clamped. An unreadable number raises EConvertError.
std::string NormaliseAirText(std::string_view value, double pa, double rhSingle);
std::string NormaliseAirText(double value, double pa, double rhSingle);

} // namespace velko
