#include "files/TxShortestText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velko {

namespace {

__extension__ typedef unsigned __int128 U128;

// floor(q log10 2), floor(log10(3/4 2^q)) and floor(e log2 10), exact for |q|, |e| < 2000 (far
// beyond the exponents of a double).
constexpr int FloorLog10Pow2(int q) { return static_cast<int>((q * 661971961083LL) >> 41); }
constexpr int FloorLog10ThreeQuartersPow2(int q) {
    return static_cast<int>((q * 661971961083LL - 274743187321LL) >> 41);
}
constexpr int FloorLog2Pow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }

// For 10^e = b 2^r with 2^125 <= b < 2^126: g = floor(b) + 1, kept as g = hi 2^63 + lo with both
// halves below 2^63, so (g - 1) 2^r <= 10^e < g 2^r.
struct Pow10Bound {
    std::uint64_t hi;
    std::uint64_t lo;
};

// The quick way needs 10^e for 0 <= e <= 324 (normal doubles below 2^53).
constexpr int kMaxPow10 = 324;

// 10^e exactly, in 32-bit limbs, for building the tables of powers at compile time (10^326 <
// 2^1084).
struct TExactPow10 {
    std::array<std::uint32_t, 36> n{1};
    int used = 1;

    constexpr int BitLength() const {
        int bits = 32 * (used - 1);
        for (std::uint32_t top = n[static_cast<size_t>(used - 1)]; top != 0; top >>= 1)
            ++bits;
        return bits;
    }
    constexpr bool Bit(int i) const {
        return i >= 0 && ((n[static_cast<size_t>(i / 32)] >> (i % 32)) & 1u) != 0;
    }
    // The `count` leading bits (zeros below the last bit when it has fewer).
    constexpr U128 Leading(int count) const {
        const int bits = BitLength();
        U128 b = 0;
        for (int j = count - 1; j >= 0; --j)
            b = (b << 1) | (Bit(bits - count + j) ? 1u : 0u);
        return b;
    }
    // Whether a bit under the `count` leading ones is set.
    constexpr bool AnyBelowLeading(int count) const {
        for (int i = 0; i < BitLength() - count; ++i)
            if (Bit(i)) return true;
        return false;
    }
    constexpr void TimesTen() {
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t x = std::uint64_t{n[static_cast<size_t>(i)]} * 10 + carry;
            n[static_cast<size_t>(i)] = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0)
            n[static_cast<size_t>(used++)] = static_cast<std::uint32_t>(carry);
    }
};

constexpr std::array<Pow10Bound, kMaxPow10 + 1> MakePow10Bounds() {
    TExactPow10 p;
    std::array<Pow10Bound, kMaxPow10 + 1> table{};
    for (int e = 0; e <= kMaxPow10; ++e, p.TimesTen()) {
        // The 126 leading bits of 10^e (zeros below its last bit when it has fewer).
        const U128 g = p.Leading(126) + 1;
        table[static_cast<size_t>(e)] = {static_cast<std::uint64_t>(g >> 63),
                                         static_cast<std::uint64_t>(g) & ((1ULL << 63) - 1)};
    }
    return table;
}

constexpr std::array<Pow10Bound, kMaxPow10 + 1> kPow10Bounds = MakePow10Bounds();

std::uint64_t MulHigh(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>((static_cast<U128>(a) * b) >> 64);
}

// floor(g cp / 2^127), its lowest bit set when the division leaves a remainder (rounding to
// odd keeps every comparison below exact).
std::uint64_t RoundToOdd(const Pow10Bound& g, std::uint64_t cp) {
    const std::uint64_t x1 = MulHigh(g.lo, cp);
    const std::uint64_t y0 = g.hi * cp;
    const std::uint64_t y1 = MulHigh(g.hi, cp);
    const std::uint64_t z = (y0 >> 1) + x1;
    const std::uint64_t vbp = y1 + (z >> 63);
    const std::uint64_t mask = (1ULL << 63) - 1;
    return vbp | (((z & mask) + mask) >> 63);
}

