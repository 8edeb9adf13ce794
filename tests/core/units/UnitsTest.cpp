#include "units/TxUnits.h"

#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {
namespace {

struct InfoCase {
    TUnitsType type;
    int display;
    int base;
    const char* symbol;
    double factor;
    double offset;
    const char* format;
};

const InfoCase kInfoCases[] = {
    {utTemperature, 1, 0, "°F", 1.8, 32, "%0.1f"},
    {utTemperature, 2, 0, "K", 1, 273.15, "%0.2f"},
    {utTemperatureChange, 1, 0, "°F", 1.8, 0, "%0.1f"}, // a difference never shifts
    {utPressure, 0, 1, "kPa", 0.001, 0, "%0.3f"},
    {utPressure, 1, 0, "Pa", 1000, 0, "%0.0f"},
    {utProportion, 1, 0, "%", 100, 0, "%0.1f"},
    {utProportion, 0, 1, "", 0.01, 0, "%0.3f"},
    {utPressureBar, 4, 0, "InchHg", 0.295, 0, "%0.4f"}, // its own table: no "Pa", no "InchWg"
    {utAirPressDrop, 5, 0, "InchWg", 4.01463076, 0, "%0.4f"},
    {utMassFlowGas, 2, 0, "kg/hr", 3600, 0, "%0.2f"},
    {utLengthSmall, 2, 0, "Thou\"", 39.37007874, 0, "%0.3f"},
    {utDiameter, 3, 1, "1/8\"", 314.9606299 / 1000, 0, "%0.0f"},
    {utViscosity, 2, 0, "µPa·s", 1e6, 0, "%0.6g"},
    {utSpecificHeat, 0, 0, "kJ/kg·K", 1, 0, "%0.4g"},
    // Indexes a file or a user supplied are kept inside the table.
    {utDiameter, 9, 0, "ft", 3.280839895, 0, "%0.3f"},
    {utDiameter, -2, 1, "m", 0.001, 0, "%0.3f"},
};

TEST(UnitsInfo, ConversionOfDisplayAgainstBaseUnit) {
    for (const InfoCase& c : kInfoCases) {
        SCOPED_TRACE(std::string(UnitsTypeNames[c.type]) + " " + std::to_string(c.display) + "/" +
                     std::to_string(c.base));
        std::string symbol = "?", format = "?";
        double factor = -7, offset = -7;
        GetUnitsInfo(c.type, c.display, c.base, symbol, factor, offset, format);
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(format, c.format);
    }
}

TEST(UnitsInfo, ShownValuesOfTheTemperatureExamples) {
    std::string symbol, format;
    double factor = 1, offset = 0;
    GetUnitsInfo(utTemperature, 1, 0, symbol, factor, offset, format);
    EXPECT_EQ(Format(format, ToDisplayUnits(20, factor, offset)), "68.0");
    GetUnitsInfo(utTemperatureChange, 1, 0, symbol, factor, offset, format);
    EXPECT_EQ(Format(format, ToDisplayUnits(5, factor, offset)), "9.0");
}

TEST(UnitsInfo, NoneKeepsTheCallersConversion) {
    std::string symbol = "x", format;
    double factor = 2.5, offset = 1;
    GetUnitsInfo(utNone, 3, 7, symbol, factor, offset, format);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(format, "%0.1f");
    EXPECT_EQ(factor, 2.5);
    EXPECT_EQ(offset, 1);
    EXPECT_EQ(UnitsSymbol(utNone, 0), "");
    EXPECT_EQ(UnitsFormat(utNone, 0), "%0.1f");
}

TEST(UnitsIndex, Clamping) {
    EXPECT_EQ(ClampUnitsIndex(utDiameter, 9), 4);
    EXPECT_EQ(ClampUnitsIndex(utDiameter, -3), 0);
    EXPECT_EQ(ClampUnitsIndex(utDiameter, 2), 2);
    EXPECT_EQ(ClampUnitsIndex(utNone, 9), 9);
    EXPECT_EQ(ClampUnitsIndex(utNone, -1), -1);
    EXPECT_EQ(ClampUnitsIndex(utViscosity, 7), 6);
}

TEST(UnitsIndex, PresetsLieInsideTheirTables) {
    EXPECT_EQ(MetricUnitsIndex(utFinDensity, 0), 2);
    EXPECT_EQ(UnitsSymbol(utFinDensity, 2), "fins/m");
    EXPECT_EQ(ImperialUnitsIndex(utFinDensity, 0), 0);
    EXPECT_EQ(UnitsSymbol(utFinDensity, 0), "fpi");
    EXPECT_EQ(MetricUnitsIndex(utNone, 7), 7);
    EXPECT_EQ(ImperialUnitsIndex(utNone, -4), -4);
    for (int t = 1; t < kUnitsTypeCount; ++t) {
        const auto type = static_cast<TUnitsType>(t);
        SCOPED_TRACE(UnitsTypeNames[t]);
        ASSERT_GT(UnitsCount(type), 1);
        EXPECT_EQ(ClampUnitsIndex(type, MetricUnitsIndex(type, -1)), MetricUnitsIndex(type, -1));
        EXPECT_EQ(ClampUnitsIndex(type, ImperialUnitsIndex(type, -1)),
                  ImperialUnitsIndex(type, -1));
    }
}

TEST(UnitsTables, SharedTablesAndTheBarometricSubset) {
    const TUnitsType groups[][4] = {
        {utAirFlowPrim, utAirFlowSec, utAirFlowSec, utAirFlowSec},
        {utAirPressDrop, utPressure, utPressureSteam, utWaterPressDrop},
        {utDutyPrim, utDutySec, utDutySec, utDutySec},
        {utLengthMeasure, utLengthPrim, utLengthSec, utLengthSec},
        {utMassFlow, utMassFlowGas, utMassFlowGas, utMassFlowGas},
        {utPressureRateGas, utPressureRateLiquid, utPressureRateLiquid, utPressureRateLiquid},
        {utTemperature, utTemperatureChange, utTemperatureChange, utTemperatureChange},
    };
    for (const auto& g : groups)
        for (TUnitsType t : g)
            EXPECT_EQ(UnitsTable(t).data(), UnitsTable(g[0]).data()) << UnitsTypeNames[t];

    std::vector<std::string> expected;
    for (const TUnitDef& u : UnitsTable(utPressure))
        if (std::string(u.Symbol) != "Pa" && std::string(u.Symbol) != "InchWg")
            expected.emplace_back(u.Symbol);
    std::vector<std::string> bar;
    for (const TUnitDef& u : UnitsTable(utPressureBar))
        bar.emplace_back(u.Symbol);
    EXPECT_EQ(bar, expected);
}

TEST(UnitsTables, UnitZeroIsTheReferenceAndOnlyTemperaturesShift) {
    EXPECT_TRUE(UnitsTable(utNone).empty());
    for (int t = 1; t < kUnitsTypeCount; ++t) {
        const auto type = static_cast<TUnitsType>(t);
        SCOPED_TRACE(UnitsTypeNames[t]);
        const auto table = UnitsTable(type);
        EXPECT_EQ(table[0].Factor, 1.0);
        EXPECT_EQ(table[0].Offset, 0.0);
        for (const TUnitDef& u : table) {
            EXPECT_GT(u.Factor, 0.0) << u.Symbol;
            if (type != utTemperature && type != utTemperatureChange) {
                EXPECT_EQ(u.Offset, 0.0) << u.Symbol;
            }
            // Every default format must be usable as it stands.
            EXPECT_NO_THROW(Format(u.Format, 1.5)) << u.Format;
        }
    }
}

// Descriptions are stored keys and symbols go to Windows-1252 files: both must be unique
// (descriptions) and representable in that code page.
TEST(UnitsTables, DescriptionsAreUniqueAndTextsFitTheLegacyCodePage) {
    EXPECT_STREQ(UnitsTypeNames[utNone], "None");
    EXPECT_STREQ(UnitsTypeNames[utMassFlowGas], "MassFlow - Refrig./Steam");
    EXPECT_STREQ(UnitsTypeNames[utWaterPressDrop], "Water Pressure Drop");
    std::set<std::string> seen(UnitsTypeNames.begin(), UnitsTypeNames.end());
    EXPECT_EQ(seen.size(), UnitsTypeNames.size());

    EXPECT_EQ(Utf8ToWin1252(UnitsSymbol(utAirFlowPrim, 0)), "m\xB3/s");
    EXPECT_EQ(Utf8ToWin1252(UnitsSymbol(utTemperature, 0)), "\xB0"
                                                            "C");
    for (int t = 1; t < kUnitsTypeCount; ++t)
        for (const TUnitDef& u : UnitsTable(static_cast<TUnitsType>(t))) {
            const std::string bytes = Utf8ToWin1252(u.Symbol);
            EXPECT_EQ(bytes.find('?'), std::string::npos) << u.Symbol;
            EXPECT_EQ(Win1252ToUtf8(bytes), u.Symbol);
        }
}

// Every unit of every table against every other unit of the same table as base: showing a value
// and reading it back gives the value again.
TEST(UnitsConversion, DisplayAndBackForEveryUnitOfEveryTable) {
    const double values[] = {-40.0, 0.0, 1e-7, 0.37, 20.0, 123.456, 2.5e6};
    for (int t = 1; t < kUnitsTypeCount; ++t) {
        const auto type = static_cast<TUnitsType>(t);
        for (int display = 0; display < UnitsCount(type); ++display)
            for (int base = 0; base < UnitsCount(type); ++base) {
                std::string symbol, format;
                double factor = 0, offset = 0;
                GetUnitsInfo(type, display, base, symbol, factor, offset, format);
                for (double x : values) {
                    const double back =
                        FromDisplayUnits(ToDisplayUnits(x, factor, offset), factor, offset);
                    EXPECT_NEAR(back, x, 1e-9 * std::max(1.0, std::fabs(x)))
                        << UnitsTypeNames[t] << " " << symbol << " base " << base;
                }
            }
    }
}

TEST(UnitsConversion, FaultsAreRaisedNotReturned) {
    EXPECT_DOUBLE_EQ(ToDisplayUnits(20, 1.8, 32), 68.0);
    EXPECT_DOUBLE_EQ(FromDisplayUnits(68, 1.8, 32), 20.0);
    EXPECT_THROW(FromDisplayUnits(5, 0, 0), EMathError);
    EXPECT_THROW(FromDisplayUnits(0, 0, 0), EMathError);
    EXPECT_THROW(ToDisplayUnits(1e308, 1e10, 0), EMathError);
    EXPECT_THROW(ToDisplayUnits(std::nan(""), 1, 0), EMathError);
}

} // namespace
} // namespace velko
