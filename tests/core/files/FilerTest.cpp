#include "files/TxFiler.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "files/TxErrors.h"

namespace velko {
namespace {

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string Written(void (*write)(TValueWriter&)) {
    TValueWriter w;
    write(w);
    return w.Data();
}

// ---- extended floats ------------------------------------------------------------------------

struct ExtendedCase {
    double value;
    std::uint8_t bytes[10];
};

// Patterns as an x87 unit stores them.
const ExtendedCase kExtendedCases[] = {
    {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
    {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}},
    {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    {-1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF}},
    {1e-300, {0x00, 0xC8, 0x9A, 0xC7, 0x17, 0xFE, 0x70, 0xAB, 0x1A, 0x3C}},
    {1e300, {0x00, 0xE0, 0xAC, 0x03, 0x40, 0xE4, 0x21, 0xBF, 0xE3, 0x43}},
    // Smallest and largest subnormal doubles: normalised in extended.
    {4.9406564584124654e-324, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
    {2.2250738585072009e-308, {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x3C}},
    {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
    {-std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
};

TEST(ExtendedFloat, KnownPatternsBothWays) {
    for (const auto& c : kExtendedCases) {
        SCOPED_TRACE(c.value);
        const TExtended80 x = DoubleToExtended(c.value);
        EXPECT_EQ(0, std::memcmp(x.Bytes, c.bytes, 10));
        TExtended80 in;
        std::memcpy(in.Bytes, c.bytes, 10);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value),
                  std::bit_cast<std::uint64_t>(ExtendedToDouble(in)));
    }
}

TEST(ExtendedFloat, NaNKeepsItsPayload) {
    const double qnan = std::bit_cast<double>(0x7FF8000000000123ULL);
    const double back = ExtendedToDouble(DoubleToExtended(qnan));
    EXPECT_EQ(0x7FF8000000000123ULL, std::bit_cast<std::uint64_t>(back));
    // A NaN whose payload lies only below the double's bits must not turn into infinity.
    TExtended80 low = DoubleToExtended(std::numeric_limits<double>::infinity());
    low.Bytes[0] = 1;
    EXPECT_TRUE(std::isnan(ExtendedToDouble(low)));
}

#if defined(__x86_64__) || defined(__i386__)
static_assert(LDBL_MANT_DIG == 64, "long double is the x87 extended format here");

TExtended80 FromLongDouble(long double v) {
    TExtended80 x;
    std::memcpy(x.Bytes, &v, 10);
    return x;
}

// The hardware conversion is the reference: random doubles (including subnormals) written, and
// random extended values read back, which exercises rounding, overflow and underflow.
TEST(ExtendedFloat, AgreesWithHardwareConversion) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        const double d = std::bit_cast<double>(bits);
        if (std::isnan(d)) continue;
        const TExtended80 mine = DoubleToExtended(d);
        const TExtended80 hw = FromLongDouble(static_cast<long double>(d));
        ASSERT_EQ(0, std::memcmp(mine.Bytes, hw.Bytes, 10)) << std::hex << bits;
    }
    for (int i = 0; i < 200000; ++i) {
        TExtended80 x;
        const std::uint64_t m = rng() | (1ULL << 63);
        // Exponents around the double range, so that overflow, subnormals and zero all occur.
        const unsigned e = 16383 - 1140 + static_cast<unsigned>(rng() % 2300);
        const unsigned top = e | ((rng() & 1) ? 0x8000u : 0u);
        std::memcpy(x.Bytes, &m, 8);
        x.Bytes[8] = static_cast<std::uint8_t>(top);
        x.Bytes[9] = static_cast<std::uint8_t>(top >> 8);
        long double ld;
        std::memcpy(&ld, x.Bytes, 10);
        const double hw = static_cast<double>(ld);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(hw),
                  std::bit_cast<std::uint64_t>(ExtendedToDouble(x)))
            << std::hex << m << " e=" << e;
    }
}

TEST(ExtendedFloat, TiesRoundToEven) {
    // 1 + 2^-53 lies exactly between 1 and the next double: it rounds to 1 (even).
    const long double tie = 1.0L + std::ldexp(1.0L, -53);
    EXPECT_EQ(1.0, ExtendedToDouble(FromLongDouble(tie)));
    const long double tieUp = 1.0L + 3 * std::ldexp(1.0L, -53);
    EXPECT_EQ(1.0 + 2 * std::ldexp(1.0, -52), ExtendedToDouble(FromLongDouble(tieUp)));
    // Half the smallest subnormal is a tie with zero; a bit more rounds up to it.
    EXPECT_EQ(0.0, ExtendedToDouble(FromLongDouble(std::ldexp(1.0L, -1075))));
    EXPECT_EQ(std::ldexp(1.0, -1074),
              ExtendedToDouble(FromLongDouble(std::ldexp(1.0L, -1075) * 1.0000001L)));
}
#endif

// ---- writer golden bytes --------------------------------------------------------------------