constexpr const char* kPairs = kDigitPairs;

constexpr std::uint64_t kPow10[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000,
                                    10000000000000000000ull};

static_assert(std::endian::native == std::endian::little, "the digits are stored little-endian");

// The 8 digits of x < 10^8 (leading zeros included) as characters, the first in the lowest
// byte: two 4-digit halves, then their 2-digit halves, then the digits, each step splitting all
// lanes at once with a multiply-and-shift that divides exactly in the lane's range.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint32_t x) {
    const std::uint64_t fours = (x / 10000) | (std::uint64_t{x % 10000} << 32);
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Full;
    const std::uint64_t twos = ((fours - 100 * hundreds) << 16) | hundreds;
    std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000Full;
    tens += (twos - 10 * tens) << 8;
    return tens | 0x3030303030303030ull;
}

[[gnu::always_inline]] inline void Write8Digits(char* p, std::uint32_t x) {
    const std::uint64_t d = EightDigits(x);
    std::memcpy(p, &d, 8);
}

#if defined(__SSE2__)
// The 8 digits of x < 10^8 as eight 16-bit lanes, the first in the lowest: the halves abcd and
// efgh of x / 10000, each spread over four lanes; multiplying the high halves by the
// reciprocals of 1000, 100, 10 and 1 (scaled to 16-bit steps) gives a, ab, abc, abcd in the lanes,
// and taking ten times each lane's left neighbour off leaves a, b, c, d.
[[gnu::always_inline]] inline __m128i EightDigitLanes(std::uint32_t x) {
    const __m128i v = _mm_cvtsi32_si128(static_cast<int>(x));
    const __m128i abcd = _mm_srli_epi64(_mm_mul_epu32(v, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
    const __m128i efgh = _mm_sub_epi32(v, _mm_mul_epu32(abcd, _mm_set1_epi32(10000)));
    const __m128i times4 = _mm_slli_epi64(_mm_unpacklo_epi16(abcd, efgh), 2);
    const __m128i spread = _mm_unpacklo_epi32(_mm_unpacklo_epi16(times4, times4),
                                              _mm_unpacklo_epi16(times4, times4));
    const __m128i scaled = _mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389,
                                                                  5243, 13108, -32768));
    const __m128i quotients = _mm_mulhi_epu16(scaled, _mm_setr_epi16(128, 2048, 8192, -32768, 128,
                                                                     2048, 8192, -32768));
    const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
    return _mm_sub_epi16(quotients, tens);
}
#endif

// The number of decimal digits of 0 < f < 10^17.
int DigitCount(std::uint64_t f) {
    const int t = ((64 - std::countl_zero(f)) * 1233) >> 12;
    return t + 1 - (f < kPow10[t] ? 1 : 0);
}

// The shortest decimal of a value, f 10^e (f below 10^17; trailing zeros of f are not
// significant digits).
struct Decimal {
    std::uint64_t f;
    int e;
};

