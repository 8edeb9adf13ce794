#include "controls/TxInplaceEdit.h"

#include <algorithm>
#include <cmath>

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "units/TxUnits.h"

namespace velko {

namespace {

bool HasAnyOf(std::string_view s, std::string_view letters) {
    return s.find_first_of(letters) != std::string_view::npos;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

std::int64_t RoundToInt(double v) {
    const double r = std::round(v);
    if (!(r >= -9.2e18 && r <= 9.2e18)) throw EConvertError("Invalid integer value");
    return static_cast<std::int64_t>(r);
}

void RequireFinite(double v) {
    if (!std::isfinite(v)) throw EConvertError("Invalid floating point value");
}

// Cleans one side of a number (no "/" in it any more).
std::string CleanOne(std::string s) {
    if (s.empty()) return "0";
    // One upper-case exponent letter at most.
    std::string t;
    bool seenE = false;
    for (char c : s) {
        if (c == 'e' || c == 'E') {
            if (seenE) continue;
            seenE = true;
            c = 'E';
        }
        t += c;
    }
    // A minus sign belongs at the start or right after the exponent letter.
    std::string u;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '-' && i != 0 && t[i - 1] != 'E') continue;
        u += t[i];
    }
    if (u == "-") return "0";
    // One decimal point, and none in the exponent.
    const size_t ePos = u.find('E');
    std::string mant = u.substr(0, ePos);
    std::string expo = ePos == std::string::npos ? std::string() : u.substr(ePos + 1);
    std::string m;
    bool seenPoint = false;
    for (char c : mant) {
        if (c == '.') {
            if (seenPoint) continue;
            seenPoint = true;
        }
        m += c;
    }
    expo.erase(std::remove(expo.begin(), expo.end(), '.'), expo.end());
    if (ePos == std::string::npos) return m;
    if (m.empty()) m = "1";
    // An exponent beyond what a double holds is cut to its first two characters.
    const std::string digits = (!expo.empty() && expo[0] == '-') ? expo.substr(1) : expo;
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::string sig =
            digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        if (sig.size() > 3 || (sig.size() == 3 && sig > "300")) expo = expo.substr(0, 2);
    }
    return m + "E" + expo;
}

} // namespace

bool IsPairFormat(std::string_view fmt) {
    return fmt.find('/') != std::string_view::npos;
}
bool IsIntegerFormat(std::string_view fmt) {
    return HasAnyOf(fmt, "dD");
}
bool IsRealFormat(std::string_view fmt) {
    return HasAnyOf(fmt, "fFgG");
}
bool IsNumericFormat(std::string_view fmt) {
    return IsIntegerFormat(fmt) || IsRealFormat(fmt);
}
bool IsTextFormat(std::string_view fmt) {
    return HasAnyOf(fmt, "sS");
}

