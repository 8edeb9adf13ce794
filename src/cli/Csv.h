#pragma once
// Comma-separated records as spreadsheets write them: fields separated by ",", records by LF or
// CR LF, a field in double quotes may hold commas, line breaks and doubled quotes.

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko::cli {

using CsvRecord = std::vector<std::string>;

// The fields of one record, or of several one after another, as views: of the bytes read where
// a field's text is its bytes as they stand, else of a copy the fields keep (doubled quotes,
// text after a closing quote). They stay valid until the fields are cleared or read into again
// (CsvReader::Next), and the bytes must outlive them.
class CsvFields {
public:
    std::size_t size() const { return views_.size(); }
    std::string_view operator[](std::size_t i) const { return views_[i]; }
    // The fields one after another (size() of them).
    const std::string_view* Views() const { return views_.data(); }
    void clear() {
        views_.clear();
        owned_ = 0;
    }
    // Drops the fields from `size` on (their copies stay until clear).
    void truncate(std::size_t size) { views_.resize(size); }

private:
    friend class CsvReader;
    std::string& Own(); // a copy of its own for the next field, empty
    std::vector<std::string_view> views_;
    std::deque<std::string> own_; // (a deque: the texts stay where they are as it grows)
    std::size_t owned_ = 0;
};

// Reads one record at a time from a stream, or from bytes in memory, keeping track of the line
// it started on. A quote that never closes takes the rest of the input into its field and is
// reported by Malformed().
class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(&in) {}
    // The records of `bytes` (which must outlive the reader), the first starting on `firstLine`.
    // The end of the bytes is the end of the input.
    explicit CsvReader(std::string_view bytes, std::size_t firstLine = 1);

    // False at the end of the input. Blank lines are records with one empty field.
    bool Next(CsvRecord& record);
    // The same record as views: of the bytes (reading bytes), or of copies (a stream).
    bool Next(CsvFields& fields) {
        fields.clear();
        return Append(fields);
    }
    // The next record's fields after those `fields` hold.
    bool Append(CsvFields& fields);
    // Line number (1-based) where the last record started.
    std::size_t Line() const { return startLine_; }
    // The last record had an unterminated quote or text after a closing quote.
    bool Malformed() const { return malformed_; }
    // Reading bytes: where the next record starts.
    std::size_t Position() const { return at_; }
    // The line the next record starts on.
    std::size_t NextLine() const { return line_; }

private:
    bool NextFromStream(CsvRecord& record);
    bool NextFromBytes(CsvRecord& record);
    bool NextFromBytes(CsvFields& fields);

    std::istream* in_ = nullptr;
    CsvRecord streamRecord_; // a stream's record, copied into the fields
    CsvFields bytesRecord_;  // the bytes' record, copied into a CsvRecord
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t startLine_ = 0;
    bool malformed_ = false;
    // Reading bytes: the next quote and CR at or after the last record read (or the size).
    std::size_t nextQuote_ = 0, nextCr_ = 0;
};

// A blank record is skipped: one field of nothing but blanks (what a blank line reads as).
bool IsBlankRecord(const CsvRecord& record);

// Where the records of some bytes end, without taking their fields apart: for a reader that
// hands whole records on to others. Ends, line counts and blank records are CsvReader's, on any
// bytes (quotes, CR LF, a lone CR, a last line without a line end).
class CsvRecordScanner {
public:
    // `bytes` start at the start of a record, on line `firstLine`; `atEnd`: nothing follows them
    // (else a record that reaches their end is not taken: more input could make it longer).
    CsvRecordScanner(std::string_view bytes, std::size_t firstLine, bool atEnd);

    // Passes one record; false when there is none left, or none that is known to be whole.
    bool Next();
    // Where the next record starts, and its line.
    std::size_t Position() const { return at_; }
    std::size_t Line() const { return line_; }
    // The record just passed is blank (IsBlankRecord).
    bool Blank() const { return blank_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t line_;
    bool atEnd_;
    bool blank_ = false;
    std::size_t nextQuote_, nextCr_; // the next quote and CR, or the size
};

// Reads CSV input from a file descriptor in large pieces and hands it on in blocks of whole
// records, for a reader that takes the records apart elsewhere (CsvReader on the block's bytes
// gives the records, lines and quote faults the whole input gives). Memory stays bounded by the
// piece size and the longest record, however long the input.
class CsvBlockReader {
public:
    explicit CsvBlockReader(int fd) : fd_(fd) {}
    CsvBlockReader(const CsvBlockReader&) = delete;
    CsvBlockReader& operator=(const CsvBlockReader&) = delete;

    // The first record: false when the input holds none (or a read failed: Failed()).
    bool Header(CsvRecord& header, bool& malformed);
    // Appends the bytes of the next records to `block`, up to and with the `rows`-th one that is
    // not blank (blank records are passed on too); `firstLine` is the line the block starts on,
    // `count` the records in it that are not blank. False when no such record is left, or when
    // a read failed (Failed(); the records after the last whole block are then not handed on).
    bool NextBlock(std::size_t rows, std::string& block, std::size_t& firstLine,
                   std::size_t& count);
    // The same records as a view of the bytes read, valid until the next call (no copy).
    bool NextBlock(std::size_t rows, std::string_view& block, std::size_t& firstLine,
                   std::size_t& count);
    bool Failed() const { return failed_; }
    // Nothing is left after what was handed on.
    bool AtEnd() const { return atEnd_ && at_ == have_; }
    // The whole input has been read; what is left of it after what was handed on.
    bool AllRead() const { return atEnd_; }
    std::size_t BytesLeft() const { return have_ - at_; }

private:
    static constexpr std::size_t kPiece = std::size_t(1) << 20;
    void Fill();

    int fd_;
    // The bytes read: room that nothing fills before read() does (a short input touches only
    // the pages it takes).
    struct Free {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> store_;
    std::size_t room_ = 0;     // the size of store_
    std::size_t have_ = 0;     // bytes of store_ in use
    std::size_t at_ = 0;       // the first byte not handed on
    std::size_t line_ = 1;     // its line
    std::size_t rows_ = 0;     // rows (not blank) between at_ and where the scan is
    std::optional<CsvRecordScanner> scanner_; // over the bytes read, from scanFrom_
    std::size_t scanFrom_ = 0;
    std::size_t scanLine_ = 1;
    bool atEnd_ = false, failed_ = false;
};

// Appends the field to `out`, quoted only when it has to be (as CsvField).
void AppendCsvField(std::string& out, std::string_view text);
// The most chars WriteCsvField writes for a text of `size` chars (every one a doubled quote).
constexpr std::size_t CsvFieldRoom(std::size_t size) { return 2 * size + 2; }
// The same field written at `out` (CsvFieldRoom chars of room); returns its end.
char* WriteCsvField(char* out, std::string_view text);
// A field quoted only when it has to be (comma, quote, CR, LF, or blanks at either end).
std::string CsvField(std::string_view text);
// Fields joined by "," with a LF at the end.
std::string CsvLine(const CsvRecord& fields);

} // namespace velko::cli
