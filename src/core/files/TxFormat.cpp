#include "files/TxFormat.h"

#include "files/TxErrors.h"
#include "files/TxShortestText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velko {

namespace {

// A finite double as decimal digits: value = 0.d1d2d3... x 10^exp, no trailing zeros; zero has
// no digits. 18 significant digits are taken first (the precision of the system's extended
// arithmetic) and all later rounding is half away from zero on those digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp = 0;
};

void StripZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exp = 0;
}

Decimal ToDecimal(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    if (v == 0.0)
        return d;
    const double a = std::fabs(v);
    if (a < 1e17 && a == std::trunc(a)) {
        // A whole number of up to 17 digits is its own exact decimal (counts, rows, millimetres).
        char ibuf[24];
        const auto r = std::to_chars(ibuf, ibuf + sizeof ibuf, static_cast<std::uint64_t>(a));
        d.digits.assign(ibuf, static_cast<size_t>(r.ptr - ibuf));
        d.exp = static_cast<int>(d.digits.size());
        StripZeros(d);
        return d;
    }
    // "d.ddddddddddddddddde[+-]xx": to_chars with a precision writes exactly what printf's
    // "%.17e" writes (correctly rounded), without printf's arbitrary-precision arithmetic, which
    // dominated the cost of every formatted number.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    const char* e = std::find(buf, res.ptr, 'e');
    const char* last = e; // drop trailing zeros of the mantissa
    while (last > buf + 2 && last[-1] == '0')
        --last;
    d.digits.reserve(18);
    d.digits.push_back(buf[0]);
    if (last > buf + 2) d.digits.append(buf + 2, static_cast<size_t>(last - (buf + 2)));
    int exp = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exp);
    d.exp = exp + 1;
    StripZeros(d);
    return d;
}

// Keeps the first n digits (n may be zero or negative), rounding half away from zero.
void RoundDigits(Decimal& d, int n) {
    if (static_cast<int>(d.digits.size()) <= n)
        return;
    if (n < 0) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    bool up = d.digits[static_cast<size_t>(n)] >= '5';
    d.digits.resize(static_cast<size_t>(n));
    if (up) {
        int i = n - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exp += 1;
        } else {
            d.digits[static_cast<size_t>(i)] += 1;
        }
    }
    StripZeros(d);
}

char DigitAt(const Decimal& d, int i) {
    return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(i)]
                                                               : '0';
}