int Decimals(std::string_view fmt) {
    const size_t p = fmt.find('.');
    if (p == std::string_view::npos || p + 1 >= fmt.size()) return 0;
    const char c = fmt[p + 1];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::string AutoFormatStr(double value, int sigDigs) {
    RequireFinite(value);
    const std::string s = FloatToStrF(value, 12);
    const size_t point = s.find('.');
    const int before = static_cast<int>(point == std::string::npos ? s.size() : point);
    int n;
    if (before == 1) {
        n = 3;
        if (point != std::string::npos) {
            const size_t firstNonZero = s.find_first_not_of('0', point + 1);
            if (firstNonZero != std::string::npos)
                n = 3 + static_cast<int>(firstNonZero - point - 1);
        }
    } else {
        n = std::max(sigDigs - before, 0);
    }
    n = std::min(n, 12);
    return "%0." + std::to_string(n) + "f";
}

std::string FormatNumber(std::string_view fmt, double value) {
    RequireFinite(value);
    if (IsIntegerFormat(fmt)) return Format(fmt, RoundToInt(value));
    return Format(fmt, value);
}

std::string FormatPair(std::string_view fmt, double first, double second) {
    RequireFinite(first);
    RequireFinite(second);
    if (IsIntegerFormat(fmt)) return Format(fmt, RoundToInt(first), RoundToInt(second));
    return Format(fmt, first, second);
}

int PairRowNumbers(std::string_view fmt, double factor, double offset, std::string_view entry,
                   double& first, double& second) {
    const size_t slash = entry.find('/');
    double a = 0, b = 0;
    if (slash == std::string_view::npos)
        return TryStrToFloat(entry, a)
                   ? PairRowNumbersOf(fmt, factor, offset, 1, a, 0, first, second)
                   : 0;
    if (!TryStrToFloat(entry.substr(0, slash), a) || !TryStrToFloat(entry.substr(slash + 1), b))
        return 0;
    return PairRowNumbersOf(fmt, factor, offset, 2, a, b, first, second);
}

bool NumberRowNumber(std::string_view fmt, TFormatType formatType, double factor, double offset,
                     double value, double& held) {
    const bool fixed = fmt.size() == 5 && fmt.substr(0, 3) == "%0." && fmt[3] >= '0' &&
                       fmt[3] <= '6' && fmt[4] == 'f';
    if (!fixed || !std::isfinite(value)) return false;
    const int decimals = fmt[3] - '0';
    if (factor == 1.0 && offset == 0.0 && (formatType == ft_Fixed || formatType == ft_Manual)) {
        // Unconverted, the number is shown as it is and the shown number reads back as itself
        // (see PairRowNumbersOf).
        held = RoundedFixed(value, decimals);
        return true;
    }
    try {
        const double shown = ToDisplayUnits(value, factor, offset);
        switch (formatType) {
        case ft_Fixed:
        case ft_Manual:
            break;
        case ft_AutoOverride:
            if (std::pow(10.0, 2 - decimals) > shown) return false; // shown automatically
            break;
        default:
            return false;
        }
        // Shown as Format(fmt) writes it; read back (the cleaning leaves such a text as it is)
        // and taken back to the value's units.
        held = FromDisplayUnits(RoundedFixed(shown, decimals), factor, offset);
        return true;
    } catch (const EVelkoError&) {
        return false;
    }
}

int PairRowNumbersOf(std::string_view fmt, double factor, double offset, int count, double a,
                     double b, double& first, double& second) {
    const bool fixedPair = fmt.size() == 11 && fmt.substr(0, 3) == "%0." && fmt[3] >= '0' &&
                           fmt[3] <= '6' && fmt.substr(4, 5) == std::string_view("f/%0.", 5) &&
                           fmt[9] == fmt[3] && fmt[10] == 'f';
    if (!fixedPair || !std::isfinite(a) || !std::isfinite(b)) return 0;
    const int decimals = fmt[3] - '0';
    try {
        if (count == 1) {
            // Shown in the first half of the format; read back in "%0.04g", which holds a
            // number of tenths below 100 exactly.
            if (decimals != 1 || factor != 1.0 || offset != 0.0) return 0;
            const double shown = RoundedFixed(ToDisplayUnits(a, factor, offset), decimals);
            if (!(std::fabs(shown) < 100)) return 0;
            first = FromDisplayUnits(shown, factor, offset);
            return 1;
        }
        if (count != 2) return 0;
        if (factor == 1.0 && offset == 0.0) {
            // Unconverted, each half is shown as it is (ToDisplayUnits gives the same number, a
            // zero of either sign reads as zero either way) and the shown number reads back as
            // itself: RoundedFixed of its own result is that result.
            first = RoundedFixed(a, decimals);
            second = RoundedFixed(b, decimals);
            return 2;
        }
        const double shownA = RoundedFixed(ToDisplayUnits(a, factor, offset), decimals);
        const double shownB = RoundedFixed(ToDisplayUnits(b, factor, offset), decimals);
        first = RoundedFixed(FromDisplayUnits(shownA, factor, offset), decimals);
        second = RoundedFixed(FromDisplayUnits(shownB, factor, offset), decimals);
        return 2;
    } catch (const EVelkoError&) {
        return 0;
    }
}

int PairRowNumbersOfRead(std::string_view fmt, double factor, double offset, double a, double b,
                         int readDecimals, double& first, double& second) {
    // A half read from n digits with k <= d decimals is v = RN(n / 10^k). The row rounds
    // y = RN(|v| 10^d), which lies within 2^-52 of the whole number m = n 10^(d-k) (relatively),
    // so within 2.3e-7 of m below 1e9: its fraction is nowhere near one half, the rounding
    // gives m, and m / 10^d, one correctly rounded division, is RN(n / 10^k) = v again. A zero
    // of either sign is held as +0 (hence the + 0.0).
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const bool fixedPair = fmt.size() == 11 && fmt.substr(0, 3) == "%0." && fmt[3] >= '0' &&
                           fmt[3] <= '6' && fmt.substr(4, 5) == std::string_view("f/%0.", 5) &&
                           fmt[9] == fmt[3] && fmt[10] == 'f';
    if (fixedPair && factor == 1.0 && offset == 0.0 && readDecimals >= 0 &&
        readDecimals <= fmt[3] - '0') {
        const double scale = kScale[fmt[3] - '0'];
        if (std::fabs(a) * scale < 999999999.0 && std::fabs(b) * scale < 999999999.0) {
            first = a + 0.0;
            second = b + 0.0;
            return 2;
        }
    }
    return PairRowNumbersOf(fmt, factor, offset, 2, a, b, first, second);
}

std::string NumDisplayText(double value, std::string_view fmt, TFormatType formatType,
                           int sigDigs) {
    if (IsIntegerFormat(fmt)) return FormatNumber(fmt, value);
    bool automatic = false;
    switch (formatType) {
    case ft_Auto:
        automatic = true;
        break;
    case ft_AutoOverride:
        // Small values (and every negative one) would lose their digits in the fixed format.
        automatic = std::pow(10.0, 2 - Decimals(fmt)) > value;
        break;
    case ft_Fixed:
    case ft_Manual:
        break;
    }
    if (automatic) return Format(AutoFormatStr(value, sigDigs), value);
    return FormatNumber(fmt, value);
}

bool AcceptsChar(std::string_view fmt, char32_t ch) {
    if (IsPairFormat(fmt)) return IsDigit(ch) || ch == U'-' || ch == U'.' || ch == U'/';
    if (IsIntegerFormat(fmt)) return IsDigit(ch) || ch == U'-';
    if (IsRealFormat(fmt)) {
        if (IsDigit(ch) || ch == U'-' || ch == U'.') return true;
        return HasAnyOf(fmt, "gG") && (ch == U'e' || ch == U'E');
    }
    return true;
}

std::string CleanNumText(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    const size_t slash = s.find('/');
    if (slash == std::string::npos) return CleanOne(s);
    std::string right = s.substr(slash + 1);
    right.erase(std::remove(right.begin(), right.end(), '/'), right.end());
    return CleanOne(s.substr(0, slash)) + "/" + CleanOne(right);
}

bool CheckRange(double& value, double lo, double hi) {
    if (std::fabs(hi - lo) < 0.00001) return true;
    // The bounds themselves must pass: a tiny allowance keeps a value typed at exactly 0.5 %
    // from failing on the last bit of the division.
    constexpr double kTolerance = 0.005 + 1e-12;
    if (value < lo) {
        if (lo != 0.0 && std::fabs((lo - value) / lo) <= kTolerance) return true;
        value = lo;
        return false;
    }
    if (value > hi) {
        if (hi != 0.0 && std::fabs((hi - value) / hi) <= kTolerance) return true;
        value = hi;
        return false;
    }
    return true;
}

bool SplitPair(std::string_view text, std::string& first, std::string& second) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    first = std::string(text.substr(0, slash));
    second = std::string(text.substr(slash + 1));
    return true;
}