// The shortest digits of c 2^q by its three bounds, each over 10^k: the way for every normal
// value below 2^53, and the one the quicker way hands its rare cases to.
[[gnu::noinline]] Decimal DigitsByBounds(std::uint64_t fraction, int biased) {
    // The shortest decimal in the interval of reals that round to the value (its ends included
    // when c is even), the nearest to the value among several, the even one on an exact tie.
    // 10^k is the largest power of ten not above the interval's width, so the interval holds at
    // most one multiple of 10^(k+1) and at least one of 10^k.
    const std::uint64_t c = (1ULL << 52) | fraction;
    const int q = biased - 1075;
    const std::uint64_t odd = c & 1;
    const std::uint64_t cb = c << 2;
    const std::uint64_t cbr = cb + 2;
    std::uint64_t cbl;
    int k;
    if (fraction != 0 || biased == 1) {
        cbl = cb - 2;
        k = FloorLog10Pow2(q);
    } else {
        // A power of two has its lower neighbour at half the distance of its upper one.
        cbl = cb - 1;
        k = FloorLog10ThreeQuartersPow2(q);
    }
    const int h = q + FloorLog2Pow10(-k) + 2;
    const Pow10Bound& g = kPow10Bounds[static_cast<size_t>(-k)];
    // Four times the value, its lower and its upper bound, over 10^k.
    const std::uint64_t vb = RoundToOdd(g, cb << h);
    const std::uint64_t vbl = RoundToOdd(g, cbl << h);
    const std::uint64_t vbr = RoundToOdd(g, cbr << h);

    // value ~ f 10^e with f free of trailing zeros. Only a multiple of 10^(k+1) can have them:
    // when s (or s + 1) is one, it is the one in the interval, found first.
    std::uint64_t f;
    int e = k;
    const std::uint64_t s = vb >> 2;
    const std::uint64_t sp10 = 10 * (s / 10);
    const std::uint64_t tp10 = sp10 + 10;
    const bool upin = vbl + odd <= sp10 << 2;
    const bool wpin = (tp10 << 2) + odd <= vbr;
    if (upin != wpin) {
        f = (upin ? sp10 : tp10) / 10;
        e = k + 1;
        while (f % 100000000 == 0) {
            f /= 100000000;
            e += 8;
        }
        if (f % 10000 == 0) {
            f /= 10000;
            e += 4;
        }
        if (f % 100 == 0) {
            f /= 100;
            e += 2;
        }
        if (f % 10 == 0) {
            f /= 10;
            e += 1;
        }
    } else {
        const std::uint64_t t = s + 1;
        const bool uin = vbl + odd <= s << 2;
        const bool win = (t << 2) + odd <= vbr;
        if (uin != win) {
            f = uin ? s : t;
        } else {
            const std::int64_t cmp = static_cast<std::int64_t>(vb - ((s + t) << 1));
            f = cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t;
        }
    }
    return {f, e};
}

// 10^m for 0 <= m <= 326 as its 128 leading bits, rounded up: with L the bit length of 10^m,
// 2^127 <= p < 2^128 and 10^m 2^(128 - L) <= p < 10^m 2^(128 - L) + 1.
struct Pow10Up {
    std::uint64_t hi;
    std::uint64_t lo;
};

constexpr int kMaxPow10Up = 326;

constexpr std::array<Pow10Up, kMaxPow10Up + 1> MakePow10Up() {
    TExactPow10 p;
    std::array<Pow10Up, kMaxPow10Up + 1> table{};
    for (int m = 0; m <= kMaxPow10Up; ++m, p.TimesTen()) {
        // Rounded up when a bit of 10^m lies under the 128 kept.
        const U128 up = p.Leading(128) + (p.AnyBelowLeading(128) ? 1u : 0u);
        table[static_cast<size_t>(m)] = {static_cast<std::uint64_t>(up >> 64),
                                         static_cast<std::uint64_t>(up)};
    }
    return table;
}

constexpr std::array<Pow10Up, kMaxPow10Up + 1> kPow10Up = MakePow10Up();

// Over every exponent of a normal value below 2^53, the shift of the one product stays within
// 6 to 9 bits (the interval is 100 to 1000 units wide, and (2c + 1) 2^beta fits 64 bits).
constexpr bool ShiftsInRange() {
    for (int q = -1074; q <= 0; ++q) {
        const int m = 2 - FloorLog10Pow2(q);
        const int beta = q + FloorLog2Pow10(m);
        if (m < 2 || m > kMaxPow10Up || beta < 6 || beta > 9) return false;
    }
    return true;
}
static_assert(ShiftsInRange());

