// velko-cli map: the rating map of a coil, duty over ranges of on-coil air and condensing
// temperature (and airflow), as a catalogue prints it; a table, CSV or JSON, and a plot.

#include "CliArgs.h"
#include "Command.h"
#include "Csv.h"
#include "DesignSession.h"
#include "InputUnits.h"
#include "Json.h"

#include "app/TxChartPanel.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "model/TxCondCoil.h"
#include "psychro/TxAirState.h"
#include "report/TxSvgPainter.h"
#include "units/TxUnits.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace velko::cli {

namespace {

constexpr size_t kMaxPoints = 100000;

// "FROM:TO:STEP" (or a single value) in an option's units; the step is a difference.
std::vector<double> ReadRange(const std::string& option, const std::string& text, bool imperial,
                              const std::string& stepOption) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(Trim(text.substr(start, colon - start)));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() != 1 && parts.size() != 3)
        throw UsageError("--" + option + ": '" + text + "' is not a range FROM:TO:STEP");
    const double from = ReadQuantity(option, parts[0], imperial);
    if (parts.size() == 1) return {from};
    const double to = ReadQuantity(option, parts[1], imperial);
    const double step = ReadQuantity(stepOption, parts[2], imperial);
    if (!(step > 0))
        throw UsageError("--" + option + ": '" + text + "' needs a step greater than 0");
    if (to < from)
        throw UsageError("--" + option + ": '" + text + "' ends below where it starts");
    std::vector<double> values;
    // Each value from the start, so no rounding error piles up; the end is met within a
    // millionth of a step.
    for (size_t i = 0;; ++i) {
        const double v = from + static_cast<double>(i) * step;
        if (v > to + 1e-6 * step) break;
        if (values.size() == kMaxPoints)
            throw UsageError("--" + option + ": '" + text + "' has too many values");
        values.push_back(v);
    }
    return values;
}

struct MapPoint {
    double ambient = 0, wetBulb = 0, condensing = 0, flow = 0;
    bool ok = false;  // solved with status 0
    bool has = false; // has results (solved, perhaps with a non-zero status)
    std::string error;
    int status = 0;
    double qt = 0, dbOut = 0, wbOut = 0, airDp = 0, fluidDp = 0, massFlow = 0, velocity = 0,
           volume = 0;
};

TColor PaletteColor(size_t i) {
    // Colours a reader tells apart; purple (0x800080) and teal (0x808000) after the named ones.
    static const TColor colors[] = {clRed, clNavy, clGreen, clOlive, 0x800080, 0x808000, clMaroon, clBlue, clGray};
    return colors[i % std::size(colors)];
}

