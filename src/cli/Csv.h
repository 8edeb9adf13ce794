#pragma once
// Comma-separated records as spreadsheets write them: fields separated by ",", records by LF or
// CR LF, a field in double quotes may hold commas, line breaks and doubled quotes.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace velko::cli {

using CsvRecord = std::vector<std::string>;

// Reads one record at a time from a stream, keeping track of the line it started on. A quote
// that never closes takes the rest of the input into its field and is reported by Malformed().
class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}

    // False at the end of the input. Blank lines are records with one empty field.
    bool Next(CsvRecord& record);
    // Line number (1-based) where the last record started.
    std::size_t Line() const { return startLine_; }
    // The last record had an unterminated quote or text after a closing quote.
    bool Malformed() const { return malformed_; }

private:
    std::istream& in_;
    std::size_t line_ = 1;
    std::size_t startLine_ = 0;
    bool malformed_ = false;
};

// Appends the field to `out`, quoted only when it has to be (as CsvField).
void AppendCsvField(std::string& out, std::string_view text);
// A field quoted only when it has to be (comma, quote, CR, LF, or blanks at either end).
std::string CsvField(std::string_view text);
// Fields joined by "," with a LF at the end.
std::string CsvLine(const CsvRecord& fields);

} // namespace velko::cli
