#include "CliArgs.h"
#include "DesignOptions.h"
#include "InputUnits.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace velko::cli {
namespace {

// What a set of inputs holds, every field, as one comparable text (doubles by their bits).
std::string Describe(const DesignInputs& in) {
    std::string out;
    auto text = [&](const char* name, const std::optional<std::string>& v) {
        out += name;
        out += v ? "=" + *v : std::string("-");
        out += '\n';
    };
    auto number = [&](const char* name, const std::optional<double>& v) {
        out += name;
        if (v) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &*v, sizeof bits);
            out += "=" + std::to_string(bits);
        } else {
            out += "-";
        }
        out += '\n';
    };
    text("design", in.design);
    text("model", in.model);
    text("maker", in.maker);
    out += "tube" + (in.tube ? "=" + std::to_string(*in.tube) : std::string("-")) + "\n";
    text("tubeName", in.tubeName);
    number("barometer", in.barometer);
    number("altitude", in.altitude);
    text("airOn", in.airOn);
    number("velocity", in.velocity);
    number("volume", in.volume);
    number("massFlow", in.massFlow);
    text("refrigerant", in.refrigerant);
    number("condensing", in.condensing);
    number("subcooling", in.subcooling);
    if (in.factors)
        for (double f : *in.factors)
            number("factor", f);
    out += in.noFouling ? "noFouling\n" : "";
    text("save", in.save);
    text("units", in.units);
    number("duty", in.duty);
    text("by", in.by);
    // (The row's values come after the command line's, in either list.)
    for (const auto& [name, given] : in.texts)
        out += "text " + name + "=" + given + "\n";
    for (const auto& [name, given] : in.cellTexts)
        out += "text " + std::string(name) + "=" + std::string(given) + "\n";
    return out;
}

// The inputs after one option, or the message that refused it.
template <class SetFn>
std::string Outcome(bool imperial, SetFn set) {
    DesignInputs in;
    if (imperial) in.units = "imperial";
    try {
        set(in);
    } catch (const std::exception& e) {
        return std::string("refused: ") + e.what();
    }
    return Describe(in);
}

// A batch column's reader gives, for every cell, what the general path gives: the same values
// bit for bit, the same kept texts, or the same message. Cells arrive trimmed and not empty.
TEST(DesignOptionReader, CellsReadAsSetDesignOptionReadsThem) {
    velko::test::XorShift64 next(0x243F6A8885A308D3ull);
    std::vector<std::string> cells = {"3",       "+3",      "-3",       "0",       "-0",
                                      ".5",      "5.",      "1e",       "1e3",     "1E-3",
                                      "1.2.3",   "1e400",   "1e-320",   "2.5m/s",  "2.5 fpm",
                                      "95F/75F", "35/24",   "3e1/2e1",  "35",      "35/",
                                      "/24",     "x",       "fast",     "318.15K", "29.92inHg",
                                      "6250cfm", "10620 m3/h", "95F",   "1,2,3,4,5", "yes",
                                      "686 1720 3r 8f 9c",  "R22",      "4",       "rows",
                                      "Typical", "300",     "1/2 inch compact",    "5 kg"};
    static constexpr const char* units[] = {"",     "m/s", "fpm", "F",  "C",    "K",   "cfm",
                                            "kPa",  "inHg", "ft", "m",  "kW",   "Btu/hr",
                                            " m3/h", "kg/s", "lb/hr", "x"};
    for (int i = 0; i < 3000; ++i) {
        char buf[64];
        const int kind = static_cast<int>(next() % 4);
        const double v = static_cast<double>(next() % 2000000) / 1000.0 - 100;
        if (kind == 0)
            std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(next() % 5), v);
        else if (kind == 1)
            std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(next() % 4), v);
        else if (kind == 2)
            std::snprintf(buf, sizeof buf, "%g%s", v, units[next() % std::size(units)]);
        else
            std::snprintf(buf, sizeof buf, "%.1f/%.1f", v / 10, v / 20);
        cells.push_back(buf);
    }
    const char* options[] = {"design",     "model",      "maker",     "tube",       "barometer",
                             "altitude",   "air-on",     "velocity",  "volume",     "mass-flow",
                             "refrigerant", "condensing", "subcooling", "factors",  "no-fouling",
                             "duty",       "by"};
    int read = 0;
    for (bool imperial : {false, true})
        for (const char* option : options) {
            const DesignOptionReader reader(option, imperial);
            for (const std::string& cell : cells) {
                const std::string want = Outcome(
                    imperial, [&](DesignInputs& in) { SetDesignOption(in, option, cell); });
                const std::string got =
                    Outcome(imperial, [&](DesignInputs& in) { reader.Set(in, cell); });
                ASSERT_EQ(got, want) << option << " '" << cell << "'"
                                     << (imperial ? " imperial" : "");
                if (want.rfind("refused", 0) != 0) ++read;
            }
        }
    EXPECT_GT(read, 10000); // most cells read: the readers' own paths are the ones compared
}

