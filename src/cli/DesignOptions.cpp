#include "DesignOptions.h"

#include "CliArgs.h"
#include "InputUnits.h"
#include "Json.h"

#include "files/TxFormat.h"
#include "model/TxSizeSearch.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace velko::cli {

namespace {

// A value in the unit system's display unit, or with a unit of its own; in base units.
double Finite(const DesignInputs& in, const std::string& name, const std::string& text) {
    return ReadQuantity(name, text, in.units && *in.units == "imperial");
}

double Positive(const DesignInputs& in, const std::string& name, const std::string& text) {
    double v = Finite(in, name, text);
    if (!(v > 0)) throw UsageError("--" + name + ": '" + text + "' must be greater than 0");
    return v;
}

bool YesNo(const std::string& name, const std::string& text) {
    std::string t = UpperCase(Trim(text));
    if (t.empty()) // a bare flag
        return true;
    if (t == "1" || t == "YES" || t == "TRUE" || t == "Y") return true;
    if (t == "0" || t == "NO" || t == "FALSE" || t == "N") return false;
    throw UsageError("--" + name + ": '" + text + "' is not yes or no");
}

std::string NonEmpty(const std::string& name, const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) throw UsageError("--" + name + ": the value is empty");
    return t;
}

// A letter of a unit ("F", "K"), the exponent's "e" aside: what makes an on-coil text more than
// numbers. (ASCII letters, what isalpha gives in the C locale the tool runs in.)
bool IsUnitLetter(char c) {
    const unsigned lower = static_cast<unsigned char>(c) | 0x20u;
    return lower - 'a' < 26u && lower != 'e';
}

// "db/wb" or "db" as the design's on-coil row reads it (°C). Values in other units are converted;
// a metric entry without units is passed on as typed, so the row rounds exactly what was typed.
std::string AirOnText(const DesignInputs& in, const std::string& text) {
    const bool imperial = in.units && *in.units == "imperial";
    const auto slash = text.find('/');
    const std::string parts[2] = {Trim(text.substr(0, slash)),
                                  slash == std::string::npos ? std::string()
                                                             : Trim(text.substr(slash + 1))};
    bool plain = !imperial;
    for (const std::string& p : parts)
        for (char c : p)
            if (IsUnitLetter(c)) plain = false;
    if (plain) return text;
    const auto part = [&](const std::string& p) {
        try {
            return JsonWriter::NumberText(ReadQuantity("air-on", p, imperial));
        } catch (const UsageError& e) {
            if (std::string(e.what()).find("unknown unit") != std::string::npos) throw;
            throw UsageError("--air-on: '" + text +
                             "' is not a dry bulb and wet bulb such as 35/24 (°C) or 95F/75F");
        }
    };
    return slash == std::string::npos ? part(parts[0]) : part(parts[0]) + "/" + part(parts[1]);
}

} // namespace

const std::set<std::string>& DesignValuedOptions() {
    static const std::set<std::string> names = {
        "design",   "model",  "maker",     "tube",        "barometer",  "altitude",   "air-on",
        "velocity", "volume", "mass-flow", "refrigerant", "condensing", "subcooling", "factors",
        "save",     "units",  "data-dir",  "duty",        "by"};
    return names;
}

const std::set<std::string>& DesignFlagOptions() {
    static const std::set<std::string> names = {"no-fouling", "use-settings", "json", "csv"};
    return names;
}

int SizeMethodIndex(const std::string& name) {
    for (size_t i = 0; i < velko::SizeMethodNames.size(); ++i)
        if (SameText(name, velko::SizeMethodNames[i])) return static_cast<int>(i);
    return -1;
}

std::string GivenText(const DesignInputs& in, std::string_view name, double value) {
    for (auto it = in.cellTexts.rbegin(); it != in.cellTexts.rend(); ++it)
        if (it->first == name) return Trim(it->second);
    for (auto it = in.texts.rbegin(); it != in.texts.rend(); ++it)
        if (it->first == name) return Trim(it->second);
    return FloatToStr(value);
}

// The options GivenText quotes: those whose value is a number.
bool KeepsText(const std::string& name) {
    return name == "barometer" || name == "altitude" || name == "velocity" || name == "volume" ||
           name == "mass-flow" || name == "condensing" || name == "subcooling" || name == "duty";
}

