#include "geometry/TxFinAndTube.h"

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxXMLFile.h"
#include "report/TxReport.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace velko {

namespace {

constexpr double Pi = std::numbers::pi;

// RoundEven past 2^30: the C library's round, a tie to the even one; a fault past 32 bits.
[[gnu::noinline]] int RoundEvenLarge(double x) {
    fp::Check(x);
    double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    if (r > std::numeric_limits<std::int32_t>::max() ||
        r < std::numeric_limits<std::int32_t>::min())
        throw EMathError("Invalid floating point operation");
    return static_cast<int>(r);
}

// Nearest integer, a tie going to the even neighbour. Values outside the 32-bit range are a fault.
inline int RoundEven(double x) {
    if (!(std::fabs(x) < 0x1p30)) return RoundEvenLarge(x);
    // The usual case (tube counts): the integer part and the fraction, both exact, decide
    // without the C library's round.
    const auto whole = static_cast<std::int32_t>(x);
    const double fraction = x - whole;
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) return whole + 1;
    if (fraction < -0.5 || (fraction == -0.5 && (whole & 1) != 0)) return whole - 1;
    return whole;
}

[[gnu::noinline]] std::int64_t TruncIntFault(double x) {
    fp::Check(x);
    throw EMathError("Invalid floating point operation");
}

