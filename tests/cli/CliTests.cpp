// velko-cli from the outside: exit statuses, the texts a user sees, JSON and CSV that parse, and
// the same numbers whichever command computes them.

#include "CliRunner.h"

#include "files/TxFormat.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace velko::clitest {
namespace {

namespace fs = std::filesystem;

// The number after a report label ("Heat Rejection   28.6   kW" -> 28.6); NaN when absent.
double ReportNumber(const std::string& report, const std::string& label) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, label.size(), label) != 0) continue;
        std::istringstream rest(line.substr(label.size()));
        std::string word;
        rest >> word;
        double v = 0;
        if (TryStrToFloat(word, v)) return v;
    }
    return std::nan("");
}

int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// expectedStatus -1: any exit status.
Json RunJson(const std::vector<std::string>& args, int expectedStatus = 0) {
    std::vector<std::string> a = args;
    a.push_back("--json");
    RunResult r = RunCli(a);
    if (expectedStatus >= 0) {
        EXPECT_EQ(r.status, expectedStatus) << r.err;
    }
    return ParseJson(r.out);
}

TEST(CliRate, DefaultDesignReportWithoutTouchingTheUsersFolders) {
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string home = std::getenv("HOME");
    RunResult r = RunCli({"rate"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* line : {"Condenser Coil", "Typical (1/2 inch)", "686 x 1720  3r  8f  9c",
                             "Barometer        101.325    kPa", "On Coil          32.0/21.0  °C",
                             "Velocity         2.50       m/s", "Refrigerant (Condensing R22)",
                             "Temperature      49.0       °C"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_GT(ReportNumber(r.out, "Heat Rejection"), 0);
    // Hermetic: no settings read or written, no documents folder made.
    EXPECT_FALSE(fs::exists(config + "/Orvantis"));
    EXPECT_FALSE(fs::exists(home + "/Documents"));
}

TEST(CliRate, JsonCarriesTheReportsNumbersInBaseUnits) {
    RunResult text = RunCli({"rate", "--air-on", "35/24", "--velocity", "3"});
    ASSERT_EQ(text.status, 0) << text.err;
    Json j = RunJson({"rate", "--air-on", "35/24", "--velocity", "3"});
    const Json& res = j["results"];
    EXPECT_EQ(j["exit_status"].n, 0);
    EXPECT_EQ(res["Status"].n, 0);
    EXPECT_EQ(res["StatusText"].s, "None");
    // The report rounds to three significant digits.
    const double qt = res["Qt"].n;
    EXPECT_NEAR(ReportNumber(text.out, "Heat Rejection"), qt, 0.0005 * qt + 0.05);
    // Every pressure of the JSON is in kPa; the report shows the air's in Pa.
    EXPECT_NEAR(ReportNumber(text.out, "Pressure drop"), res["AirPressureDrop"].n * 1000, 0.05);
    EXPECT_GT(j["geometry"]["Weight"].n, 10); // worked out, as the manufacturing report does
    EXPECT_NEAR(j["geometry"]["Weight"].n,
                j["geometry"]["TubeWeight"].n + j["geometry"]["FinWeight"].n +
                    j["geometry"]["CasingWeight"].n + j["geometry"]["BendWeight"].n +
                    j["geometry"]["HeaderWeight"].n,
                0.06 * j["geometry"]["Weight"].n);
    EXPECT_EQ(res["ConnectionSize"].n, ReportNumber(text.out, "Pipe Conn"));
    EXPECT_EQ(j["air_in"]["db"].n, 35);
    EXPECT_EQ(j["air_in"]["wb"].n, 24);
    EXPECT_EQ(j["air_in"].members.size(), 15u);
    EXPECT_EQ(j["air_out"].members.size(), 15u);
    EXPECT_GT(j["air_out"]["db"].n, 35);
    EXPECT_TRUE(j["geometry"].Has("TubeSide"));
    EXPECT_TRUE(j["geometry"].Has("AirSide"));
    EXPECT_EQ(j["inputs"]["velocity"].n, 3);
    EXPECT_EQ(j["fluid"]["RNumber"].s, "R22");
    // Qt = e x Qmax, and the air carries the heat away.
    EXPECT_NEAR(res["e"].n * res["Qmax"].n, qt, 1e-6 * qt);
    EXPECT_NEAR(res["AirSideDuty"].n, qt, 0.02 * qt);

    // A dry bulb alone takes 50 % relative humidity, as in the design window.
    Json dryBulb = RunJson({"rate", "--air-on", "30"});
    EXPECT_EQ(dryBulb["air_in"]["db"].n, 30);
    EXPECT_NEAR(dryBulb["air_in"]["rh"].n, 0.5, 1e-9);

    // Other units change the text, never the JSON's base units (values with their own units
    // are read in those whatever the system).
    RunResult imperial =
        RunCli({"rate", "--air-on", "35C/24C", "--velocity", "3m/s", "--units", "imperial"});
    ASSERT_EQ(imperial.status, 0) << imperial.err;
    EXPECT_NE(imperial.out.find("°F"), std::string::npos) << imperial.out;
    EXPECT_NE(imperial.out.find("Btu/hr"), std::string::npos) << imperial.out;
    Json ji =
        RunJson({"rate", "--air-on", "35°C/24°C", "--velocity", "3 m/s", "--units", "imperial"});
    EXPECT_EQ(ji["results"]["Qt"].n, qt);
}

// An engineer's own units: imperial entries and explicit units give the design of the metric
// equivalents, within what the entries' precision allows.
TEST(CliUnits, ImperialAndExplicitUnitsGiveTheMetricDesign) {
    const Json metric = RunJson({"rate", "--air-on", "35/24", "--velocity", "3", "--barometer",
                                 "101.3", "--condensing", "50", "--subcooling", "5"});
    const std::vector<std::vector<std::string>> equivalents = {
        // °F, fpm, InchHg, °F difference: the imperial display units.
        {"--units", "imperial", "--air-on", "95/75.2", "--velocity", "590.55", "--barometer",
         "29.8835", "--condensing", "122", "--subcooling", "9"},
        // The same with units on every value, ASCII spellings.
        {"--air-on", "95F/75.2F", "--velocity", "590.55fpm", "--barometer", "29.8835inHg",
         "--condensing", "323.15K", "--subcooling", "9F"},
        // Units override the system.
        {"--units", "imperial", "--air-on", "35C/24C", "--velocity", "3m/s", "--barometer",
         "101.3kPa", "--condensing", "50C", "--subcooling", "5K"},
    };
    for (const auto& args : equivalents) {
        std::vector<std::string> a = {"rate"};
        a.insert(a.end(), args.begin(), args.end());
        const Json j = RunJson(a);
        std::string what;
        for (const auto& w : args)
            what += w + " ";
        EXPECT_NEAR(j["air_in"]["db"].n, 35, 0.05) << what;
        EXPECT_NEAR(j["air_in"]["wb"].n, 24, 0.05) << what;
        EXPECT_NEAR(j["inputs"]["velocity"].n, 3, 0.001) << what;
        EXPECT_NEAR(j["inputs"]["barometer"].n, 101.3, 0.001) << what;
        EXPECT_NEAR(j["inputs"]["condensing"].n, 50, 0.05) << what;
        EXPECT_NEAR(j["inputs"]["subcooling"].n, 5, 1e-9) << what;
        EXPECT_NEAR(j["results"]["Qt"].n, metric["results"]["Qt"].n,
                    2e-3 * metric["results"]["Qt"].n)
            << what;
    }
    // Airflow as a volume in cfm and m³/h, a duty in Btu/hr.
    const Json cfm = RunJson({"rate", "--volume", "6250cfm"});
    EXPECT_NEAR(cfm["inputs"]["volume"].n, 6250 / 2118.880003, 0.001);
    const Json m3h = RunJson({"rate", "--volume", "10620 m3/h"});
    EXPECT_NEAR(m3h["inputs"]["volume"].n, 10620 / 3600.0, 0.001);
    const Json sized = RunJson({"size", "--duty", "102364Btu/hr"});
    EXPECT_NEAR(sized["inputs"]["duty"].n, 30, 0.001);

    // An unknown unit names the accepted ones; a unit on a value without one is no number.
    for (const auto& [option, value, accepted] :
         std::vector<std::array<std::string, 3>>{{"--velocity", "5mph", "m/s, fpm"},
                                                 {"--air-on", "95X/75F", "°C, °F, K"},
                                                 {"--barometer", "1atmos", "kPa, Psi, Bar"}}) {
        RunResult r = RunCli({"rate", option, value});
        EXPECT_EQ(r.status, 2) << option << " " << value;
        EXPECT_NE(r.err.find("unknown unit"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(accepted), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunCli({"rate", "--tube", "4mm"}).status, 2);

    // The profile follows the units of the report.
    auto metricProfile = ParseCsv(RunCli({"report", "--profile"}).out);
    auto imperialProfile = ParseCsv(RunCli({"report", "--profile", "--units", "imperial"}).out);
    ASSERT_EQ(metricProfile.size(), imperialProfile.size());
    ASSERT_GT(metricProfile.size(), 2u);
    for (size_t c = 1; c < 5; ++c)
        EXPECT_NEAR(std::stod(imperialProfile[1][c]), std::stod(metricProfile[1][c]) * 1.8 + 32,
                    1e-9);
}

TEST(CliRate, ExportRowsAndReportsOnRequest) {
    RunResult csv = RunCli({"rate", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("Make,Typical\nTube,1/2 inch\n", 0), 0u) << csv.out;
    EXPECT_NE(csv.out.find("Heat Rejection,"), std::string::npos);
    EXPECT_EQ(csv.out.find('\r'), std::string::npos);

    RunResult diag = RunCli({"report", "--diagnostics"});
    ASSERT_EQ(diag.status, 0) << diag.err;
    EXPECT_NE(diag.out.find("Condenser Coil Diagnostics"), std::string::npos) << diag.out;
    EXPECT_NE(diag.out.find("Refrigerant (R22) Duty"), std::string::npos);
    EXPECT_EQ(diag.out.find("NOT SOLVED"), std::string::npos);

    RunResult mnf = RunCli({"report", "--manufacturing"});
    ASSERT_EQ(mnf.status, 0) << mnf.err;
    EXPECT_GT(CountLines(mnf.out), 5) << mnf.out;

    RunResult profile = RunCli({"report", "--profile"});
    ASSERT_EQ(profile.status, 0) << profile.err;
    auto rows = ParseCsv(profile.out);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"step", "Fluid", "Air", "Surface", "Dew Point"}));
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].size(), 5u) << i;
    // The air warms through the coil and stays below the condensing refrigerant.
    double airIn = std::stod(rows[1][2]), airOut = std::stod(rows[100][2]);
    EXPECT_NE(airIn, airOut);
    EXPECT_LT(std::max(airIn, airOut), 49.0 + 1e-9);
}

TEST(CliReport, ProfilePlotIsAnSvgOfTheFourSeries) {
    const std::string dir = ScratchFolder("plot");
    const std::string svg = dir + "/profile.svg";
    RunResult r = RunCli({"report", "--profile", "--plot", svg});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ParseCsv(r.out).size(), 101u); // the CSV still goes to the output
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(svg.c_str())) << ReadFile(svg).substr(0, 300);
    // One polyline per series, in the series colours, with a point per step.
    std::vector<std::string> colours;
    for (pugi::xpath_node n : doc.select_nodes("//g[starts-with(@id,'series-')]/polyline")) {
        const std::string points = n.node().attribute("points").value();
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 100);
        colours.push_back(n.node().attribute("stroke").value());
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"#FF0000", "#008000", "#000080", "#808000"}));
    std::string texts;
    for (pugi::xpath_node n : doc.select_nodes("//text"))
        texts += std::string(n.node().text().get()) + "|";
    for (const char* want : {"Temperature Profile|", "|Fluid|", "|Dew Point|", "|Duty "})
        EXPECT_NE(texts.find(want), std::string::npos) << want << " in " << texts;

    EXPECT_EQ(RunCli({"report", "--plot", svg}).status, 2); // needs --profile
    EXPECT_EQ(RunCli({"report", "--profile", "--plot", dir + "/no/such/folder/p.svg"}).status, 3);
}