// A message quotes the text a value was given as: a row's cell over the command line's text,
// whichever path read either, and the number itself where no text was kept.
TEST(DesignOptionReader, MessagesQuoteTheRowsOwnText) {
    const DesignOptionReader velocity("velocity", false), volume("volume", false);
    DesignInputs in;
    SetDesignOption(in, "velocity", "3");
    SetDesignOption(in, "volume", "1.5");
    const std::string fast = "2.50", general = "2.5m/s";
    velocity.Set(in, fast);
    EXPECT_EQ(GivenText(in, "velocity", 2.5), "2.50");
    EXPECT_EQ(GivenText(in, "volume", 1.5), "1.5");
    EXPECT_EQ(GivenText(in, "duty", 0.25), "0.25");
    DesignInputs other;
    SetDesignOption(other, "velocity", "3");
    velocity.Set(other, general);
    volume.Set(other, fast);
    EXPECT_EQ(GivenText(other, "velocity", 2.5), "2.5m/s");
    EXPECT_EQ(GivenText(other, "volume", 2.5), "2.50");
}

// A plain number is what ReadQuantity reads it as, for every option's conversion.
TEST(DesignOptionReader, PlainNumbersAsReadQuantity) {
    velko::test::XorShift64 next(0x13198A2E03707344ull);
    std::vector<std::string> texts = {"+1", "-0", "0.", ".0", "1e+3", "1E3", "1e-400", "4.9e-324",
                                      "2.2250738585072011e-308", "1.7976931348623159e308", "e5",
                                      "--1", "+-1", "1-", "1e5.5"};
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        const std::uint64_t bits = next();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) {
            std::snprintf(buf, sizeof buf, "%.17g", v);
            texts.push_back(buf);
        }
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(next() % 6),
                      static_cast<double>(next() % 100000000) / 1000.0 - 50000);
        texts.push_back(buf);
    }
    for (const char* option : {"barometer", "altitude", "condensing", "subcooling", "velocity",
                               "volume", "mass-flow", "duty"})
        for (bool imperial : {false, true}) {
            const PlainQuantityReader reader(option, imperial);
            for (const std::string& t : texts) {
                // A conversion that overflows throws in both.
                auto outcome = [&](auto read) {
                    try {
                        const double v = read();
                        std::uint64_t bits = 0;
                        std::memcpy(&bits, &v, sizeof bits);
                        return std::to_string(bits);
                    } catch (const std::exception& e) {
                        return std::string("refused: ") + e.what();
                    }
                };
                bool plain = true;
                const std::string got = outcome([&] {
                    double v = 0;
                    plain = reader.Read(t, v);
                    return v;
                });
                // Not read here (a "+", a second point, out of range): left to ReadQuantity.
                if (!plain) continue;
                ASSERT_EQ(got, outcome([&] { return ReadQuantity(option, t, imperial); }))
                    << option << " '" << t << "'" << (imperial ? " imperial" : "");
            }
        }
}

} // namespace
} // namespace velko::cli
