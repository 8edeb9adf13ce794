#include "files/TxShortestText.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using namespace velko;

namespace {

// The sanitizer build runs unoptimised: it checks a sample, the optimised build the lot.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int kScale = 1;
#else
constexpr int kScale = 8;
#endif

// Every test of this file starts the same sequence.
struct Xorshift : velko::test::XorShift64 {
    Xorshift() : XorShift64(0x9E3779B97F4A7C15ull) {}
};

// Compares the text of v and of -v with std::to_chars, by the quick way and by the three
// bounds; false (with a message) on the first difference.
::testing::AssertionResult SameAsToChars(double v) {
    for (double w : {v, -v}) {
        char want[64];
        const auto r = std::to_chars(want, want + sizeof want, w);
        char got[kShortestTextRoom], old[kShortestTextRoom];
        char* end = WriteShortestText(got, w);
        char* oldEnd = WriteShortestTextByBounds(old, w);
        const std::string a(want, r.ptr), b(got, end), c(old, oldEnd);
        if (a != b || a != c) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%016llx",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(w)));
            return ::testing::AssertionFailure() << "bits " << bits << ": to_chars \"" << a
                                                 << "\", ours \"" << b << "\", by bounds \"" << c
                                                 << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// The double nearest to the decimal text (as the program's inputs and results are).
double FromText(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

// Every double the quick way handles (and a sample of those it hands on) must come out exactly
// as std::to_chars writes it: digits, ties, the fixed/scientific choice and the exponent.
TEST(ShortestText, IsToCharsCharacterForCharacter) {
    Xorshift next;
    // Any bit pattern (NaN and infinity included: they are handed on).
    for (int i = 0; i < 250000 * kScale; ++i)
        ASSERT_TRUE(SameAsToChars(std::bit_cast<double>(next())));
    // Below 2^53 in magnitude, where the quick way does the work.
    for (int i = 0; i < 250000 * kScale; ++i) {
        const std::uint64_t biased = 1 + next() % 1075;
        const std::uint64_t bits = (biased << 52) | (next() & ((1ull << 52) - 1));
        ASSERT_TRUE(SameAsToChars(std::bit_cast<double>(bits)));
    }
    // The program's results: 1e-6 .. 1e7 with 1 to 17 significant digits, their neighbours, and
    // values spread evenly over the range's logarithm.
    for (int i = 0; i < 60000 * kScale; ++i) {
        const int digits = 1 + static_cast<int>(next() % 17);
        std::uint64_t m = next() % 100000000000000000ull;
        for (int d = digits; d < 17; ++d)
            m /= 10;
        const int exponent = static_cast<int>(next() % 14) - 6 - (digits - 1);
        const double v = FromText(std::to_string(m) + "e" + std::to_string(exponent));
        ASSERT_TRUE(SameAsToChars(v));
        ASSERT_TRUE(SameAsToChars(std::nextafter(v, 0.0)));
        ASSERT_TRUE(SameAsToChars(std::nextafter(v, 1e300)));
        const double u = static_cast<double>(next() >> 11) / 9007199254740992.0; // [0, 1)
        ASSERT_TRUE(SameAsToChars(std::pow(10.0, -6 + 13 * u)));
    }
    // Whole numbers, halves and their neighbours.
    for (int i = 0; i < 60000 * kScale; ++i) {
        const double w = static_cast<double>(next() >> (11 + next() % 53));
        for (double v : {w, w + 0.5, w / 1024, std::nextafter(w, 0.0), std::nextafter(w, 1e300)})
            ASSERT_TRUE(SameAsToChars(v));
    }
}

TEST(ShortestText, EdgesMatchToChars) {
    // Powers of two and of ten with their neighbours.
    for (int e = -1074; e <= 1023; ++e) {
        double v = std::ldexp(1.0, e);
        for (int j = 0; j < 3; ++j) {
            ASSERT_TRUE(SameAsToChars(v));
            v = std::nextafter(v, 0.0);
        }
        ASSERT_TRUE(SameAsToChars(std::nextafter(std::ldexp(1.0, e), INFINITY)));
    }
    for (int e = -324; e <= 308; ++e) {
        const double p = FromText("1e" + std::to_string(e));
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)})
            ASSERT_TRUE(SameAsToChars(v));
    }
    // Where the fixed and scientific lengths meet: n digits at every scientific exponent near
    // the switch, both ways (0.001 / 1e-04, 0.00012, 10000 / 1e+05, 123456789e10 ...).
    const std::string all = "12345678901234567";
    for (int n = 1; n <= 17; ++n) {
        for (int x = -12; x <= 25; ++x) {
            for (const std::string& m : {all.substr(0, n), std::string(1, '9') + all.substr(1, n - 1),
                                         "1" + std::string(static_cast<size_t>(n - 1), '0')}) {
                const double v = FromText(m + "e" + std::to_string(x - n + 1));
                ASSERT_TRUE(SameAsToChars(v));
                ASSERT_TRUE(SameAsToChars(std::nextafter(v, 0.0)));
            }
        }
    }
    // Subnormals, the extremes and zero.
    for (std::uint64_t t = 1; t < 2000; ++t) {
        ASSERT_TRUE(SameAsToChars(std::bit_cast<double>(t)));
        ASSERT_TRUE(SameAsToChars(std::bit_cast<double>((1ull << 52) - t)));
    }
    for (double v : std::initializer_list<double>{0.0, DBL_MIN, DBL_MAX, DBL_TRUE_MIN, DBL_EPSILON, 9007199254740991.0,
                     9007199254740992.0, 9007199254740994.0, 4503599627370495.5, 1e4, 1e5, 1e16,
                     123456789e10, 0.1, 0.2, 0.3, 5e-324, 1.7976931348623157e308,
                     2.2250738585072014e-308, 2.2250738585072009e-308, INFINITY, NAN}) {
        ASSERT_TRUE(SameAsToChars(v));
        ASSERT_TRUE(SameAsToChars(std::nextafter(v, 0.0)));
    }
}

// Whole numbers of every length, the powers of ten and their neighbours, as std::to_chars.
TEST(ShortestText, WholeTextIsToChars) {
    Xorshift next;
    std::vector<std::uint64_t> values = {0, UINT64_MAX, UINT64_MAX - 1};
    for (std::uint64_t p = 1;; p *= 10) {
        for (std::uint64_t v : {p - 1, p, p + 1})
            values.push_back(v);
        if (p > UINT64_MAX / 10) break;
    }
    for (int i = 0; i < 200000; ++i)
        values.push_back(next() >> (next() % 64));
    for (std::uint64_t v : values) {
        char want[24], got[24];
        const auto r = std::to_chars(want, want + sizeof want, v);
        char* end = WriteWholeText(got, v);
        ASSERT_EQ(std::string(got, end), std::string(want, r.ptr)) << v;
    }
    // The in-line writer, on everything it takes.
    for (std::uint32_t v = 0; v < 100000; ++v) {
        char want[8], got[8];
        const auto r = std::to_chars(want, want + sizeof want, v);
        char* end = WriteSmallWholeText(got, v);
        ASSERT_EQ(std::string(got, end), std::string(want, r.ptr)) << v;
    }
}