class MapCommand : public Command {
public:
    std::string Name() const override { return "map"; }
    std::string Summary() const override {
        return "rating map: duty over ambient, condensing temperature and airflow";
    }
    std::string Help() const override {
        return "Usage: velko-cli map --ambient FROM:TO:STEP --condensing FROM:TO:STEP\n"
               "                     [--depression K | --rh FRACTION] [--velocity FROM:TO:STEP |\n"
               "                     --volume FROM:TO:STEP] [design options] [--json | --csv]\n"
               "                     [--plot FILE.svg]\n\n"
               "Rates the coil at every combination of on-coil dry bulb (--ambient), condensing\n"
               "temperature and, when given as a range, face velocity or air volume; every point\n"
               "is exactly the single 'velko-cli rate' of the same options. The on-coil wet bulb\n"
               "is the dry bulb less a fixed depression (--depression), or follows from a\n"
               "relative humidity (--rh 0.4 or 40%; default 50 %), held at 0.1 K as the design's\n"
               "on-coil row holds it. Ranges are in the --units system, or carry units\n"
               "(\"77F:113F:9F\"); a single value is a range of one.\n\n"
               "Output: a table per airflow, ambient down and condensing across, of the duty;\n"
               "--csv and --json one record per point (ambient, wet bulb, condensing, velocity,\n"
               "volume, Qt, DbOut, WbOut, AirPressureDrop, FluidPressureDrop, MassFlow, Status).\n"
               "--plot FILE.svg draws the duty against the ambient, one line per condensing\n"
               "temperature (and airflow).\n\n"
               "Design options as for velko-cli rate (velko-cli rate --help).\n"
               "Exit status: 0 every point solved, 1 any point failed, 2 a usage error, 3 a file\n"
               "that cannot be read or written.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        std::set<std::string> valued = DesignValuedOptions();
        valued.erase("duty");
        valued.erase("by");
        valued.erase("save");
        valued.erase("air-on");
        valued.insert({"ambient", "depression", "rh", "plot"});
        std::set<std::string> flags = DesignFlagOptions();
        CliArgs args(words, valued, flags);
        if (!args.Positional().empty())
            throw UsageError("map: unexpected argument '" + args.Positional()[0] + "'");
        if (args.Flag("json") && args.Flag("csv"))
            throw UsageError("map: give --json or --csv, not both");
        if (!args.Value("ambient")) throw UsageError("map: --ambient FROM:TO:STEP is required");
        if (!args.Value("condensing"))
            throw UsageError("map: --condensing FROM:TO:STEP is required");
        if (args.Value("depression") && args.Value("rh"))
            throw UsageError("map: give --depression or --rh, not both");

        // The ranges come out of the words; what is left are the usual design options.
        const std::string units = args.ValueOr("units", "metric");
        const bool imperial = SameText(Trim(units), "imperial");
        const std::vector<double> ambients =
            ReadRange("ambient", *args.Value("ambient"), imperial, "depression");
        const std::vector<double> condensings =
            ReadRange("condensing", *args.Value("condensing"), imperial, "subcooling");
        std::string flowOption;
        std::vector<double> flows = {std::nan("")};
        for (const char* name : {"velocity", "volume"})
            if (auto v = args.Value(name); v && v->find(':') != std::string::npos) {
                flowOption = name;
                flows = ReadRange(name, *v, imperial, name);
            }
        if (ambients.size() * condensings.size() * flows.size() > kMaxPoints)
            throw UsageError("map: more than 100000 points");
        double depression = std::nan(""), rh = 0.5;
        if (auto d = args.Value("depression")) {
            depression = ReadQuantity("depression", *d, imperial);
            if (!(depression >= 0))
                throw UsageError("--depression: '" + *d + "' must be 0 or more");
        }
        if (auto r = args.Value("rh")) {
            std::string t = Trim(*r);
            const bool percent = !t.empty() && t.back() == '%';
            if (percent) t.pop_back();
            double v = 0;
            if (!TryStrToFloat(Trim(t), v) || !std::isfinite(v))
                throw UsageError("--rh: '" + *r + "' is not a relative humidity");
            if (percent || v > 1) v /= 100;
            if (!(v > 0) || v > 1)
                throw UsageError("--rh: '" + *r + "' is outside 0 to 100 %");
            rh = v;
        }
        std::vector<std::string> rest;
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            std::string name = w.compare(0, 2, "--") == 0 ? w.substr(2) : std::string();
            const auto eq = name.find('=');
            const bool inlineValue = eq != std::string::npos;
            if (inlineValue) name = name.substr(0, eq);
            const bool range = !name.empty() && (name == "ambient" || name == "condensing" || name == "depression" ||
                               name == "rh" || name == "plot" || name == flowOption);
            if (range) {
                if (!inlineValue) ++i;
                continue;
            }
            rest.push_back(w);
        }
        std::set<std::string> designValued = DesignValuedOptions();
        designValued.erase("air-on");
        const DesignInputs base = ReadDesignInputs(CliArgs(rest, designValued, flags));

        const bool useSettings = args.Flag("use-settings");
        PrepareProcess(args.Value("data-dir"), useSettings);
        RefrigLib().KeepSections(true);
        DesignSession session(useSettings);