std::string NonFinite(double v) {
    if (std::isnan(v))
        return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string GroupThousands(const std::string& intPart) {
    std::string out;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        out += intPart[static_cast<size_t>(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out;
}

std::string FixedText(double v, int decimals, bool thousands) {
    if (!std::isfinite(v))
        return NonFinite(v);
    decimals = std::clamp(decimals, 0, 18);
    Decimal d = ToDecimal(v);
    RoundDigits(d, d.exp + decimals);
    std::string intPart;
    if (d.digits.empty() || d.exp <= 0)
        intPart = "0";
    else
        for (int i = 0; i < d.exp; ++i)
            intPart += DigitAt(d, i);
    if (thousands)
        intPart = GroupThousands(intPart);
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += d.digits.empty() ? '0' : DigitAt(d, d.exp + i);
    }
    return out;
}

std::string GeneralText(double v, int precision) {
    if (!std::isfinite(v))
        return NonFinite(v);
    if (precision <= 0 || precision > 18)
        precision = 15;
    Decimal d = ToDecimal(v);
    RoundDigits(d, precision);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    int n = static_cast<int>(d.digits.size());
    if (d.exp <= precision && d.exp >= -4) {
        if (d.exp <= 0) {
            out += "0.";
            out.append(static_cast<size_t>(-d.exp), '0');
            out += d.digits;
        } else {
            for (int i = 0; i < d.exp; ++i)
                out += DigitAt(d, i);
            if (n > d.exp)
                out += "." + d.digits.substr(static_cast<size_t>(d.exp));
        }
        return out;
    }
    out += d.digits[0];
    if (n > 1)
        out += "." + d.digits.substr(1);
    out += "E" + std::to_string(d.exp - 1);
    return out;
}

std::string ScientificText(double v, int precision) {
    if (!std::isfinite(v))
        return NonFinite(v);
    if (precision <= 0 || precision > 18)
        precision = 15;
    Decimal d = ToDecimal(v);
    RoundDigits(d, precision);
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += DigitAt(d, 0);
    if (precision > 1) {
        out += '.';
        for (int i = 1; i < precision; ++i)
            out += DigitAt(d, i);
    }
    int e = d.digits.empty() ? 0 : d.exp - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return out + buf;
}

[[noreturn]] void BadFormat(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string PadDigits(std::string digits, int precision) {
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return digits;
}

} // namespace

std::string FormatV(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    size_t next = 0; // next argument index
    size_t i = 0;
    const size_t n = fmt.size();
    auto readNumber = [&](int& value) -> bool {
        if (i < n && fmt[i] == '*') {
            ++i;
            if (next >= args.size() || args[next].kind() != FormatArg::Kind::Int)
                BadFormat(fmt);
            value = static_cast<int>(args[next++].AsInt());
            return true;
        }
        if (i >= n || !std::isdigit(static_cast<unsigned char>(fmt[i])))
            return false;
        long long v = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(fmt[i]))) {
            v = v * 10 + (fmt[i] - '0');
            if (v > 1000000)
                BadFormat(fmt);
            ++i;
        }
        value = static_cast<int>(v);
        return true;
    };

    while (i < n) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index:]
        size_t save = i;
        int number = 0;
        if (i < n && fmt[i] != '*' && readNumber(number) && i < n && fmt[i] == ':') {
            next = static_cast<size_t>(number);
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < n && fmt[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < n && fmt[i] == '.') {
            ++i;
            precision = 0;
            readNumber(precision);
        }
        if (i >= n)
            BadFormat(fmt);
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[i++])));
        if (next >= args.size())
            BadFormat(fmt);
        const FormatArg& arg = args[next++];
        std::string text;
        switch (type) {
        case 'd':
        case 'u': {
            if (arg.kind() != FormatArg::Kind::Int)
                BadFormat(fmt);
            std::int64_t v = arg.AsInt();
            if (type == 'u' && v < 0 && v >= std::numeric_limits<std::int32_t>::min())
                v = static_cast<std::int64_t>(static_cast<std::uint32_t>(v));
            std::string digits =
                v < 0 ? std::to_string(static_cast<std::uint64_t>(-(v + 1)) + 1) : std::to_string(v);
            text = (v < 0 ? "-" : "") + PadDigits(digits, precision);
            break;
        }
        case 'x': {
            if (arg.kind() != FormatArg::Kind::Int)
                BadFormat(fmt);
            std::int64_t v = arg.AsInt();
            std::uint64_t u = (v < 0 && v >= std::numeric_limits<std::int32_t>::min())
                                  ? static_cast<std::uint32_t>(v)
                                  : static_cast<std::uint64_t>(v);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(u));
            text = PadDigits(buf, precision);
            break;
        }
        case 'f':
        case 'n':
            if (arg.kind() == FormatArg::Kind::Text)
                BadFormat(fmt);
            text = FixedText(arg.AsFloat(), precision < 0 ? 2 : precision, type == 'n');
            break;
        case 'g':
            if (arg.kind() == FormatArg::Kind::Text)
                BadFormat(fmt);
            text = GeneralText(arg.AsFloat(), precision < 0 ? 15 : precision);
            break;
        case 'e':
            if (arg.kind() == FormatArg::Kind::Text)
                BadFormat(fmt);
            text = ScientificText(arg.AsFloat(), precision < 0 ? 15 : precision);
            break;
        case 's':
            if (arg.kind() != FormatArg::Kind::Text)
                BadFormat(fmt);
            text = arg.AsText();
            if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(static_cast<size_t>(precision));
            break;
        default:
            BadFormat(fmt);
        }
        if (static_cast<int>(text.size()) < width) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

std::string FloatToStr(double value) { return GeneralText(value, 15); }
std::string FloatToStrG(double value, int digits) { return GeneralText(value, digits); }
std::string FloatToStrF(double value, int decimals) { return FixedText(value, decimals, false); }
std::string IntToStr(std::int64_t value) { return std::to_string(value); }