// The shortest digits of c 2^q (c not a power of two, or the least normal exponent) from one
// product with 10^m, m = 2 - floor(q log10 2), so that the interval of reals rounding to the
// value is 100 to 1000 units of 10^-m wide. Its right end over 10^(3 - m) is split into
// s 1000 + r: with r below the width s 10^(3 - m) is in the interval, the only multiple of
// 10^(3 - m) there and so the shortest; otherwise the digit below is the nearest of 10^(2 - m),
// the value's own rounding. Where the product's truncation or a tie could tip that choice
// (r at the width, an end exactly on the multiple, the rounding a whole number of hundreds) the
// answer is left to DigitsByBounds: false.
[[gnu::always_inline]] inline bool DigitsByOneProduct(std::uint64_t c, int q, Decimal& d) {
    const int m = 2 - FloorLog10Pow2(q);
    const Pow10Up& p = kPow10Up[static_cast<size_t>(m)];
    const int beta = q + FloorLog2Pow10(m); // 6 to 9
    // The width of the interval, 2^q 10^m, rounded down.
    const std::uint64_t width = p.hi >> (63 - beta);
    // The right end, (2c + 1) 2^(q - 1) 10^m: the top 64 bits of the 192-bit product; it is a
    // whole number when the middle 64 are zero.
    const std::uint64_t x = ((c << 1) | 1) << beta;
    const U128 top = static_cast<U128>(x) * p.hi + MulHigh(x, p.lo);
    const std::uint64_t z = static_cast<std::uint64_t>(top >> 64);
    const std::uint64_t s = z / 1000;
    const std::uint64_t r = z - 1000 * s;
    if (r < width) {
        if (r == 0 && static_cast<std::uint64_t>(top) == 0)
            return false; // the right end itself
        // Only this multiple of 10^(3 - m) can have trailing zeros (the text leaves them out).
        d = {s, 3 - m};
        return true;
    }
    if (r == width)
        return false;
    // The value over 10^(2 - m) is (z - width / 2) / 100 to within the truncations: its nearest
    // whole number, unless the sum below is a multiple of 100 (then a tie or the truncation
    // could move it by one).
    const std::uint64_t dist = r - width / 2 + 50;
    const std::uint64_t hundreds = dist / 100;
    if (dist == 100 * hundreds)
        return false;
    d = {10 * s + hundreds, 2 - m};
    return true;
}

// The 17 digits of 10^16 <= f < 10^17: the first, and the other 16 at `rest` (16 chars), with
// the count of significant ones (trailing zeros left out).
[[gnu::always_inline]] inline int Write17Digits(char& first, char* rest, std::uint64_t f) {
    const std::uint64_t top = f / 10000000000000000;
    first = static_cast<char>('0' + top);
    const std::uint64_t x = f - top * 10000000000000000;
    const std::uint64_t high = x / 100000000;
    const auto low = static_cast<std::uint32_t>(x - high * 100000000);
#if defined(__SSE2__)
    const __m128i digits = _mm_add_epi8(
        _mm_packus_epi16(EightDigitLanes(static_cast<std::uint32_t>(high)), EightDigitLanes(low)),
        _mm_set1_epi8('0'));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), digits);
    // The places of the 16 that are not '0'; the last of them ends the significant digits.
    const auto nonZero = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_set1_epi8('0'))) ^ 0xFFFF);
    return nonZero == 0 ? 1 : 33 - std::countl_zero(nonZero);
#else
    Write8Digits(rest, static_cast<std::uint32_t>(high));
    Write8Digits(rest + 8, low);
    int n = 17;
    while (n > 1 && rest[n - 2] == '0')
        --n;
    return n;
#endif
}

