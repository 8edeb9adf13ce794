// velko-cli air: one moist-air state from the pressure (or altitude) and any two properties.

#include "CliArgs.h"
#include "Command.h"
#include "Json.h"

#include "files/TxFormat.h"
#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"

#include <array>
#include <set>
#include <string>

namespace velko::cli {

namespace {

struct Property {
    const char* option; // command-line name
    char letter;        // letter of the mode code
};

// In the order the mode codes name their pairs.
constexpr std::array<Property, 9> kProperties = {{{"db", 't'},
                                                  {"wb", 'b'},
                                                  {"h", 'h'},
                                                  {"w", 'w'},
                                                  {"rh", 'f'},
                                                  {"td", 'd'},
                                                  {"pv", 'v'},
                                                  {"ps", 's'},
                                                  {"rho", 'r'}}};

struct ModeCode {
    const char* pair;
    int mode;
};

constexpr std::array<ModeCode, 26> kModes = {{
    {"tb", pmTB}, {"th", pmTH}, {"tw", pmTW}, {"tf", pmTF}, {"td", pmTD}, {"tv", pmTV},
    {"tr", pmTR}, {"bh", pmBH}, {"bw", pmBW}, {"bf", pmBF}, {"bd", pmBD}, {"bv", pmBV},
    {"bs", pmBS}, {"br", pmBR}, {"hw", pmHW}, {"hf", pmHF}, {"hd", pmHD}, {"hv", pmHV},
    {"hs", pmHS}, {"wf", pmWF}, {"ws", pmWS}, {"fd", pmFD}, {"fv", pmFV}, {"fs", pmFS},
    {"ds", pmDS}, {"vs", pmVS},
}};

struct Field {
    const char* name;
    const char* unit;
};

constexpr std::array<Field, 15> kFields = {{{"pa", "kPa"},
                                            {"db", "°C"},
                                            {"wb", "°C"},
                                            {"ha", "kJ/kg"},
                                            {"wa", "kg/kg"},
                                            {"rh", "-"},
                                            {"td", "°C"},
                                            {"pv", "kPa"},
                                            {"ps", "kPa"},
                                            {"ro", "kg/m³"},
                                            {"cp", "kJ/(kg·K)"},
                                            {"z", "-"},
                                            {"k", "kW/(m·K)"},
                                            {"mu", "Pa·s"},
                                            {"ma", "kg/s"}}};

class AirCommand : public Command {
public:
    std::string Name() const override { return "air"; }
    std::string Summary() const override { return "a moist-air state from any two properties"; }
    std::string Help() const override {
        return "Usage: velko-cli air (--pressure KPA | --altitude M) PROPERTY VALUE PROPERTY VALUE "
               "[--json]\n\n"
               "Computes a moist-air state from the barometric pressure (or the altitude of the\n"
               "standard atmosphere) and any two independent properties:\n"
               "  --db C      dry bulb           --wb C      wet bulb\n"
               "  --h KJ/KG   enthalpy           --w KG/KG   humidity ratio\n"
               "  --rh FRAC   relative humidity as a fraction (0.5 = 50 %)\n"
               "  --td C      dew point          --pv KPA    vapour pressure\n"
               "  --ps KPA    saturation pressure at the dry bulb\n"
               "  --rho KG/M3 density\n"
               "Every field of the state is printed in base units.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        std::set<std::string> valued = {"pressure", "altitude"};
        for (const auto& p : kProperties)
            valued.insert(p.option);
        CliArgs args(words, valued, {"json"});
        if (!args.Positional().empty())
            throw UsageError("air: unexpected argument '" + args.Positional()[0] + "'");

        auto pressure = args.Number("pressure");
        auto altitude = args.Number("altitude");
        if (pressure && altitude) throw UsageError("air: give --pressure or --altitude, not both");
        double pa = 101.325;
        if (altitude) {
            pa = AtmPressure(*altitude);
            if (PsyStatus() != psOk || !(pa >= 1 && pa <= 1000))
                throw UsageError("--altitude: '" + *args.Value("altitude") +
                                 "' is outside the standard atmosphere");
        } else if (pressure) {
            pa = *pressure;
            if (!(pa >= 1 && pa <= 1000))
                throw UsageError("--pressure: '" + *args.Value("pressure") +
                                 "' is not a barometric pressure in kPa");
        } else {
            throw UsageError("air: --pressure or --altitude is required");
        }

        // The two properties, put into the order the mode codes use.
        std::string pair;
        double values[2] = {0, 0};
        std::string given;
        for (const auto& p : kProperties) {
            auto v = args.Number(p.option);
            if (!v) continue;
            if (pair.size() == 2) throw UsageError("air: give exactly two properties");
            values[pair.size()] = *v;
            pair += p.letter;
            given += std::string(given.empty() ? "" : " ") + "--" + p.option + " " +
                     *args.Value(p.option);
        }
        if (pair.size() != 2)
            throw UsageError("air: give exactly two properties (for example --db 30 --wb 20)");
        int mode = -1;
        for (const auto& m : kModes)
            if (pair == m.pair) mode = m.mode;
        if (mode < 0) {
            // At a given pressure these pairs say the same thing twice (the saturation
            // pressure follows from the dry bulb, the humidity ratio, vapour pressure and dew
            // point from one another); the others are simply not pairs the library solves for.
            static const std::set<std::string> dependent = {"ts", "wd", "wv", "dv"};
            throw UsageError("air: " + given +
                             (dependent.count(pair)
                                  ? " do not fix a state (the two are not independent)"
                                  : " is not a pair the psychrometric library solves for"));
        }

        TAirStateRec rec;
        int status = SetState(rec, pa, values[0], values[1], mode);
        std::string problem = AirStateMessage(rec);
        if (status != psOk || !problem.empty())
            throw UsageError("air: no moist-air state for " + given +
                             (problem.empty() ? std::string() : ": " + problem) +
                             Format(" (status %d)", status));

        if (args.Flag("json")) {
            JsonWriter w;
            w.BeginObject().FieldInt("mode", mode).Key("state").BeginObject();
            for (size_t i = 0; i < kFields.size(); ++i)
                w.Field(kFields[i].name, AirField(rec, static_cast<int>(i)));
            w.EndObject().EndObject();
            out << w.Text();
        } else {
            for (size_t i = 0; i < kFields.size(); ++i) {
                std::string name = kFields[i].name;
                name.resize(4, ' ');
                out << name << Format("%0.6g", AirField(rec, static_cast<int>(i))) << "\t"
                    << kFields[i].unit << "\n";
            }
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeAirCommand() {
    return std::make_unique<AirCommand>();
}

} // namespace velko::cli
