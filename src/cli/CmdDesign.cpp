// velko-cli rate, size and report: one design through the design object, as the design window
// would solve it, printed as the report, JSON or the export rows.

#include "CliArgs.h"
#include "Command.h"
#include "DesignSession.h"
#include "Json.h"

#include "files/TxFormat.h"
#include "model/TxCondCoil.h"

#include <iostream>
#include <sstream>

namespace velko::cli {

namespace {

const char* const kDesignOptionsHelp =
    "Design options (all optional; without them the first-run defaults of the design apply):\n"
    "  --design FILE.ruz     start from a design document\n"
    "  --model TEXT          coil model: height and length (mm), rows, fins per inch and\n"
    "                        circuits, e.g. \"686 1720 3r 8f 9c\"\n"
    "  --maker NAME          coil maker of the catalogue (velko-cli makers)\n"
    "  --tube CODE|NAME      the maker's tube, by code or by the entry's name (two entries\n"
    "                        may share a code: \"1/2 inch compact\"); velko-cli makers --maker\n"
    "  --barometer KPA       site pressure, 70 to 120 kPa (or --altitude M)\n"
    "  --altitude M          site altitude in the standard atmosphere\n"
    "  --air-on DB/WB        on-coil air, dry bulb/wet bulb in °C; a dry bulb alone takes 50 %\n"
    "                        relative humidity\n"
    "  --velocity M/S        face velocity (or --volume M3/S or --mass-flow KG/S)\n"
    "  --refrigerant NAME    refrigerant of the library (velko-cli refrigerants)\n"
    "  --condensing C        condensing temperature, 15 to 125 °C\n"
    "  --subcooling K        liquid sub-cooling\n"
    "  --factors Q,ho,hi,ADP,FDP   calibration factors: duty, outside and inside film, air and\n"
    "                        refrigerant pressure drop (1 = uncalibrated)\n"
    "  --no-fouling          no fouling resistance\n"
    "  --save OUT.ruz        write the design document after solving\n"
    "  --units metric|imperial   units of the report and of the values above: with imperial\n"
    "                        they are read in °F, fpm, cfm, lb/s, InchHg, ft and Btu/hr\n"
    "  --data-dir DIR        folder of RefLib8.rdf and CoilMakers.xml (default: the\n"
    "                        installation's Common Files folder)\n"
    "  --use-settings        start from the stored settings and unit choices and write them\n"
    "                        back at the end, as the desktop program does\n"
    "Any value may carry a unit of its quantity: \"95F/75F\", \"6250cfm\", \"29.92inHg\",\n"
    "\"2.5m/s\", \"150000Btu/hr\" (ASCII spellings: F for °F, m3 for m³, in for inch).\n"
    "Output: the report as text; --json one JSON object (base units); --csv the export rows.\n"
    "After the report: the search's verdict and the engineering checks (error, warning, note).\n"
    "Exit status: 0 solved, 1 the solve or search ended with a non-zero status, a search did\n"
    "not meet its duty or a check found an error, 2 a usage error or bad value, 3 a file that\n"
    "cannot be read or written or data that describe no real refrigerant or tube.\n";

enum class Kind { Rate, Size, Report };

class DesignCommand : public Command {
public:
    explicit DesignCommand(Kind kind) : kind_(kind) {}

