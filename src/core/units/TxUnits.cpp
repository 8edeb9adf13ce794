#include "units/TxUnits.h"

#include "files/TxErrors.h"

#include <cmath>

namespace velko {

const std::array<const char*, kUnitsTypeCount> UnitsTypeNames = {
    "None",
    "Air Flow - Primary",
    "Air Flow - Secondary",
    "Air Flow - Small",
    "Air Flow Rate",
    "Air Pressure Drop",
    "Altitude",
    "Angular Speed",
    "Area",
    "Condensate Rate",
    "Conductance",
    "Conductivity",
    "Density",
    "Diameter",
    "Duty - Primary",
    "Duty - Secondary",
    "Duty Rate",
    "Energy",
    "Energy Per Volume",
    "Enthalpy",
    "Fin Density",
    "Heat of Respiration",
    "Heat Transfer Coefficient",
    "Humidity",
    "Length - Big",
    "Length - Measurement",
    "Length - Primary",
    "Length - Secondary",
    "Length - Small",
    "Mass",
    "Mass - Small",
    "MassFlow",
    "MassFlow - Refrig./Steam",
    "MassFlux",
    "Metabolic Rate",
    "People Density",
    "Power",
    "Pressure - Absolute or Gauge",
    "Pressure - Barometric",
    "Pressure - Steam",
    "Pressure Rate - Gas",
    "Pressure Rate - Liquid",
    "Proportion",
    "Rate",
    "Specific Heat",
    "Specific Volume",
    "Temperature",
    "Temperature Change",
    "Thermal Capacity",
    "Thermal Resistance",
    "Time",
    "Velocity",
    "Viscosity",
    "Volume",
    "Fluid Volume",
    "Water Flow",
    "Water Pressure Drop",
};

namespace {

// Factors are the number of the unit in one unit of index 0, to ten significant digits where the
// relation is not exact.

const TUnitDef kTemperature[] = {
    {"°C", 1, 0, "%0.1f"},
    {"°F", 1.8, 32, "%0.1f"},
    {"K", 1, 273.15, "%0.2f"},
};

const TUnitDef kDiameter[] = {
    {"m", 1, 0, "%0.3f"},
    {"mm", 1000, 0, "%0.0f"},
    {"inch", 39.37007874, 0, "%0.2f"},
    {"1/8\"", 314.9606299, 0, "%0.0f"},
    {"ft", 3.280839895, 0, "%0.3f"},
};

const TUnitDef kLength[] = {
    {"m", 1, 0, "%0.3f"},
    {"cm", 100, 0, "%0.2f"},
    {"mm", 1000, 0, "%0.1f"},
    {"inch", 39.37007874, 0, "%0.2f"},
    {"ft", 3.280839895, 0, "%0.3f"},
};

const TUnitDef kLengthSmall[] = {
    {"mm", 1, 0, "%0.4f"},
    {"um", 1000, 0, "%0.1f"},
    {"Thou\"", 39.37007874, 0, "%0.3f"},
};

const TUnitDef kLengthBig[] = {
    {"m", 1, 0, "%0.2f"},
    {"ft", 3.280839895, 0, "%0.1f"},
};

const TUnitDef kArea[] = {
    {"m²", 1, 0, "%0.1f"},
    {"cm²", 10000, 0, "%0.1f"},
    {"mm²", 1000000, 0, "%0.0f"},
    {"inch²", 1550.0031, 0, "%0.2f"},
    {"ft²", 10.76391042, 0, "%0.1f"},
};

const TUnitDef kAltitude[] = {
    {"m", 1, 0, "%0.1f"},
    {"ft", 3.280839895, 0, "%0.1f"},
};

const TUnitDef kAngularSpeed[] = {
    {"rpm", 1, 0, "%0.0f"},
    {"Rad/s", 0.1047197551, 0, "%0.3f"},
    {"Rev/s", 0.01666666667, 0, "%0.0f"},
};

// The barometric table is the pressure table without "Pa" and "InchWg".
const TUnitDef kPressureBar[] = {
    {"kPa", 1, 0, "%0.3f"},        {"Psi", 0.1450376808, 0, "%0.4f"},
    {"Bar", 0.01, 0, "%0.5f"},     {"Atm", 0.00986923, 0, "%0.5f"},
    {"InchHg", 0.295, 0, "%0.4f"}, {"mHead", 0.1019716213, 0, "%0.4f"},
};

const TUnitDef kPressure[] = {
    {"kPa", 1, 0, "%0.3f"},
    {"Pa", 1000, 0, "%0.0f"},
    {"Psi", 0.1450376808, 0, "%0.4f"},
    {"Bar", 0.01, 0, "%0.5f"},
    {"Atm", 0.00986923, 0, "%0.5f"},
    {"InchWg", 4.01463076, 0, "%0.4f"},
    {"InchHg", 0.295, 0, "%0.4f"},
    {"mHead", 0.1019716213, 0, "%0.4f"},
};

const TUnitDef kEnergyPerVol[] = {
    {"kW/cms", 1, 0, "%0.3f"},
    {"kJ/m³", 1, 0, "%0.3f"},
    {"Btu/ft³", 0.02683918824, 0, "%0.3f"},
};

const TUnitDef kEnergy[] = {
    {"kJ", 1, 0, "%0.3f"},
    {"J", 1000, 0, "%0.0f"},
    {"kW-hr", 0.0002777777778, 0, "%0.5g"},
    {"W-hr", 0.2777777778, 0, "%0.5g"},
    {"Btu", 0.9478169879, 0, "%0.5g"},
};

const TUnitDef kEnthalpy[] = {
    {"kJ/kg", 1, 0, "%0.1f"},
    {"Btu/lb", 0.4299226139, 0, "%0.1f"},
};

const TUnitDef kHeatOfRespir[] = {
    {"kJ/kg/day", 1, 0, "%0.2f"},
    {"mW/kg", 11.57407407, 0, "%0.4f"},
    {"Btu/lb/day", 0.4299226139, 0, "%0.2f"},
};

const TUnitDef kFinDensity[] = {
    {"fpi", 1, 0, "%0.4f"},
    {"fin/mm", 0.03937007874, 0, "%0.5f"},
    {"fins/m", 39.37007874, 0, "%0.3f"},
    {"fins/ft", 12, 0, "%0.3f"},
};

const TUnitDef kHumidity[] = {
    {"kg/kg", 1, 0, "%0.4f"},
    {"g/kg", 1000, 0, "%0.2f"},
    {"gr/lb", 7000, 0, "%0.1f"},
};

const TUnitDef kDensity[] = {
    {"kg/m³", 1, 0, "%0.5g"},
    {"mg/L", 1000, 0, "%0.1g"},
    {"lb/ft³", 0.06242796058, 0, "%0.4g"},
};

const TUnitDef kSpecificVol[] = {
    {"m³/kg", 1, 0, "%0.3f"},
    {"ft³/lb", 16.01846337, 0, "%0.3f"},
};

const TUnitDef kSpecificHeat[] = {
    {"kJ/kg·K", 1, 0, "%0.4g"},
    {"Btu/lb°F", 0.2388344877, 0, "%0.4g"},
};

const TUnitDef kHeatTransCoeff[] = {
    {"W/m²°C", 1, 0, "%0.5g"},
    {"Btu/hr·ft²°F", 0.1761183515, 0, "%0.5g"},
};

const TUnitDef kThermalResist[] = {
    {"m²°C/W", 1, 0, "%0.4f"},
    {"ft²·hr·°F/Btu", 5.678264134, 0, "%0.3f"},
};

const TUnitDef kCondensateRate[] = {
    {"g/s", 1, 0, "%0.1f"},
    {"kg/s", 0.001, 0, "%0.4f"},
    {"kg/min", 0.06, 0, "%0.3f"},
    {"lb/hr", 7.936641439, 0, "%0.3f"},
};

const TUnitDef kConductance[] = {
    {"kW/°C", 1, 0, "%0.3f"},
    {"W/°C", 1000, 0, "%0.0f"},
    {"MBH/°F", 1.895633976, 0, "%0.3f"},
    {"Btu/h°F", 1895.633976, 0, "%0.0f"},
};

const TUnitDef kConductivity[] = {
    {"kW/m·K", 1, 0, "%0.6g"},
    {"W/m·K", 1000, 0, "%0.6g"},
    {"mW/m·K", 1000000, 0, "%0.6g"},
    {"Btu/hr·ft°F", 577.7, 0, "%0.6g"},
};

const TUnitDef kDuty[] = {
    {"kW", 1, 0, "%0.3f"},
    {"W", 1000, 0, "%0.0f"},
    {"Btu/hr", 3412.141156, 0, "%0.0f"},
    {"MBh", 3.412141156, 0, "%0.3f"},
    {"kcal/hr", 859.184, 0, "%0.1f"},
};

const TUnitDef kDutyRate[] = {
    {"W/m²", 1, 0, "%0.1f"},
    {"kW/m²", 0.001, 0, "%0.3f"},
    {"Btu/hr·ft²", 0.3169982863, 0, "%0.1f"},
    {"MBh/ft²", 0.0003169982863, 0, "%0.3f"},
    {"kcal/hr·ft²", 0.07982080552, 0, "%0.1f"},
};

const TUnitDef kMass[] = {
    {"kg", 1, 0, "%0.0f"},
    {"ton SI", 0.001, 0, "%0.3f"},
    {"lb", 2.204622622, 0, "%0.1f"},
};

const TUnitDef kMassSmall[] = {
    {"g", 1, 0, "%0.1f"},
    {"oz", 0.03527396195, 0, "%0.3f"},
};

const TUnitDef kMassFlow[] = {
    {"kg/s", 1, 0, "%0.4f"},
    {"g/s", 1000, 0, "%0.1f"},
    {"kg/hr", 3600, 0, "%0.2f"},
    {"lb/s", 2.204622622, 0, "%0.5f"},
    {"lb/min", 132.2773573, 0, "%0.3f"},
    {"lb/hr", 7936.641439, 0, "%0.1f"},
};

const TUnitDef kMassFlux[] = {
    {"kg/m²s", 1, 0, "%0.3f"},
    {"g/m²s", 1000, 0, "%0.0f"},
    {"kg/m²hr", 3600, 0, "%0.1f"},
    {"lb/ft²s", 0.2048161436, 0, "%0.4f"},
    {"lb/ft²min", 12.28896862, 0, "%0.2f"},
    {"lb/ft²hr", 737.338117, 0, "%0.0f"},
};

const TUnitDef kAirFlow[] = {
    {"m³/s", 1, 0, "%0.3f"},   {"m³/min", 60, 0, "%0.2f"},       {"m³/hr", 3600, 0, "%0.0f"},
    {"l/s", 1000, 0, "%0.0f"}, {"cfm", 2118.880003, 0, "%0.2f"},
};

const TUnitDef kAirFlowSmall[] = {
    {"l/s", 1, 0, "%0.1f"},
    {"m³/min", 0.06, 0, "%0.2f"},
    {"cfm", 2.118880003, 0, "%0.3f"},
};

const TUnitDef kAirFlowRate[] = {
    {"m³/s/m²", 1, 0, "%0.3f"},           {"m³/min/m²", 60, 0, "%0.2f"},
    {"m³/hr/m²", 3600, 0, "%0.0f"},       {"l/s/m²", 1000, 0, "%0.0f"},
    {"cfm/ft²", 196.8503937, 0, "%0.2f"},
};

const TUnitDef kPower[] = {
    {"kW", 1, 0, "%0.3f"},
    {"W", 1000, 0, "%0.0f"},
    {"HP", 1.341021859, 0, "%0.2f"},
};

// Unit 0 is a plain fraction and has no symbol.
const TUnitDef kProportion[] = {
    {"", 1, 0, "%0.3f"},
    {"%", 100, 0, "%0.1f"},
    {"ratio", 1, 0, "%0.3f"},
};

const TUnitDef kThermalCapacity[] = {
    {"W-hr/m²°C", 1, 0, "%0.1f"},
    {"Btu/ft²°F", 0.1761101591, 0, "%0.1f"},
};

const TUnitDef kVelocity[] = {
    {"m/s", 1, 0, "%0.2f"},
    {"fpm", 196.8503937, 0, "%0.1f"},
};

const TUnitDef kWaterFlow[] = {
    {"l/s", 1, 0, "%0.3f"},     {"l/min", 60, 0, "%0.2f"},   {"dm³/hr", 3600, 0, "%0.2f"},
    {"m³/hr", 3.6, 0, "%0.2f"}, {"m³/s", 0.001, 0, "%0.4f"}, {"usgpm", 15.85032314, 0, "%0.1f"},
};

const TUnitDef kPressureRate[] = {
    {"Pa/m", 1, 0, "%0.2f"},
    {"kPa/m", 0.001, 0, "%0.5f"},
    {"iwg/100'", 0.1223659456, 0, "%0.4f"},
    {"Psi/ft", 4.42074851e-05, 0, "%0.6f"},
};

const TUnitDef kViscosity[] = {
    {"kg/m·s", 1, 0, "%0.6g"},
    {"N·s/m²", 1, 0, "%0.6g"},
    {"µPa·s", 1000000, 0, "%0.6g"},
    {"cP", 1000, 0, "%0.6g"},
    {"lbm/ft·s", 0.671955, 0, "%0.6g"},
    {"lbf·s/ft²", 0.020885, 0, "%0.6g"},
    {"lbf·hr/ft²", 5.8014e-06, 0, "%0.6g"},
};

const TUnitDef kVolume[] = {
    {"m³", 1, 0, "%0.4f"},      {"litre", 1000, 0, "%0.2f"},  {"cc", 1000000, 0, "%0.0f"},
    {"ft³", 35.32, 0, "%0.4f"}, {"inch³", 61023, 0, "%0.1f"},
};

const TUnitDef kVolumeFluid[] = {
    {"kl", 1, 0, "%0.3f"},
    {"litre", 1000, 0, "%0.5g"},
    {"IP Gal", 220, 0, "%0.5g"},
    {"US Gal", 264.1720524, 0, "%0.5g"},
};

const TUnitDef kMetRate[] = {
    {"W/P", 1, 0, "%0.1f"},
    {"Btu/hr/P", 3.412141156, 0, "%0.0f"},
};

const TUnitDef kPeopleDensity[] = {
    {"m²/P", 1, 0, "%0.1f"},
    {"ft²/P", 10.76391042, 0, "%0.2f"},
};

const TUnitDef kTime[] = {
    {"sec", 1, 0, "%0.0f"},
    {"min", 0.01666666667, 0, "%0.2f"},
    {"hr", 0.0002777777778, 0, "%0.4f"},
};

const TUnitDef kRate[] = {
    {"/sec", 1, 0, "%0.4f"},
    {"/min", 60, 0, "%0.2f"},
    {"/hr", 3600, 0, "%0.0f"},
};

struct TTypeInfo {
    std::span<const TUnitDef> Table;
    int Metric;
    int Imperial;
};

// Indexed by TUnitsType; shared tables are shared by reference.
const TTypeInfo kTypes[kUnitsTypeCount] = {
    {{}, 0, 0},               // utNone
    {kAirFlow, 0, 4},         // utAirFlowPrim
    {kAirFlow, 3, 4},         // utAirFlowSec
    {kAirFlowSmall, 0, 2},    // utAirFlowSmall
    {kAirFlowRate, 3, 4},     // utAirFlowRate
    {kPressure, 1, 5},        // utAirPressDrop
    {kAltitude, 0, 1},        // utAltitude
    {kAngularSpeed, 0, 0},    // utAngularSpeed
    {kArea, 0, 4},            // utArea
    {kCondensateRate, 0, 3},  // utCondensateRate
    {kConductance, 0, 2},     // utConductance
    {kConductivity, 1, 3},    // utConductivity
    {kDensity, 0, 2},         // utDensity
    {kDiameter, 1, 2},        // utDiameter
    {kDuty, 0, 2},            // utDutyPrim
    {kDuty, 1, 2},            // utDutySec
    {kDutyRate, 0, 2},        // utDutyRate
    {kEnergy, 2, 4},          // utEnergy
    {kEnergyPerVol, 0, 2},    // utEnergyPerVol
    {kEnthalpy, 0, 1},        // utEnthalpy
    {kFinDensity, 2, 0},      // utFinDensity
    {kHeatOfRespir, 0, 2},    // utHeatOfRespir
    {kHeatTransCoeff, 0, 1},  // utHeatTransCoeff
    {kHumidity, 1, 2},        // utHumidity
    {kLengthBig, 0, 1},       // utLengthBig
    {kLength, 2, 3},          // utLengthMeasure
    {kLength, 0, 4},          // utLengthPrim
    {kLength, 2, 3},          // utLengthSec
    {kLengthSmall, 0, 2},     // utLengthSmall
    {kMass, 0, 2},            // utMass
    {kMassSmall, 0, 1},       // utMassSmall
    {kMassFlow, 0, 3},        // utMassFlow
    {kMassFlow, 2, 5},        // utMassFlowGas
    {kMassFlux, 0, 3},        // utMassFlux
    {kMetRate, 0, 1},         // utMetRate
    {kPeopleDensity, 0, 1},   // utPeopleDensity
    {kPower, 0, 2},           // utPower
    {kPressure, 0, 2},        // utPressure
    {kPressureBar, 0, 4},     // utPressureBar
    {kPressure, 3, 2},        // utPressureSteam
    {kPressureRate, 0, 2},    // utPressureRateGas
    {kPressureRate, 1, 3},    // utPressureRateLiquid
    {kProportion, 0, 0},      // utProportion
    {kRate, 0, 1},            // utRate
    {kSpecificHeat, 0, 1},    // utSpecificHeat
    {kSpecificVol, 0, 1},     // utSpecificVol
    {kTemperature, 0, 1},     // utTemperature
    {kTemperature, 0, 1},     // utTemperatureChange
    {kThermalCapacity, 0, 1}, // utThermalCapacity
    {kThermalResist, 0, 1},   // utThermalResist
    {kTime, 0, 1},            // utTime
    {kVelocity, 0, 1},        // utVelocity
    {kViscosity, 0, 4},       // utViscosity
    {kVolume, 0, 3},          // utVolume
    {kVolumeFluid, 0, 3},     // utVolumeFluid
    {kWaterFlow, 0, 5},       // utWaterFlow
    {kPressure, 0, 2},        // utWaterPressDrop
};

const TTypeInfo* TypeInfo(TUnitsType unitsType) {
    const int t = static_cast<int>(unitsType);
    if (t <= 0 || t >= kUnitsTypeCount) return nullptr;
    return &kTypes[t];
}

// The unit at an index clamped to the table; nullptr for a type without a table.
const TUnitDef* UnitAt(TUnitsType unitsType, int index) {
    const TTypeInfo* info = TypeInfo(unitsType);
    if (!info || info->Table.empty()) return nullptr;
    return &info->Table[static_cast<size_t>(ClampUnitsIndex(unitsType, index))];
}

} // namespace

std::span<const TUnitDef> UnitsTable(TUnitsType unitsType) {
    const TTypeInfo* info = TypeInfo(unitsType);
    return info ? info->Table : std::span<const TUnitDef>();
}

int UnitsCount(TUnitsType unitsType) {
    return static_cast<int>(UnitsTable(unitsType).size());
}

std::string UnitsSymbol(TUnitsType unitsType, int index) {
    const TUnitDef* unit = UnitAt(unitsType, index);
    return unit ? unit->Symbol : "";
}

std::string UnitsFormat(TUnitsType unitsType, int index) {
    const TUnitDef* unit = UnitAt(unitsType, index);
    return unit ? unit->Format : "%0.1f";
}

void GetUnitsInfo(TUnitsType unitsType, int unitsValue, int unitsBase, std::string& symbol,
                  double& factor, double& offset, std::string& formatStr) {
    symbol = UnitsSymbol(unitsType, unitsValue);
    formatStr = UnitsFormat(unitsType, unitsValue);
    const TUnitDef* display = UnitAt(unitsType, unitsValue);
    const TUnitDef* base = UnitAt(unitsType, unitsBase);
    if (!display || !base) return; // no table: the caller's own linear conversion stays
    offset = 0.0;
    factor = static_cast<double>(static_cast<long double>(display->Factor) /
                                 static_cast<long double>(base->Factor));
    // Only absolute temperatures shift; a temperature difference in °F is just 1.8 times larger.
    if (unitsType == utTemperature) offset = display->Offset;
}

int ClampUnitsIndex(TUnitsType unitsType, int index) {
    if (unitsType == utNone) return index;
    const int count = UnitsCount(unitsType);
    if (index < 0 || count == 0) return 0;
    if (index >= count) return count - 1;
    return index;
}

int MetricUnitsIndex(TUnitsType unitsType, int fallback) {
    const TTypeInfo* info = TypeInfo(unitsType);
    return info ? info->Metric : fallback;
}

int ImperialUnitsIndex(TUnitsType unitsType, int fallback) {
    const TTypeInfo* info = TypeInfo(unitsType);
    return info ? info->Imperial : fallback;
}

double ToDisplayUnits(double value, double factor, double offset) {
    const long double r = static_cast<long double>(value) * factor + offset;
    return fp::Check(static_cast<double>(r));
}

double FromDisplayUnits(double value, double factor, double offset) {
    if (factor == 0.0)
        throw EMathError(value == offset ? "Invalid floating point operation"
                                         : "Floating point division by zero");
    const long double r = (static_cast<long double>(value) - offset) / factor;
    return fp::Check(static_cast<double>(r));
}

} // namespace velko