void SetDesignOption(DesignInputs& in, const std::string& name, const std::string& value) {
    if (KeepsText(name)) in.texts.emplace_back(name, value);
    if (name == "design") {
        in.design = NonEmpty(name, value);
    } else if (name == "model") {
        in.model = NonEmpty(name, value);
    } else if (name == "maker") {
        in.maker = NonEmpty(name, value);
    } else if (name == "tube") {
        // A code, or the name of the maker's entry (two entries may share a code).
        int code = 0;
        if (TryStrToInt(Trim(value), code)) {
            if (code < 0 || code > 255)
                throw UsageError("--tube: '" + value + "' is not a tube code (0 to 255)");
            in.tube = code;
            in.tubeName.reset();
        } else {
            in.tubeName = NonEmpty(name, value);
            in.tube.reset();
        }
    } else if (name == "barometer") {
        in.barometer = Positive(in, name, value);
    } else if (name == "altitude") {
        in.altitude = Finite(in, name, value);
    } else if (name == "air-on") {
        in.airOn = AirOnText(in, NonEmpty(name, value));
    } else if (name == "velocity") {
        in.velocity = Positive(in, name, value);
    } else if (name == "volume") {
        in.volume = Positive(in, name, value);
    } else if (name == "mass-flow") {
        in.massFlow = Positive(in, name, value);
    } else if (name == "refrigerant") {
        in.refrigerant = NonEmpty(name, value);
    } else if (name == "condensing") {
        in.condensing = Finite(in, name, value);
    } else if (name == "subcooling") {
        double v = Finite(in, name, value);
        if (v < 0 || v > 50) throw UsageError("--subcooling: '" + value + "' is outside 0 to 50 K");
        in.subcooling = v;
    } else if (name == "factors") {
        std::array<double, 5> f{};
        std::string rest = value;
        for (int i = 0; i < 5; ++i) {
            auto comma = rest.find(',');
            if ((comma == std::string::npos) != (i == 4))
                throw UsageError("--factors: '" + value + "' is not five factors Q,ho,hi,ADP,FDP");
            std::string part = Trim(rest.substr(0, comma));
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
            double v = 0;
            if (!TryStrToFloat(part, v) || !std::isfinite(v) || !(v > 0) || v > 100)
                throw UsageError("--factors: '" + value + "' has a factor '" + part +
                                 "' that is not a number above 0 and up to 100");
            f[i] = v;
        }
        in.factors = f;
    } else if (name == "no-fouling") {
        in.noFouling = YesNo(name, value);
    } else if (name == "save") {
        in.save = NonEmpty(name, value);
    } else if (name == "units") {
        std::string t = Trim(value);
        if (!SameText(t, "metric") && !SameText(t, "imperial"))
            throw UsageError("--units: '" + value + "' is neither metric nor imperial");
        in.units = SameText(t, "metric") ? "metric" : "imperial";
    } else if (name == "duty") {
        in.duty = Positive(in, name, value);
    } else if (name == "by") {
        if (SizeMethodIndex(Trim(value)) < 0)
            throw UsageError("--by: '" + value +
                             "' is not one of face-area, height, length, rows, fins, rows-fins, "
                             "condensing, airflow");
        in.by = velko::SizeMethodNames[SizeMethodIndex(Trim(value))];
    } else {
        throw UsageError("unknown design option '" + name + "'");
    }
}

