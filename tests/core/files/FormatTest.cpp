#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <ostream>
#include <cmath>
#include <limits>

using namespace velko;

struct FloatCase {
    const char* fmt;
    double value;
    const char* expected;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.fmt << " of " << c.value; }

class FormatFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloat, MatchesTheSystemRules) {
    const auto& c = GetParam();
    EXPECT_EQ(Format(c.fmt, c.value), c.expected) << c.fmt << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloat,
    testing::Values(
        // General format: shortest text, fixed while |v| >= 0.00001 and integer digits <= N.
        FloatCase{"%0.6g", 0.0000766, "0.0000766"}, FloatCase{"%0.6g", 0.00001, "0.00001"},
        FloatCase{"%0.6g", 0.0000099, "9.9E-6"}, FloatCase{"%g", 1.5e-7, "1.5E-7"},
        FloatCase{"%g", 2e20, "2E20"}, FloatCase{"%g", 123456789012345.0, "123456789012345"},
        FloatCase{"%g", 1234567890123456.0, "1.23456789012346E15"},
        FloatCase{"%0.6g", 1234567.0, "1.23457E6"}, FloatCase{"%0.6g", 123456.4, "123456"},
        FloatCase{"%0.3g", 0.5, "0.5"}, FloatCase{"%g", 0.0, "0"}, FloatCase{"%g", -2.5, "-2.5"},
        FloatCase{"%g", 0.1, "0.1"}, FloatCase{"%4.2g", 3.14159, " 3.1"},
        FloatCase{"%0.6g", 999999.7, "1E6"},
        // Fixed: ties round half away from zero (0.125 is exact in binary).
        FloatCase{"%0.2f", 0.125, "0.13"},
        FloatCase{"%0.2f", -0.125, "-0.13"}, FloatCase{"%0.0f", 0.5, "1"},
        FloatCase{"%0.0f", 2.5, "3"}, FloatCase{"%0.3f", 101.325, "101.325"},
        FloatCase{"%0.1f", 0.04, "0.0"}, FloatCase{"%0.2f", -0.001, "0.00"},
        FloatCase{"%f", 1.0, "1.00"}, FloatCase{"%8.3f", 3.14159, "   3.142"},
        FloatCase{"%-8.1f|", 3.14159, "3.1     |"}, FloatCase{"%0.1f", 99.96, "100.0"},
        FloatCase{"%0.2n", 1234567.891, "1,234,567.89"}, FloatCase{"%0.0n", 999.5, "1,000"},
        // Scientific.
        FloatCase{"%e", 1.5, "1.50000000000000E+000"}, FloatCase{"%0.3e", -0.00012345, "-1.23E-004"},
        FloatCase{"%0.3e", 0.0, "0.00E+000"}));

// Every formatted number starts from the value's 18 correctly rounded significant digits; they must
// be the C library's "%.17e" digits for any double, tiny, huge, subnormal or on a rounding tie.
TEST(Format, EighteenDigitsOfAnyDoubleAreTheCLibrarys) {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    std::vector<double> values = {0.125, 2.5, 1e-320, 5e-324, 1.7976931348623157e308, 0.1, 1.0 / 3};
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        const std::uint64_t bits = next();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(static_cast<double>(next() % 100000000) / 1000.0); // decimal inputs
    }
    for (double v : values) {
        char ref[64];
        std::snprintf(ref, sizeof ref, "%.17e", std::fabs(v));
        std::string digits = std::string(ref, 1) + std::string(ref + 2, 17);
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        const std::string text = Format("%0.18e", std::fabs(v)); // "d.ddd...E+xxx"
        std::string got = text.substr(0, 1) + text.substr(2, text.find('E') - 2);
        while (got.size() > 1 && got.back() == '0')
            got.pop_back();
        ASSERT_EQ(got, digits) << ref;
        ASSERT_EQ(std::atoi(text.c_str() + text.find('E') + 1), std::atoi(std::strchr(ref, 'e') + 1))
            << ref;
    }
}

