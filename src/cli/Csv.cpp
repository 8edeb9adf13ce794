#include "Csv.h"

namespace velko::cli {

bool CsvReader::Next(CsvRecord& record) {
    // The stream's buffer directly: a sentry per character cost more than the rest of the read.
    std::streambuf* sb = in_.rdbuf();
    record.clear();
    malformed_ = false;
    if (!sb) {
        in_.setstate(std::ios::badbit);
        return false;
    }
    using Traits = std::char_traits<char>;
    const int kEof = Traits::eof();
    try {
        int c = sb->sbumpc();
        if (c == kEof) {
            in_.setstate(std::ios::eofbit);
            return false;
        }
        startLine_ = line_;
        std::string field;
        bool quoted = false;     // inside a quoted part
        bool wasQuoted = false;  // the field began with a quote
        bool afterQuote = false; // a quoted part has just closed
        for (;; c = sb->sbumpc()) {
            if (c == kEof) {
                in_.setstate(std::ios::eofbit);
                if (quoted) malformed_ = true;
                break;
            }
            char ch = Traits::to_char_type(c);
            if (quoted) {
                if (ch == '"') {
                    if (sb->sgetc() == '"') {
                        sb->sbumpc();
                        field += '"';
                    } else {
                        quoted = false;
                        afterQuote = true;
                    }
                } else {
                    if (ch == '\n') ++line_;
                    field += ch;
                }
                continue;
            }
            if (ch == ',') {
                record.push_back(std::move(field));
                field.clear();
                wasQuoted = afterQuote = false;
                continue;
            }
            if (ch == '\r' && sb->sgetc() == '\n') continue;
            if (ch == '\n' || ch == '\r') {
                ++line_;
                break;
            }
            if (ch == '"' && field.empty() && !wasQuoted) {
                quoted = wasQuoted = true;
                continue;
            }
            if (afterQuote)
                malformed_ = true; // text after the closing quote: kept, but the record is suspect
            field += ch;
        }
        record.push_back(std::move(field));
        return true;
    } catch (...) {
        // What istream::get does with a buffer that throws: the stream is bad, the caller says so.
        in_.setstate(std::ios::badbit);
        return false;
    }
}

void AppendCsvField(std::string& out, std::string_view text) {
    bool needs = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') needs = true;
    if (!needs) {
        out.append(text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string CsvField(std::string_view text) {
    std::string out;
    AppendCsvField(out, text);
    return out;
}

std::string CsvLine(const CsvRecord& fields) {
    size_t size = fields.size() + 1;
    for (const std::string& f : fields)
        size += f.size() + 2;
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        AppendCsvField(out, fields[i]);
    }
    out += '\n';
    return out;
}

} // namespace velko::cli
