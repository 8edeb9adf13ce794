#include "files/TxStringList.h"

#include <algorithm>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

TStringList::TStringList(const TStringList& other)
    : items_(other.items_), sorted_(other.sorted_), duplicates_(other.duplicates_),
      caseSensitive_(other.caseSensitive_), delimiter_(other.delimiter_),
      quoteChar_(other.quoteChar_), strictDelimiter_(other.strictDelimiter_) {}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        items_ = other.items_;
        sorted_ = other.sorted_;
        duplicates_ = other.duplicates_;
        caseSensitive_ = other.caseSensitive_;
        delimiter_ = other.delimiter_;
        quoteChar_ = other.quoteChar_;
        strictDelimiter_ = other.strictDelimiter_;
        Changed();
    }
    return *this;
}

void TStringList::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit)
        throw EListError(Format("List index out of bounds (%d)", index));
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, std::string value) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    items_[static_cast<std::size_t>(index)] = std::move(value);
    Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    if (caseSensitive_) {
        int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return CompareText(a, b);
}

bool TStringList::Find(std::string_view value, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareStrings(items_[static_cast<std::size_t>(mid)], value);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::Add(std::string value) {
    int index = Count();
    if (sorted_) {
        if (Find(value, index)) {
            if (duplicates_ == TDuplicates::dupIgnore) return index;
            if (duplicates_ == TDuplicates::dupError)
                throw EListError("String list does not allow duplicates");
        }
    }
    items_.insert(items_.begin() + index, std::move(value));
    Changed();
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    for (const std::string& s : other.items_)
        Add(s);
}

void TStringList::Assign(const TStringList& other) {
    if (this == &other) return;
    items_.clear();
    if (sorted_) {
        for (const std::string& s : other.items_)
            Add(s);
    } else {
        items_ = other.items_;
    }
    Changed();
}

void TStringList::Insert(int index, std::string value) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() + 1);
    items_.insert(items_.begin() + index, std::move(value));
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    Changed();
}

void TStringList::Move(int from, int to) {
    if (from == to) return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    std::string s = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(s));
    Changed();
}

int TStringList::IndexOf(std::string_view value) const {
    if (sorted_) {
        int index = 0;
        return Find(value, index) ? index : -1;
    }
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (CompareStrings(items_[i], value) == 0) return static_cast<int>(i);
    return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        std::string_view line = items_[i];
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && CompareStrings(line.substr(0, eq), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Names(int index) const {
    const std::string& line = Strings(index);
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& line = Strings(index);
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string TStringList::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    if (i < 0) {
        Add(std::move(line));
    } else {
        // The name is unchanged, so a sorted list stays sorted.
        items_[static_cast<std::size_t>(i)] = std::move(line);
        Changed();
    }
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    if (sorted_) Sort();
    Changed();
}

void TStringList::Sort() {
    std::stable_sort(
        items_.begin(), items_.end(),
        [this](const std::string& a, const std::string& b) { return CompareStrings(a, b) < 0; });
    Changed();
}

std::string TStringList::Text() const {
    std::string out;
    for (const std::string& s : items_) {
        out += s;
        out += '\n';
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    items_.clear();
    std::size_t i = 0, n = text.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && text[i] != '\n' && text[i] != '\r')
            ++i;
        std::string line(text.substr(start, i - start));
        if (sorted_) {
            Add(std::move(line)); // keeps the sorted order and the duplicates rule
        } else {
            items_.push_back(std::move(line));
        }
        if (i < n) {
            // CRLF is one break; a lone CR or LF is one too.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
        }
    }
    Changed();
}

void SplitDelimited(std::string_view text, char delimiter, char quote, bool strict,
                    std::vector<std::string>& out) {
    out.clear();
    const std::size_t n = text.size();
    std::size_t p = 0;
    auto skipBlanks = [&] {
        if (strict) return;
        while (p < n && IsBlankOrControl(text[p]) && text[p] != delimiter)
            ++p;
    };
    skipBlanks();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            std::size_t start = p;
            while (p < n && text[p] != delimiter && (strict || !IsBlankOrControl(text[p])))
                ++p;
            item.assign(text.substr(start, p - start));
        }
        out.push_back(std::move(item));
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            ++p;
            if (p >= n) {
                out.emplace_back(); // a delimiter at the very end ends with an empty item
                break;
            }
            skipBlanks();
        }
        // Anything else (text right after a closing quote) starts the next item.
    }
}

std::string TStringList::DelimitedText() const {
    if (items_.size() == 1 && items_[0].empty()) return std::string(2, quoteChar_);
    std::string out;
    bool first = true;
    for (const std::string& s : items_) {
        if (!first) out += delimiter_;
        first = false;
        bool needsQuotes = false;
        for (char c : s) {
            if (c == quoteChar_ || c == delimiter_ || (!strictDelimiter_ && IsBlankOrControl(c))) {
                needsQuotes = true;
                break;
            }
        }
        if (!needsQuotes) {
            out += s;
            continue;
        }
        out += quoteChar_;
        for (char c : s) {
            out += c;
            if (c == quoteChar_) out += c;
        }
        out += quoteChar_;
    }
    return out;
}

void TStringList::SetDelimitedText(std::string_view text) {
    std::vector<std::string> parts;
    SplitDelimited(text, delimiter_, quoteChar_, strictDelimiter_, parts);
    items_.clear();
    for (std::string& s : parts) {
        if (sorted_)
            Add(std::move(s));
        else
            items_.push_back(std::move(s));
    }
    Changed();
}

std::string TStringList::CommaText() const {
    TStringList copy;
    copy.items_ = items_;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text) {
    char d = delimiter_, q = quoteChar_;
    bool s = strictDelimiter_;
    delimiter_ = ',';
    quoteChar_ = '"';
    strictDelimiter_ = false;
    SetDelimitedText(text);
    delimiter_ = d;
    quoteChar_ = q;
    strictDelimiter_ = s;
}

} // namespace velko
