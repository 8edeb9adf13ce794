#include "InputUnits.h"

#include "CliArgs.h"

#include "files/TxFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace velko::cli {

namespace {

// Every design option holds its value in unit 0 of its quantity's table (kPa, m, °C, m/s, m³/s,
// kg/s, K, kW), which is also the metric display unit of each.
constexpr int kBaseIndex = 0;

bool IsNumberChar(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
           c == 'e' || c == 'E';
}

std::string AcceptedUnits(TUnitsType quantity) {
    std::string list;
    for (const TUnitDef& u : UnitsTable(quantity)) {
        if (!*u.Symbol) continue;
        if (!list.empty()) list += ", ";
        list += u.Symbol;
    }
    return list;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

} // namespace

TUnitsType OptionQuantity(const std::string& option) {
    if (option == "barometer") return utPressureBar;
    if (option == "altitude") return utAltitude;
    if (option == "air-on" || option == "condensing" || option == "ambient") return utTemperature;
    if (option == "subcooling" || option == "depression") return utTemperatureChange;
    if (option == "velocity") return utVelocity;
    if (option == "volume") return utAirFlowPrim;
    if (option == "mass-flow") return utMassFlow;
    if (option == "duty") return utDutyPrim;
    return utNone;
}

int SystemUnitsIndex(TUnitsType quantity, bool imperial) {
    return imperial ? ImperialUnitsIndex(quantity, 0) : MetricUnitsIndex(quantity, 0);
}

std::string UnitMatchKey(std::string_view symbol) {
    std::string s(symbol);
    ReplaceAll(s, "°", "");
    ReplaceAll(s, "²", "2");
    ReplaceAll(s, "³", "3");
    ReplaceAll(s, "µ", "u");
    ReplaceAll(s, "·", ".");
    ReplaceAll(s, " ", "");
    s = LowerCase(s);
    ReplaceAll(s, "inch", "in");
    ReplaceAll(s, "hr", "h");
    return s;
}

double ReadQuantity(const std::string& option, const std::string& text, bool imperial) {
    const std::string t = Trim(text);
    const TUnitsType quantity = OptionQuantity(option);
    size_t end = 0;
    while (end < t.size() && IsNumberChar(t[end]))
        ++end;
    // The number is the longest prefix that reads as one ("2e" of "2e3" aside, no unit of these
    // quantities starts with an "e").
    double value = 0;
    while (end > 0 && !TryStrToFloat(t.substr(0, end), value))
        --end;
    if (end == 0 || !std::isfinite(value))
        throw UsageError("--" + option + ": '" + text + "' is not a number");
    const std::string unit = Trim(t.substr(end));
    int index = SystemUnitsIndex(quantity, imperial);
    if (!unit.empty()) {
        if (quantity == utNone)
            throw UsageError("--" + option + ": '" + text + "' is not a number");
        const std::string key = UnitMatchKey(unit);
        index = -1;
        const auto table = UnitsTable(quantity);
        for (size_t i = 0; i < table.size(); ++i)
            if (*table[i].Symbol && UnitMatchKey(table[i].Symbol) == key) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0)
            throw UsageError("--" + option + ": unknown unit '" + unit + "' in '" + text +
                             "' (accepted: " + AcceptedUnits(quantity) + ")");
    }
    if (quantity == utNone) return value;
    std::string symbol, format;
    double factor = 1, offset = 0;
    GetUnitsInfo(quantity, index, kBaseIndex, symbol, factor, offset, format);
    // Entered in the base unit itself: the number as typed, with no rounding of a conversion.
    if (index == kBaseIndex) return value;
    return FromDisplayUnits(value, factor, offset);
}

PlainQuantityReader::PlainQuantityReader(const std::string& option, bool imperial)
    : quantity_(OptionQuantity(option)) {
    if (quantity_ == utNone) return;
    const int index = SystemUnitsIndex(quantity_, imperial);
    std::string symbol, format;
    GetUnitsInfo(quantity_, index, kBaseIndex, symbol, factor_, offset_, format);
    convert_ = index != kBaseIndex;
}

bool PlainQuantityReader::Read(std::string_view text, double& value) const {
    // A plain decimal ("2.35", "-4") is read from its digits, with the bits TryStrToFloat gives.
    double v = 0;
    if (!TryPlainDecimal(text, v)) {
        if (text.empty()) return false;
        for (char c : text)
            if (!IsNumberChar(c)) return false;
        // What from_chars reads whole is what TryStrToFloat reads it as (it reads with
        // from_chars too, once it has checked the form); anything else, a leading "+" or a value
        // out of range, goes to TryStrToFloat.
        const char* last = text.data() + text.size();
        const auto r = std::from_chars(text.data(), last, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            if (!TryStrToFloat(text, v) || !std::isfinite(v)) return false;
    }
    value = convert_ ? FromDisplayUnits(v, factor_, offset_) : v;
    return true;
}

double ToSystemUnits(TUnitsType quantity, bool imperial, double base) {
    std::string symbol, format;
    double factor = 1, offset = 0;
    GetUnitsInfo(quantity, SystemUnitsIndex(quantity, imperial), kBaseIndex, symbol, factor, offset,
                 format);
    return ToDisplayUnits(base, factor, offset);
}

std::string SystemSymbol(TUnitsType quantity, bool imperial) {
    return UnitsSymbol(quantity, SystemUnitsIndex(quantity, imperial));
}

} // namespace velko::cli
