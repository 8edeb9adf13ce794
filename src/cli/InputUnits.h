#pragma once
// Values typed with their units. An option's value is a number in the unit the report shows for
// the chosen unit system (metric or imperial), or a number followed by any unit of its quantity's
// table ("95F", "6250cfm", "29.92inHg", "2.5 m/s"). The units and their factors are the core's
// own tables; this file only knows which quantity each option is.

#include "units/TxUnits.h"

#include <string>
#include <string_view>

namespace velko::cli {

// The quantity of a design option's value; utNone for an option without a unit.
TUnitsType OptionQuantity(const std::string& option);

// The display unit index of a quantity in a unit system ("metric" or "imperial").
int SystemUnitsIndex(TUnitsType quantity, bool imperial);

// Reads "NUMBER[UNIT]" for an option and returns it in the base unit the design holds it in.
// Without a unit the number is in the system's display unit. UsageError for an unreadable
// number or a unit outside the quantity's table (the message names the accepted units).
double ReadQuantity(const std::string& option, const std::string& text, bool imperial);

// ReadQuantity's answer for a plain number (digits, a point, an exponent; no unit), with the
// option's conversion looked up once: a batch column reads the same option in every row.
class PlainQuantityReader {
public:
    PlainQuantityReader() = default;
    PlainQuantityReader(const std::string& option, bool imperial);
    // text without blanks around it. False for anything but a plain number that reads, which
    // ReadQuantity then reads or refuses.
    bool Read(std::string_view text, double& value) const;

private:
    TUnitsType quantity_ = utNone;
    bool convert_ = false; // entered in another unit than the base one
    double factor_ = 1, offset_ = 0;
};

// A base value in a system's display unit, and that unit's symbol.
double ToSystemUnits(TUnitsType quantity, bool imperial, double base);
std::string SystemSymbol(TUnitsType quantity, bool imperial);

// The spelling a unit is matched by: no case, no degree sign, ASCII for ², ³, µ and ·, "in" for
// "inch" and "h" for "hr", so "m3/h" finds "m³/hr" and "inHg" finds "InchHg".
std::string UnitMatchKey(std::string_view symbol);

} // namespace velko::cli