// A rating map is single ratings at its points: every point's numbers equal a rate of the same
// options, the table shows them, and the plot is an SVG of one line per condensing temperature.
TEST(CliMap, PointsAreSingleRatingsAndThePlotParses) {
    const std::string dir = ScratchFolder("map");
    const std::string svg = dir + "/map.svg";
    const Json map = RunJson({"map", "--ambient", "25:35:5", "--condensing", "45:55:10",
                              "--depression", "8", "--velocity", "2:3:1", "--refrigerant", "R134a",
                              "--plot", svg});
    EXPECT_EQ(map["exit_status"].n, 0);
    const auto& points = map["points"].items;
    ASSERT_EQ(points.size(), 3u * 2u * 2u);
    for (size_t i : {size_t(0), size_t(5), size_t(11)}) {
        const Json& p = points[i];
        const Json single = RunJson(
            {"rate", "--air-on", FloatToStr(p["ambient"].n) + "/" + FloatToStr(p["wet_bulb"].n),
             "--condensing", FloatToStr(p["condensing"].n), "--velocity",
             FloatToStr(p["velocity"].n), "--refrigerant", "R134a"});
        EXPECT_EQ(p["Qt"].n, single["results"]["Qt"].n) << i;
        EXPECT_EQ(p["AirPressureDrop"].n, single["results"]["AirPressureDrop"].n) << i;
        EXPECT_EQ(p["MassFlow"].n, single["results"]["MassFlow"].n) << i;
        EXPECT_EQ(p["wet_bulb"].n, p["ambient"].n - 8) << i;
    }
    // Velocity outermost, then ambient, then condensing.
    EXPECT_EQ(points[0]["velocity"].n, 2);
    EXPECT_EQ(points[6]["velocity"].n, 3);
    EXPECT_EQ(points[2]["ambient"].n, 30);
    EXPECT_EQ(points[3]["condensing"].n, 55);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(svg.c_str())) << ReadFile(svg).substr(0, 300);
    EXPECT_EQ(doc.select_nodes("//g[starts-with(@id,'series-')]/polyline").size(), 4u);
    std::string texts;
    for (pugi::xpath_node n : doc.select_nodes("//text"))
        texts += std::string(n.node().text().get()) + "|";
    for (const char* want : {"|tc 45.0 °C, 2.00 m/s|", "|tc 55.0 °C, 3.00 m/s|", "|Duty (kW)|"})
        EXPECT_NE(texts.find(want), std::string::npos) << want << " in " << texts;

    // The table: ambient down, condensing across, the duty of each point; CSV one row a point.
    RunResult table = RunCli({"map", "--ambient", "25:35:5", "--condensing", "45:55:10"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("Ambient (°C)  45.0   55.0"), std::string::npos) << table.out;
    const Json at30 = RunJson({"rate", "--air-on", "30", "--condensing", "55"});
    EXPECT_NE(table.out.find("30.0/" + FloatToStrF(at30["air_in"]["wb"].n, 1)), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find(FloatToStrF(at30["results"]["Qt"].n, 2)), std::string::npos)
        << table.out;
    RunResult csv = RunCli({"map", "--ambient", "77:95:9", "--condensing", "113", "--units",
                            "imperial", "--rh", "40%", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    auto rows = ParseCsv(csv.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "ambient");
    EXPECT_NEAR(std::stod(rows[1][0]), 77, 1e-9);
    EXPECT_NEAR(std::stod(rows[1][2]), 113, 1e-9);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"map", "--condensing", "45"},
          {"map", "--ambient", "25:20:5", "--condensing", "45"},
          {"map", "--ambient", "25:30:0", "--condensing", "45"},
          {"map", "--ambient", "25:30", "--condensing", "45"},
          {"map", "--ambient", "25", "--condensing", "45", "--rh", "120%"}})
        EXPECT_EQ(RunCli(bad).status, 2) << bad[2];
    EXPECT_EQ(RunCli({"map", "--ambient", "25", "--condensing", "45", "--plot",
                      dir + "/no/such/folder/m.svg"})
                  .status,
              3);
}

