#include "files/TxShortestText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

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

constexpr std::array<Pow10Bound, kMaxPow10 + 1> MakePow10Bounds() {
    // 10^e exactly, in 32-bit limbs (10^324 < 2^1077).
    std::array<std::uint32_t, 36> n{};
    n[0] = 1;
    int used = 1;
    std::array<Pow10Bound, kMaxPow10 + 1> table{};
    for (int e = 0; e <= kMaxPow10; ++e) {
        int bits = 32 * (used - 1);
        for (std::uint32_t top = n[static_cast<size_t>(used - 1)]; top != 0; top >>= 1)
            ++bits;
        // The 126 leading bits of 10^e (zeros below its last bit when it has fewer).
        U128 b = 0;
        for (int j = 125; j >= 0; --j) {
            const int src = bits - 126 + j;
            std::uint32_t bit = 0;
            if (src >= 0)
                bit = (n[static_cast<size_t>(src / 32)] >> (src % 32)) & 1u;
            b = (b << 1) | bit;
        }
        const U128 g = b + 1;
        table[static_cast<size_t>(e)] = {static_cast<std::uint64_t>(g >> 63),
                                         static_cast<std::uint64_t>(g) & ((1ULL << 63) - 1)};
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t x = std::uint64_t{n[static_cast<size_t>(i)]} * 10 + carry;
            n[static_cast<size_t>(i)] = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0)
            n[static_cast<size_t>(used++)] = static_cast<std::uint32_t>(carry);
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

constexpr char kPairs[] = "00010203040506070809"
                          "10111213141516171819"
                          "20212223242526272829"
                          "30313233343536373839"
                          "40414243444546474849"
                          "50515253545556575859"
                          "60616263646566676869"
                          "70717273747576777879"
                          "80818283848586878889"
                          "90919293949596979899";

// The decimal digits of f > 0 end at `end`; returns how many.
int WriteDigitsBackward(char* end, std::uint64_t f) {
    char* p = end;
    while (f >= 100) {
        const std::uint64_t r = f % 100;
        f /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * r, 2);
    }
    if (f >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * f, 2);
    } else {
        *--p = static_cast<char>('0' + f);
    }
    return static_cast<int>(end - p);
}

} // namespace

char* WriteShortestText(char* out, double value) {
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

    std::uint64_t f;
    const std::uint64_t s = vb >> 2;
    const std::uint64_t sp10 = 10 * (s / 10);
    const std::uint64_t tp10 = sp10 + 10;
    const bool upin = vbl + odd <= sp10 << 2;
    const bool wpin = (tp10 << 2) + odd <= vbr;
    if (upin != wpin) {
        f = upin ? sp10 : tp10;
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

    // value ~ f 10^e with f free of trailing zeros.
    int e = k;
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

    char digits[24];
    char* const digitsEnd = digits + sizeof digits;
    const int n = WriteDigitsBackward(digitsEnd, f);
    const char* d = digitsEnd - n;
    const int x = e + n - 1; // the scientific exponent
    const int absX = x < 0 ? -x : x;
    const int sciLength = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
    const int fixedLength = e >= 0 ? n + e : (x >= 0 ? n + 1 : n + 1 - x);
    if (fixedLength <= sciLength) {
        if (e >= 0) {
            // Below 2^53 a whole-number text is the value exactly, so its zeros are exact too.
            std::memcpy(out, d, static_cast<size_t>(n));
            out += n;
            std::memset(out, '0', static_cast<size_t>(e));
            return out + e;
        }
        if (x >= 0) {
            std::memcpy(out, d, static_cast<size_t>(x + 1));
            out += x + 1;
            *out++ = '.';
            std::memcpy(out, d + x + 1, static_cast<size_t>(n - x - 1));
            return out + (n - x - 1);
        }
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<size_t>(-x - 1));
        out += -x - 1;
        std::memcpy(out, d, static_cast<size_t>(n));
        return out + n;
    }
    *out++ = d[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, d + 1, static_cast<size_t>(n - 1));
        out += n - 1;
    }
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

} // namespace velko