TEST(Format, IntegersTextAndHex) {
    EXPECT_EQ(Format("%d", 42), "42");
    EXPECT_EQ(Format("%3.3d", 5), "005");
    EXPECT_EQ(Format("%3.3d", -5), "-005");
    EXPECT_EQ(Format("%5d|%-5d|", 7, 7), "    7|7    |");
    EXPECT_EQ(Format("%x", 255), "FF");
    EXPECT_EQ(Format("%.2x", 10), "0A");
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%s and %S", "a", std::string("b")), "a and b");
    EXPECT_EQ(Format("%.2s", "abc"), "ab");
    EXPECT_EQ(Format("100%% %1:s %0:s", "x", "y"), "100% y x");
    EXPECT_EQ(Format("%*.*f", 7, 2, 3.14159), "   3.14");
    EXPECT_EQ(Format("List index out of bounds (%d)", -1), "List index out of bounds (-1)");
    EXPECT_EQ(Format("no args"), "no args");
    EXPECT_EQ(Format("%0.3f", 2), "2.000"); // an integer argument serves a float conversion
}

TEST(Format, MismatchedOrMissingArgumentsRaise) {
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%f", "x"), EConvertError);
    EXPECT_THROW(Format("%d %d", 1), EConvertError);
    EXPECT_THROW(Format("%q", 1), EConvertError);
    EXPECT_THROW(Format("%5", 1), EConvertError);
}

TEST(Format, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(Format("%0.2f", 1.5), "1.50");
        EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The reader takes its doubles from from_chars and falls back to strtod: on every text both
// accept they must give the same bits, subnormals, ties and out-of-range exponents included.
TEST(Parse, FloatsAreTheCLibrarysBitForBit) {
    velko::test::XorShift64 next(0x2545F4914F6CDD1Dull);
    std::vector<std::string> texts = {"0", "-0", "+1", "5.", ".5", "1e-400", "2.4703282292062327e-324",
                                      "2.4703282292062328e-324", "4.9406564584124654e-324",
                                      "1.7976931348623157e308", "1.7976931348623158e308",
                                      "9007199254740993", "0.1", "123456789012345678901234567890"};
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        const std::uint64_t bits = next();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) {
            std::snprintf(buf, sizeof buf, "%.17g", v);
            texts.push_back(buf);
            std::snprintf(buf, sizeof buf, "%.6e", v);
            texts.push_back(buf);
        }
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(next() % 8),
                      static_cast<double>(next() % 100000000) / 1000.0); // typed inputs
        texts.push_back(buf);
        std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(next() % 100000),
                      static_cast<int>(next() % 700) - 350);
        texts.push_back(buf);
    }
    for (const std::string& t : texts) {
        char* end = nullptr;
        const double ref = std::strtod(t.c_str(), &end);
        double got = 0;
        const bool ok = TryStrToFloat(t, got);
        ASSERT_EQ(ok, std::isfinite(ref)) << t;
        if (!ok) continue;
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &ref, sizeof a);
        std::memcpy(&b, &got, sizeof b);
        ASSERT_EQ(a, b) << t;
    }
}

namespace {
// The reader as it was before plain decimals were read from their digits: the form checked,
// then from_chars, then strtod.
bool GeneralTryStrToFloat(std::string_view text, double& value) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0, n = text.size();
    while (i < n && blank(text[i]))
        ++i;
    while (n > i && blank(text[n - 1]))
        --n;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    {
        const char* first = text.data() + start;
        const char* last = text.data() + n;
        if (*first == '+') ++first;
        double v = 0;
        const auto r = std::from_chars(first, last, v, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == last && std::isfinite(v)) {
            value = v;
            return true;
        }
    }
    std::string clean(text.substr(start, n - start));
    std::replace(clean.begin(), clean.end(), 'E', 'e');
    char* end = nullptr;
    double v = std::strtod(clean.c_str(), &end);
    if (end != clean.c_str() + clean.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}
} // namespace