    std::string Name() const override {
        return kind_ == Kind::Rate ? "rate" : kind_ == Kind::Size ? "size" : "report";
    }
    std::string Summary() const override {
        switch (kind_) {
        case Kind::Rate:
            return "heat rejection of a coil: the report";
        case Kind::Size:
            return "size a coil for a duty, then the report";
        default:
            return "report, diagnostics, manufacturing report or profile";
        }
    }
    std::string Help() const override {
        std::string head;
        switch (kind_) {
        case Kind::Rate:
            head = "Usage: velko-cli rate [design options] [--json | --csv]\n\n"
                   "Rates the coil (Heat Rejection) and prints its report.\n\n";
            break;
        case Kind::Size:
            head = "Usage: velko-cli size --duty KW [--by METHOD] [design options] [--json | "
                   "--csv]\n\n"
                   "Sizes the coil for the duty, then rates it and prints the report. METHOD:\n"
                   "  face-area  height and length together, as the design's Coil Size (default)\n"
                   "  height     height in steps of two tube pitches\n"
                   "  length     length\n"
                   "  rows       rows 3 to 6\n"
                   "  fins       8, 10 or 12 fins per inch\n"
                   "  rows-fins  rows 3 to 6 with 8 to 14 fins per inch\n"
                   "  condensing the condensing temperature, the coil as it is\n"
                   "  airflow    the face velocity (0.5 to 10 m/s), the coil as it is\n"
                   "The geometry searches size at the design face velocity, or at --velocity;\n"
                   "--volume or --mass-flow fixes the airflow instead. Every search says whether\n"
                   "it met the duty (within 0.5 %); the grid searches report the closest\n"
                   "candidate as \"closest: not met\" when none meets it.\n\n";
            break;
        default:
            head =
                "Usage: velko-cli report [--diagnostics] [--manufacturing] [--profile "
                "[--plot FILE.svg]] [design options] [--json]\n\n"
                "Rates the coil and prints what is asked for: the report (without flags), the\n"
                "diagnostics listing, the manufacturing report of the coil, the step-by-step\n"
                "profile as CSV (step, fluid, air, surface and dew point temperatures in °C).\n"
                "--plot also writes the step-by-step chart, as the desktop program shows it,\n"
                "as an SVG picture.\n\n";
        }
        return head + kDesignOptionsHelp;
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        std::set<std::string> valued = DesignValuedOptions();
        std::set<std::string> flags = DesignFlagOptions();
        if (kind_ != Kind::Size) {
            valued.erase("duty");
            valued.erase("by");
        }
        if (kind_ == Kind::Report) {
            flags.insert({"diagnostics", "manufacturing", "profile"});
            flags.erase("csv");
            valued.insert("plot");
        }
        CliArgs args(words, valued, flags);
        if (!args.Positional().empty())
            throw UsageError(Name() + ": unexpected argument '" + args.Positional()[0] + "'");
        if (kind_ == Kind::Report && args.Value("plot")) {
            if (!args.Flag("profile")) throw UsageError("report: --plot needs --profile");
            if (args.Value("plot")->empty()) throw UsageError("report: --plot needs a file name");
        }
        if (args.Flag("json") && args.Flag("csv"))
            throw UsageError(Name() + ": give --json or --csv, not both");
        DesignInputs in = ReadDesignInputs(args);
        if (kind_ == Kind::Size && !in.duty) throw UsageError("size: --duty KW is required");

        const bool useSettings = args.Flag("use-settings");
        PrepareProcess(args.Value("data-dir"), useSettings);
        DesignSession session(useSettings);
        session.Apply(in);
        SolveOutcome outcome = session.Solve(in);
        if (in.units) session.SetUnits(*in.units);
        if (in.save) session.Save(*in.save);
        // The picture first: a file that cannot be written stops the command before any output.
        if (kind_ == Kind::Report && args.Value("plot")) session.PlotProfile(*args.Value("plot"));

        // The whole output is made before the settings are written back, so a failure at the
        // end never follows a complete answer (with --json: never a second JSON object).
        int status = outcome.ExitStatus();
        std::ostringstream text;
        if (args.Flag("json")) {
            JsonWriter w;
            w.BeginObject().Field("command", Name());
            session.WriteJson(w, in, outcome);
            if (kind_ == Kind::Report) status = std::max(status, WriteReportJson(w, session, args));
            w.FieldInt("exit_status", status).EndObject();
            text << w.Text();
        } else if (args.Flag("csv")) {
            text << session.CsvRows();
        } else if (kind_ == Kind::Report) {
            status = std::max(status, WriteReportText(text, session, args, outcome));
        } else {
            text << session.ReportText();
            // After the report, whose own lines stay as the window shows them.
            const std::string verdict = DesignSession::VerdictText(outcome);
            if (!verdict.empty()) text << "\n" << AlignTabs(verdict);
        }
        session.Close();
        out << text.str();
        out.flush();
        Explain(outcome, in);
        return status;
    }

private:
    static void Explain(const SolveOutcome& o, const DesignInputs& in) {
        if (o.DataError) std::cerr << "velko-cli: Data Error...: " << o.Error << "\n";
        if (o.SearchStatus)
            std::cerr << "velko-cli: the " << in.by.value_or("face-area")
                      << " search ended with status " << o.SearchStatus << " ("
                      << SolveStatusName(static_cast<std::uint8_t>(o.SearchStatus)) << ")\n";
        if (o.Status)
            std::cerr << "velko-cli: the solve ended with status " << o.Status << " ("
                      << SolveStatusName(static_cast<std::uint8_t>(o.Status)) << ")\n";
        if (o.Searched && !o.Search.Met && !o.SearchStatus)
            std::cerr << "velko-cli: the " << in.by.value_or("face-area") << " search did not meet "
                      << Format("%0.3f", o.Search.Duty) << " kW: " << o.Search.StatusText << "\n";
        else if (o.Searched && !o.Search.Reason.empty())
            std::cerr << "velko-cli: " << o.Search.StatusText << "\n";
        for (const TCheckFinding& f : o.Findings)
            if (f.Severity == TCheckSeverity::Error)
                std::cerr << "velko-cli: check " << f.Code << ": " << f.Text << "\n";
    }