// The text of f 10^e (0 < f < 10^17, of digitsOfF digits) at `out`, fixed or scientific,
// whichever is shorter. The digits are first scaled to 17 places, so each form copies them at a
// fixed place and size (the room beyond the text is scratch).
[[gnu::always_inline]] inline char* WriteDecimal(char* out, Decimal dec, int digitsOfF) {
    const int x = dec.e + digitsOfF - 1; // the scientific exponent
    const std::uint64_t f17 = dec.f * kPow10[17 - digitsOfF];
    const int absX = x < 0 ? -x : x;
    char first;
    char rest[16];
    int n;
    if (x >= 0 && x < 16) {
        // Fixed, or a whole number that the scientific form writes shorter ("1e+05").
        n = Write17Digits(out[0], out + 1, f17);
        if (n > x + 1) {
            // The point after the whole part, the digits after it moved in behind.
            std::memcpy(rest, out + x + 1, 16);
            out[x + 1] = '.';
            std::memcpy(out + x + 2, rest, 16);
            return out + n + 1;
        }
        // Whole: its zeros are digits already.
        if (x + 1 <= n + (n > 1 ? 1 : 0) + 4)
            return out + x + 1;
        first = out[0];
        std::memcpy(rest, out + 1, 16);
    } else {
        n = Write17Digits(first, rest, f17);
        const int sciLength = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
        if (x < 0 && n + 1 - x <= sciLength) {
            // 0.0000ddd at the most (the scientific form is shorter beyond).
            std::memcpy(out, "0.000000", 8);
            out[1 - x] = first;
            std::memcpy(out + 2 - x, rest, 16);
            return out + 1 - x + n;
        }
        if (x >= 16 && x + 1 <= sciLength) {
            // 17 digits and at most 5 zeros (none of this below 2^53, where x < 16).
            out[0] = first;
            std::memcpy(out + 1, rest, 16);
            std::memset(out + 17, '0', 8);
            return out + x + 1;
        }
    }
    out[0] = first;
    out[1] = '.';
    std::memcpy(out + 2, rest, 16);
    out += n > 1 ? n + 1 : 1;
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    if (absX >= 100) {
        *out++ = static_cast<char>('0' + absX / 100);
        std::memcpy(out, kPairs + 2 * (absX % 100), 2);
    } else {
        std::memcpy(out, kPairs + 2 * absX, 2);
    }
    return out + 2;
}

} // namespace

char* WriteWholeText(char* out, std::uint64_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    // t or t + 1 digits, t = floor(log10(2^(bits - 1))) as DigitCount finds it.
    const int t = ((64 - std::countl_zero(value)) * 1233) >> 12;
    const int n = t + (value >= kPow10[t] ? 1 : 0);
    char* p = out + n;
    while (value >= 100) {
        const std::uint64_t rest = value / 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * (value - 100 * rest), 2);
        value = rest;
    }
    if (value >= 10)
        std::memcpy(p - 2, kPairs + 2 * value, 2);
    else
        p[-1] = static_cast<char>('0' + value);
    return out + n;
}

namespace {
// Zeros, the values the quick ways do not cover (to std::to_chars) and the sign, then the digits:
// by one product where it settles them (unless kByBounds), else by the three bounds.
template <bool kByBounds> char* WriteShortestOf(char* out, double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0 && fraction == 0) {
        if (bits >> 63)
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    // value = c 2^q with q <= 0 below 2^53.
    if (biased == 0 || biased > 1075)
        return std::to_chars(out, out + kShortestTextRoom, value).ptr;
    if (bits >> 63)
        *out++ = '-';
    const std::uint64_t c = (1ULL << 52) | fraction;
    Decimal d;
    if (kByBounds || (fraction == 0 && biased > 1) || !DigitsByOneProduct(c, biased - 1075, d)) {
        d = DigitsByBounds(fraction, biased);
        return WriteDecimal(out, d, DigitCount(d.f));
    }
    // The one product's digits number 15 to 17: its right end z lies in [2^52 100, 2^53 1000)
    // (c 2^q 10^m with 10^k <= 2^q < 10^(k+1)), so 4.5 10^14 <= z / 1000 < 9.1 10^15 and the
    // digits s or 10 s + h lie in [4.5 10^14, 9.1 10^16).
    return WriteDecimal(out, d, 15 + (d.f >= kPow10[15] ? 1 : 0) + (d.f >= kPow10[16] ? 1 : 0));
}
} // namespace

char* WriteShortestText(char* out, double value) {
    return WriteShortestOf<false>(out, value);
}

char* WriteShortestTextByBounds(char* out, double value) {
    return WriteShortestOf<true>(out, value);
}

} // namespace velko