struct SizeCase {
    const char* by;
    double duty;
    double tolerance; // relative distance of the rating from the duty
    bool met;         // within half a percent; a step or grid search may only come close
};

class CliSize : public testing::TestWithParam<SizeCase> {};

TEST_P(CliSize, SearchMeetsTheDuty) {
    const SizeCase& c = GetParam();
    Json j = RunJson({"size", "--duty", FloatToStr(c.duty), "--by", c.by}, c.met ? 0 : 1);
    const Json& res = j["results"];
    EXPECT_EQ(res["SearchStatus"].n, 0);
    EXPECT_EQ(res["Status"].n, 0);
    EXPECT_NEAR(res["Qt"].n, c.duty, c.tolerance * c.duty) << c.by;
    EXPECT_EQ(j["inputs"]["duty"].n, c.duty);
    const Json& search = j["search"];
    EXPECT_EQ(search["method"].s, c.by);
    EXPECT_EQ(search["met"].b, c.met);
    EXPECT_EQ(search["achieved"].n, res["Qt"].n);
    EXPECT_EQ(search["status_text"].s, c.met ? "met" : "closest: not met");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, CliSize,
    testing::Values(SizeCase{"face-area", 40, 1e-4, true}, SizeCase{"length", 30, 1e-4, true},
                    SizeCase{"height", 45, 0.1, false}, SizeCase{"rows", 40, 0.15, false},
                    SizeCase{"condensing", 35, 1e-5, true}, SizeCase{"airflow", 22, 1e-5, true}),
    [](const auto& info) {
        std::string n = info.param.by;
        n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
        return n;
    });

