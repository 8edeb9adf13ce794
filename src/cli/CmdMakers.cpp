// velko-cli makers: the coil makers of the catalogue and their tube entries.

#include "CliArgs.h"
#include "Command.h"
#include "Json.h"

#include "files/TxFormat.h"
#include "geometry/TxCoilMakers.h"

#include <filesystem>

namespace velko::cli {

namespace {

class MakersCommand : public Command {
public:
    std::string Name() const override { return "makers"; }
    std::string Summary() const override { return "coil makers and their catalogue entries"; }
    std::string Help() const override {
        return "Usage: velko-cli makers [--maker NAME] [--data-dir DIR] [--json]\n\n"
               "Lists the coil makers of the catalogue (CoilMakers.xml in the data folder). With\n"
               "--maker, lists that maker's tube entries: tube code, name, inside and outside\n"
               "diameter, row and tube pitch, fin thickness (mm), pattern, materials and area\n"
               "factors.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        CliArgs args(words, {"maker", "data-dir"}, {"json"});
        if (!args.Positional().empty())
            throw UsageError("makers: unexpected argument '" + args.Positional()[0] + "'");
        std::string file =
            DataFile(args.Value("data-dir"), "CoilMakers.xml", "the coil makers catalogue");
        TCoilMakers& catalogue = CoilMakers();
        catalogue.SetFileName(file);
        catalogue.Reset();
        std::vector<std::string> makers = catalogue.MakerList();
        if (makers.empty())
            throw FileError("cannot read the coil makers catalogue " + file +
                            ": it holds no makers");
        bool json = args.Flag("json");
        JsonWriter w;

        auto maker = args.Value("maker");
        if (!maker) {
            if (json) {
                w.BeginObject().Field("catalogue", file).Key("makers").BeginArray();
                for (const auto& m : makers)
                    w.String(m);
                w.EndArray().EndObject();
                out << w.Text();
            } else {
                for (const auto& m : makers)
                    out << m << "\n";
            }
            return 0;
        }

        // The maker as the catalogue spells it.
        std::string name;
        for (const auto& m : makers)
            if (SameText(m, *maker)) name = m;
        if (name.empty()) throw UsageError("--maker: '" + *maker + "' is not a maker of " + file);
        // Reading the entries must not change the catalogue: LoadMaker only reads.
        catalogue.LoadMaker(name);
        const TMnfRecVec& entries = catalogue.Entries();
        if (json) {
            w.BeginObject().Field("maker", catalogue.LoadedMaker()).Key("entries").BeginArray();
            for (const auto& e : entries) {
                w.BeginObject()
                    .FieldInt("d", e.d)
                    .Field("name", e.name)
                    .Field("id", e.id)
                    .Field("od", e.od)
                    .Field("sx", e.sx)
                    .Field("sy", e.sy)
                    .Field("t", e.t)
                    .FieldInt("kind", e.kind)
                    .Field("tubemat", e.tubemat)
                    .Field("finmat", e.finmat)
                    .Field("finf", e.finf)
                    .Field("tubef", e.tubef)
                    .FieldInt("basis", e.basis)
                    .EndObject();
            }
            w.EndArray().EndObject();
            out << w.Text();
        } else {
            out << "Maker: " << catalogue.LoadedMaker() << "\n";
            out << "code\tname\tID mm\tOD mm\tSx mm\tSy mm\tfin mm\tpattern\ttube\tfin\n";
            for (const auto& e : entries)
                out << Format("%d\t%s\t%0.3f\t%0.3f\t%0.2f\t%0.2f\t%0.3f\t%s\t%s\t%s\n", e.d,
                              e.name, e.id * 1000, e.od * 1000, e.sx * 1000, e.sy * 1000,
                              e.t * 1000, e.kind == 0 ? "Staggered" : "In-line", e.tubemat,
                              e.finmat);
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeMakersCommand() {
    return std::make_unique<MakersCommand>();
}

} // namespace velko::cli
