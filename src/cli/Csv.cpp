#include "Csv.h"

namespace velko::cli {

bool CsvReader::Next(CsvRecord& record) {
    record.clear();
    malformed_ = false;
    int c = in_.get();
    if (c == EOF) return false;
    startLine_ = line_;
    std::string field;
    bool quoted = false;     // inside a quoted part
    bool wasQuoted = false;  // the field began with a quote
    bool afterQuote = false; // a quoted part has just closed
    for (;; c = in_.get()) {
        if (c == EOF) {
            if (quoted) malformed_ = true;
            break;
        }
        char ch = static_cast<char>(c);
        if (quoted) {
            if (ch == '"') {
                if (in_.peek() == '"') {
                    in_.get();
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
        if (ch == '\r' && in_.peek() == '\n') continue;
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
}

std::string CsvField(std::string_view text) {
    bool needs = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') needs = true;
    if (!needs) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvLine(const CsvRecord& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += CsvField(fields[i]);
    }
    return out + "\n";
}

} // namespace velko::cli