TEST(CliSizeStatus, FailedSearchStillPrintsTheReportAndExitsOne) {
    // Far below what the smallest coil at the design face velocity rejects.
    RunResult r = RunCli({"size", "--duty", "0.2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Heat Rejection"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("face-area search ended with status"), std::string::npos) << r.err;

    RunResult text = RunCli({"size", "--duty", "40"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NEAR(ReportNumber(text.out, "Heat Rejection"), 40, 0.05);
}

// Every pair of the air command reads the state the first pair gave back.
TEST(CliAir, StatesRoundTripAcrossModes) {
    Json base = RunJson({"air", "--pressure", "95", "--db", "30", "--wb", "20"});
    const Json& s = base["state"];
    ASSERT_EQ(s["pa"].n, 95);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"db", "rh"}, {"db", "w"},  {"db", "td"},  {"wb", "h"}, {"h", "w"},
        {"h", "rh"},  {"wb", "rh"}, {"db", "rho"}, {"rh", "td"}};
    auto value = [&](const std::string& p) {
        const char* field = p == "h" ? "ha" : p == "w" ? "wa" : p == "rho" ? "ro" : nullptr;
        return FloatToStr(s[field ? field : p].n);
    };
    for (const auto& [a, b] : pairs) {
        Json j = RunJson({"air", "--pressure", "95", "--" + a, value(a), "--" + b, value(b)});
        EXPECT_NEAR(j["state"]["db"].n, 30, 1e-4) << a << "/" << b;
        EXPECT_NEAR(j["state"]["wb"].n, 20, 1e-4) << a << "/" << b;
        EXPECT_NEAR(j["state"]["wa"].n, s["wa"].n, 1e-7) << a << "/" << b;
    }
    // The altitude gives the standard atmosphere's pressure.
    Json alt = RunJson({"air", "--altitude", "0", "--db", "30", "--wb", "20"});
    EXPECT_NEAR(alt["state"]["pa"].n, 101.325, 1e-3);
}

struct BadCase {
    std::vector<std::string> args;
    const char* mentions; // the option and the value the message must name
    const char* value;
};

class CliBadValue : public testing::TestWithParam<BadCase> {};

TEST_P(CliBadValue, ExitTwoWithOneLineNamingOptionAndValue) {
    const BadCase& c = GetParam();
    RunResult r = RunCli(c.args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.value), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliBadValue,
    testing::Values(
        BadCase{{"rate", "--air-on", "warm"}, "--air-on", "'warm'"},
        // Refused, never silently changed: a wet bulb drier than any air (not 35/13 instead),
        // a volume that would blow through the coil at 1110 m/s.
        BadCase{{"rate", "--air-on", "35/10"}, "--air-on", "'35/10'"},
        BadCase{{"rate", "--volume", "1110"}, "--volume", "'1110'"},
        BadCase{{"rate", "--model", "300 300 3r 8f 2c", "--volume", "15"}, "--volume", "'15'"},
        BadCase{{"rate", "--condensing", "126"}, "--condensing", "'126'"},
        BadCase{{"rate", "--air-on", "30/"}, "--air-on", "'30/'"},
        BadCase{{"rate", "--air-on", "70/20"}, "--air-on", "'70/20'"},
        BadCase{{"rate", "--air-on", "30/35"}, "--air-on", "'30/35'"},
        BadCase{{"rate", "--velocity", "fast"}, "--velocity", "'fast'"},
        BadCase{{"rate", "--velocity", "25"}, "--velocity", "'25'"},
        BadCase{{"rate", "--velocity", "1e999"}, "--velocity", "'1e999'"},
        // The message quotes the text as given, not the number read from it.
        BadCase{{"rate", "--velocity", "1e308"}, "--velocity", "'1e308'"},
        BadCase{{"rate", "--data-dir", ""}, "--data-dir", "empty"},
        BadCase{{"rate", "--volume=-1"}, "--volume", "'-1'"},
        BadCase{{"rate", "--model", "big coil"}, "--model", "'big coil'"},
        BadCase{{"rate", "--refrigerant", "R999"}, "--refrigerant", "'R999'"},
        BadCase{{"rate", "--maker", "Nobody"}, "--maker", "'Nobody'"},
        BadCase{{"rate", "--tube", "77"}, "--tube", "'77'"},
        BadCase{{"rate", "--barometer", "200"}, "--barometer", "'200'"},
        BadCase{{"rate", "--altitude", "9000"}, "--altitude", "'9000'"},
        BadCase{{"rate", "--condensing", "5"}, "--condensing", "'5'"},
        BadCase{{"rate", "--factors", "1,1,1"}, "--factors", "'1,1,1'"},
        BadCase{{"rate", "--factors", "1,1,0,1,1"}, "--factors", "'0'"},
        BadCase{{"rate", "--units", "cubits"}, "--units", "'cubits'"},
        BadCase{{"rate", "--mass-flow", "100"}, "--mass-flow", "'100'"},
        BadCase{{"size", "--duty", "900"}, "--duty", "'900'"},
        BadCase{{"size", "--duty", "20", "--by", "magic"}, "--by", "'magic'"},
        BadCase{{"rate", "--warp", "9"}, "unknown option", "--warp"},
        BadCase{{"rate", "--velocity"}, "--velocity", "needs a value"},
        BadCase{{"air", "--pressure", "101", "--db", "30"}, "air", "two"},
        BadCase{{"air", "--pressure", "101", "--h", "50", "--rho", "1.1"}, "air", "not a pair"},
        BadCase{{"air", "--altitude", "-1e9", "--db", "30", "--rh", "0.5"}, "--altitude", "'-1e9'"},
        BadCase{{"refrigerants", "--at", "-300"}, "--at", "'-300'"},
        BadCase{{"refrigerants", "--at", "hot"}, "--at", "'hot'"}));

TEST(CliErrors, JsonErrorsAreObjectsAndFilesGiveThree) {
    RunResult bad = RunCli({"rate", "--json", "--air-on", "x/y"});
    EXPECT_EQ(bad.status, 2);
    Json j = ParseJson(bad.out);
    EXPECT_EQ(j["status"].n, 2);
    EXPECT_NE(j["error"].s.find("--air-on"), std::string::npos);

    const std::string dir = ScratchFolder("errors");
    EXPECT_EQ(RunCli({"rate", "--design", dir + "missing.ruz"}).status, 3);
    WriteFile(dir + "junk.ruz", "<?xml version=\"1.0\"?><datafile program=\"other\"/>");
    RunResult junk = RunCli({"rate", "--design", dir + "junk.ruz"});
    EXPECT_EQ(junk.status, 3);
    EXPECT_NE(junk.err.find("Invalid file format..."), std::string::npos) << junk.err;
    EXPECT_EQ(RunCli({"rate", "--save", dir + "no/such/folder/a.ruz"}).status, 3);
    EXPECT_EQ(RunCli({"batch", dir + "missing.csv"}).status, 3);
    EXPECT_EQ(RunCli({"rate", "--data-dir", dir}).status, 3);
    EXPECT_EQ(RunCli({"frobnicate"}).status, 2);
}

TEST(CliErrors, UnreadableInputsAndUnsafeTargetsGiveThree) {
    const std::string dir = ScratchFolder("unreadable");
    // Read errors below the readers: a folder, a file whose reads fail.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"rate", "--design", dir},
                                                 {"rate", "--design", "/proc/self/mem"},
                                                 {"batch", dir},
                                                 {"batch", "/proc/self/mem"}}) {
        RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 3) << args[0] << " " << args.back() << ": " << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
    }

    // Data files the readers take for empty: no design on the built-in fallbacks.
    const std::string data = ScratchFolder("damaged-data");
    WriteFile(data + "RefLib8.rdf", "\x01\x02 not a library");
    WriteFile(data + "CoilMakers.xml", "<<< not a catalogue");
    for (const char* command : {"rate", "refrigerants", "makers"}) {
        RunResult r = RunCli({command, "--data-dir", data});
        EXPECT_EQ(r.status, 3) << command << ": " << r.out << r.err;
        EXPECT_NE(r.err.find(data), std::string::npos) << r.err;
    }

    // The document is renamed into place: a pipe (or a device) must not be replaced by a
    // plain file, and a link must stay a link to the written document.
    const std::string fifo = dir + "pipe.ruz";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RunResult pipe = RunCli({"rate", "--save", fifo});
    EXPECT_EQ(pipe.status, 3) << pipe.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    const std::string link = dir + "link.ruz";
    fs::create_symlink(dir + "target.ruz", link);
    ASSERT_EQ(RunCli({"rate", "--save", link}).status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadFile(dir + "target.ruz").find("<datafile"), std::string::npos);
}

TEST(CliErrors, OutputThatCannotBeWrittenIsNotASuccess) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rate"}, {"rate", "--json"}, {"batch", "-"}}) {
        RunResult r = RunCli(args, "id\n1\n", {}, "/dev/full");
        EXPECT_EQ(r.status, 3) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
    }
}

