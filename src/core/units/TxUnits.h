#pragma once
// Physical quantities, their units and the conversion between a value's base unit and the unit the
// user sees it in. Every value inside the program is held in a base unit; only grids, edits and
// reports convert, with   display = base * factor + offset.
//
// Pure constant data and free functions; nothing here keeps state. Symbols are UTF-8 ("°C",
// "m³/s"); convert with Utf8ToWin1252 where a byte-fixed file wants them.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velko {

enum TUnitsType : std::uint8_t {
    utNone,
    utAirFlowPrim,
    utAirFlowSec,
    utAirFlowSmall,
    utAirFlowRate,
    utAirPressDrop,
    utAltitude,
    utAngularSpeed,
    utArea,
    utCondensateRate,
    utConductance,
    utConductivity,
    utDensity,
    utDiameter,
    utDutyPrim,
    utDutySec,
    utDutyRate,
    utEnergy,
    utEnergyPerVol,
    utEnthalpy,
    utFinDensity,
    utHeatOfRespir,
    utHeatTransCoeff,
    utHumidity,
    utLengthBig,
    utLengthMeasure,
    utLengthPrim,
    utLengthSec,
    utLengthSmall,
    utMass,
    utMassSmall,
    utMassFlow,
    utMassFlowGas,
    utMassFlux,
    utMetRate,
    utPeopleDensity,
    utPower,
    utPressure,
    utPressureBar,
    utPressureSteam,
    utPressureRateGas,
    utPressureRateLiquid,
    utProportion,
    utRate,
    utSpecificHeat,
    utSpecificVol,
    utTemperature,
    utTemperatureChange,
    utThermalCapacity,
    utThermalResist,
    utTime,
    utVelocity,
    utViscosity,
    utVolume,
    utVolumeFluid,
    utWaterFlow,
    utWaterPressDrop,
};

inline constexpr int kUnitsTypeCount = 57;
inline constexpr TUnitsType kLastUnitsType = utWaterPressDrop;

// Display description of every quantity ("None", "Air Flow - Primary", ...): row labels and the
// value names under which the unit preferences are stored.
extern const std::array<const char*, kUnitsTypeCount> UnitsTypeNames;

// One unit of a quantity's table. Factor: how many of this unit make one unit of index 0 of the
// same table. Offset: this unit's value at zero of unit 0 (temperatures only). Format: the default
// display format of a value shown in this unit.
struct TUnitDef {
    const char* Symbol;
    double Factor;
    double Offset;
    const char* Format;
};

// The units table of a quantity, zero-based; empty for utNone (and for a value outside the enum).
std::span<const TUnitDef> UnitsTable(TUnitsType unitsType);
// Number of units in the quantity's table (0 for utNone).
int UnitsCount(TUnitsType unitsType);

// Symbol of a unit; "" for utNone. An index outside the table is clamped to it.
std::string UnitsSymbol(TUnitsType unitsType, int index);
// Default format of a unit; "%0.1f" for utNone. An index outside the table is clamped to it.
std::string UnitsFormat(TUnitsType unitsType, int index);

// The conversion from base unit `unitsBase` to display unit `unitsValue`: symbol and format of the
// display unit, and factor and offset such that display = base * factor + offset. For utNone the
// factor and offset are left as the caller set them (its own linear conversion). Only
// utTemperature carries an offset; utTemperatureChange shares its table but never gets one.
// Indices outside the table are clamped to it rather than read past its end.
void GetUnitsInfo(TUnitsType unitsType, int unitsValue, int unitsBase, std::string& symbol,
                  double& factor, double& offset, std::string& formatStr);

// The index unchanged for utNone; otherwise 0 for a negative index, the last index for one past
// the end of the table, else the index.
int ClampUnitsIndex(TUnitsType unitsType, int index);

// Preset display units of the Metric and Imperial unit systems; `fallback` for utNone.
int MetricUnitsIndex(TUnitsType unitsType, int fallback);
int ImperialUnitsIndex(TUnitsType unitsType, int fallback);

// value * factor + offset, and (value - offset) / factor, computed in long double. Both throw
// EMathError instead of returning a result that is not finite (a zero factor included).
double ToDisplayUnits(double value, double factor, double offset);
double FromDisplayUnits(double value, double factor, double offset);

// True when `value` names one of the 57 quantities.
constexpr bool IsUnitsType(int value) {
    return value >= 0 && value < kUnitsTypeCount;
}

} // namespace velko