// Plain decimals are read from their digits: on every text, the same answer and the same bits
// as the general reader, whether the text is plain, nearly plain or not a number at all.
TEST(Parse, PlainDecimalsAreTheGeneralReadersBitForBit) {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    std::vector<std::string> texts = {
        "0", "-0", "0.", "-0.", ".0", "-.0", ".", "-", "-.", "", "5.", ".5", "-.5", "+1", "1e3",
        "1.5E-2", " 2.5", "2.5 ", "\t-3\n", "1,5", "1.2.3", "--1", "-+1", "1-", "0x10", "12a",
        "999999999999999", "9999999999999999", "99999999999999999999", "0.000000000000001",
        "0.0000000000000001", "123456789012345", "1234567890123456", "9007199254740993",
        "4503599627370497.5", "000000000000000000001", "-000.000", "1e", "\xb2", "٣"};
    auto digitsText = [&](int count, bool sign) {
        std::string t = sign && next() % 2 ? "-" : "";
        const int point = static_cast<int>(next() % static_cast<std::uint64_t>(count + 2)) - 1;
        for (int k = 0; k < count; ++k) {
            if (k == point) t += '.';
            t += static_cast<char>('0' + next() % 10);
        }
        if (point == count) t += '.';
        return t;
    };
    char buf[64];
    for (int i = 0; i < 40000; ++i) {
        // Plain texts of every length around the 15 digits read directly, dots anywhere.
        texts.push_back(digitsText(1 + static_cast<int>(next() % 19), true));
        // Typed values: a few decimals, as batch cells hold them.
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(next() % 7),
                      (static_cast<double>(next() % 2000000) - 1000000) / 100.0);
        texts.push_back(buf);
        // Ties and near-ties of the division: decimals that sit between two doubles.
        double v = 0;
        const std::uint64_t bits = next();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && std::fabs(v) < 1e15) {
            std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(next() % 16), v);
            texts.push_back(buf);
        }
        // A plain text with one character changed: the non-plain forms around it.
        std::string t = digitsText(1 + static_cast<int>(next() % 8), true);
        t[next() % t.size()] = "+-.eE x,\t0"[next() % 10];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        double old = 0, got = 0, plain = 0;
        const bool oldOk = GeneralTryStrToFloat(t, old);
        ASSERT_EQ(TryStrToFloat(t, got), oldOk) << t;
        if (TryPlainDecimal(t, plain)) {
            ASSERT_TRUE(oldOk) << t;
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, &old, sizeof a);
            std::memcpy(&b, &plain, sizeof b);
            ASSERT_EQ(a, b) << t;
        }
        if (!oldOk) continue;
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &old, sizeof a);
        std::memcpy(&b, &got, sizeof b);
        ASSERT_EQ(a, b) << t;
    }
    // The direct path is taken where it should be, and only there.
    double v = 0;
    EXPECT_TRUE(TryPlainDecimal("-12.75", v));
    EXPECT_EQ(v, -12.75);
    EXPECT_TRUE(TryPlainDecimal("-0", v));
    EXPECT_TRUE(std::signbit(v));
    for (const char* other : {"", "-", ".", "+1", " 1", "1 ", "1e3", "1234567890123456"})
        EXPECT_FALSE(TryPlainDecimal(other, v)) << other;
}

TEST(Parse, Floats) {
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(" 12.5 ", v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_TRUE(TryStrToFloat("-1e-3", v));
    EXPECT_DOUBLE_EQ(v, -0.001);
    EXPECT_TRUE(TryStrToFloat(".5", v));
    EXPECT_TRUE(TryStrToFloat("5.", v));
    for (const char* bad : {"", " ", "12,5", "1e", "abc", "1.2.3", "inf", "nan", ".", "+", "1e999"})
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.0), 7.0);
    try {
        StrToFloat("12abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12abc' is not a valid floating point value");
    }
}