TEST(CliErrors, MessagesStayOneLineAndJsonStaysUtf8) {
    // A quoted header name with a line break in it.
    RunResult header = RunCli({"batch", "-"}, "\"air\non\",id\n30,1\n");
    EXPECT_EQ(header.status, 2);
    EXPECT_EQ(CountLines(header.err), 1) << header.err;
    RunResult open = RunCli({"batch", "-"}, "\"id,air-on\n1,30\n");
    EXPECT_EQ(open.status, 2);
    EXPECT_NE(open.err.find("unbalanced quotes"), std::string::npos) << open.err;

    // A value in another encoding: the JSON error is still UTF-8 text.
    RunResult bad = RunCli({"rate", "--json", "--model", "\xff\xfe 1720"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out.find('\xff'), std::string::npos);
    EXPECT_NE(ParseJson(bad.out)["error"].s.find("\xEF\xBF\xBD"), std::string::npos) << bad.out;
}

TEST(CliSettings, StoredDesignValuesOnlyWithUseSettings) {
    // --use-settings writes the unit choices into the installation's "Coils/units.ini", so the
    // program runs from an installation of its own here: the staged tree that "make run" starts
    // must never see what a test stored.
    const std::string root = ScratchFolder("settings-install");
    fs::create_directories(root + "Orvantis/Coils/Velko");
    const std::string program = root + "Orvantis/Coils/Velko/velko-cli";
    fs::copy_file(VELKO_CLI, program);
    const std::string data = std::string(VELKO_BINARY_DIR) + "/Orvantis/Common Files/";
    const std::string config = ScratchFolder("settings");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", data});
        return RunProgram(program, args, {}, env);
    };
    RunResult first = run({"rate", "--use-settings", "--velocity", "3"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(config + "Orvantis/velko.ini"));
    // The next session starts from the last one's values; a hermetic run does not.
    RunResult second = run({"rate", "--use-settings"});
    EXPECT_EQ(ReportNumber(second.out, "Velocity"), 3) << second.out;
    RunResult hermetic = run({"rate"});
    EXPECT_EQ(ReportNumber(hermetic.out, "Velocity"), 2.5) << hermetic.out;

    // Rating does not change the stored calculate mode the desktop program starts in.
    const std::string ini = config + "Orvantis/velko.ini";
    std::string stored = ReadFile(ini);
    const auto mode = stored.find("CalcMode=0");
    ASSERT_NE(mode, std::string::npos) << stored;
    stored.replace(mode, 10, "CalcMode=1");
    WriteFile(ini, stored);
    ASSERT_EQ(run({"rate", "--use-settings"}).status, 0);
    EXPECT_NE(ReadFile(ini).find("CalcMode=1"), std::string::npos);
}

TEST(CliData, RefrigerantsAndMakersFromTheDataFolder) {
    RunResult list = RunCli({"refrigerants"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("R22\n"), std::string::npos) << list.out;
    Json at = RunJson({"refrigerants", "--at", "40"});
    bool seen = false;
    for (const Json& r : at["refrigerants"].items) {
        if (r["name"].s != "R22") continue;
        seen = true;
        EXPECT_NEAR(r["P"].n, 1534, 20); // R22 boils at 40 °C near 1.53 MPa
        EXPECT_GT(r["latent"].n, 0);
    }
    EXPECT_TRUE(seen);

    // Outside a refrigerant's property range the correlations give no meaningful numbers.
    Json hot = RunJson({"refrigerants", "--at", "200"});
    for (const Json& r : hot["refrigerants"].items) {
        if (r["name"].s != "R22") continue;
        EXPECT_FALSE(r["in_range"].b);
        EXPECT_FALSE(r.Has("P"));
        EXPECT_LT(r["high"].n, 200);
    }
    RunResult hotText = RunCli({"refrigerants", "--at", "200"});
    EXPECT_EQ(hotText.out.find("latent"), std::string::npos) << hotText.out;

    Json makers = RunJson({"makers"});
    ASSERT_FALSE(makers["makers"].items.empty());
    Json typical = RunJson({"makers", "--maker", "typical"});
    EXPECT_EQ(typical["maker"].s, "Typical");
    bool halfInch = false;
    for (const Json& e : typical["entries"].items)
        halfInch = halfInch || (e["d"].n == 4 && e["name"].s == "1/2 inch");
    EXPECT_TRUE(halfInch);
}

TEST(CliData, NeverChangesTheDataFiles) {
    // A catalogue without the design's starting maker: the design falls back on its default
    // tube, and the catalogue file the user gave stays as it was.
    const std::string dir = ScratchFolder("data");
    const std::string source = std::string(VELKO_SOURCE_DIR) + "/data/common/";
    fs::copy_file(source + "RefLib8.rdf", dir + "RefLib8.rdf");
    std::string catalogue = ReadFile(source + "CoilMakers.xml");
    const auto at = catalogue.find("<maker>Typical</maker>");
    ASSERT_NE(at, std::string::npos);
    catalogue.replace(at, 22, "<maker>Other</maker>");
    WriteFile(dir + "CoilMakers.xml", catalogue);
    RunResult r = RunCli({"rate", "--data-dir", dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(ReportNumber(r.out, "Heat Rejection"), 0) << r.out;
    EXPECT_EQ(ReadFile(dir + "CoilMakers.xml"), catalogue);
}

TEST(CliHelp, ProgramAndEveryCommand) {
    RunResult top = RunCli({"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char* c : {"rate", "size", "report", "batch", "air", "refrigerants", "makers"}) {
        EXPECT_NE(top.out.find(std::string("  ") + c), std::string::npos) << c;
        RunResult help = RunCli({c, "--help"});
        EXPECT_EQ(help.status, 0) << c;
        EXPECT_EQ(help.out.rfind(std::string("Usage: velko-cli ") + c, 0), 0u) << help.out;
    }
    RunResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velko-cli ", 0), 0u);
}

TEST(CliSave, DocumentReadsBackToTheSameResults) {
    const std::string dir = ScratchFolder("save");
    const std::vector<std::string> design = {
        "--model", "686 1720 4r 10f 9c", "--air-on", "35/24",        "--velocity",
        "3",       "--refrigerant",      "R134a",    "--condensing", "45"};
    std::vector<std::string> save = {"rate"};
    save.insert(save.end(), design.begin(), design.end());
    save.insert(save.end(), {"--save", dir + "a.ruz"});
    Json first = RunJson(save);
    const std::string doc = ReadFile(dir + "a.ruz");
    EXPECT_NE(doc.find("<datafile program=\"velko\""), std::string::npos) << doc.substr(0, 200);

    Json back = RunJson({"rate", "--design", dir + "a.ruz"});
    EXPECT_EQ(back["inputs"]["model"].s, first["inputs"]["model"].s);
    EXPECT_EQ(back["inputs"]["refrigerant"].s, "R134a");
    EXPECT_EQ(back["inputs"]["condensing"].n, 45);
    // The document keeps the air mass flow to 0.001 kg/s, so the duty may move a little.
    const double qt = first["results"]["Qt"].n;
    EXPECT_NEAR(back["results"]["Qt"].n, qt, 1e-3 * qt);
    EXPECT_NEAR(back["air_out"]["db"].n, first["air_out"]["db"].n, 0.01);
}

// The batch fixture: every design option as a column, rows that cannot be read between rows
// that can. Each good row must give exactly what a single rate or size of the same options gives.
TEST(CliBatch, BadRowsAreReportedAndGoodRowsMatchSingleRuns) {
    const std::string fixture = std::string(VELKO_TEST_DATA) + "/cli/batch_mixed.csv";
    RunResult r = RunCli({"batch", fixture});
    EXPECT_EQ(r.status, 1) << r.err; // some rows fail
    auto out = ParseCsv(r.out);
    auto in = ParseCsv(ReadFile(fixture));
    ASSERT_EQ(out.size(), in.size()) << r.out;
    const auto& header = out[0];
    ASSERT_EQ(header, (std::vector<std::string>{"row",
                                                "id",
                                                "Qt",
                                                "DbOut",
                                                "WbOut",
                                                "AirPressureDrop",
                                                "FluidPressureDrop",
                                                "ConnectionSize",
                                                "Model",
                                                "Height",
                                                "Length",
                                                "Rows",
                                                "Fins",
                                                "Circuits",
                                                "AirVolume",
                                                "FaceVelocity",
                                                "MassFlow",
                                                "Status",
                                                "StatusText",
                                                "met",
                                                "checks",
                                                "error"}));
    auto col = [&](const std::string& name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    int bad = 0, good = 0;
    for (size_t i = 1; i < in.size(); ++i) {
        const auto& row = out[i];
        ASSERT_EQ(row.size(), header.size()) << i;
        EXPECT_EQ(row[0], std::to_string(i));
        EXPECT_EQ(row[1], in[i][0]); // the id, quotes and commas included
        const bool expectBad = in[i][0].rfind("bad", 0) == 0;
        if (expectBad) {
            ++bad;
            EXPECT_EQ(row[col("Qt")], "") << row[1];
            EXPECT_EQ(row[col("Model")], "") << row[1];
            EXPECT_NE(row[col("error")], "") << row[1];
            continue;
        }
        ++good;
        EXPECT_EQ(row[col("error")], "") << row[1];
        // The same design as single command options.
        std::vector<std::string> args = {"rate"};
        for (size_t c = 1; c < in[0].size(); ++c) {
            if (in[i][c].empty()) continue;
            if (in[0][c] == "no-fouling") {
                args.push_back("--no-fouling");
                continue;
            }
            if (in[0][c] == "duty") args[0] = "size";
            args.push_back("--" + in[0][c]);
            args.push_back(in[i][c]);
        }
        Json j = RunJson(args);
        const Json& res = j["results"];
        EXPECT_EQ(std::stod(row[col("Qt")]), res["Qt"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("WbOut")]), j["air_out"]["wb"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("FluidPressureDrop")]), res["FluidPressureDrop"].n) << row[1];
        EXPECT_EQ(row[col("ConnectionSize")], FloatToStr(res["ConnectionSize"].n)) << row[1];
        // What was used, or what the sizing chose.
        const Json& def = j["geometry"]["definition"];
        EXPECT_EQ(row[col("Model")], j["inputs"]["model"].s) << row[1];
        EXPECT_EQ(std::stod(row[col("Height")]), def["fHeight"].n * 1000) << row[1];
        EXPECT_EQ(std::stod(row[col("Length")]), def["fLength"].n * 1000) << row[1];
        EXPECT_EQ(std::stod(row[col("Rows")]), def["Rows"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("Fins")]), def["fpi"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("Circuits")]), def["Circ"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("AirVolume")]), res["AirVolume"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("FaceVelocity")]), res["FaceVelocity"].n) << row[1];
        EXPECT_EQ(std::stod(row[col("MassFlow")]), res["MassFlow"].n) << row[1];
    }
    EXPECT_GE(bad, 3);
    EXPECT_GE(good, 8);
}

