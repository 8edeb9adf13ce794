#pragma once
// Text formatting and parsing that never depends on the locale: "." is the decimal separator and
// "," the thousands separator everywhere. Format follows the rules of the format strings used all
// over the system (these are not C's printf rules):
//   %[index:][-][width][.precision]type, type one of d u x e f g n s (case-insensitive);
//   %x prints upper-case digits; %f/%n round half away from zero; %g gives the shortest text of at
//   most `precision` significant digits (default 15), fixed when the integer digits number at most
//   `precision` and |value| >= 0.00001, else scientific as "1.5E-7"; %e prints "d.ddE+ddd";
//   %d/%x pad the digits with zeros to `precision`; a width pads with blanks (on the right with "-").

#include "files/TxShortestText.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velko {

class FormatArg {
public:
    enum class Kind { Int, Float, Text };

    template <class T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char>)
    FormatArg(T v) : kind_(Kind::Int), int_(static_cast<std::int64_t>(v)) {}
    FormatArg(bool v) : kind_(Kind::Int), int_(v ? 1 : 0) {}
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    FormatArg(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(char v) : kind_(Kind::Text), text_(1, v) {}

    Kind kind() const { return kind_; }
    std::int64_t AsInt() const { return int_; }
    double AsFloat() const { return kind_ == Kind::Int ? static_cast<double>(int_) : float_; }
    const std::string& AsText() const { return text_; }

private:
    Kind kind_;
    std::int64_t int_ = 0;
    double float_ = 0.0;
    std::string text_;
};

// Throws EConvertError ("Format '%s' invalid or incompatible with argument") when the format
// string is malformed or names an argument of the wrong kind or beyond the list.
std::string FormatV(std::string_view fmt, std::span<const FormatArg> args);

template <class... A> std::string Format(std::string_view fmt, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatV(fmt, std::span<const FormatArg>(list, sizeof...(A)));
}

// The general number format with 15 significant digits ("0.0000766", "1.5E-7", "2E20").
std::string FloatToStr(double value);
// The general format with `digits` significant digits.
std::string FloatToStrG(double value, int digits);
// Fixed notation with `decimals` decimals, rounded half away from zero.
std::string FloatToStrF(double value, int decimals);
std::string IntToStr(std::int64_t value);
// StrToFloat(FloatToStrF(value, decimals)): the number the fixed text holds, without the text
// where the rounding is clear (non-finite values raise EConvertError as the text's reading does).
double RoundedFixed(double value, int decimals);
// Appends the shortest text that reads back as the same double, as std::to_chars writes it
// ("0.1", "1e+06", "-0"); whole numbers below 100000 take a short way to the same text.
void AppendShortest(std::string& out, double value);
// The same text written at `out`, which has room for kShortestTextRoom chars (TxShortestText.h);
// returns its end.
inline char* WriteShortest(char* out, double value) {
    // A whole number of at most five digits is shortest as its digits: the scientific form
    // ("1e+04") is never shorter, and to_chars takes the fixed form on a tie. Inside that range
    // the conversion to int is exact for a whole number, and only for one.
    if (value > -100000 && value < 100000) {
        const int whole = static_cast<int>(value);
        if (static_cast<double>(whole) == value &&
            !(whole == 0 && (std::bit_cast<std::uint64_t>(value) >> 63) != 0)) {
            if (whole >= 0)
                return WriteSmallWholeText(out, static_cast<std::uint32_t>(whole));
            *out = '-';
            return WriteSmallWholeText(out + 1, static_cast<std::uint32_t>(-whole));
        }
    }
    return WriteShortestText(out, value);
}

// Number parsing: optional blanks, sign, digits with an optional "." and an optional exponent,
// optional blanks. Nothing else (no thousands separators, no "inf"/"nan").
bool TryStrToFloat(std::string_view text, double& value);
// The plain decimal texts typed values mostly are ("-12.75", "3", "0.125", "5.", ".5": an
// optional "-", at most 15 digits with an optional "."), read straight from their digits; false
// for any other text (blanks, "+", an exponent, more digits), which TryStrToFloat then reads.
// Where true, the value has the bits TryStrToFloat gives.
bool TryPlainDecimal(std::string_view text, double& value);
double StrToFloat(std::string_view text); // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(std::string_view text, double def);
// Integers: optional leading blanks, sign, decimal digits or hexadecimal after "$" or "0x".
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
int StrToInt(std::string_view text); // EConvertError "'%s' is not a valid integer value"
int StrToIntDef(std::string_view text, int def);

// ASCII text helpers (case rules of the system's names: section names, keys, refrigerants).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);

// Windows-1252 bytes <-> UTF-8. Bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the control characters of the same code, as the system's own conversion does; characters with no
// Windows-1252 byte become "?", as does malformed UTF-8.
std::string Win1252ToUtf8(std::string_view bytes);
std::string Utf8ToWin1252(std::string_view text);

} // namespace velko