double RoundedFixed(double value, int decimals) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals >= 0 && decimals <= 6 && std::isfinite(value)) {
        // The text rounds the 18-digit decimal of |value| half away from zero. Below 1e9 the
        // scaled double is within 1e-7 of that decimal scaled, so unless its fraction is that
        // close to one half both round to the same whole number n, and the text "n / 10^d"
        // reads back as the correctly rounded quotient n / 10^d (both exact doubles).
        const double scale = kScale[decimals];
        const double y = std::fabs(value) * scale;
        if (y < 1e9) {
            const double whole = std::floor(y);
            const double fraction = y - whole;
            if (std::fabs(fraction - 0.5) > 1e-6) {
                const double n = fraction > 0.5 ? whole + 1 : whole;
                const double r = n / scale;
                // "-" only before a non-zero text, as FixedText writes it.
                return value < 0 && n != 0 ? -r : r;
            }
        }
    }
    return StrToFloat(FixedText(value, decimals, false));
}

void AppendShortest(std::string& out, double value) {
    char buf[kShortestTextRoom];
    out.append(buf, static_cast<size_t>(WriteShortest(buf, value) - buf));
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The powers of ten a double holds exactly.
constexpr double kExactTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
} // namespace

bool TryPlainDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count)
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p != end && *p == '.') {
        const char* first = ++p;
        for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        decimals = static_cast<int>(p - first);
        count += decimals;
    }
    if (p != end || count == 0 || count > 15) return false;
    // Below 10^15 the digits are an exact double, and so is 10^decimals: the one correctly
    // rounded division gives the correctly rounded value of the text, which is what the general
    // reader gives (it rounds to nearest). "-0" stays -0.
    double v = static_cast<double>(digits);
    if (decimals) v /= kExactTens[decimals];
    value = negative ? -v : v;
    return true;
}

namespace {
bool TryGeneralFloat(std::string_view text, double& value);
} // namespace

bool TryStrToFloat(std::string_view text, double& value) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    if (TryPlainDecimal(text.substr(i, n - i), value)) return true;
    return TryGeneralFloat(text.substr(i, n - i), value);
}

namespace {
// TryStrToFloat of a text without blanks around it that is not a plain decimal: out of line,
// so the plain ones are read without its frame.
[[gnu::noinline]] bool TryGeneralFloat(std::string_view text, double& value) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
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
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // from_chars first, on the text as it stands (it reads "E" as "e"; only a leading "+" is
    // not its own): like strtod it rounds correctly (to nearest), so both give the same double
    // for the same text, and it needs neither the locale nor a terminated copy. What it does
    // not take (a result out of range, underflow included) goes to strtod as before.
    {
        const char* first = text.data();
        const char* last = text.data() + n;
        if (*first == '+') ++first;
        double v = 0;
        const auto r = std::from_chars(first, last, v, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == last && std::isfinite(v)) {
            value = v;
            return true;
        }
    }
    // strtod on the checked text with "e" for the exponent: only digits, one '.', 'e' remain,
    // so the C locale's decimal point is the only one that could differ; replace it if the
    // locale uses another.
    std::string clean(text);
    std::replace(clean.begin(), clean.end(), 'E', 'e');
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

double StrToFloat(std::string_view text) {
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view text, double def) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        int digit;
        char c = text[i];
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (v > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) /
                    static_cast<unsigned>(base))
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (base == 10) {
        if (negative ? v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                     : v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        value = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    } else {
        // Hexadecimal text is a bit pattern: "$FFFFFFFF" is -1 as a 32-bit integer.
        value = static_cast<std::int64_t>(v);
        if (negative)
            value = -value;
    }
    return true;
}

bool TryStrToInt(std::string_view text, int& value) {
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v))
        return false;
    if (v > 0xFFFFFFFFLL || v < std::numeric_limits<std::int32_t>::min())
        return false;
    bool hex = text.find_first_of("$xX") != std::string_view::npos;
    if (v > std::numeric_limits<std::int32_t>::max()) {
        if (!hex)
            return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view text) {
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

int StrToIntDef(std::string_view text, int def) {
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ')
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    // One copy of what is kept, not one per side.
    size_t i = 0, n = s.size();
    while (i < n && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ')
        --n;
    return std::string(s.substr(i, n - i));
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool StartsText(std::string_view prefix, std::string_view s) {
    return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

namespace {
// Code points of the bytes 0x80..0x9F; the five bytes without a character keep their own code.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ToWin1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToWin1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out += '?';
            ++i;
            continue;
        }
        char32_t cp = b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += ToWin1252(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

} // namespace velko