    static int WriteReportText(std::ostream& out, DesignSession& s, const CliArgs& args,
                               const SolveOutcome& outcome) {
        bool any = args.Flag("diagnostics") || args.Flag("manufacturing") || args.Flag("profile");
        bool first = true;
        auto gap = [&] {
            if (!first) out << "\n";
            first = false;
        };
        if (!any) {
            out << s.ReportText();
            const std::string verdict = DesignSession::VerdictText(outcome);
            if (!verdict.empty()) out << "\n" << AlignTabs(verdict);
            return 0;
        }
        if (args.Flag("diagnostics")) {
            gap();
            out << s.DiagnosticsText();
        }
        if (args.Flag("manufacturing")) {
            gap();
            out << s.ManufacturingText();
        }
        if (args.Flag("profile")) {
            gap();
            try {
                double duty = 0;
                out << s.ProfileCsv(duty);
            } catch (const std::exception& e) {
                std::cerr << "velko-cli: the step-by-step simulation failed: " << e.what() << "\n";
                return 1;
            }
        }
        return 0;
    }

    static int WriteReportJson(JsonWriter& w, DesignSession& s, const CliArgs& args) {
        w.Field("report", s.ReportText());
        if (args.Flag("diagnostics")) w.Field("diagnostics", s.DiagnosticsText());
        if (args.Flag("manufacturing")) {
            w.Field("manufacturing", s.ManufacturingText());
            w.Key("manufacturing_fields");
            s.WriteManufacturingFields(w);
        }
        if (!args.Flag("profile")) return 0;
        try {
            double duty = 0;
            s.ProfileCsv(duty);
            const TFloatMat& p = s.Coil().Profile;
            static constexpr const char* names[4] = {"Fluid", "Air", "Surface", "DewPoint"};
            w.Key("profile").BeginObject().Field("Duty", duty);
            for (int i = 0; i < 4 && i < p.RowCount(); ++i) {
                w.Key(names[i]).BeginArray();
                for (int j = 0; j < p.ColCount(); ++j)
                    w.Number(p[i][j]);
                w.EndArray();
            }
            w.EndObject();
            return 0;
        } catch (const std::exception& e) {
            w.Field("profile_error", e.what());
            std::cerr << "velko-cli: the step-by-step simulation failed: " << e.what() << "\n";
            return 1;
        }
    }

    Kind kind_;
};

} // namespace

std::unique_ptr<Command> MakeRateCommand() {
    return std::make_unique<DesignCommand>(Kind::Rate);
}
std::unique_ptr<Command> MakeSizeCommand() {
    return std::make_unique<DesignCommand>(Kind::Size);
}
std::unique_ptr<Command> MakeReportCommand() {
    return std::make_unique<DesignCommand>(Kind::Report);
}

} // namespace velko::cli