        // The site pressure the wet bulbs of a relative humidity are computed at.
        double pressure = 0;
        if (std::isnan(depression)) {
            session.ApplyRow(base);
            pressure = session.Design().FPressure;
        }
        std::vector<MapPoint> points;
        points.reserve(ambients.size() * condensings.size() * flows.size());
        bool anyFailed = false;
        for (double flow : flows)
            for (double db : ambients)
                for (double tc : condensings) {
                    MapPoint p;
                    p.ambient = db;
                    p.condensing = tc;
                    p.flow = flow;
                    DesignInputs in = base;
                    double wb = std::isnan(depression) ? std::nan("") : db - depression;
                    try {
                        if (std::isnan(wb)) {
                            const TAirStateRec a =
                                ParseAirState(JsonWriter::NumberText(db), pressure, rh);
                            wb = a.wb;
                        }
                        p.wetBulb = wb;
                        in.airOn = JsonWriter::NumberText(db) + "/" + JsonWriter::NumberText(wb);
                        in.texts.emplace_back("air-on", *in.airOn);
                        in.condensing = tc;
                        in.texts.emplace_back("condensing", JsonWriter::NumberText(tc));
                        if (flowOption == "velocity") {
                            in.velocity = flow;
                            in.volume.reset();
                            in.massFlow.reset();
                        } else if (flowOption == "volume") {
                            in.volume = flow;
                            in.velocity.reset();
                            in.massFlow.reset();
                        }
                        session.ApplyRow(in);
                        const SolveOutcome o = session.Solve(in, false);
                        TCondCoil& c = session.Coil();
                        p.status = c.Status;
                        if (o.DataError) {
                            p.error = "Data Error...: " + o.Error;
                        } else {
                            p.has = true;
                            p.ok = o.Status == 0;
                            if (!p.ok) p.error = SolveStatusName(static_cast<std::uint8_t>(o.Status));
                            p.qt = c.Qt;
                            p.dbOut = c.AirOut->db;
                            p.wbOut = c.AirOut->wb;
                            p.airDp = c.AirPressureDrop() / 1000;
                            p.fluidDp = c.FluidPressureDrop();
                            p.massFlow = session.Design().Refrig().m;
                            p.velocity = c.FaceVelocity;
                            p.volume = c.AirVolume;
                            p.wetBulb = c.AirIn->wb;
                        }
                    } catch (const std::exception& e) {
                        p.error = e.what();
                    }
                    anyFailed = anyFailed || !p.ok;
                    points.push_back(std::move(p));
                }

        if (auto plot = args.Value("plot"))
            Plot(*plot, points, ambients.size(), condensings.size(), flows.size(), flowOption,
                 imperial, session);

        std::ostringstream text;
        if (args.Flag("json"))
            WriteJson(text, points, flowOption, imperial, session, anyFailed);
        else if (args.Flag("csv"))
            WriteCsv(text, points, imperial);
        else
            WriteTable(text, points, ambients.size(), condensings, flows.size(), flowOption,
                       imperial, session);
        session.Close();
        out << text.str();
        out.flush();
        return anyFailed ? 1 : 0;
    }