bool ValidateEditText(std::string& text, std::string_view fmt, TFormatType formatType, int sigDigs,
                      double lo, double hi) {
    try {
        if (IsTextFormat(fmt)) {
            text = Format(fmt, text);
            return true;
        }
        if (!IsNumericFormat(fmt) && !IsPairFormat(fmt))
            return true; // a row without a conversion keeps what was typed
        const std::string clean = CleanNumText(text);
        if (IsPairFormat(fmt)) {
            std::string a, b;
            if (SplitPair(clean, a, b)) {
                double x = 0.0, y = 0.0;
                if (!TryStrToFloat(a, x) || !TryStrToFloat(b, y)) return true;
                const bool okX = CheckRange(x, lo, hi);
                const bool okY = CheckRange(y, lo, hi);
                text = FormatPair(fmt, x, y);
                return okX && okY;
            }
            double x = 0.0;
            if (!TryStrToFloat(clean, x)) return true;
            const bool ok = CheckRange(x, lo, hi);
            text = FormatNumber(fmt.substr(0, fmt.find('/')), x);
            return ok;
        }
        double x = 0.0;
        if (!TryStrToFloat(clean, x)) return true;
        const bool ok = CheckRange(x, lo, hi);
        text = NumDisplayText(x, fmt, formatType, sigDigs);
        return ok;
    } catch (const EVelkoError&) {
        return true; // a number the format cannot show stays as typed
    }
}