TEST(ValueWriter, SmallestIntegerTag) {
    struct Case {
        std::int64_t value;
        std::string bytes;
    };
    const Case cases[] = {
        {0, Bytes({2, 0x00})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0x00})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {-32768, Bytes({3, 0x00, 0x80})},
        {32768, Bytes({4, 0x00, 0x80, 0x00, 0x00})},
        {-32769, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {2147483647, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {-2147483648LL, Bytes({4, 0x00, 0x00, 0x00, 0x80})},
        {2147483648LL, Bytes({19, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        TValueWriter w;
        w.WriteInteger(c.value);
        EXPECT_EQ(c.bytes, w.Data()) << c.value;
        TValueReader r(w.Data());
        EXPECT_EQ(c.value, r.ReadInt64());
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(ValueWriter, TagsOfEveryKind) {
    EXPECT_EQ(Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
              Written([](TValueWriter& w) { w.WriteFloat(1.0); }));
    EXPECT_EQ(Bytes({21, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
              Written([](TValueWriter& w) { w.WriteDouble(1.0); }));
    EXPECT_EQ(Bytes({17, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
              Written([](TValueWriter& w) { w.WriteDate(1.0); }));
    EXPECT_EQ(Bytes({8, 9}), Written([](TValueWriter& w) {
                  w.WriteBoolean(false);
                  w.WriteBoolean(true);
              }));
    EXPECT_EQ(Bytes({6, 0}), Written([](TValueWriter& w) { w.WriteString(""); }));
    EXPECT_EQ(Bytes({6, 3, 'F', 'A', 'T'}), Written([](TValueWriter& w) { w.WriteString("FAT"); }));
    // Anything beyond ASCII goes out as UTF-8 under tag 20, whatever its length.
    EXPECT_EQ(Bytes({20, 3, 0, 0, 0, 0xC2, 0xB0, 'C'}),
              Written([](TValueWriter& w) { w.WriteString("\u00B0C"); }));
    EXPECT_EQ(Bytes({0xAA, 0x55}), Written([](TValueWriter& w) { w.WriteRaw("\xAA\x55"); }));
}

TEST(ValueWriter, TextLengthBoundary) {
    TValueWriter w;
    w.WriteString(std::string(255, 'a'));
    w.WriteString(std::string(256, 'b'));
    const std::string& d = w.Data();
    ASSERT_EQ(2u + 255 + 5 + 256, d.size());
    EXPECT_EQ(6, d[0]);
    EXPECT_EQ(static_cast<char>(255), d[1]);
    EXPECT_EQ(Bytes({12, 0x00, 0x01, 0x00, 0x00}), d.substr(257, 5));
    TValueReader r(d);
    EXPECT_EQ(std::string(255, 'a'), r.ReadString());
    EXPECT_EQ(std::string(256, 'b'), r.ReadString());
}

TEST(ValueWriter, AppendsToCallersBuffer) {
    std::string buffer = "hdr";
    TValueWriter w(buffer);
    w.WriteInteger(1);
    EXPECT_EQ(std::string("hdr") + Bytes({2, 1}), buffer);
}

// ---- reader ---------------------------------------------------------------------------------

TEST(ValueReader, RoundTripOfARecord) {
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             1e-300,
                             1e300,
                             4.9406564584124654e-324,
                             0.1,
                             2.2250738585072014e-308,
                             -123.456e-7};
    TValueWriter w;
    w.WriteString("FAT 1.0.0.3");
    for (double v : values)
        w.WriteFloat(v);
    w.WriteBoolean(true);
    w.WriteString("K\u00e4lte");
    w.WriteInteger(-7);
    TValueReader r(w.Data());
    EXPECT_EQ("FAT 1.0.0.3", r.ReadString());
    for (double v : values)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(r.ReadFloat()));
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ("K\u00e4lte", r.ReadString());
    EXPECT_EQ(-7, r.ReadInteger());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ValueReader, AcceptedTagsForFloatsAndDates) {
    const std::string data = Bytes({2,  0xFE,                               // -2
                                    4,  0x10, 0x27, 0, 0,                   // 10000
                                    19, 0,    0,    0, 0, 1, 0, 0,    0,    // 2^32
                                    21, 0,    0,    0, 0, 0, 0, 0x04, 0x40, // 2.5
                                    17, 0,    0,    0, 0, 0, 0, 0xF0, 0x3F, // date 1.0
                                    3,  0x10, 0x27});                       // date 10000
    TValueReader r(data);
    EXPECT_EQ(-2.0, r.ReadFloat());
    EXPECT_EQ(10000.0, r.ReadFloat());
    EXPECT_EQ(4294967296.0, r.ReadFloat());
    EXPECT_EQ(2.5, r.ReadFloat());
    EXPECT_EQ(1.0, r.ReadDate());
    EXPECT_EQ(10000.0, r.ReadDate());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ValueReader, TextEncodings) {
    const std::string data =
        Bytes({6,  2, 0xB0, 'C',                                        // Windows-1252 degree sign
               12, 1, 0,    0,   0, 0x80,                               // euro sign
               18, 3, 0,    0,   0, 'A',  0,    0x3D, 0xD8, 0x00, 0xDE, // A + U+1F600
               18, 1, 0,    0,   0, 0x00, 0xD8,                         // lone surrogate
               20, 2, 0,    0,   0, 0xC3, 0xA9});
    TValueReader r(data);
    EXPECT_EQ("\u00B0C", r.ReadString());
    EXPECT_EQ("\u20AC", r.ReadString());
    EXPECT_EQ("A\U0001F600", r.ReadString());
    EXPECT_EQ("?", r.ReadString());
    EXPECT_EQ("\u00e9", r.ReadString());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ValueReader, BooleanTakesOnlyNineAsTrue) {
    const std::string data = Bytes({9, 8, 2, 0});
    TValueReader r(data);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean()); // consumes the tag only
    EXPECT_EQ(3u, r.Position());
}

TEST(ValueReader, WrongTagIsInvalidPropertyValue) {
    struct Case {
        const char* what;
        std::string data;
        void (*read)(TValueReader&);
    };
    const Case cases[] = {
        {"text as integer", Bytes({6, 1, 'a'}), [](TValueReader& r) { r.ReadInteger(); }},
        {"float as integer", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         [](TValueReader& r) { r.ReadInteger(); }},
        {"int64 as integer", Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](TValueReader& r) { r.ReadInteger(); }},
        {"integer as text", Bytes({2, 1}), [](TValueReader& r) { r.ReadString(); }},
        {"boolean as float", Bytes({9}), [](TValueReader& r) { r.ReadFloat(); }},
        {"date as float", Bytes({17, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](TValueReader& r) { r.ReadFloat(); }},
        {"float as date", Bytes({21, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](TValueReader& r) { r.ReadDate(); }},
        {"unknown tag", Bytes({0xEE}), [](TValueReader& r) { r.SkipValue(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TValueReader r(c.data);
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_STREQ("Invalid property value", e.what());
            EXPECT_EQ(0u, r.Position());
        }
    }
}

TEST(ValueReader, TruncatedDataIsReadError) {
    struct Case {
        const char* what;
        std::string data;
        void (*read)(TValueReader&);
    };
    const Case cases[] = {
        {"empty", "", [](TValueReader& r) { r.ReadInteger(); }},
        {"int16 short", Bytes({3, 1}), [](TValueReader& r) { r.ReadInteger(); }},
        {"int64 short", Bytes({19, 1, 2, 3}), [](TValueReader& r) { r.ReadInt64(); }},
        {"extended short", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF}),
         [](TValueReader& r) { r.ReadFloat(); }},
        {"double short", Bytes({21, 0, 0}), [](TValueReader& r) { r.ReadFloat(); }},
        {"text length beyond data", Bytes({6, 5, 'a', 'b'}),
         [](TValueReader& r) { r.ReadString(); }},
        {"huge long text", Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
         [](TValueReader& r) { r.ReadString(); }},
        {"huge wide text", Bytes({18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}),
         [](TValueReader& r) { r.ReadString(); }},
        {"boolean at end", "", [](TValueReader& r) { r.ReadBoolean(); }},
        {"raw block", Bytes({1, 2, 3}), [](TValueReader& r) { r.ReadRaw(4); }},
        {"seek past end", Bytes({1}), [](TValueReader& r) { r.Seek(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TValueReader r(c.data);
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_STREQ("Stream read error", e.what());
        }
    }
}

TEST(ValueReader, NonFiniteStoredFloatsAreMathErrors) {
    TValueWriter w;
    w.WriteFloat(std::numeric_limits<double>::infinity());
    w.WriteDouble(std::numeric_limits<double>::quiet_NaN());
    // An extended far beyond the double range (exponent 0x7000).
    w.WriteRaw(Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x70}));
    TValueReader r(w.Data());
    EXPECT_THROW(r.ReadFloat(), EMathError);
    r.Seek(11);
    EXPECT_THROW(r.ReadFloat(), EMathError);
    r.Seek(20);
    EXPECT_THROW(r.ReadFloat(), EMathError);
}

TEST(ValueReader, PeekShortTextLeavesPosition) {
    const std::string data = Bytes({4, 'Z', 'e', 'n', 0xE9, 'x'});
    TValueReader r(data);
    EXPECT_EQ("Zen\u00e9", r.PeekShortText());
    EXPECT_EQ(0u, r.Position());
    // A length byte beyond the data is clipped rather than read past the end.
    const std::string clipped = Bytes({200, 'a', 'b'});
    TValueReader shortData(clipped);
    EXPECT_EQ("ab", shortData.PeekShortText());
    EXPECT_EQ("", TValueReader(std::string_view()).PeekShortText());
}

TEST(ValueReader, SkipAndPeekWalkAStream) {
    TValueWriter w;
    w.WriteInteger(100000);
    w.WriteFloat(3.5);
    w.WriteString("x");
    w.WriteDate(2.0);
    w.WriteBoolean(true);
    TValueReader r(w.Data());
    const TValueTag expected[] = {TValueTag::Int32, TValueTag::Extended, TValueTag::ShortText,
                                  TValueTag::Date, TValueTag::True};
    for (TValueTag tag : expected) {
        EXPECT_EQ(tag, r.NextValue());
        r.SkipValue();
    }
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.NextValue(), EReadError);
}

} // namespace
} // namespace velko