// Worker processes change nothing but the time: the same bytes in the same order for any number
// of them, on a file long enough to be split into many blocks (bad rows and sizings included).
TEST(CliBatch, JobsGiveTheSameBytesInInputOrder) {
    const std::string dir = ScratchFolder("batch-jobs");
    std::string csv = "id,model,air-on,velocity,refrigerant,condensing,duty\n";
    const char* refrigerants[] = {"R22", "R134a", "R404A", "R407C", "R410A", "R999"};
    for (int i = 0; i < 9000; ++i) {
        csv += std::to_string(i) + "," + std::to_string(400 + (i * 37) % 1200) + " " +
               std::to_string(600 + (i * 53) % 2400) + " " + std::to_string(1 + i % 6) + "r " +
               std::to_string(6 + i % 9) + "f " + std::to_string(1 + i % 11) + "c," +
               std::to_string(20 + i % 20) + "/" + std::to_string(14 + i % 5) + "," +
               (i % 97 == 0 ? "fast" : std::to_string(1.5 + (i % 7) * 0.3)) + "," +
               refrigerants[i % 6] + "," + std::to_string(45 + i % 10) + "," +
               (i % 1000 == 7 ? "30" : "") + "\n";
    }
    WriteFile(dir + "/designs.csv", csv);
    RunResult one = RunCli({"batch", dir + "/designs.csv", "--jobs", "1"});
    EXPECT_EQ(one.status, 1) << one.err; // R999 and "fast" rows
    EXPECT_EQ(CountLines(one.out), 9001);
    for (const char* jobs : {"2", "15"}) {
        RunResult many = RunCli({"batch", dir + "/designs.csv", "--jobs", jobs});
        EXPECT_EQ(many.status, one.status) << many.err;
        EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs << " differs from --jobs 1";
    }
    RunResult defaultJobs = RunCli({"batch", "-"}, csv);
    EXPECT_TRUE(defaultJobs.out == one.out);
    EXPECT_EQ(RunCli({"batch", "-", "--jobs", "0"}, csv).status, 2);
}

// Blocks are cut from the raw input at record ends: quoted line breaks, CR LF and lone CR line
// ends and blank lines across many blocks give the same rows, row numbers and line numbers for
// any number of workers and from standard input.
TEST(CliBatch, BlocksKeepRowsAndLinesOfAnyInput) {
    const std::string dir = ScratchFolder("batch-blocks");
    std::string csv = "\xEF\xBB\xBFid,air-on,velocity\r\n";
    size_t line = 2, badLine = 0;
    const int badRow = 2500;
    for (int i = 1; i <= 3000; ++i) {
        const char* eol = i % 2 ? "\r\n" : (i % 5 ? "\n" : "\r");
        if (i % 11 == 0) {
            csv += i % 3 ? " \t" : "\"\"";
            csv += eol;
            ++line;
        }
        std::string id = std::to_string(i);
        if (i % 7 == 0) {
            id = "\"" + id + ", two\nlines\"";
            ++line; // the quoted line break
        }
        if (i == badRow) {
            badLine = line;
            csv += id + ",30/20" + eol;
        } else {
            csv += id + "," + std::to_string(20 + i % 15) + "/15," + (i % 4 ? "2.5" : "") + eol;
        }
        ++line;
    }
    WriteFile(dir + "/quirks.csv", csv);
    RunResult one = RunCli({"batch", dir + "/quirks.csv", "--jobs", "1"});
    EXPECT_EQ(one.status, 1) << one.err; // the short row
    auto rows = ParseCsv(one.out);
    ASSERT_EQ(rows.size(), 3001u);
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i][0], std::to_string(i));
        EXPECT_EQ(rows[i][1].substr(0, std::to_string(i).size()), std::to_string(i));
    }
    EXPECT_EQ(rows[badRow].back(), "line " + std::to_string(badLine) + " has 2 fields, the header 3");
    EXPECT_EQ(rows[7][1], "7, two\nlines");
    for (const char* jobs : {"3", "15"}) {
        RunResult many = RunCli({"batch", dir + "/quirks.csv", "--jobs", jobs});
        EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs << " differs from --jobs 1";
    }
    EXPECT_TRUE(RunCli({"batch", "-"}, csv).out == one.out);
}

// An air text padded with a control character the design's row cannot read is refused, never
// rated on the air the design held before (the previous row's, or the default for a single run).
TEST(CliBatch, AirTextsTheRowCannotReadAreRefused) {
    const std::string csv = "id,air-on\na,30/20\nb,\"35/\v24\"\nc,\"35\f/24\"\nd,\"\f35/24\"\n";
    RunResult one = RunCli({"batch", "-", "--jobs", "1"}, csv);
    EXPECT_EQ(one.status, 1) << one.err;
    auto rows = ParseCsv(one.out);
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i : {2u, 3u}) {
        EXPECT_TRUE(rows[i][2].empty()) << rows[i][1]; // no duty
        EXPECT_NE(rows[i].back().find("is not a dry bulb and wet bulb"), std::string::npos)
            << rows[i].back();
    }
    // A control character around the whole cell goes with the cell's padding.
    EXPECT_EQ(rows[4][2], ParseCsv(RunCli({"batch", "-"}, "id,air-on\nd,35/24\n").out)[1][2]);
    EXPECT_NE(rows[1][2], rows[4][2]);
    RunResult single = RunCli({"rate", "--air-on", "30/\v20"});
    EXPECT_EQ(single.status, 2);
    EXPECT_NE(single.err.find("is not a dry bulb and wet bulb"), std::string::npos) << single.err;
}