// ---- UTF-8 helpers ---------------------------------------------------------------------------

std::u32string Utf8ToU32(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string U32ToUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// ---- TxInplaceEdit ---------------------------------------------------------------------------

std::string TxInplaceEdit::Text() const {
    return U32ToUtf8(text_);
}

void TxInplaceEdit::SetText(std::string_view text) {
    text_ = Utf8ToU32(text);
    selStart_ = static_cast<int>(text_.size());
    selLength_ = 0;
    TextChanged();
}

void TxInplaceEdit::SetSel(int start, int length) {
    const int size = static_cast<int>(text_.size());
    selStart_ = std::clamp(start, 0, size);
    selLength_ = std::clamp(length, 0, size - selStart_);
}

void TxInplaceEdit::DoEnter() {
    remembered_ = text_;
    modified_ = false;
}

void TxInplaceEdit::DeleteSelection() {
    if (selLength_ <= 0) return;
    text_.erase(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
    selLength_ = 0;
    modified_ = true;
}

bool TxInplaceEdit::KeyPress(char32_t ch) {
    if (ReadOnly) {
        Beep();
        return false;
    }
    if (selLength_ > 1) {
        DeleteSelection();
        TextChanged();
    }
    if (!AcceptsChar(FormatStr, ch)) {
        Beep();
        return false;
    }
    if (MaxLength > 0 && static_cast<int>(text_.size()) - selLength_ >= MaxLength) {
        Beep();
        return false;
    }
    DeleteSelection();
    text_.insert(static_cast<size_t>(selStart_), 1, ch);
    ++selStart_;
    modified_ = true;
    TextChanged();
    return true;
}

void TxInplaceEdit::Backspace() {
    if (ReadOnly) return;
    if (selLength_ > 0) {
        DeleteSelection();
    } else if (selStart_ > 0) {
        text_.erase(static_cast<size_t>(selStart_ - 1), 1);
        --selStart_;
        modified_ = true;
    } else {
        return;
    }
    TextChanged();
}

void TxInplaceEdit::Paste(std::string_view text) {
    if (ReadOnly) return;
    DeleteSelection();
    std::u32string add = Utf8ToU32(text);
    if (MaxLength > 0)
        add.resize(std::min(add.size(), static_cast<size_t>(std::max(
                                            MaxLength - static_cast<int>(text_.size()), 0))));
    text_.insert(static_cast<size_t>(selStart_), add);
    selStart_ += static_cast<int>(add.size());
    modified_ = true;
    TextChanged();
}

std::string TxInplaceEdit::Cut() {
    const std::string cut =
        U32ToUtf8(text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)));
    if (selLength_ > 0 && !ReadOnly) {
        DeleteSelection();
        TextChanged();
    }
    return cut;
}

bool TxInplaceEdit::Escape() {
    if (!modified_) return false;
    text_ = remembered_;
    modified_ = false;
    SelectAll();
    TextChanged();
    return true;
}

bool TxInplaceEdit::Validate(double lo, double hi) {
    std::string text = Text();
    const bool ok = ValidateEditText(text, FormatStr, FormatType, SigDigs, lo, hi);
    if (text != Text()) {
        text_ = Utf8ToU32(text);
        SetSel(static_cast<int>(text_.size()), 0);
        TextChanged();
    }
    if (ok) {
        modified_ = false;
    } else {
        Beep();
    }
    return ok;
}

} // namespace velko
