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
               "and vapour volume (m³/kg).\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        CliArgs args(words, {"at", "data-dir"}, {"json"});
        if (!args.Positional().empty())
            throw UsageError("refrigerants: unexpected argument '" + args.Positional()[0] + "'");
        std::string file = DataFolder(args.Value("data-dir")) + "RefLib8.rdf";
        if (!std::filesystem::exists(file))
            throw FileError("cannot read the refrigerant library " + file);
        TRefrigLib& lib = CreateRefrigLib(file);
        if (lib.RefrigerantNames().empty())
            throw FileError("cannot read the refrigerant library " + file +
                            ": it holds no refrigerants");
        auto at = args.Number("at");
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
                double T = *at;
                // The library works in Pa and J/kg; the program shows kPa and kJ/kg.
                double p = lib.SatPressure(T) / 1000.0, hl = lib.LiquidEnthalpy(T) / 1000.0,
                       hv = lib.VapourEnthalpy(T) / 1000.0, vl = lib.LiquidVolume(T),
                       vv = lib.VapourVolume(T);
                bool valid = T >= lib.MinPropertyTemperature() && T <= lib.CriticalTemperature();
                if (json) {
                    w.BeginObject()
                        .Field("name", name)
                        .Field("T", T)
                        .Field("P", p)
                        .Field("hl", hl)
                        .Field("hv", hv)
                        .Field("latent", hv - hl)
                        .Field("rhol", 1.0 / vl)
                        .Field("vv", vv)
                        .FieldBool("in_range", valid)
                        .EndObject();
                } else {
                    std::string n = name;
                    n.resize(12, ' ');
                    out << n
                        << Format("P %0.1f kPa  hl %0.2f  hv %0.2f  latent %0.2f kJ/kg  "
                                  "rhol %0.1f kg/m³  vv %0.5f m³/kg%s",
                                  p, hl, hv, hv - hl, 1.0 / vl, vv,
                                  valid ? "" : "  (outside the fitted range)")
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