// With --units the rows are read and written in that system's units.
TEST(CliBatch, ImperialRowsAndColumns) {
    RunResult metric = RunCli({"batch", "-"}, "id,air-on,velocity,condensing\na,35/24,3,50\n");
    RunResult imperial = RunCli({"batch", "-", "--units", "imperial"},
                                "id,air-on,velocity,condensing\na,95/75.2,590.55,122\n");
    ASSERT_EQ(metric.status, 0) << metric.err;
    ASSERT_EQ(imperial.status, 0) << imperial.err;
    auto m = ParseCsv(metric.out), i = ParseCsv(imperial.out);
    ASSERT_EQ(m.size(), 2u);
    ASSERT_EQ(i.size(), 2u);
    auto value = [](const std::vector<std::vector<std::string>>& t, const std::string& name) {
        for (size_t c = 0; c < t[0].size(); ++c)
            if (t[0][c] == name) return std::stod(t[1][c]);
        return std::nan("");
    };
    const double qt = value(m, "Qt");
    EXPECT_NEAR(value(i, "Qt"), qt * 3412.141156, 2e-3 * qt * 3412.141156); // Btu/hr
    EXPECT_NEAR(value(i, "DbOut"), value(m, "DbOut") * 1.8 + 32, 0.2);      // °F
    EXPECT_NEAR(value(i, "FaceVelocity"), 590.55, 0.2);                     // fpm
    EXPECT_NEAR(value(i, "Height"), value(m, "Height") / 25.4, 1e-6);       // inch
    EXPECT_NEAR(value(i, "AirPressureDrop"), value(m, "AirPressureDrop") * 0.00401463076,
                0.01 * value(m, "AirPressureDrop") * 0.00401463076); // InchWg
    EXPECT_EQ(value(i, "Rows"), value(m, "Rows"));
}

TEST(CliBatch, StandardInputHeaderErrorsAndQuotes) {
    RunResult piped = RunCli({"batch", "-"}, "id,air-on\n\"one, \"\"quoted\"\"\",30/20\n");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("\n1,\"one, \"\"quoted\"\"\",3"), std::string::npos) << piped.out;

    RunResult open = RunCli({"batch", "-"}, "id,air-on\nx,\"30/20\n");
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.out.find("unbalanced quotes"), std::string::npos) << open.out;

    RunResult unknown = RunCli({"batch", "-"}, "id,colour\n1,red\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("'colour'"), std::string::npos) << unknown.err;
    EXPECT_EQ(RunCli({"batch", "-"}, "").status, 2);
    // A header and no designs: nothing failed, nothing to write but the header.
    RunResult headerOnly = RunCli({"batch", "-"}, "id,air-on\r\n");
    EXPECT_EQ(headerOnly.status, 0) << headerOnly.err;
    EXPECT_EQ(CountLines(headerOnly.out), 1) << headerOnly.out;

    // Command-line options are the defaults of every row.
    RunResult defaults = RunCli({"batch", "-", "--velocity", "3"}, "id\nfirst\n");
    Json single = RunJson({"rate", "--velocity", "3"});
    auto rows = ParseCsv(defaults.out);
    ASSERT_EQ(rows.size(), 2u) << defaults.out;
    EXPECT_EQ(std::stod(rows[1][2]), single["results"]["Qt"].n);
}

// --- engineering checks and sizing verdicts

TEST(CliChecks, ResultsOutsideTheirValidityAreFlaggedAndExitOne) {
    RunResult clean = RunCli({"rate"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out.find("Checks"), std::string::npos) << clean.out;
    Json cj = RunJson({"rate"});
    EXPECT_TRUE(cj["solved"].b);
    EXPECT_EQ(cj["checks"].kind, Json::Array);
    EXPECT_TRUE(cj["checks"].items.empty());

    // Above the critical point, far above the fitted range.
    RunResult r = RunCli({"rate", "--refrigerant", "R410A", "--condensing", "80"});
    EXPECT_EQ(r.status, 1);
    const size_t report = r.out.find("Heat Rejection"), checks = r.out.find("Checks");
    ASSERT_NE(report, std::string::npos);
    ASSERT_NE(checks, std::string::npos);
    EXPECT_LT(report, checks); // after the report, whose lines stay as they are
    EXPECT_NE(r.out.find("error    condensing-critical"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("condensing-critical"), std::string::npos) << r.err;
    Json j = RunJson({"rate", "--refrigerant", "R410A", "--condensing", "80"}, 1);
    bool critical = false, range = false;
    for (const Json& f : j["checks"].items) {
        if (f["code"].s == "condensing-critical") {
            critical = true;
            EXPECT_EQ(f["severity"].s, "error");
            EXPECT_EQ(f["value"].n, 80);
            EXPECT_NEAR(f["limit"].n, 71.344, 1e-9);
            EXPECT_FALSE(f["text"].s.empty());
        }
        range = range || (f["code"].s == "condensing-above-range" && f["severity"].s == "warning");
    }
    EXPECT_TRUE(critical && range);
    EXPECT_EQ(j["exit_status"].n, 1);

    // Condensing below the on-coil air, and more circuits than tubes.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rate", "--condensing", "30"},
          std::vector<std::string>{"rate", "--model", "686 1720 3r 8f 100c"}}) {
        RunResult bad = RunCli(args);
        EXPECT_EQ(bad.status, 1) << args.back();
        EXPECT_NE(bad.out.find("error  "), std::string::npos) << bad.out;
    }
}

TEST(CliChecks, UnreachableDutiesAreOutOfReach) {
    for (const char* by : {"condensing", "airflow"}) {
        Json j = RunJson({"size", "--duty", "400", "--by", by}, 1);
        const Json& s = j["search"];
        EXPECT_FALSE(s["met"].b) << by;
        EXPECT_EQ(s["status"].n, 5) << by;
        EXPECT_EQ(s["status_text"].s.rfind("out of reach: the coil rejects at most", 0), 0u)
            << s["status_text"].s;
        RunResult r = RunCli({"size", "--duty", "400", "--by", by});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("Search"), std::string::npos);
        EXPECT_NE(r.err.find("out of reach"), std::string::npos) << r.err;
    }
    // The grid searches name their best candidate for what it is.
    RunResult rows = RunCli({"size", "--duty", "50", "--by", "rows"});
    EXPECT_EQ(rows.status, 1);
    EXPECT_NE(rows.out.find("closest: not met"), std::string::npos) << rows.out;
}

TEST(CliChecks, SearchesHonourTheGivenAirflow) {
    Json v = RunJson({"size", "--duty", "30", "--velocity", "2"});
    EXPECT_NEAR(v["inputs"]["velocity"].n, 2, 1e-9);
    EXPECT_TRUE(v["search"]["met"].b);
    Json q = RunJson({"size", "--duty", "30", "--volume", "3", "--by", "rows-fins"}, -1);
    EXPECT_NEAR(q["inputs"]["volume"].n, 3, 1e-9);
    Json c = RunJson({"size", "--duty", "30", "--volume", "3", "--by", "condensing"});
    EXPECT_NEAR(c["inputs"]["volume"].n, 3, 1e-9);
    EXPECT_NEAR(c["results"]["Qt"].n, 30, 1e-4);
}

