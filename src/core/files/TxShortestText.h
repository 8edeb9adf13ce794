#pragma once
// The shortest text that reads back as the same double, character for character as
// std::to_chars(first, last, double) writes it: the fewest significant digits that round-trip
// (the nearest such decimal, an exact tie to the even one), in fixed or scientific form,
// whichever is shorter and fixed on a tie ("0.001", "1e-05", "12345", "1e+16", "-0").

#include <cstddef>
#include <cstdint>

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

} // namespace velko