TEST(Parse, Integers) {
    EXPECT_EQ(StrToIntDef("0x1F", 0), 31);
    EXPECT_EQ(StrToIntDef("$1f", 0), 31);
    EXPECT_EQ(StrToIntDef("-12", 0), -12);
    EXPECT_EQ(StrToIntDef("12abc", 9), 9);
    EXPECT_EQ(StrToIntDef("12 ", 9), 9);
    EXPECT_EQ(StrToIntDef("0x", 9), 9);
    EXPECT_EQ(StrToIntDef("99999999999", 9), 9);
    EXPECT_EQ(StrToIntDef("0xFFFFFFFF", 0), -1);
    EXPECT_EQ(StrToIntDef("2147483647", 0), 2147483647);
}

TEST(Text, CaseAndTrim) {
    EXPECT_TRUE(SameText("Air", "aIR"));
    EXPECT_FALSE(SameText("Air", "Airs"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(Trim("  a b \t"), "a b");
    for (const char* blank : {"", " ", "\r\n\t \x01"})
        EXPECT_EQ(Trim(blank), "") << blank;
    EXPECT_EQ(Trim("\x01\x7F x\x1F"), "\x7F x");
    EXPECT_EQ(Trim("a longer text than a short string holds  "), "a longer text than a short string holds");
    EXPECT_EQ(UpperCase("r134a"), "R134A");
}

TEST(Text, Windows1252RoundTrip) {
    EXPECT_EQ(Win1252ToUtf8("\xB0" "C"), "°C");
    EXPECT_EQ(Win1252ToUtf8("m\xB3/s"), "m³/s");
    EXPECT_EQ(Win1252ToUtf8("\x80"), "€");
    EXPECT_EQ(Utf8ToWin1252("kJ/kg·K"), "kJ/kg\xB7K");
    EXPECT_EQ(Utf8ToWin1252("€ ✓"), "\x80 ?");
    EXPECT_EQ(Utf8ToWin1252("\xC3"), "?"); // truncated sequence
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

namespace {

std::uint64_t Bits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Doubles a row, a report or a result line meets: typed decimals and the doubles next to the
// decimal ties of each precision, whole numbers around the digit counts where the shortest text
// turns scientific, both zeros, and random bit patterns.
std::vector<double> NumbersToCompare() {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    std::vector<double> v = {0.0,    -0.0,    0.05,    -0.05,    0.15,     26.25,   -26.25,
                             0.049,  1.0,     -1.0,    99999.0,  -99999.0, 1e5,     -1e5,
                             120000, 1.2e6,   1e6,     1e16,     1e22,     5e-324,  1e-7,
                             0.5e9,  0.45e9,  999999999.5,       1e9,      2.5,     -2.5};
    for (int i = 0; i < 20000; ++i) {
        const double typed = static_cast<double>(static_cast<std::int64_t>(next() % 2000000) -
                                                 1000000) /
                             std::pow(10.0, static_cast<double>(next() % 6));
        v.push_back(typed);
        // A tie of one to four decimals and its neighbours a few steps away.
        const int d = 1 + static_cast<int>(next() % 4);
        double tie = (static_cast<double>(next() % 200000) - 100000 + 0.5) / std::pow(10.0, d);
        for (int k = 0; k < 3; ++k)
            tie = std::nextafter(tie, k % 2 ? 1e300 : -1e300);
        for (int k = 0; k < 6; ++k) {
            v.push_back(tie);
            tie = std::nextafter(tie, 1e300);
        }
        v.push_back(static_cast<double>(static_cast<std::int64_t>(next() % 400000) - 200000));
        double r = 0;
        const std::uint64_t bits = next();
        std::memcpy(&r, &bits, sizeof r);
        if (std::isfinite(r)) v.push_back(r);
        v.push_back(r / 1e300 * 1e3);
    }
    return v;
}

} // namespace

// The short ways to a fixed text's number and to the shortest text give what the long ways
// give, bit for bit and character for character.
TEST(Format, ShortWaysMatchTheTexts) {
    for (double v : NumbersToCompare()) {
        for (int d = 0; d <= 7; ++d) {
            double want = 0;
            bool raised = false;
            try {
                want = StrToFloat(FloatToStrF(v, d));
            } catch (const EConvertError&) {
                raised = true;
            }
            if (raised) {
                EXPECT_THROW(RoundedFixed(v, d), EConvertError) << v;
                continue;
            }
            ASSERT_EQ(Bits(RoundedFixed(v, d)), Bits(want)) << v << " to " << d << " decimals";
        }
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string got = "x";
        AppendShortest(got, v);
        ASSERT_EQ(got, "x" + std::string(buf, r.ptr)) << v;
    }
    EXPECT_THROW(RoundedFixed(std::nan(""), 1), EConvertError);
    EXPECT_THROW(RoundedFixed(-INFINITY, 1), EConvertError);
}

namespace {

// The reader as it was, building a cleaned copy of every text: the reader must agree with it.
bool OldIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool OldTryStrToFloat(std::string_view text, double& value) {
    size_t i = 0, n = text.size();
    while (i < n && OldIsBlank(text[i]))
        ++i;
    while (n > i && OldIsBlank(text[n - 1]))
        --n;
    std::string clean;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        clean += text[i++];
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        clean += text[i++];
        ++digits;
    }
    if (i < n && text[i] == '.') {
        clean += text[i++];
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            clean += text[i++];
        size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // from_chars first: like strtod it rounds correctly (to nearest), so both give the same
    // double for the same text, and it needs neither the locale nor a terminated copy. What it
    // does not take (a result out of range, underflow included) goes to strtod as before.
    {
        const char* first = clean.data();
        const char* last = first + clean.size();
        if (first != last && *first == '+') ++first;
        double v = 0;
        const auto r = std::from_chars(first, last, v, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == last && std::isfinite(v)) {
            value = v;
            return true;
        }
    }
    // strtod on the cleaned text: only digits, one '.', 'e' remain, so the C locale's decimal
    // point is the only one that could differ; replace it if the locale uses another.
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] != '.' && point[0] != '\0')
        std::replace(clean.begin(), clean.end(), '.', point[0]);
    char* end = nullptr;
    double v = std::strtod(clean.c_str(), &end);
    if (end != clean.c_str() + clean.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

// Texts as typed, read from files and cells: blanks of every kind around, signs, "E", missing
// parts, stray characters. The reader accepts what the old one accepted and gives the same bits.
TEST(Parse, FloatsAsTheCopyingReaderReadThem) {
    velko::test::XorShift64 next(0x5DEECE66Dull);
    const std::vector<std::string> pieces = {"",  " ", "\t", "\r\n", "+", "-", "0", "7",
                                             "12", ".", "5", "e", "E", "e+", "E-", "1e400",
                                             "x", ",", "00123", "9999999999999999999", "/"};
    std::vector<std::string> texts = {"+.5", "-.5E-3", "5.", "+5e+3", "1e", "e5", " 1 2 ", "+-5",
                                      "-+5", "1e-400", "-1e-400", "2.5E308", "\t-0\n"};
    for (int i = 0; i < 60000; ++i) {
        std::string t;
        const int parts = 1 + static_cast<int>(next() % 6);
        for (int k = 0; k < parts; ++k)
            t += pieces[next() % pieces.size()];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        double want = -1, got = -2;
        const bool wantOk = OldTryStrToFloat(t, want);
        const bool ok = TryStrToFloat(t, got);
        ASSERT_EQ(ok, wantOk) << "'" << t << "'";
        if (ok) {
            ASSERT_EQ(Bits(got), Bits(want)) << "'" << t << "'";
        }
    }
}