TEST(CliChecks, BatchRowsCarryTheVerdictAndTheChecks) {
    RunResult r = RunCli({"batch", "-", "--refrigerant", "R410A"},
                         "id,duty,by,condensing\nrate,,,\nrows,50,rows,\nhot,,,80\n"
                         "cond,25,condensing,\n");
    EXPECT_EQ(r.status, 1);
    auto out = ParseCsv(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    const auto& h = out[0];
    auto col = [&](const std::string& name) {
        return static_cast<size_t>(std::find(h.begin(), h.end(), name) - h.begin());
    };
    ASSERT_LT(col("checks"), h.size());
    EXPECT_EQ(out[1][col("met")], "");
    EXPECT_EQ(out[2][col("met")], "no");
    EXPECT_NE(out[2][col("error")].find("closest: not met"), std::string::npos);
    EXPECT_NE(out[3][col("checks")].find("error:condensing-critical"), std::string::npos);
    EXPECT_EQ(out[4][col("met")], "yes");
    EXPECT_EQ(out[4][col("error")], "");
    EXPECT_NEAR(std::stod(out[4][col("Qt")]), 25, 1e-4);
}

TEST(CliChecks, TypedValuesGetTheRowsTolerance) {
    // Within 0.5 % of a bound passes, as a typed entry in the grid does; what is saved loads.
    const std::string dir = ScratchFolder("tolerance");
    Json j =
        RunJson({"rate", "--condensing", "125.5", "--velocity", "10.04", "--save", dir + "t.ruz"},
                1); // condensing above the critical point is an error finding
    EXPECT_EQ(j["inputs"]["condensing"].n, 125.5);
    Json back = RunJson({"rate", "--design", dir + "t.ruz"}, 1);
    EXPECT_EQ(back["inputs"]["condensing"].n, 125.5);
    EXPECT_EQ(RunCli({"rate", "--air-on", "35/13.3"}).status, 0);
}

// Documents and data folders that make the physics impossible: each refused with its message, a
// non-zero exit, no document written and every file left as it was.
TEST(CliChecks, HostileDocumentsAndDataAreRefused) {
    const std::string dir = ScratchFolder("hostile");
    const std::string source = std::string(VELKO_SOURCE_DIR) + "/data/common/";
    ASSERT_EQ(RunCli({"rate", "--save", dir + "good.ruz"}).status, 0);
    const std::string good = ReadFile(dir + "good.ruz");
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    WriteFile(dir + "fphase.ruz", replaced(good, "<FPhase>5.000</FPhase>", "<FPhase>-1</FPhase>"));
    WriteFile(dir + "tc.ruz", replaced(good, "<tc>49.000</tc>", "<tc>130</tc>"));

    // Data folders: a catalogue tube pitch of -1 mm and 1e12 mm, a refrigerant section with
    // every number negated.
    const std::string catalogue = ReadFile(source + "CoilMakers.xml");
    const std::string library = ReadFile(source + "RefLib8.rdf");
    auto folder = [&](const std::string& name, const std::string& makers, const std::string& rdf) {
        const std::string d = ScratchFolder(name);
        WriteFile(d + "CoilMakers.xml", makers);
        WriteFile(d + "RefLib8.rdf", rdf);
        return d;
    };
    const std::string pitchNeg = folder(
        "pitch-neg", replaced(catalogue, "sx=\"33\" sy=\"38.1\"", "sx=\"33\" sy=\"-1\""), library);
    const std::string pitchHuge =
        folder("pitch-huge", replaced(catalogue, "sx=\"33\" sy=\"38.1\"", "sx=\"33\" sy=\"1e12\""),
               library);
    std::string negated;
    {
        bool inR22 = false;
        size_t start = 0;
        while (start < library.size()) {
            size_t end = library.find('\n', start);
            if (end == std::string::npos) end = library.size();
            std::string line = library.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line[0] == '[') inR22 = line.rfind("[R22]", 0) == 0;
            const auto eq = line.find('=');
            if (inR22 && eq != std::string::npos) {
                std::string value = line.substr(eq + 1), out;
                size_t p = 0;
                for (;;) {
                    size_t comma = value.find(',', p);
                    std::string item = value.substr(p, comma - p);
                    char* stop = nullptr;
                    const double v = std::strtod(item.c_str(), &stop);
                    if (!out.empty() || p > 0) out += ",";
                    out += stop != item.c_str() ? FloatToStr(-v) : item;
                    if (comma == std::string::npos) break;
                    p = comma + 1;
                }
                line = line.substr(0, eq + 1) + out;
            }
            negated += line + "\n";
        }
    }
    const std::string negRef = folder("negated", catalogue, negated);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* mentions;
        const char* value;
    } cases[] = {
        {{"--design", dir + "fphase.ruz"}, 3, "fphase.ruz", "FPhase is -1"},
        {{"--design", dir + "tc.ruz"}, 3, "tc.ruz", "130.000"},
        {{"--data-dir", pitchNeg, "--design", dir + "good.ruz"},
         3,
         "CoilMakers.xml",
         "tube pitch of -1 mm"},
        {{"--data-dir", pitchHuge, "--design", dir + "good.ruz"},
         3,
         "CoilMakers.xml",
         "tube pitch of 1E12 mm"},
        {{"--data-dir", pitchNeg}, 3, "CoilMakers.xml", "-1 mm"},
        {{"--data-dir", negRef}, 3, "RefLib8.rdf", "R22"},
    };
    for (const Case& c : cases) {
        const std::string docs[] = {dir + "fphase.ruz", dir + "tc.ruz", dir + "good.ruz"};
        std::vector<std::string> before;
        for (const std::string& f : docs)
            before.push_back(ReadFile(f));
        std::vector<std::string> args = {"rate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--save", dir + "out.ruz"});
        RunResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << c.value << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.value), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir + "out.ruz")) << c.value;
        for (size_t i = 0; i < std::size(docs); ++i)
            EXPECT_EQ(ReadFile(docs[i]), before[i]) << docs[i];
    }
    EXPECT_EQ(ReadFile(pitchNeg + "CoilMakers.xml"),
              replaced(catalogue, "sx=\"33\" sy=\"38.1\"", "sx=\"33\" sy=\"-1\""));
    EXPECT_EQ(ReadFile(negRef + "RefLib8.rdf"), negated);
}

TEST(CliChecks, FailedSolvePrintsNotSolvedNeverStaleFigures) {
    // A library whose vapour comes out denser than its liquid: the condensate film has no
    // real solution and the rating raises.
    const std::string source = std::string(VELKO_SOURCE_DIR) + "/data/common/";
    const std::string dir = ScratchFolder("dense-vapour");
    fs::copy_file(source + "CoilMakers.xml", dir + "CoilMakers.xml");
    std::string library = ReadFile(source + "RefLib8.rdf");
    const auto at = library.find("vv=-11.92094,");
    ASSERT_NE(at, std::string::npos);
    library.replace(at, 13, "vv=-30,");
    WriteFile(dir + "RefLib8.rdf", library);

    RunResult r = RunCli({"rate", "--data-dir", dir});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Not Solved\n");
    EXPECT_NE(r.err.find("Data Error"), std::string::npos) << r.err;
    RunResult csv = RunCli({"rate", "--data-dir", dir, "--csv"});
    EXPECT_EQ(csv.out, "");
    Json j = RunJson({"rate", "--data-dir", dir}, 1);
    EXPECT_FALSE(j["solved"].b);
    EXPECT_FALSE(j["results"].Has("Qt"));
    EXPECT_TRUE(j["results"]["DataError"].b);
}

} // namespace
} // namespace velko::clitest
