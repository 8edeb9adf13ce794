// velko-cli refrigerants: the refrigerant list, and saturated properties at a temperature.

#include "CliArgs.h"
#include "Command.h"
#include "Json.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "fluids/TxRefrig.h"

#include <filesystem>

namespace velko::cli {

namespace {

std::string Pad(std::string name) {
    if (name.size() < 12) name.resize(12, ' ');
    return name + (name.size() > 12 ? "  " : "");
}

class RefrigerantsCommand : public Command {
public:
    std::string Name() const override { return "refrigerants"; }
    std::string Summary() const override { return "the refrigerant list and saturated properties"; }
    std::string Help() const override {
        return "Usage: velko-cli refrigerants [--at C] [--data-dir DIR] [--json]\n\n"
               "Lists the refrigerants of the library (RefLib8.rdf in the data folder). With "
               "--at,\n"
               "prints for each the saturated properties at that temperature: pressure (kPa),\n"
               "liquid and vapour enthalpy (kJ/kg), latent heat (kJ/kg), liquid density (kg/m³)\n"
               "and vapour volume (m³/kg). A refrigerant whose property range does not reach the\n"
               "temperature says so instead.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        CliArgs args(words, {"at", "data-dir"}, {"json"});
        if (!args.Positional().empty())
            throw UsageError("refrigerants: unexpected argument '" + args.Positional()[0] + "'");
        auto at = args.Number("at");
        if (at && *at < -273.15)
            throw UsageError("--at: '" + *args.Value("at") + "' is below absolute zero");
        std::string file = DataFile(args.Value("data-dir"), "RefLib8.rdf", "the refrigerant library");
        TRefrigLib& lib = CreateRefrigLib(file);
        if (lib.RefrigerantNames().empty())
            throw FileError("cannot read the refrigerant library " + file +
                            ": it holds no refrigerants");
        bool json = args.Flag("json");

        JsonWriter w;
        if (json) w.BeginObject().Field("library", file).Key("refrigerants").BeginArray();
        for (const std::string& name : lib.RefrigerantNames()) {
            if (!at) {
                if (json)
                    w.String(name);
                else
                    out << name << "\n";
                continue;
            }
            try {
                lib.SelectRefrigerant(name);
                const double T = *at;
                // The correlations hold between the library's property temperatures; outside
                // them they give numbers (negative densities, latent heats) that mean nothing,
                // so none are printed there.
                const double low = lib.MinPropertyTemperature(),
                             high = lib.MaxPropertyTemperature();
                if (!(T >= low && T <= high)) {
                    if (json)
                        w.BeginObject()
                            .Field("name", name)
                            .Field("T", T)
                            .FieldBool("in_range", false)
                            .Field("low", low)
                            .Field("high", high)
                            .EndObject();
                    else
                        out << Pad(name)
                            << Format("outside the property range %0.1f to %0.1f °C", low, high)
                            << "\n";
                    continue;
                }
                // The library works in Pa and J/kg; the program shows kPa and kJ/kg.
                double p = lib.SatPressure(T) / 1000.0, hl = lib.LiquidEnthalpy(T) / 1000.0,
                       hv = lib.VapourEnthalpy(T) / 1000.0, vl = lib.LiquidVolume(T),
                       vv = lib.VapourVolume(T);
                if (json) {
                    w.BeginObject()
                        .Field("name", name)
                        .Field("T", T)
                        .FieldBool("in_range", true)
                        .Field("P", p)
                        .Field("hl", hl)
                        .Field("hv", hv)
                        .Field("latent", hv - hl)
                        .Field("rhol", 1.0 / vl)
                        .Field("vv", vv)
                        .EndObject();
                } else {
                    out << Pad(name)
                        << Format("P %0.1f kPa  hl %0.2f  hv %0.2f  latent %0.2f kJ/kg  "
                                  "rhol %0.1f kg/m³  vv %0.5f m³/kg",
                                  p, hl, hv, hv - hl, 1.0 / vl, vv)
                        << "\n";
                }
            } catch (const EVelkoError& e) {
                if (json)
                    w.BeginObject().Field("name", name).Field("error", e.what()).EndObject();
                else
                    out << name << "  error: " << e.what() << "\n";
            }
        }
        if (json) {
            w.EndArray().EndObject();
            out << w.Text();
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeRefrigerantsCommand() {
    return std::make_unique<RefrigerantsCommand>();
}

} // namespace velko::cli
