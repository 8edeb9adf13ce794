#pragma once
// The shortest text that reads back as the same double, character for character as
// std::to_chars(first, last, double) writes it: the fewest significant digits that round-trip
// (the nearest such decimal, an exact tie to the even one), in fixed or scientific form,
// whichever is shorter and fixed on a tie ("0.001", "1e-05", "12345", "1e+16", "-0").

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velko {

// The room WriteShortestText needs at `out`: the text (at most 24 chars) and the scratch its
// fixed-size copies write past it.
inline constexpr std::size_t kShortestTextRoom = 40;

// Writes the text of `value` at `out` (kShortestTextRoom chars of room) and returns its end.
// Zero and the normal doubles below 2^53 in magnitude take the quick way; everything else
// (subnormals, larger magnitudes, infinities, NaN) goes to std::to_chars itself.
char* WriteShortestText(char* out, double value);
// The same text by the longer way WriteShortestText hands its rare cases to (three products
// per value where the quick way has one): kept callable for the tests that hold the two equal.
char* WriteShortestTextByBounds(char* out, double value);

// The decimal digits of `value` at `out` (room for 20 chars), as std::to_chars writes them;
// returns their end.
char* WriteWholeText(char* out, std::uint64_t value);

// "00" to "99", the two digits of every number below 100.
inline constexpr char kDigitPairs[] = "00010203040506070809"
                                     "10111213141516171819"
                                     "20212223242526272829"
                                     "30313233343536373839"
                                     "40414243444546474849"
                                     "50515253545556575859"
                                     "60616263646566676869"
                                     "70717273747576777879"
                                     "80818283848586878889"
                                     "90919293949596979899";

// The same digits of a value below 100000, written in line (room for 5 chars).
inline char* WriteSmallWholeText(char* out, std::uint32_t value) {
    if (value < 100) {
        if (value < 10) {
            *out = static_cast<char>('0' + value);
            return out + 1;
        }
        std::memcpy(out, kDigitPairs + 2 * value, 2);
        return out + 2;
    }
    if (value < 10000) {
        const std::uint32_t high = value / 100;
        const std::uint32_t low = value - 100 * high;
        if (value < 1000) {
            *out = static_cast<char>('0' + high);
            std::memcpy(out + 1, kDigitPairs + 2 * low, 2);
            return out + 3;
        }
        std::memcpy(out, kDigitPairs + 2 * high, 2);
        std::memcpy(out + 2, kDigitPairs + 2 * low, 2);
        return out + 4;
    }
    const std::uint32_t top = value / 10000;
    const std::uint32_t rest = value - 10000 * top;
    const std::uint32_t high = rest / 100;
    *out = static_cast<char>('0' + top);
    std::memcpy(out + 1, kDigitPairs + 2 * high, 2);
    std::memcpy(out + 3, kDigitPairs + 2 * (rest - 100 * high), 2);
    return out + 5;
}

} // namespace velko