// Integer part of a finite value, as a 64-bit integer; a fault when it does not fit.
inline std::int64_t TruncInt(double x) {
    if (!(std::fabs(x) < 9.2e18)) return TruncIntFault(x);
    return static_cast<std::int64_t>(x);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tables

const std::array<TMaterial, MaterialCount> Materials = {{
    {"Cu", "Copper", 8900, 0.384},
    {"Al", "Aluminium", 2700, 0.209},
    {"St", "Steel", 7850, 0.054},
    {"GI", "Galvanised Iron", 7800, 0.054},
    {"SS", "Stainless Steel", 7800, 0.054},
    {"Ale", "Epoxy Coated Aluminium", 2700, 0.19},
    {"TI", "Titanium", 4510, 0.0156},
    {"Br", "Brass", 8522, 0.111},
}};

int MaterialIndex(std::string_view name, int def) {
    for (int i = 0; i < MaterialCount; ++i)
        if (SameText(name, Materials[i].Short)) return i;
    return def;
}

#define VELKO_SERP(n, d)                                                                           \
    { #n "/" #d, static_cast < double>(n) / (d) }
#define VELKO_SERP_MIXED(w, n, d)                                                                  \
    { #w "-" #n "/" #d, (w) + static_cast < double>(n) / (d) }
#define VELKO_SERP_WHOLE(w)                                                                        \
    { #w, static_cast < double>(w) }

constexpr std::array<TSerpentine, SerpentineCount> Serpentines = {{
    VELKO_SERP(3, 40),         VELKO_SERP(1, 13),         VELKO_SERP(3, 38),
    VELKO_SERP(3, 37),         VELKO_SERP(1, 12),         VELKO_SERP(3, 35),
    VELKO_SERP(3, 34),         VELKO_SERP(1, 11),         VELKO_SERP(3, 32),
    VELKO_SERP(3, 31),         VELKO_SERP(1, 10),         VELKO_SERP(4, 39),
    VELKO_SERP(3, 29),         VELKO_SERP(2, 19),         VELKO_SERP(3, 28),
    VELKO_SERP(4, 37),         VELKO_SERP(1, 9),          VELKO_SERP(4, 35),
    VELKO_SERP(3, 26),         VELKO_SERP(2, 17),         VELKO_SERP(3, 25),
    VELKO_SERP(4, 33),         VELKO_SERP(1, 8),          VELKO_SERP(5, 39),
    VELKO_SERP(4, 31),         VELKO_SERP(3, 23),         VELKO_SERP(5, 38),
    VELKO_SERP(2, 15),         VELKO_SERP(5, 37),         VELKO_SERP(3, 22),
    VELKO_SERP(4, 29),         VELKO_SERP(5, 36),         VELKO_SERP(1, 7),
    VELKO_SERP(5, 34),         VELKO_SERP(4, 27),         VELKO_SERP(3, 20),
    VELKO_SERP(5, 33),         VELKO_SERP(2, 13),         VELKO_SERP(5, 32),
    VELKO_SERP(3, 19),         VELKO_SERP(4, 25),         VELKO_SERP(5, 31),
    VELKO_SERP(6, 37),         VELKO_SERP(1, 6),          VELKO_SERP(6, 35),
    VELKO_SERP(5, 29),         VELKO_SERP(4, 23),         VELKO_SERP(3, 17),
    VELKO_SERP(5, 28),         VELKO_SERP(2, 11),         VELKO_SERP(5, 27),
    VELKO_SERP(3, 16),         VELKO_SERP(4, 21),         VELKO_SERP(5, 26),
    VELKO_SERP(6, 31),         VELKO_SERP(1, 5),          VELKO_SERP(8, 39),
    VELKO_SERP(6, 29),         VELKO_SERP(5, 24),         VELKO_SERP(4, 19),
    VELKO_SERP(3, 14),         VELKO_SERP(8, 37),         VELKO_SERP(5, 23),
    VELKO_SERP(2, 9),          VELKO_SERP(5, 22),         VELKO_SERP(8, 35),
    VELKO_SERP(3, 13),         VELKO_SERP(4, 17),         VELKO_SERP(5, 21),
    VELKO_SERP(6, 25),         VELKO_SERP(8, 33),         VELKO_SERP(1, 4),
    VELKO_SERP(8, 31),         VELKO_SERP(6, 23),         VELKO_SERP(5, 19),
    VELKO_SERP(4, 15),         VELKO_SERP(3, 11),         VELKO_SERP(8, 29),
    VELKO_SERP(5, 18),         VELKO_SERP(2, 7),          VELKO_SERP(5, 17),
    VELKO_SERP(8, 27),         VELKO_SERP(3, 10),         VELKO_SERP(4, 13),
    VELKO_SERP(5, 16),         VELKO_SERP(6, 19),         VELKO_SERP(8, 25),
    VELKO_SERP(1, 3),          VELKO_SERP(8, 23),         VELKO_SERP(6, 17),
    VELKO_SERP(5, 14),         VELKO_SERP(4, 11),         VELKO_SERP(3, 8),
    VELKO_SERP(8, 21),         VELKO_SERP(5, 13),         VELKO_SERP(2, 5),
    VELKO_SERP(5, 12),         VELKO_SERP(8, 19),         VELKO_SERP(3, 7),
    VELKO_SERP(4, 9),          VELKO_SERP(5, 11),         VELKO_SERP(6, 13),
    VELKO_SERP(8, 17),         VELKO_SERP(1, 2),          VELKO_SERP(8, 15),
    VELKO_SERP(6, 11),         VELKO_SERP(5, 9),          VELKO_SERP(4, 7),
    VELKO_SERP(3, 5),          VELKO_SERP(8, 13),         VELKO_SERP(5, 8),
    VELKO_SERP(2, 3),          VELKO_SERP(5, 7),          VELKO_SERP(8, 11),
    VELKO_SERP(3, 4),          VELKO_SERP(4, 5),          VELKO_SERP(5, 6),
    VELKO_SERP(6, 7),          VELKO_SERP(8, 9),          VELKO_SERP_WHOLE(1),
    VELKO_SERP_MIXED(1, 1, 7), VELKO_SERP_MIXED(1, 1, 5), VELKO_SERP_MIXED(1, 1, 4),
    VELKO_SERP_MIXED(1, 1, 3), VELKO_SERP_MIXED(1, 1, 2), VELKO_SERP_MIXED(1, 3, 5),
    VELKO_SERP_MIXED(1, 2, 3), VELKO_SERP_WHOLE(2),       VELKO_SERP_MIXED(2, 1, 2),
    VELKO_SERP_MIXED(2, 2, 3), VELKO_SERP_WHOLE(3),       VELKO_SERP_WHOLE(4),
    VELKO_SERP_WHOLE(5),       VELKO_SERP_WHOLE(6),       VELKO_SERP_WHOLE(8),
    VELKO_SERP_WHOLE(10),      VELKO_SERP_WHOLE(12),      VELKO_SERP_WHOLE(14),
    VELKO_SERP_WHOLE(16),      VELKO_SERP_WHOLE(18),      VELKO_SERP_WHOLE(20),
    VELKO_SERP_WHOLE(40),
}};

#undef VELKO_SERP
#undef VELKO_SERP_MIXED
#undef VELKO_SERP_WHOLE

namespace {

// The table's values cut into buckets by the leading bits of a positive double (its exponent and
// the first five bits of its fraction; the order of such bit patterns is the order of the
// values): a bucket holds at most three of them, so a ratio's place is a short step from its
// bucket's start.
constexpr int kSerpentineShift = 47;

constexpr std::uint64_t SerpentineKey(double x) {
    return std::bit_cast<std::uint64_t>(x) >> kSerpentineShift;
}

constexpr std::uint64_t kFirstSerpentineKey = SerpentineKey(Serpentines[0].Value);
constexpr std::size_t kSerpentineBuckets =
    SerpentineKey(Serpentines[SerpentineCount - 1].Value) - kFirstSerpentineKey + 1;

// Per bucket, the last entry below every ratio of the bucket (0 when there is none).
constexpr std::array<std::uint8_t, kSerpentineBuckets> SerpentineBucketStart = [] {
    std::array<std::uint8_t, kSerpentineBuckets> t{};
    for (std::size_t k = 0; k < kSerpentineBuckets; ++k) {
        int below = 0;
        while (below < SerpentineCount &&
               SerpentineKey(Serpentines[below].Value) < kFirstSerpentineKey + k)
            ++below;
        t[k] = static_cast<std::uint8_t>(below > 0 ? below - 1 : 0);
    }
    return t;
}();

} // namespace

// The galloping search this replaces (from the hint, as circuit edits move the ratio a little)
// gave the largest value not above the ratio (0 below the table), except at the top: its bracket
// never passed the last index, so only a hint already at the last entry reached it, and any other
// hint got the one before. A NaN ratio stopped it one below the hint. The same answers, found
// from the ratio's bucket.
int NearestSerpentine(int Hint, double Ratio) {
    constexpr int Last = SerpentineCount - 1;
    const bool hinted = Hint >= 0 && Hint <= Last;
    if (hinted && Ratio == Serpentines[Hint].Value) return Hint;
    if (Ratio >= Serpentines[Last].Value) return Hint == Last ? Last : Last - 1;
    if (Ratio >= Serpentines[0].Value) {
        int i = SerpentineBucketStart[SerpentineKey(Ratio) - kFirstSerpentineKey];
        while (Serpentines[i + 1].Value <= Ratio) // the last value is above the ratio
            ++i;
        return i;
    }
    if (std::isnan(Ratio) && hinted) return std::max(Hint - 1, 0);
    return 0;
}

std::string SerpentineText(int index) {
    if (index < 0 || index >= SerpentineCount) return {};
    return Serpentines[index].Text;
}

// ---------------------------------------------------------------------------------------------
// Construction and setters

TFinAndTube::TFinAndTube() {
    UpdateGeometry();
}

TFinAndTube::TFinAndTube(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
                         const std::string& ModelString) {
    FRec.Code = Code;
    SetModelString(ModelString);
    SetMakerTube(Maker, TubeCode);
}

void TFinAndTube::SetMakerTube(const std::string& Maker, std::uint8_t TubeCode) {
    FRec.Mnf = Maker;
    FRec.Tube = TubeCode;
    TakeMnfRec(CoilMakers().LookupTube(Maker, TubeCode));
    UpdateGeometry();
}

namespace {

// The value ranges a model text must keep to, checked on what was read.
inline int ModelValuesCode(const double (&values)[5]) {
    int code = fatOk;
    const double height = values[0] / 1000.0;
    const double length = values[1] / 1000.0;
    if (!(height >= 0.00625 && height <= 25)) code = fatBadHeight;
    if (!(length >= 0.1 && length <= 50)) code = fatBadLength;
    if (!(values[2] >= 1 && values[2] <= 20)) code = fatBadRows;
    if (!(values[3] >= 0 && values[3] <= 30)) code = fatBadFins;
    if (!(values[4] >= 1 && values[4] <= 1600)) code = fatBadCircuits;
    return code;
}

// The characters between the numbers of a model text.
constexpr std::string_view ModelSeparators = " ()-/Xcfrx";

constexpr std::array<bool, 256> ModelSeparatorTable = [] {
    std::array<bool, 256> t{};
    for (char c : ModelSeparators)
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

bool IsModelSeparator(unsigned char c) {
    return ModelSeparatorTable[c];
}

bool IsDigitChar(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int ReadModelTextByLineParser(std::string_view text, double (&values)[5]) {
    TLineParser parser;
    parser.SetSeparators(ModelSeparators);
    parser.SetLine(text);
    for (double& v : values) {
        v = parser.ReadFloat();
        if (parser.GetStatus() != TLineParser::psRunning || !std::isfinite(v)) return fatBadNumber;
    }
    return ModelValuesCode(values);
}

namespace {

// What a character is to the model text reader: a digit; a separator, blank or control
// character, which is skipped before a number and ends one (NUL apart, below); 0xFF, skipped
// before a number but part of one; ';', which starts a comment; anything else.
// (The skipped kinds come last, so one comparison finds them.)
enum : std::uint8_t { mcOther, mcDigit, mcComment, mcNul, mcEnd, mcSkip };

constexpr std::array<std::uint8_t, 256> ModelCharClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            t[c] = mcDigit;
        else if (c == 0)
            t[c] = mcNul; // a control character too, and the end of a terminated copy
        else if (c <= ' ' || ModelSeparatorTable[c])
            t[c] = mcEnd;
        else if (c == 255)
            t[c] = mcSkip;
        else if (c == ';')
            t[c] = mcComment;
    }
    return t;
}();

// The reader below on the n characters at data. Terminated: data[n] is a NUL past the text, so
// the scans stop there by themselves and only a NUL needs a look at the position.
template <bool Terminated>
int ReadModelTextAt(const unsigned char* data, std::size_t n, double (&values)[5]) {
    const std::string_view text(reinterpret_cast<const char*>(data), n);
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char* p = data;
    const unsigned char* const end = data + n;
    for (double& v : values) {
        unsigned kind;
        for (;;) {
            if (!Terminated && p == end) return fatBadNumber;
            kind = ModelCharClass[*p];
            if (kind >= mcEnd) {
                ++p;
                continue;
            }
            if (kind != mcNul) break;
            if (Terminated && p == end) return fatBadNumber;
            ++p;
        }
        if (kind == mcComment) return fatBadNumber; // a comment ends the line
        const unsigned char* const first = p;
        std::uint64_t u = 0;
        for (unsigned d; (Terminated || p != end) && (d = *p - static_cast<unsigned>('0')) < 10; ++p)
            u = u * 10 + d;
        if (static_cast<std::size_t>(p - first) - 1 < 15) {
            const bool ended = !Terminated && p == end;
            const unsigned next = ended ? unsigned{mcNul} : ModelCharClass[*p];
            if (next == mcEnd || next == mcNul) {
                // Digits only: the number is exact in a double, as the reader would give it.
                v = static_cast<double>(static_cast<std::int64_t>(u));
                continue;
            }
        }
        const std::size_t start = static_cast<std::size_t>(first - data);
        std::size_t pos = start;
        const unsigned char c = at(pos);
        if (!IsDigitChar(c) && c != '+' && c != '-') return ReadModelTextByLineParser(text, values);
        ++pos;
        while (pos < n && IsDigitChar(at(pos)))
            ++pos;
        const bool whole = IsDigitChar(c) && (pos == n || at(pos) < 32 || IsModelSeparator(at(pos)));
        if (pos < n && at(pos) == '.') {
            ++pos;
            while (pos < n && IsDigitChar(at(pos)))
                ++pos;
        }
        if (pos < n && (at(pos) == 'E' || at(pos) == 'e')) {
            ++pos;
            if (pos < n && (at(pos) == '+' || at(pos) == '-')) ++pos;
            while (pos < n && IsDigitChar(at(pos)))
                ++pos;
        }
        while (pos < n && !(at(pos) < 32 || IsModelSeparator(at(pos))))
            ++pos;
        const std::string_view token = text.substr(start, pos - start);
        if (whole && token.size() <= 15) {
            std::uint64_t w = 0;
            for (char d : token)
                w = w * 10 + static_cast<std::uint64_t>(d - '0');
            v = static_cast<double>(w);
        } else if (!TryStrToFloat(token, v) || !std::isfinite(v)) {
            return fatBadNumber;
        }
        p = data + pos;
    }
    return ModelValuesCode(values);
}

// Texts up to this long are read from a terminated copy.
constexpr std::size_t kModelTextCopy = 64;

} // namespace

// The line parser's tokens, read in place: a model text is read for every design of a batch.
// Plain runs of digits are read as they are scanned; any other token is looked at again, and one
// that is not a number (a word, a quoted text, a format) goes to the line parser, which decides
// what it reads as.
int ReadModelText(std::string_view text, double (&values)[5]) {
    const std::size_t n = text.size();
    if (n <= kModelTextCopy) {
        unsigned char copy[kModelTextCopy + 1];
        if (n != 0) std::memcpy(copy, text.data(), n); // an empty view may have no data
        copy[n] = 0;
        return ReadModelTextAt<true>(copy, n, values);
    }
    return ReadModelTextAt<false>(reinterpret_cast<const unsigned char*>(text.data()), n, values);
}

int CheckModelText(const std::string& text, TModelRec& rec, TModelTextRead* read) {
    TModelTextRead own;
    TModelTextRead& r = read ? *read : own;
    r.Code = ReadModelText(text, r.Values);
    if (r.Code != fatOk) return r.Code;
    const double(&v)[5] = r.Values;
    // On the default tube, with every value inside the ranges the reader allows, UpdateSteps
    // fails at two steps only, both checked here with its own arithmetic:
    // - tubes high, RoundEven(height / Sy) (height / Sy < 657, no fault), is 0 for a coil up to
    //   half a tube pitch high, and the circuits per tube then divide by zero;
    // - the fin pitch, 0.0254 / fpi, overflows for a subnormal fpi.
    // Every other step divides by none but positive numbers and stays finite: with
    // 1 <= tubes high <= 656, 1 <= rows <= 20, 1 <= circuits <= 1600, 0.1 <= length <= 50 and
    // 0 < fpi <= 30, the fin pitch is above the fin thickness (so the free-flow ratio is
    // positive), the fins cover at most 0.18 of the length (so the total area is positive), the
    // face area is positive, and the tube's own terms (collar, fin height, fin parameter and
    // efficiency) are the default geometry's, which are finite.
    static const TModelRec tube;
    const double height = v[0] / 1000.0;
    const double fpi = v[3] > 0 ? v[3] : 2;
    try {
        if (RoundEven(fp::Div(height, tube.Sy)) == 0) return fatBadNumber;
        fp::Div(0.0254, fpi);
    } catch (const EMathError&) {
        return fatBadNumber;
    }
    rec.fHeight = height;
    rec.fLength = v[1] / 1000.0;
    rec.Rows = v[2];
    rec.fpi = fpi;
    rec.Circ = v[4] >= 1 ? v[4] : 1;
    return fatOk;
}

void TFinAndTube::SetModelString(const std::string& text) {
    TModelTextRead read;
    read.Code = ReadModelText(text, read.Values);
    SetModelRead(read);
}

void TFinAndTube::SetModelRead(const TModelTextRead& read) {
    if (read.Code != fatOk) {
        FError = read.Code;
        return;
    }
    FRec.fHeight = read.Values[0] / 1000.0;
    FRec.fLength = read.Values[1] / 1000.0;
    FRec.Rows = read.Values[2];
    FRec.fpi = read.Values[3];
    FRec.Circ = read.Values[4];
    UpdateGeometry();
}

void TFinAndTube::SetHeight(double value) {
    FRec.fHeight = value;
    UpdateGeometry();
}

void TFinAndTube::SetLength(double value) {
    FRec.fLength = value;
    UpdateGeometry();
}

void TFinAndTube::SetRows(double value) {
    FRec.Rows = value;
    UpdateGeometry();
}

void TFinAndTube::SetFinsPerInch(double value) {
    FRec.fpi = value;
    UpdateGeometry();
}

void TFinAndTube::SetCircuits(double value) {
    // NaN fails both comparisons and ends at the lower limit.
    FRec.Circ = value <= 1600 ? (value >= 1 ? value : 1) : 1600;
    if (std::isnan(value)) FRec.Circ = 1;
    UpdateGeometry();
}

void TFinAndTube::SetSerpentine(int index) {
    index = std::clamp(index, 0, SerpentineCount - 1);
    FRec.Serp = index;
    const double per = FRec.cb == 1 ? FRec.Rows : static_cast<double>(FTubesHigh);
    SetCircuits(Serpentines[index].Value * per);
}

void TFinAndTube::SetFinMaterial(int index) {
    FRec.Mf = static_cast<std::uint8_t>(index);
    UpdateGeometry();
}

void TFinAndTube::SetModelRec(const TModelRec& rec) {
    FRec = rec;
    UpdateGeometry();
}

void TFinAndTube::SetMakerModelLine(const std::string& Maker, const std::string& Line) {
    TMnfRec entry = ParseEntryLine(Maker, Line);
    CoilMakers().MatchCatalogue(Maker, entry);
    TakeMnfRec(entry);
    UpdateGeometry();
}

// ---------------------------------------------------------------------------------------------
// Derived geometry

void TFinAndTube::UpdateGeometry() {
    if (UpdatePlainSteps()) return;
    try {
        UpdateSteps();
    } catch (const EMathError&) {
        FError = fatBadNumber;
    }
}

// UpdateSteps for a geometry whose tube terms are kept, without a check per step: each value by
// the same expression, into locals, taken only when every value a step of UpdateSteps checks is
// finite and both integer parts fit. Those steps fault exactly when such a value is not finite (a
// quotient by zero is not) or an integer part does not fit, so UpdateSteps would then have
// derived the same values without a fault. Otherwise nothing is changed and UpdateSteps runs.
bool TFinAndTube::UpdatePlainSteps() {
    if (!TubeTermsKnown()) return false;
    const TModelRec& r = FRec;
    const TTubeTerms& t = FTubeTerms;
    const double faceArea = r.fHeight * r.fLength;
    const double high = r.fHeight / r.Sy;
    if (!(std::fabs(high) < 0x1p30)) return false;
    const int tubesHigh = RoundEven(high);
    const double tubeCount = tubesHigh * r.Rows;
    const double serpRatio = r.cb == 1 ? r.Circ / r.Rows : r.Circ / tubesHigh;
    const double circ = r.Circ >= 1 ? r.Circ : 1;
    const double perCircuit = tubeCount / circ;
    if (!(std::fabs(perCircuit) < 9.2e18)) return false;
    const double fpi = r.fpi > 0 ? r.fpi : 2;
    const double finPitch = 0.0254 / fpi;
    const double finCount = r.fLength / finPitch;
    const double rows = r.Rows;
    const double whole = std::fabs(rows) < 0x1p52
                             ? static_cast<double>(static_cast<std::int64_t>(rows))
                             : std::trunc(rows);
    const double depth = (whole + (r.Rows != whole ? 1 : 0)) * r.Sx;
    const double Dc = t.Dc;
    const double finArea = 2 * finCount *
                           (r.Sx * r.Sy * tubeCount * r.fc + (r.fHeight + depth) * r.tf -
                            tubeCount * Pi * Dc * Dc / 4);
    const double totalArea = Pi * tubeCount * Dc * (r.fLength - finCount * r.tf) + finArea;
    const double perFace = totalArea / faceArea;
    const double areaPerFaceRow = perFace / r.Rows;
    const double sigma = (finPitch - r.tf) * (r.Sy - Dc) / (r.Sy * finPitch);
    const double freeFlowArea = faceArea * sigma;
    const double dh = 4 * sigma * r.Sx / areaPerFaceRow;
    const double insideArea = (Pi / 2 * t.Diagonal + r.fLength) * Pi * r.ID * tubeCount * r.ft;
    const double areaRatio = totalArea / insideArea;
    const double intVolume = tubeCount * t.TubeFlowArea * (Pi * r.Sy / 2 + r.fLength);
    const double finShare = finArea / totalArea;
    const double surfEff = 1 - finShare * (1 - t.FinEff);
    // (Not listed: the values whose fault shows in a later one: a sum, product or quotient of a
    // value that is not finite is not finite either. Tubes high is in range, so finite; the
    // tube count is in the tubes per circuit, the rows in the depth, the fin area in the total,
    // the area per face in the area per face and row, the free-flow ratio in the free-flow
    // area, the fins' share in the surface efficiency. A divisor is listed itself.)
    const double zero = (faceArea - faceArea) + (serpRatio - serpRatio) +
                        (perCircuit - perCircuit) + (finPitch - finPitch) + (finCount - finCount) +
                        (depth - depth) + (totalArea - totalArea) +
                        (areaPerFaceRow - areaPerFaceRow) + (freeFlowArea - freeFlowArea) +
                        (dh - dh) + (insideArea - insideArea) + (areaRatio - areaRatio) +
                        (intVolume - intVolume) + (surfEff - surfEff);
    if (!(zero == 0)) return false;
    TModelRec& w = FRec;
    FFaceArea = faceArea;
    FTubesHigh = tubesHigh;
    FTubeCount = tubeCount;
    w.Serp = NearestSerpentine(r.Serp, serpRatio);
    w.Circ = circ;
    FConnEnd = static_cast<int>(static_cast<std::int64_t>(perCircuit) % 2 != 0);
    w.fpi = fpi;
    FFinPitch = finPitch;
    FFinCount = finCount;
    FDepth = depth;
    FDc = Dc;
    FFinHeight = t.FinHeight;
    FFinArea = finArea;
    FTotalArea = totalArea;
    FAreaPerFaceRow = areaPerFaceRow;
    FSigma = sigma;
    FFreeFlowArea = freeFlowArea;
    FDh = dh;
    FTubeFlowArea = t.TubeFlowArea;
    FInsideArea = insideArea;
    FAreaRatio = areaRatio;
    FIntVolume = intVolume;
    FmL = t.mL;
    FFinEff = t.FinEff;
    FSurfEff = surfEff;
    FModelValues[0] = w.fHeight;
    FModelValues[1] = w.fLength;
    FModelValues[2] = w.Rows;
    FModelValues[3] = w.fpi;
    FModelValues[4] = w.Circ;
    FModelStringStale = true;
    return true;
}

inline bool TFinAndTube::TubeTermsKnown() const {
    // By the bits: -0 and 0, for one, do not give the same terms.
    const TModelRec& r = FRec;
    const TTubeTerms& t = FTubeTerms;
    auto same = [](double a, std::uint64_t b) { return std::bit_cast<std::uint64_t>(a) == b; };
    return t.Valid && same(r.OD, t.OD) && same(r.tf, t.tf) && same(r.Sx, t.Sx) &&
           same(r.Sy, t.Sy) && same(r.ID, t.ID) && r.Mf == t.Mf;
}

void TFinAndTube::UpdateSteps() {
    TModelRec& r = FRec;
    // The terms of the tube alone (collar, fin height, fin parameter and efficiency, tube flow
    // area, diagonal pitch) as the last geometry of the same tube derived them: a batch changes
    // the model far more often than the tube. Each is taken where it would be computed, so a
    // fault of the other steps leaves what it left before.
    const bool known = TubeTermsKnown();
    const TTubeTerms& t = FTubeTerms;
    FFaceArea = fp::Check(r.fHeight * r.fLength);
    FTubesHigh = RoundEven(fp::Div(r.fHeight, r.Sy));
    FTubeCount = fp::Check(FTubesHigh * r.Rows);
    // The serpentine follows the circuits as they were set, before they are forced to at least 1.
    r.Serp = NearestSerpentine(r.Serp,
                               r.cb == 1 ? fp::Div(r.Circ, r.Rows) : fp::Div(r.Circ, FTubesHigh));
    if (!(r.Circ >= 1)) r.Circ = 1;
    // An odd number of tubes per circuit puts the connections at opposite ends.
    FConnEnd = static_cast<int>(TruncInt(fp::Div(FTubeCount, r.Circ)) % 2 != 0);
    if (!(r.fpi > 0)) r.fpi = 2;
    FFinPitch = fp::Div(0.0254, r.fpi);
    FFinCount = fp::Div(r.fLength, FFinPitch);
    {
        // The integer part through a 64-bit integer where it fits (the C library's trunc
        // otherwise): it differs from trunc only in giving +0 for -0 and (-1, 0), and either zero
        // gives the same depth, as -0 + 0 and -0 + 1 are +0 and 1.
        const double rows = fp::Check(r.Rows);
        const double whole = std::fabs(rows) < 0x1p52
                                 ? static_cast<double>(static_cast<std::int64_t>(rows))
                                 : std::trunc(rows);
        FDepth = fp::Check((whole + (r.Rows != whole ? 1 : 0)) * r.Sx);
    }
    FDc = known ? t.Dc : fp::Check(r.OD + 2 * r.tf);
    FFinHeight = known ? t.FinHeight : fp::Check((fp::Sqrt(4 * r.Sx * r.Sy / Pi) - FDc) / 2);
    FFinArea = fp::Check(2 * FFinCount *
                         (r.Sx * r.Sy * FTubeCount * r.fc + (r.fHeight + FDepth) * r.tf -
                          FTubeCount * Pi * FDc * FDc / 4));
    FTotalArea = fp::Check(Pi * FTubeCount * FDc * (r.fLength - FFinCount * r.tf) + FFinArea);
    FAreaPerFaceRow = fp::Div(fp::Div(FTotalArea, FFaceArea), r.Rows);
    FSigma = fp::Div((FFinPitch - r.tf) * (r.Sy - FDc), r.Sy * FFinPitch);
    FFreeFlowArea = fp::Check(FFaceArea * FSigma);
    FDh = fp::Div(4 * FSigma * r.Sx, FAreaPerFaceRow);
    FTubeFlowArea = known ? t.TubeFlowArea : fp::Check(Pi * r.ID * r.ID / 4);
    // Each tube counts its straight length plus half a return bend across the diagonal pitch.
    const double diagonal = known ? t.Diagonal : fp::Sqrt(r.Sx * r.Sx + r.Sy * r.Sy);
    FInsideArea =
        fp::Check((Pi / 2 * diagonal + r.fLength) * Pi * r.ID * FTubeCount * r.ft);
    FAreaRatio = fp::Div(FTotalArea, FInsideArea);
    FIntVolume = fp::Check(FTubeCount * FTubeFlowArea * (Pi * r.Sy / 2 + r.fLength));
    if (known) {
        FmL = t.mL;
        FFinEff = t.FinEff;
    } else {
        // 0.08 is twice an air-side coefficient of 0.04 kW/(m²·K).
        const double k = MaterialOf(r.Mf).Conductivity;
        FmL = fp::Check(fp::Sqrt(fp::Div(0.08, k * r.tf)) * FFinHeight);
        FFinEff = fp::Div(std::tanh(FmL), FmL);
    }
    FSurfEff = fp::Check(1 - fp::Div(FFinArea, FTotalArea) * (1 - FFinEff));
    if (!known) {
        TTubeTerms& keep = FTubeTerms;
        keep.Valid = false;
        keep.OD = std::bit_cast<std::uint64_t>(r.OD);
        keep.tf = std::bit_cast<std::uint64_t>(r.tf);
        keep.Sx = std::bit_cast<std::uint64_t>(r.Sx);
        keep.Sy = std::bit_cast<std::uint64_t>(r.Sy);
        keep.ID = std::bit_cast<std::uint64_t>(r.ID);
        keep.Mf = r.Mf;
        keep.Dc = FDc;
        keep.FinHeight = FFinHeight;
        keep.TubeFlowArea = FTubeFlowArea;
        keep.Diagonal = diagonal;
        keep.mL = FmL;
        keep.FinEff = FFinEff;
        keep.Valid = true;
    }
    FModelValues[0] = r.fHeight;
    FModelValues[1] = r.fLength;
    FModelValues[2] = r.Rows;
    FModelValues[3] = r.fpi;
    FModelValues[4] = r.Circ;
    FModelStringStale = true;
}

const std::string& TFinAndTube::ModelString() const {
    if (FModelStringStale) {
        // Into the kept string's room: no new string per geometry.
        char buf[kModelTextRoom];
        const char* const end = WriteModelString(buf, FModelValues[0], FModelValues[1],
                                                 FModelValues[2], FModelValues[3], FModelValues[4]);
        FModelString.clear(); // an append into the room it has, cheaper than an assign
        FModelString.append(buf, static_cast<std::size_t>(end - buf));
        FModelStringStale = false;
    }
    return FModelString;
}

namespace {

constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// A whole number below 10^6 as its digits.
inline char* PutSmallWhole(char* at, std::uint32_t u) {
    const int n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5 : 6;
    char* p = at + n;
    for (; u >= 100; u /= 100) {
        p -= 2;
        std::memcpy(p, &DigitPairs[2 * (u % 100)], 2);
    }
    if (u >= 10)
        std::memcpy(p - 2, &DigitPairs[2 * u], 2);
    else
        p[-1] = static_cast<char>('0' + u);
    return at + n;
}

// Any other number, as %g would write it.
[[gnu::noinline]] char* PutOtherModelNumber(char* at, char* end, double v, int precision,
                                            double limit) {
    if (std::fabs(v) < limit && static_cast<double>(static_cast<long long>(v)) == v)
        return std::to_chars(at, end, static_cast<long long>(v)).ptr;
    const std::string text = FloatToStrG(v, precision);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(end - at));
    std::memcpy(at, text.data(), n);
    return at + n;
}

// A number of the model text as "%0.<precision>g" writes it: a whole number below
// 10^precision (at most 10^6) is its own digits (the usual case: millimetres, rows, fins,
// circuits; -0 too is "0").
inline char* PutModelNumber(char* at, char* end, double v, int precision, double limit) {
    if (v >= 0 && v < limit) {
        const auto u = static_cast<std::uint32_t>(v);
        if (static_cast<double>(u) == v) return PutSmallWhole(at, u);
    }
    return PutOtherModelNumber(at, end, v, precision, limit);
}

char* PutText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace

std::string TFinAndTube::FormatModelString(double heightM, double lengthM, double rows, double fpi,
                                           double circ) {
    char buf[kModelTextRoom];
    return std::string(buf, WriteModelString(buf, heightM, lengthM, rows, fpi, circ));
}

char* TFinAndTube::WriteModelString(char* buf, double heightM, double lengthM, double rows,
                                    double fpi, double circ) {
    // Five numbers of at most 13 characters each (the longest: "-1.23456E-308") and 13 of
    // text.
    char* const end = buf + kModelTextRoom;
    char* at = PutModelNumber(buf, end, heightM * 1000, 6, 1e6);
    at = PutText(at, " x ");
    at = PutModelNumber(at, end, lengthM * 1000, 6, 1e6);
    at = PutText(at, "  ");
    at = PutModelNumber(at, end, rows, 4, 1e4);
    at = PutText(at, "r  ");
    at = PutModelNumber(at, end, fpi, 6, 1e6);
    at = PutText(at, "f  ");
    at = PutModelNumber(at, end, circ, 4, 1e4);
    at = PutText(at, "c");
    return at;
}

std::string TFinAndTube::FormatModelStringByFormat(double heightM, double lengthM, double rows,
                                                   double fpi, double circ) {
    return Format("%0.6g x %0.6g  %0.4gr  %0.6gf  %0.4gc", heightM * 1000, lengthM * 1000, rows,
                  fpi, circ);
}

void TFinAndTube::TubeSide(TTubeSideRec& rec) const {
    const TModelRec& r = FRec;
    // The record of the last call, by the bits of everything it is made of: a rating asks for
    // it several times per geometry.
    TTubeSideMemo& m = FTubeSideMemo;
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if (m.Valid && ((bits(r.ID) ^ m.ID) | (bits(r.OD) ^ m.OD) | (bits(r.Circ) ^ m.Circ) |
                    (bits(r.fLength) ^ m.fLength) | (bits(r.Sx) ^ m.Sx) | (bits(r.Sy) ^ m.Sy) |
                    (bits(FInsideArea) ^ m.InsideArea) | (bits(FTubeCount) ^ m.TubeCount) |
                    (r.Mt ^ m.Mt)) == 0) {
        rec = m.Rec;
        return;
    }
    TubeSideOf(rec);
    m.Valid = false;
    m.ID = bits(r.ID);
    m.OD = bits(r.OD);
    m.Circ = bits(r.Circ);
    m.fLength = bits(r.fLength);
    m.Sx = bits(r.Sx);
    m.Sy = bits(r.Sy);
    m.InsideArea = bits(FInsideArea);
    m.TubeCount = bits(FTubeCount);
    m.Mt = r.Mt;
    m.Rec = rec;
    m.Valid = true;
}

void TFinAndTube::TubeSideOf(TTubeSideRec& rec) const {
    const TModelRec& r = FRec;
    rec.ID = r.ID;
    rec.Wall = (r.OD - r.ID) / 2;
    rec.Kt = MaterialOf(r.Mt).Conductivity;
    rec.InsideArea = fp::Div(FInsideArea, r.Circ);
    rec.TubeArea = Pi * r.ID * r.ID / 4;
    rec.FlowArea = rec.TubeArea * r.Circ;
    rec.Perimeter = Pi * r.ID;
    // Each return bend counts as 40 inside diameters of straight tube.
    rec.EqLength = fp::Div(FTubeCount * r.fLength + (FTubeCount - 1) * 40 * r.ID, r.Circ);
    rec.CircLength =
        fp::Div((Pi / 2 * std::sqrt(r.Sx * r.Sx + r.Sy * r.Sy) + r.fLength) * FTubeCount, r.Circ);
}

void TFinAndTube::AirSide(TAirSideRec& rec) const {
    const TModelRec& r = FRec;
    rec.Rows = r.Rows;
    rec.Tube = r.Tube;
    rec.Sx = r.Sx;
    rec.Sy = r.Sy;
    rec.tp = r.tp;
    rec.OD = r.OD;
    rec.FaceArea = FFaceArea;
    rec.FinGap = FFinPitch - r.tf;
    rec.FinHeight = FFinHeight;
    rec.tf = r.tf;
    rec.FinPitch = FFinPitch;
    rec.Dc = FDc;
    rec.Kf = MaterialOf(r.Mf).Conductivity;
    rec.Kt = MaterialOf(r.Mt).Conductivity;
    rec.Sigma = FSigma;
    rec.Dh = FDh;
    rec.SurfEff = FSurfEff;
}

double TFinAndTube::CoilWeight() {
    const TModelRec& r = FRec;
    const double a = Pi * (r.OD * r.OD - r.ID * r.ID) / 4 * MaterialOf(r.Mt).Density;
    FWtTubes = fp::Check(FTubeCount * r.fLength * a);
    FWtFins = fp::Check(FFinCount * r.tf * MaterialOf(r.Mf).Density * r.fHeight * FDepth);
    FWtCasing =
        fp::Check(2 * (r.fHeight + r.fLength) * (0.05 + FDepth) * r.tc * MaterialOf(r.Mc).Density);
    FWtBends = fp::Check(FTubeCount * a * Pi * r.Sx / 2);
    // Two headers of wall thickness 8 % of their diameter.
    const double d = 0.05 * fp::Power(r.fHeight, 0.75);
    FWtHeaders = fp::Check(2 * Pi * r.fHeight * d * (0.08 * d) * MaterialOf(r.Mt).Density);
    FWeight = fp::Check(1.05 * (FWtTubes + FWtFins + FWtCasing + FWtBends + FWtHeaders));
    return FWeight;
}

void TFinAndTube::ManufacturingReport(TRichReport& sink) {
    const TModelRec& r = FRec;
    auto line = [&](const std::string& text) { AddReportLine(sink, text); };
    auto heading = [&](const std::string& text) { AddReportLine(sink, text, fsBold); };

    line("");
    heading("Coil Manufacturing Report");
    line(r.Mnf + " (" + r.Model + ")");
    line(ModelString());
    const std::string makerName = MakerModelName(r);
    if (!makerName.empty()) line(makerName);
    line("");

    heading("Dimensions");
    line(Format("Height\t%0.1f\tmm", r.fHeight * 1000));
    line(Format("Length\t%0.1f\tmm", r.fLength * 1000));
    line(Format("Depth\t%0.1f\tmm", FDepth * 1000));
    line(Format("Rows\t%0.1f\t", r.Rows));
    line(Format("Fins\t%0.2f\tfpi", r.fpi));
    line(Format("Weight\t%0.1f\tkg", CoilWeight()));
    line("");

    heading("Circuiting");
    line(Format("Tubes High\t%d\t", FTubesHigh));
    line(Format("Tube Count\t%0.1f\t", FTubeCount));
    line(Format("Circuits\t%0.0f\t", r.Circ));
    line(Format("Circuit Basis\t%s", CircuitBasisNames[r.cb == 1 ? 1 : 0]));
    const std::int64_t h = TruncInt(fp::Div(FTubeCount, r.Circ));
    line(Format("Tubes/Circuits\t%d\t", h));
    if (h > 0) {
        const double linked = static_cast<double>(TruncInt(FTubeCount / (h * r.Circ))) * h * r.Circ;
        line(Format("Unlinked tubes\t%d\t", TruncInt(FTubeCount - linked)));
    }
    line(Format("Serpentine\t%s\t", SerpentineText(r.Serp)));
    TTubeSideRec tubeSide{};
    TubeSide(tubeSide);
    line(Format("Eq Length\t%0.1f\tm", tubeSide.EqLength));
    line(Format("Connections\t%s end\t", ConnectionEndNames[FConnEnd ? 1 : 0]));
    line("");

    heading(Format("Tube (%s Pattern)", TubePatternNames[r.tp == 1 ? 1 : 0]));
    line(Format("ID\t%0.3f\tmm", r.ID * 1000));
    line(Format("OD\t%0.3f\tmm", r.OD * 1000));
    line(Format("Sx\t%0.3f\tmm", r.Sx * 1000));
    line(Format("Sy\t%0.3f\tmm", r.Sy * 1000));
    line("");

    heading("Fin");
    line(Format("Thickness\t%0.3f\tmm", r.tf * 1000));
    line(Format("Area factor\t%0.3f\tmm", r.fc));
    line("");

    heading("Material");
    line(Format("Fin\t%s\t", MaterialOf(r.Mf).Short));
    line(Format("Tube\t%s\t", MaterialOf(r.Mt).Short));
    line(Format("Casing\t%s\t", MaterialOf(r.Mc).Short));
}

// ---------------------------------------------------------------------------------------------
// Catalogue entries

void TakeMnfRec(TModelRec& rec, const TMnfRec& entry) {
    rec.Mnf = entry.maker;
    rec.Model = entry.name;
    rec.Tube = static_cast<std::uint8_t>(entry.d);
    rec.ID = entry.id;
    rec.OD = entry.od;
    rec.Sx = entry.sx;
    rec.Sy = entry.sy;
    rec.tp = entry.kind;
    rec.tf = entry.t;
    rec.Mt = static_cast<std::uint8_t>(MaterialIndex(entry.tubemat, 0));
    rec.Mf = static_cast<std::uint8_t>(MaterialIndex(entry.finmat, 1));
    rec.fc = entry.finf;
    rec.ft = entry.tubef;
    rec.cb = entry.basis;
}

void TFinAndTube::TakeMnfRec(const TMnfRec& entry) {
    velko::TakeMnfRec(FRec, entry);
}

TMnfRec TFinAndTube::ToMnfRec() const {
    TMnfRec e;
    e.maker = FRec.Mnf;
    e.name = FRec.Model;
    e.d = FRec.Tube;
    e.id = FRec.ID;
    e.od = FRec.OD;
    e.sx = FRec.Sx;
    e.sy = FRec.Sy;
    e.kind = FRec.tp;
    e.t = FRec.tf;
    e.tubemat = MaterialOf(FRec.Mt).Short;
    e.finmat = MaterialOf(FRec.Mf).Short;
    e.finf = FRec.fc;
    e.tubef = FRec.ft;
    e.basis = FRec.cb;
    return e;
}

// A stored coil always ends up with the catalogue's current tube data for its closest entry.
void TFinAndTube::ReadBack() {
    TMnfRec entry = ToMnfRec();
    CoilMakers().MatchCatalogue(FRec.Mnf, entry);
    TakeMnfRec(entry);
    UpdateGeometry();
}

// ---------------------------------------------------------------------------------------------
// FAT stream

void TFinAndTube::WriteStream(TValueWriter& w) const {
    const TModelRec& r = FRec;
    w.WriteString(FatStreamVersion);
    w.WriteString(r.Mnf);
    w.WriteString(r.Model);
    w.WriteInteger(r.Tube);
    w.WriteInteger(r.Code);
    w.WriteFloat(r.fHeight);
    w.WriteFloat(r.fLength);
    w.WriteFloat(r.Rows);
    w.WriteFloat(r.fpi);
    w.WriteFloat(r.Circ);
    w.WriteInteger(r.cb);
    w.WriteInteger(r.Serp);
    w.WriteFloat(r.Sx);
    w.WriteFloat(r.Sy);
    w.WriteInteger(r.tp);
    w.WriteFloat(r.ID);
    w.WriteFloat(r.OD);
    w.WriteFloat(r.tf);
    w.WriteFloat(r.fc);
    w.WriteFloat(r.ft);
    w.WriteBoolean(r.Rifle);
    w.WriteInteger(r.Sections);
    w.WriteInteger(r.Mf);
    w.WriteInteger(r.Mt);
    w.WriteInteger(r.Mc);
    w.WriteFloat(r.tc);
}

namespace {

bool IsCatalogueMaker(const std::string& name) {
    if (name.empty()) return false;
    for (const auto& maker : CoilMakers().MakerList())
        if (SameText(maker, name)) return true;
    return false;
}

template <class T> T LoadLE(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void TFinAndTube::ReadStream(TValueReader& reader) {
    // The oldest layout is a fixed record that starts with the maker's name; the versioned ones
    // start with the version text.
    // PeekShortText already answers UTF-8; converting again would garble a maker name with
    // accented letters and miss the legacy layout.
    if (IsCatalogueMaker(reader.PeekShortText())) {
        std::uint8_t raw[FatLegacyRecordSize];
        reader.ReadRaw(raw, sizeof raw);
        ReadLegacyRecord(raw);
        ReadBack();
        return;
    }
    // Values go into a copy first, so a read error leaves the definition as it was.
    TModelRec r = FRec;
    const std::string version = reader.ReadString();
    const bool v1 = version == "FAT 1.0.0.1";
    const bool v2 = version == "FAT 1.0.0.2";
    r.Mnf = reader.ReadString();
    r.Model = (v1 || v2) ? std::string() : reader.ReadString();
    r.Tube = static_cast<std::uint8_t>(reader.ReadInteger());
    r.Code = static_cast<std::uint8_t>(reader.ReadInteger());
    r.fHeight = reader.ReadFloat();
    r.fLength = reader.ReadFloat();
    r.Rows = std::trunc(reader.ReadFloat());
    r.fpi = reader.ReadFloat();
    r.Circ = reader.ReadFloat();
    r.cb = v1 ? 0 : reader.ReadInteger();
    r.Serp = reader.ReadInteger();
    r.Sx = reader.ReadFloat();
    r.Sy = reader.ReadFloat();
    r.tp = static_cast<std::uint8_t>(reader.ReadInteger());
    r.ID = reader.ReadFloat();
    r.OD = reader.ReadFloat();
    r.tf = reader.ReadFloat();
    r.fc = reader.ReadFloat();
    r.ft = (v1 || v2) ? 1.0 : reader.ReadFloat();
    r.Rifle = reader.ReadBoolean();
    r.Sections = reader.ReadInteger();
    r.Mf = static_cast<std::uint8_t>(reader.ReadInteger());
    r.Mt = static_cast<std::uint8_t>(reader.ReadInteger());
    r.Mc = static_cast<std::uint8_t>(reader.ReadInteger());
    r.tc = reader.ReadFloat();
    FRec = r;
    ReadBack();
}

void TFinAndTube::ReadLegacyRecord(const std::uint8_t* raw) {
    TModelRec r = FRec;
    // A record from a damaged file may hold anything; only finite values are taken, so no NaN or
    // infinity reaches the geometry.
    auto real = [&](int offset, double current) {
        const double v = LoadLE<double>(raw + offset);
        return std::isfinite(v) ? v : current;
    };
    const int len = raw[0];
    r.Mnf = Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(raw + 1), len));
    r.Tube = raw[256];
    r.Model.clear();
    r.fHeight = real(264, r.fHeight);
    r.fLength = real(272, r.fLength);
    r.Rows = real(280, r.Rows);
    r.fpi = LoadLE<std::int32_t>(raw + 288);
    r.Circ = real(296, r.Circ);
    r.Serp = LoadLE<std::int32_t>(raw + 304);
    r.Sx = real(312, r.Sx);
    r.Sy = real(320, r.Sy);
    r.ID = real(328, r.ID);
    r.OD = real(336, r.OD);
    r.tf = real(344, r.tf);
    r.fc = real(352, r.fc);
    r.Rifle = raw[360] != 0;
    r.Sections = LoadLE<std::int32_t>(raw + 364);
    r.Mf = raw[368];
    r.Mt = raw[369];
    r.Mc = raw[370];
    r.tc = real(376, r.tc);
    r.cb = 0;
    r.tp = 0;
    r.ft = 1;
    FRec = r;
}

// ---------------------------------------------------------------------------------------------
// Design document node

void TFinAndTube::WriteXml(TXMLFile& xml, pugi::xml_node parent) const {
    const TModelRec& r = FRec;
    TXMLNode fat;
    xml.FindPath(parent, {"fat"}, fat, true);
    TXMLNode child;
    xml.WriteText(fat, "Mnf", child, true, r.Mnf);
    xml.WriteInteger(fat, "Tube", child, true, r.Tube);
    xml.WriteText(fat, "Model", child, true, r.Model);
    xml.WriteInteger(fat, "Code", child, true, r.Code);
    xml.SetAttr(child, "caption", r.Code < 6 ? CoilCodeNames[r.Code] : "");
    xml.WriteFloat(fat, "fHeight", child, true, "%0.6g", r.fHeight);
    xml.WriteFloat(fat, "fLength", child, true, "%0.6g", r.fLength);
    xml.WriteFloat(fat, "Rows", child, true, "%0.6g", r.Rows);
    xml.WriteFloat(fat, "fpi", child, true, "%0.6g", r.fpi);
    xml.WriteFloat(fat, "Circ", child, true, "%0.6g", r.Circ);
    xml.WriteInteger(fat, "cb", child, true, r.cb);
    xml.SetAttr(child, "text", (r.cb == 0 || r.cb == 1) ? CircuitBasisNames[r.cb] : "");
    xml.WriteInteger(fat, "Serp", child, true, r.Serp);
    xml.SetAttr(child, "caption", SerpentineText(r.Serp));
    xml.WriteFloat(fat, "Sx", child, true, "%0.7f", r.Sx);
    xml.WriteFloat(fat, "Sy", child, true, "%0.7f", r.Sy);
    xml.WriteInteger(fat, "tp", child, true, r.tp);
    xml.SetAttr(child, "text", r.tp <= 1 ? TubePatternNames[r.tp] : "");
    xml.WriteFloat(fat, "ID", child, true, "%0.7f", r.ID);
    xml.WriteFloat(fat, "OD", child, true, "%0.7f", r.OD);
    xml.WriteFloat(fat, "tf", child, true, "%0.7f", r.tf);
    xml.WriteFloat(fat, "fc", child, true, "%0.5f", r.fc);
    xml.WriteFloat(fat, "ft", child, true, "%0.5f", r.ft);
    xml.WriteBool(fat, "Rifle", child, true, r.Rifle);
    xml.WriteInteger(fat, "Sections", child, true, r.Sections);
    auto material = [](int index) {
        return index < MaterialCount ? std::string(Materials[index].Short) : std::string();
    };
    xml.WriteInteger(fat, "Mf", child, true, r.Mf);
    xml.SetAttr(child, "caption", material(r.Mf));
    xml.WriteInteger(fat, "Mt", child, true, r.Mt);
    xml.SetAttr(child, "caption", material(r.Mt));
    xml.WriteInteger(fat, "Mc", child, true, r.Mc);
    xml.SetAttr(child, "caption", material(r.Mc));
    xml.WriteFloat(fat, "tc", child, true, "%0.5f", r.tc);
}

void TFinAndTube::ReadXml(TXMLFile& xml, pugi::xml_node parent) {
    TXMLNode fat;
    if (!xml.FindPath(parent, {"fat"}, fat, false) &&
        !xml.FindPath(parent, {"finandtube"}, fat, false))
        return;
    TModelRec& r = FRec;
    auto byte = [&](std::string_view name, std::uint8_t current) {
        return static_cast<std::uint8_t>(xml.ReadInteger(fat, name, current));
    };
    xml.ReadText(fat, "Mnf", r.Mnf, std::string(r.Mnf));
    r.Tube = byte("Tube", r.Tube);
    xml.ReadText(fat, "Model", r.Model, std::string(r.Model));
    r.Code = byte("Code", r.Code);
    r.fHeight = xml.ReadFloat(fat, "fHeight", r.fHeight);
    r.fLength = xml.ReadFloat(fat, "fLength", r.fLength);
    r.Rows = xml.ReadFloat(fat, "Rows", r.Rows);
    r.fpi = xml.ReadFloat(fat, "fpi", r.fpi);
    r.Circ = xml.ReadFloat(fat, "Circ", r.Circ);
    r.cb = xml.ReadInteger(fat, "cb", r.cb);
    r.Serp = xml.ReadInteger(fat, "Serp", r.Serp);
    r.Sx = xml.ReadFloat(fat, "Sx", r.Sx);
    r.Sy = xml.ReadFloat(fat, "Sy", r.Sy);
    r.tp = byte("tp", r.tp);
    r.ID = xml.ReadFloat(fat, "ID", r.ID);
    r.OD = xml.ReadFloat(fat, "OD", r.OD);
    r.tf = xml.ReadFloat(fat, "tf", r.tf);
    r.fc = xml.ReadFloat(fat, "fc", r.fc);
    r.ft = xml.ReadFloat(fat, "ft", r.ft);
    r.Rifle = xml.ReadBool(fat, "Rifle", r.Rifle);
    r.Sections = xml.ReadInteger(fat, "Sections", r.Sections);
    r.Mf = byte("Mf", r.Mf);
    r.Mt = byte("Mt", r.Mt);
    r.Mc = byte("Mc", r.Mc);
    r.tc = xml.ReadFloat(fat, "tc", r.tc);
    ReadBack();
}

} // namespace velko
