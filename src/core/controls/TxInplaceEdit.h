#pragma once
// The text-editing rules every numeric edit of the system follows (the entry grid's in-place
// editor and the formatted edit box): which characters a format accepts while typing, how a typed
// number is cleaned before it is read, how a value becomes display text, and the check of a
// committed number against its range. Ranges here are always in the units the text is shown in.

#include <functional>
#include <string>
#include <string_view>

namespace velko {

// The four ways a real number becomes text.
enum TFormatType {
    ft_Auto,         // the automatic format (significant digits, see AutoFormatStr)
    ft_Fixed,        // the row's or edit's own format
    ft_AutoOverride, // the automatic format for small values, the own format otherwise
    ft_Manual        // the own format, and unit changes leave the format alone
};

// Classification of a format string by the conversion letters it contains.
bool IsPairFormat(std::string_view fmt);    // contains "/"
bool IsIntegerFormat(std::string_view fmt); // contains "d" or "D"
bool IsRealFormat(std::string_view fmt);    // contains "f", "F", "g" or "G"
bool IsNumericFormat(std::string_view fmt); // integer or real
bool IsTextFormat(std::string_view fmt);    // contains "s" or "S"

// The digit after the first "." of a format ("%0.3f" gives 3); 0 without one.
int Decimals(std::string_view fmt);

// "%0.Nf" with N chosen from the value's magnitude: values with one integer character show
// 3 decimals plus the zeros that lead the fraction, larger values `sigDigs` significant digits.
std::string AutoFormatStr(double value, int sigDigs);

// Formats numbers with a format that may be integer ("%d") or real: integer conversions get the
// values rounded half away from zero. Throws EConvertError for a bad format or a non-finite value.
std::string FormatNumber(std::string_view fmt, double value);
std::string FormatPair(std::string_view fmt, double first, double second);

// The numbers a pair row ("%0.Nf/%0.Nf", shown as value × factor + offset) gives for an entry
// set as text and read back (the entry grid's SetValue then GetValue), as read from the text the
// row gives: each half shown at the row's precision, taken back to the value's units and shown
// again. 2 for "a/b" (first, second); 1 for a lone number on an unconverted "%0.1f/%0.1f" row
// (first; the row gives it back as "%0.04g"). 0 when the row would treat the entry otherwise
// (another format, a half that does not read, a value it cannot show): ask the row then.
int PairRowNumbers(std::string_view fmt, double factor, double offset, std::string_view entry,
                   double& first, double& second);
// The number a "%0.Nf" row (fixed, manual, or automatic only for small values) gives for a
// number set and read back, the same way; false when the row would treat it otherwise.
bool NumberRowNumber(std::string_view fmt, TFormatType formatType, double factor, double offset,
                     double value, double& held);
// The same for an entry already read: count 2 for "a/b" (each half read as it stands, by
// TryStrToFloat), 1 for a lone number a.
int PairRowNumbersOf(std::string_view fmt, double factor, double offset, int count, double a,
                     double b, double& first, double& second);
// The same for a pair "a/b" whose halves TryPlainDecimal read, the longer with readDecimals
// decimals: on an unconverted row that shows at least that many, each half is held as read.
int PairRowNumbersOfRead(std::string_view fmt, double factor, double offset, double a, double b,
                         int readDecimals, double& first, double& second);

// The display text of one number by the format and the format type (integer formats round).
std::string NumDisplayText(double value, std::string_view fmt, TFormatType formatType, int sigDigs);

// Whether the typing filter lets `ch` into an edit with format `fmt`.
bool AcceptsChar(std::string_view fmt, char32_t ch);

// Cleans a typed number so that it can be read: blanks removed, stray signs, points, exponent
// letters and slashes dropped, empty parts read as "0".
std::string CleanNumText(std::string_view text);

// The range check of a committed number. No range when the bounds differ by less than 0.00001.
// A number outside by at most 0.5 % of a non-zero bound passes unchanged; otherwise it is set to
// the bound and the check fails.
bool CheckRange(double& value, double lo, double hi);

// Validates committed text in place. Returns false when a number had to be clamped (the text then
// holds the clamped number). Text that does not read as a number is left as typed and passes.
bool ValidateEditText(std::string& text, std::string_view fmt, TFormatType formatType, int sigDigs,
                      double lo, double hi);

// Splits at the first "/": false when there is none.
bool SplitPair(std::string_view text, std::string& first, std::string& second);

// Text state of a single-line edit with the typing rules applied: what the view's key and focus
// handlers call. Positions and lengths count characters (not bytes); text is UTF-8.
class TxInplaceEdit {
public:
    virtual ~TxInplaceEdit() = default;

    std::string FormatStr = "%S";
    TFormatType FormatType = ft_Fixed;
    int SigDigs = 5;
    // Called whenever the edit refuses a key or a committed value had to be clamped.
    std::function<void()> OnBeep;
    // A read-only edit takes no keys, pastes or cuts; MaxLength (0: none) caps the characters
    // typed or pasted.
    bool ReadOnly = false;
    int MaxLength = 0;

    std::string Text() const;
    // Sets the text as a program would: the modified mark stays as it is.
    void SetText(std::string_view text);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSel(int start, int length);
    void SelectAll() { SetSel(0, static_cast<int>(text_.size())); }
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // The edit received the focus: remember the text and clear the modified mark.
    void DoEnter();
    // A typed character. A selection of more than one character is deleted first; the character
    // is inserted only if the format accepts it. Returns false (after a beep) when refused.
    bool KeyPress(char32_t ch);
    // Deletes the selection, or the character before the caret.
    void Backspace();
    // Pasted text replaces the selection without the typing filter, as in any edit box.
    void Paste(std::string_view text);
    // Deletes the selection and returns it.
    std::string Cut();
    // Restores the remembered text if the text was modified. Returns true if it did.
    bool Escape();
    // Validates the text against the format and the range (in display units). Beeps and keeps the
    // modified mark when the number had to be clamped; clears the mark otherwise.
    bool Validate(double lo, double hi);

protected:
    virtual void TextChanged() {}
    void Beep() {
        if (OnBeep) OnBeep();
    }

private:
    void DeleteSelection();

    std::u32string text_;
    std::u32string remembered_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool modified_ = false;
};

// UTF-8 <-> UTF-32 for character-based caret positions.
std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);

} // namespace velko