private:
    // A base value in the output units, and the unit's symbol.
    static double Show(TUnitsType q, int baseIndex, bool imperial, double v) {
        if (!imperial || q == utNone) return v;
        std::string symbol, format;
        double factor = 1, offset = 0;
        GetUnitsInfo(q, ImperialUnitsIndex(q, 0), baseIndex, symbol, factor, offset, format);
        return ToDisplayUnits(v, factor, offset);
    }
    static std::string Symbol(TUnitsType q, int baseIndex, bool imperial) {
        return UnitsSymbol(q, imperial ? ImperialUnitsIndex(q, 0) : baseIndex);
    }

    struct Column {
        const char* name;
        TUnitsType quantity;
        int baseIndex;
        double MapPoint::*field;
    };
    static constexpr Column kColumns[] = {
        {"ambient", utTemperature, 0, &MapPoint::ambient},
        {"wet_bulb", utTemperature, 0, &MapPoint::wetBulb},
        {"condensing", utTemperature, 0, &MapPoint::condensing},
        {"velocity", utVelocity, 0, &MapPoint::velocity},
        {"volume", utAirFlowPrim, 0, &MapPoint::volume},
        {"Qt", utDutyPrim, 0, &MapPoint::qt},
        {"DbOut", utTemperature, 0, &MapPoint::dbOut},
        {"WbOut", utTemperature, 0, &MapPoint::wbOut},
        {"AirPressureDrop", utAirPressDrop, 0, &MapPoint::airDp}, // kPa, as every pressure
        {"FluidPressureDrop", utPressure, 0, &MapPoint::fluidDp},
        {"MassFlow", utMassFlowGas, 0, &MapPoint::massFlow},
    };
    // Results, not inputs: empty when the point has none.
    static bool IsResult(size_t column) { return column >= 3; }

    static void WriteCsv(std::ostream& out, const std::vector<MapPoint>& points, bool imperial) {
        CsvRecord header;
        for (const Column& c : kColumns)
            header.push_back(c.name);
        header.insert(header.end(), {"Status", "StatusText", "error"});
        out << CsvLine(header);
        for (const MapPoint& p : points) {
            CsvRecord r;
            const bool has = p.has;
            for (size_t i = 0; i < std::size(kColumns); ++i) {
                const Column& c = kColumns[i];
                r.push_back(IsResult(i) && !has
                                ? std::string()
                                : JsonWriter::NumberText(Show(c.quantity, c.baseIndex, imperial, p.*c.field)));
            }
            r.insert(r.end(), {std::to_string(p.status),
                               SolveStatusName(static_cast<std::uint8_t>(p.status)), p.error});
            out << CsvLine(r);
        }
    }

    static void WriteJson(std::ostream& out, const std::vector<MapPoint>& points,
                          const std::string& flowOption, bool imperial, DesignSession& session,
                          bool anyFailed) {
        JsonWriter w;
        w.BeginObject().Field("command", "map").Field("units", imperial ? "imperial" : "metric");
        TCondCoil& c = session.Coil();
        w.Field("model", c.GetModel())
            .Field("refrigerant", RefrigLib().GetRNumber())
            .Field("airflow", flowOption.empty() ? "fixed" : flowOption);
        w.Key("units_of").BeginObject();
        for (const Column& col : kColumns)
            w.Field(col.name, Symbol(col.quantity, col.baseIndex, imperial));
        w.EndObject();
        w.Key("points").BeginArray();
        for (const MapPoint& p : points) {
            w.BeginObject();
            const bool has = p.has;
            for (size_t i = 0; i < std::size(kColumns); ++i) {
                const Column& col = kColumns[i];
                if (IsResult(i) && !has) continue;
                w.Field(col.name, Show(col.quantity, col.baseIndex, imperial, p.*col.field));
            }
            w.FieldInt("Status", p.status)
                .Field("StatusText", SolveStatusName(static_cast<std::uint8_t>(p.status)));
            if (!p.error.empty()) w.Field("error", p.error);
            w.EndObject();
        }
        w.EndArray();
        w.FieldInt("exit_status", anyFailed ? 1 : 0).EndObject();
        out << w.Text();
    }

    static std::string Fixed(double v, int decimals) { return FloatToStrF(v, decimals); }
    // A base value shown as its unit's table formats it, with the symbol ("500.0 fpm").
    static std::string ShowText(TUnitsType q, bool imperial, double v) {
        const int index = imperial ? ImperialUnitsIndex(q, 0) : 0;
        return Format(UnitsFormat(q, index), Show(q, 0, imperial, v)) + " " + UnitsSymbol(q, index);
    }

    static void WriteTable(std::ostream& out, const std::vector<MapPoint>& points,
                           size_t nAmbient, const std::vector<double>& condensings, size_t nFlow,
                           const std::string& flowOption, bool imperial, DesignSession& session) {
        const std::string tUnit = Symbol(utTemperature, 0, imperial);
        const std::string qUnit = Symbol(utDutyPrim, 0, imperial);
        out << "Rating map: " << session.Coil().GetModel() << ", " << RefrigLib().GetRNumber()
            << "\n";
        const size_t nTc = condensings.size();
        for (size_t f = 0; f < nFlow; ++f) {
            const MapPoint& first = points[f * nAmbient * nTc];
            std::string text;
            if (!flowOption.empty()) {
                const bool vel = flowOption == "velocity";
                text += std::string(vel ? "Face velocity " : "Air volume ") +
                        ShowText(vel ? utVelocity : utAirFlowPrim, imperial, first.flow) + "\n";
            }
            text += "Duty (" + qUnit + ")\tCondensing (" + tUnit + ")\n";
            text += "Ambient (" + tUnit + ")";
            for (double tc : condensings)
                text += "\t" + Fixed(Show(utTemperature, 0, imperial, tc), 1);
            text += "\n";
            for (size_t a = 0; a < nAmbient; ++a) {
                const MapPoint& row = points[(f * nAmbient + a) * nTc];
                text += Fixed(Show(utTemperature, 0, imperial, row.ambient), 1) + "/" +
                        Fixed(Show(utTemperature, 0, imperial, row.wetBulb), 1);
                for (size_t t = 0; t < nTc; ++t) {
                    const MapPoint& p = points[(f * nAmbient + a) * nTc + t];
                    text += "\t";
                    if (p.ok)
                        text += Fixed(Show(utDutyPrim, 0, imperial, p.qt), imperial ? 0 : 2);
                    else
                        text += p.has ? Fixed(Show(utDutyPrim, 0, imperial, p.qt), imperial ? 0 : 2) + "*" : "-";
                }
                text += "\n";
            }
            if (f > 0) out << "\n";
            out << AlignTabs(text);
        }
        bool marked = false;
        for (const MapPoint& p : points)
            marked = marked || !p.ok;
        if (marked)
            out << "\n* the solve ended with a non-zero status; - no result (velko-cli map --csv "
                   "gives the reasons)\n";
    }

    static void Plot(const std::string& file, const std::vector<MapPoint>& points, size_t nAmbient,
                     size_t nTc, size_t nFlow, const std::string& flowOption, bool imperial,
                     DesignSession& session) {
        TChartPanel chart;
        chart.Width = 720;
        chart.Height = 480;
        chart.LeftMargin = 70;
        chart.RightMargin = flowOption.empty() ? 100 : 190; // the labels after the last points
        chart.BottomMargin = 50;
        chart.TopMargin = 35;
        chart.Color = clWhite;
        chart.ShowXYPos = false;
        chart.Title = "Rating map: " + session.Coil().GetModel() + ", " + RefrigLib().GetRNumber();
        chart.ScaleXLabel = "Ambient (" + Symbol(utTemperature, 0, imperial) + ")";
        // Imperial duties plot in MBh (thousands of Btu/hr), so the scale reads in whole numbers.
        const int dutyIndex = imperial ? 3 : 0;
        chart.ScaleYLabel = "Duty (" + UnitsSymbol(utDutyPrim, dutyIndex) + ")";
        std::string dutySymbol, dutyFormat;
        double dutyFactor = 1, dutyOffset = 0;
        GetUnitsInfo(utDutyPrim, dutyIndex, 0, dutySymbol, dutyFactor, dutyOffset, dutyFormat);
        double xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
        for (size_t f = 0; f < nFlow; ++f)
            for (size_t t = 0; t < nTc; ++t) {
                TChartSeries& s = chart.AddSeries(PaletteColor(chart.Series().size()));
                s.PenWidth = 2;
                s.Marker = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                s.MarkerSize = 3;
                const MapPoint& head = points[f * nAmbient * nTc + t];
                s.Label = "tc " + FloatToStrF(Show(utTemperature, 0, imperial, head.condensing), 1) +
                          " " + Symbol(utTemperature, 0, imperial);
                if (!flowOption.empty()) {
                    const TUnitsType q = flowOption == "velocity" ? utVelocity : utAirFlowPrim;
                    s.Label += ", " + ShowText(q, imperial, head.flow);
                }
                for (size_t a = 0; a < nAmbient; ++a) {
                    const MapPoint& p = points[(f * nAmbient + a) * nTc + t];
                    // Air as warm as the condensing refrigerant takes no heat: no point to draw.
                    if (!p.ok || !(p.qt > 0)) continue;
                    const double x = Show(utTemperature, 0, imperial, p.ambient);
                    const double y = ToDisplayUnits(p.qt, dutyFactor, dutyOffset);
                    s.AddPoint(x, y);
                    xMin = std::min(xMin, x);
                    xMax = std::max(xMax, x);
                    yMin = std::min(yMin, y);
                    yMax = std::max(yMax, y);
                }
            }
        if (!std::isfinite(xMin)) {
            xMin = 0;
            xMax = 1;
            yMin = 0;
            yMax = 1;
        }
        chart.SetRanges(xMax, xMin, yMax * 1.05, std::min(0.0, yMin));
        TSvgPainter svg(chart.Width, chart.Height);
        chart.Draw(svg);
        try {
            svg.SaveToFile(file);
        } catch (const EFileError& e) {
            throw FileError("--plot: " + std::string(e.what()));
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeMapCommand() {
    return std::make_unique<MapCommand>();
}

} // namespace velko::cli