DesignOptionReader::DesignOptionReader(std::string name, bool imperial)
    : name_(std::move(name)), imperial_(imperial), quantity_(name_, imperial) {
    using Text = std::optional<std::string> DesignInputs::*;
    using Number = std::optional<double> DesignInputs::*;
    static const std::pair<const char*, Text> texts[] = {{"design", &DesignInputs::design},
                                                          {"model", &DesignInputs::model},
                                                          {"maker", &DesignInputs::maker},
                                                          {"refrigerant", &DesignInputs::refrigerant}};
    static const std::pair<const char*, Number> positives[] = {
        {"barometer", &DesignInputs::barometer}, {"velocity", &DesignInputs::velocity},
        {"volume", &DesignInputs::volume},       {"mass-flow", &DesignInputs::massFlow},
        {"duty", &DesignInputs::duty}};
    static const std::pair<const char*, Number> finites[] = {
        {"altitude", &DesignInputs::altitude}, {"condensing", &DesignInputs::condensing}};
    for (const auto& [n, field] : texts)
        if (name_ == n) {
            kind_ = Kind::Text;
            text_ = field;
        }
    for (const auto& [n, field] : positives)
        if (name_ == n) {
            kind_ = Kind::Positive;
            number_ = field;
        }
    for (const auto& [n, field] : finites)
        if (name_ == n) {
            kind_ = Kind::Finite;
            number_ = field;
        }
    if (name_ == "subcooling") {
        kind_ = Kind::Subcooling;
        number_ = &DesignInputs::subcooling;
    }
    if (name_ == "air-on") kind_ = Kind::AirOn;
}

std::optional<std::string> DesignInputs::*DesignOptionReader::TextField() const {
    if (kind_ == Kind::Text) return text_;
    if (kind_ == Kind::AirOn) return &DesignInputs::airOn;
    return nullptr;
}

namespace {
// The text into the field's string, which keeps its room.
void AssignText(std::optional<std::string>& field, std::string_view text) {
    if (field) {
        field->clear(); // (then a plain copy into the room it has)
        field->append(text.data(), text.size());
    } else
        field.emplace(text);
}
} // namespace

namespace {
// The general path, out of line: the usual values are read without its frame.
[[gnu::noinline]] void SetByName(DesignInputs& in, const std::string& name, std::string_view value) {
    SetDesignOption(in, name, std::string(value));
}

// in.units is "imperial".
bool Imperial(const DesignInputs& in) {
    return in.units && in.units->size() == 8 && std::memcmp(in.units->data(), "imperial", 8) == 0;
}
} // namespace

void DesignOptionReader::Set(DesignInputs& in, std::string_view value) const {
    // What the general path would read differently (blanks around the value, another unit
    // system than the one resolved, an empty text) goes to it.
    const bool trimmed = !value.empty() && static_cast<unsigned char>(value.front()) > ' ' &&
                         static_cast<unsigned char>(value.back()) > ' ';
    const bool imperial = Imperial(in);
    if (trimmed && imperial == imperial_) {
        switch (kind_) {
        case Kind::Text:
            AssignText(in.*text_, value);
            return;
        case Kind::AirOn: {
            // Metric and without units: passed on as typed (AirOnText).
            bool plain = !imperial;
            for (char c : value)
                if (IsUnitLetter(c)) plain = false;
            if (plain) {
                AssignText(in.airOn, value);
                return;
            }
            break;
        }
        case Kind::Positive:
        case Kind::Finite:
        case Kind::Subcooling: {
            double v = 0;
            if (!quantity_.Read(value, v)) break;
            if (kind_ == Kind::Positive && !(v > 0)) break;
            if (kind_ == Kind::Subcooling && (v < 0 || v > 50)) break;
            in.cellTexts.emplace_back(name_, value);
            in.*number_ = v;
            return;
        }
        case Kind::Other:
            break;
        }
    }
    SetByName(in, name_, value);
}

void CheckDesignInputs(const DesignInputs& in) {
    if (in.barometer && in.altitude) throw UsageError("give --barometer or --altitude, not both");
    int flows = (in.velocity ? 1 : 0) + (in.volume ? 1 : 0) + (in.massFlow ? 1 : 0);
    if (flows > 1) throw UsageError("give only one of --velocity, --volume and --mass-flow");
    if (in.by && !in.duty)
        throw UsageError("--by: '" + *in.by + "' needs --duty, the duty to size for");
}

DesignInputs ReadDesignInputs(const CliArgs& args) {
    DesignInputs in;
    // The unit system first: the other values are read in it.
    if (auto v = args.Value("units")) SetDesignOption(in, "units", *v);
    for (const std::string& name : DesignValuedOptions())
        if (name != "data-dir" && name != "units")
            if (auto v = args.Value(name)) SetDesignOption(in, name, *v);
    in.noFouling = args.Flag("no-fouling");
    CheckDesignInputs(in);
    return in;
}

} // namespace velko::cli
