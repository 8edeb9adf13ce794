#pragma once
// The ordered list of text lines used all over the system: setting sections, refrigerant
// coefficient lists, report lines. Lines may hold "name=value" pairs; names are compared without
// regard to (ASCII) case unless CaseSensitive is set.
//
// Text conventions:
//   Text() joins the lines, each followed by "\n" (so an empty list gives "").
//   SetText() splits at CRLF, LF or a lone CR; a break at the very end adds no empty line.
//   CommaText()/DelimitedText() follow the classic comma-text rules: unless StrictDelimiter is
//   set, items are separated by the delimiter AND by blanks/control characters; an item starting
//   with the quote character runs to the matching quote, a doubled quote inside standing for one.
//   When writing, an item holding a blank, control character, quote or delimiter is quoted (quotes
//   doubled); a list with one empty item is written as two quotes.

#include <string>
#include <string_view>
#include <vector>

namespace velko {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // The line at `index`; EListError "List index out of bounds (%d)" outside 0..Count-1.
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    // Replaces the line at `index` (not allowed on a sorted list: EListError).
    void SetStrings(int index, std::string value);

    // Adds a line (at its sorted place when Sorted, honouring Duplicates); returns its index, or
    // the index of the line already present when a duplicate is ignored.
    virtual int Add(std::string value);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);
    // Inserts before `index` (0..Count); EListError on a sorted list.
    void Insert(int index, std::string value);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);

    // Index of the first line equal to `value` (by the list's case rule), -1 when absent.
    virtual int IndexOf(std::string_view value) const;
    // Index of the first line whose name (text before the first "=") equals `name`, -1 when absent.
    virtual int IndexOfName(std::string_view name) const;
    // On a sorted list: binary search; `index` receives the position of the match or where the
    // value would be inserted.
    bool Find(std::string_view value, int& index) const;

    // Name of line `index`: the text before its first "=" ("" when it has none).
    std::string Names(int index) const;
    // Value of line `index`: the text after its first "=" ("" when it has none).
    std::string ValueFromIndex(int index) const;
    // The value of the first line named `name`, "" when there is none.
    std::string Values(std::string_view name) const;
    // Replaces the value of the first line named `name`, or adds "name=value"; an empty value
    // deletes the line.
    void SetValues(std::string_view name, std::string_view value);

    bool Sorted() const { return sorted_; }
    // Turning sorting on sorts the list.
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    // Sorts by the list's case rule (ignoring case by default); equal lines keep their order.
    virtual void Sort();

    std::string Text() const;
    void SetText(std::string_view text);

    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char c) { quoteChar_ = c; }
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool v) { strictDelimiter_ = v; }

    // Compares two lines by the list's case rule (<0, 0, >0).
    int CompareStrings(std::string_view a, std::string_view b) const;

    const std::vector<std::string>& Items() const { return items_; }
    std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
    std::vector<std::string>::const_iterator end() const { return items_.end(); }

protected:
    // Called after every change of the lines or of the case rule.
    virtual void Changed() {}
    void CheckIndex(int index, int limit) const;

private:
    std::vector<std::string> items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    bool caseSensitive_ = false;
    char delimiter_ = ',';
    char quoteChar_ = '"';
    bool strictDelimiter_ = false;
};

// Splits `text` by the comma-text rules above with the given delimiter and quote.
void SplitDelimited(std::string_view text, char delimiter, char quote, bool strict,
                    std::vector<std::string>& out);

} // namespace velko
