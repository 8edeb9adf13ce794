#include "Csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <poll.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

namespace velko::cli {

CsvReader::CsvReader(std::string_view bytes, std::size_t firstLine)
    : bytes_(bytes), line_(firstLine) {
    nextQuote_ = std::min(bytes_.find('"'), bytes_.size());
    nextCr_ = std::min(bytes_.find('\r'), bytes_.size());
}

bool CsvReader::Next(CsvRecord& record) {
    return in_ ? NextFromStream(record) : NextFromBytes(record);
}

bool CsvReader::NextFromStream(CsvRecord& record) {
    // The stream's buffer directly: a sentry per character cost more than the rest of the read.
    std::streambuf* sb = in_->rdbuf();
    record.clear();
    malformed_ = false;
    if (!sb) {
        in_->setstate(std::ios::badbit);
        return false;
    }
    using Traits = std::char_traits<char>;
    const int kEof = Traits::eof();
    try {
        int c = sb->sbumpc();
        if (c == kEof) {
            in_->setstate(std::ios::eofbit);
            return false;
        }
        startLine_ = line_;
        std::string field;
        bool quoted = false;     // inside a quoted part
        bool wasQuoted = false;  // the field began with a quote
        bool afterQuote = false; // a quoted part has just closed
        for (;; c = sb->sbumpc()) {
            if (c == kEof) {
                in_->setstate(std::ios::eofbit);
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
        in_->setstate(std::ios::badbit);
        return false;
    }
}

// The same records as from a stream, from the bytes: the fields read as views (below), copied
// into the record's strings, which are reused, so a block of rows allocates little.
bool CsvReader::NextFromBytes(CsvRecord& record) {
    bytesRecord_.clear();
    if (!NextFromBytes(bytesRecord_)) {
        record.clear();
        return false;
    }
    record.resize(bytesRecord_.size());
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i].assign(bytesRecord_[i]);
    return true;
}

namespace {
// The chars that end an unquoted field.
constexpr std::array<bool, 256> kFieldEnd = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = true;
    t[static_cast<unsigned char>('\n')] = t[static_cast<unsigned char>('\r')] = true;
    return t;
}();

// Past a record whose line ends at `lf` (or that runs to the end `n` of the bytes): where the
// next record starts, and its line.
inline void PassRecordEnd(std::size_t lf, std::size_t n, std::size_t& at, std::size_t& line) {
    if (lf < n) {
        ++line;
        at = lf + 1;
    } else {
        at = n;
    }
}

// Where the unquoted text from `p` ends: the first comma, CR or LF, else `n`. Four chars a step
// while four are left (one bound check for four), then one at a time.
inline std::size_t FieldEnd(const char* b, std::size_t p, std::size_t n) {
    auto ends = [](char c) { return kFieldEnd[static_cast<unsigned char>(c)]; };
    for (; p + 4 <= n; p += 4) {
        if (ends(b[p])) return p;
        if (ends(b[p + 1])) return p + 1;
        if (ends(b[p + 2])) return p + 2;
        if (ends(b[p + 3])) return p + 3;
    }
    while (p < n && !ends(b[p]))
        ++p;
    return p;
}

// The first comma from `p`, else `n` (fields are short: a memchr call would cost more).
inline std::size_t CommaOrEnd(const char* b, std::size_t p, std::size_t n) {
    for (; p + 4 <= n; p += 4) {
        if (b[p] == ',') return p;
        if (b[p + 1] == ',') return p + 1;
        if (b[p + 2] == ',') return p + 2;
        if (b[p + 3] == ',') return p + 3;
    }
    while (p < n && b[p] != ',')
        ++p;
    return p;
}
} // namespace

std::string& CsvFields::Own() {
    if (owned_ == own_.size()) own_.emplace_back();
    std::string& text = own_[owned_++];
    text.clear();
    return text;
}

bool CsvReader::Append(CsvFields& fields) {
    if (!in_) return NextFromBytes(fields);
    if (!NextFromStream(streamRecord_)) return false;
    for (const std::string& f : streamRecord_) {
        std::string& copy = fields.Own();
        copy = f;
        fields.views_.emplace_back(copy);
    }
    return true;
}

// NextFromBytes(CsvRecord&) with views, appended to the fields: a field is a view of its bytes
// unless its text is not its bytes as they stand (a doubled quote, text after the closing quote).
bool CsvReader::NextFromBytes(CsvFields& fields) {
    malformed_ = false;
    const char* b = bytes_.data();
    const std::size_t n = bytes_.size();
    std::size_t p = at_;
    if (p >= n) return false;
    startLine_ = line_;
    // Most records hold neither quotes nor CRs (but a CR LF's): their fields are the text between
    // the commas up to the line end. (The next quote and CR are looked up again only once
    // passed.)
    auto find = [&](char c, std::size_t from) {
        const void* f = std::memchr(b + from, c, n - from);
        return f ? static_cast<std::size_t>(static_cast<const char*>(f) - b) : n;
    };
    if (nextQuote_ < p) nextQuote_ = find('"', p);
    if (nextCr_ < p) nextCr_ = find('\r', p);
    const std::size_t lf = find('\n', p);
    const bool crLf = lf < n && nextCr_ + 1 == lf; // its only CR is that of a CR LF
    if (nextQuote_ >= lf && (nextCr_ >= lf || crLf)) {
        const std::size_t last = crLf ? lf - 1 : lf; // where its text ends
        std::size_t at = p; // where the scan for commas goes on
#if defined(__SSE2__)
        // Sixteen chars at a time while the input has them (past the record's end too, whose
        // commas are left out).
        for (; at < last && n - at >= 16; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
            if (last - at < 16) commas &= (1u << (last - at)) - 1;
            for (; commas != 0; commas &= commas - 1) {
                const std::size_t comma = at + static_cast<std::size_t>(std::countr_zero(commas));
                fields.views_.emplace_back(b + p, comma - p);
                p = comma + 1;
            }
        }
        at = std::min(at, last);
#endif
        for (;; p = at + 1) {
            at = CommaOrEnd(b, std::max(at, p), last);
            fields.views_.emplace_back(b + p, at - p);
            if (at == last) break;
        }
        PassRecordEnd(lf, n, at_, line_);
        return true;
    }
    for (;;) {
        std::string_view text(b + p, 0);
        std::string* own = nullptr; // the field's copy, once it needs one
        bool afterQuote = false;
        if (p < n && b[p] == '"') {
            std::size_t from = ++p; // the quoted text not yet taken
            for (;;) {
                const void* q = std::memchr(b + p, '"', n - p);
                const std::size_t close = q ? static_cast<std::size_t>(static_cast<const char*>(q) - b) : n;
                for (const char* s = b + p;
                     (s = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(b + close - s))));
                     ++s)
                    ++line_;
                if (!q) { // the quote never closes: the rest of the input is the field
                    malformed_ = true;
                    if (own) {
                        own->append(b + from, n - from);
                        fields.views_.emplace_back(*own);
                    } else {
                        fields.views_.emplace_back(b + from, n - from);
                    }
                    at_ = n;
                    return true;
                }
                p = close + 1;
                if (p < n && b[p] == '"') { // a doubled quote: one quote of the text
                    if (!own) own = &fields.Own();
                    own->append(b + from, p - from);
                    from = ++p;
                    continue;
                }
                if (own) {
                    own->append(b + from, close - from);
                    text = *own;
                } else {
                    text = std::string_view(b + from, close - from);
                }
                break;
            }
            afterQuote = true;
        }
        const std::size_t s = FieldEnd(b, p, n);
        if (s > p) {
            if (afterQuote) {
                malformed_ = true; // text after the closing quote
                if (!own) {
                    own = &fields.Own();
                    own->assign(text);
                }
                own->append(b + p, s - p);
                text = *own;
            } else {
                text = std::string_view(b + p, s - p);
            }
        }
        fields.views_.push_back(text);
        p = s;
        if (p == n) break; // the last record has no line end
        const char c = b[p++];
        if (c == ',') continue;
        if (c == '\r' && p < n && b[p] == '\n') ++p;
        ++line_;
        break;
    }
    at_ = p;
    return true;
}

bool IsBlankRecord(const CsvRecord& record) {
    if (record.size() != 1) return false;
    for (char c : record[0])
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

CsvRecordScanner::CsvRecordScanner(std::string_view bytes, std::size_t firstLine, bool atEnd)
    : bytes_(bytes), line_(firstLine), atEnd_(atEnd) {
    nextQuote_ = bytes_.find('"');
    nextCr_ = bytes_.find('\r');
    if (nextQuote_ == std::string_view::npos) nextQuote_ = bytes_.size();
    if (nextCr_ == std::string_view::npos) nextCr_ = bytes_.size();
}

bool CsvRecordScanner::Next() {
    const char* b = bytes_.data();
    const std::size_t n = bytes_.size();
    if (at_ >= n) return false;
    auto find = [&](char c, std::size_t from) {
        const void* f = std::memchr(b + from, c, n - from);
        return f ? static_cast<std::size_t>(static_cast<const char*>(f) - b) : n;
    };
    // Most records hold neither quotes nor CRs: they end at the next LF. The next quote and the
    // next CR are looked up again only once passed.
    const std::size_t lf = find('\n', at_);
    if (nextQuote_ < at_) nextQuote_ = find('"', at_);
    if (nextCr_ < at_) nextCr_ = find('\r', at_);
    const bool crLf = lf < n && nextCr_ + 1 == lf; // its only CR is that of a CR LF
    if (nextQuote_ >= lf && (nextCr_ >= lf || crLf)) {
        if (lf == n && !atEnd_) return false; // the last line may go on
        const std::size_t end = crLf ? lf - 1 : lf;
        blank_ = true;
        for (std::size_t i = at_; i < end; ++i)
            if (static_cast<unsigned char>(b[i]) > ' ') {
                blank_ = false;
                break;
            }
        PassRecordEnd(lf, n, at_, line_);
        return true;
    }
    // Quotes or CRs: the reader's own rules, character by character.
    std::size_t p = at_, line = line_;
    bool fieldStart = true, quoted = false, comma = false, content = false;
    for (;;) {
        if (p == n) {
            if (!atEnd_) return false;
            break;
        }
        if (quoted) {
            const std::size_t close = find('"', p);
            for (std::size_t i = p; i < close; ++i) {
                const unsigned char c = static_cast<unsigned char>(b[i]);
                if (c == '\n') ++line;
                if (c > ' ') content = true;
            }
            if (close == n) { // never closes: to the end of the input
                if (!atEnd_) return false;
                p = n;
                break;
            }
            if (close + 1 == n && !atEnd_) return false; // a doubled quote could follow
            if (close + 1 < n && b[close + 1] == '"') {
                content = true;
                p = close + 2;
            } else {
                quoted = false;
                p = close + 1;
            }
            continue;
        }
        const char c = b[p];
        if (c == ',') {
            comma = true;
            fieldStart = true;
            ++p;
            continue;
        }
        if (c == '\n') {
            ++p;
            ++line;
            break;
        }
        if (c == '\r') {
            if (p + 1 == n && !atEnd_) return false; // a LF could follow
            p += (p + 1 < n && b[p + 1] == '\n') ? 2 : 1;
            ++line;
            break;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            ++p;
            continue;
        }
        if (static_cast<unsigned char>(c) > ' ') content = true;
        fieldStart = false;
        ++p;
    }
    blank_ = !comma && !content;
    at_ = p;
    line_ = line;
    return true;
}

void CsvBlockReader::Free::operator()(char* p) const {
    std::free(p);
}

void CsvBlockReader::Fill() {
    // What was handed on is dropped once the room after the bytes held runs short.
    if (at_ > 0 && room_ - have_ < kPiece) {
        std::memmove(store_.get(), store_.get() + at_, have_ - at_);
        have_ -= at_;
        scanFrom_ -= std::min(scanFrom_, at_);
        at_ = 0;
    }
    // At least as much as is held: a record longer than a piece (a huge field) is scanned again
    // only a few times, not once per piece.
    const std::size_t want = std::max(kPiece, have_ - at_);
    if (room_ < have_ + want) {
        void* grown = std::realloc(store_.get(), have_ + want);
        if (!grown) throw std::bad_alloc();
        store_.release();
        store_.reset(static_cast<char*>(grown));
        room_ = have_ + want;
    }
    char* const data = store_.get();
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd_, data + have_ + got, want - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            atEnd_ = true;
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd_, POLLIN, 0}; // an input opened without waiting: wait here
            ::poll(&p, 1, -1);
        } else {
            failed_ = true;
            break;
        }
    }
    have_ += got;
}

bool CsvBlockReader::Header(CsvRecord& header, bool& malformed) {
    for (;;) {
        CsvRecordScanner scan(std::string_view(store_.get(), have_), 1, atEnd_);
        if (scan.Next()) {
            CsvReader reader(std::string_view(store_.get(), scan.Position()));
            reader.Next(header);
            malformed = reader.Malformed();
            at_ = scan.Position();
            line_ = scan.Line();
            return true;
        }
        if (atEnd_ || failed_) return false;
        Fill();
    }
}

bool CsvBlockReader::NextBlock(std::size_t rows, std::string& block, std::size_t& firstLine,
                               std::size_t& count) {
    std::string_view bytes;
    if (!NextBlock(rows, bytes, firstLine, count)) return false;
    block.append(bytes);
    return true;
}

bool CsvBlockReader::NextBlock(std::size_t rows, std::string_view& block, std::size_t& firstLine,
                               std::size_t& count) {
    for (;;) {
        if (!scanner_) {
            scanFrom_ = std::max(scanFrom_, at_);
            if (scanFrom_ == at_) scanLine_ = line_;
            scanner_.emplace(std::string_view(store_.get() + scanFrom_, have_ - scanFrom_),
                             scanLine_, atEnd_);
        }
        bool full = false;
        while (!full && scanner_->Next())
            full = !scanner_->Blank() && ++rows_ == rows;
        const std::size_t end = scanFrom_ + scanner_->Position();
        if (full || (atEnd_ && rows_ > 0)) {
            block = std::string_view(store_.get() + at_, end - at_);
            firstLine = line_;
            count = rows_;
            at_ = end;
            line_ = scanner_->Line();
            rows_ = 0;
            return true;
        }
        if (atEnd_) { // blank records only, to the end
            at_ = end;
            return false;
        }
        if (failed_) return false;
        // More input: the scan goes on from where it stopped.
        scanLine_ = scanner_->Line();
        scanFrom_ = end;
        scanner_.reset();
        Fill();
    }
}

namespace {
// The characters that make a field quoted wherever they stand.
constexpr std::array<bool, 256> kQuotedBy = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = t[static_cast<unsigned char>('"')] = true;
    t[static_cast<unsigned char>('\n')] = t[static_cast<unsigned char>('\r')] = true;
    return t;
}();
} // namespace

void AppendCsvField(std::string& out, std::string_view text) {
    bool needs = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (size_t i = 0; !needs && i < text.size(); ++i)
        needs = kQuotedBy[static_cast<unsigned char>(text[i])];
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

namespace {
// Whether the 8 chars of `w` hold a comma, a quote, a CR or a LF: a byte of w ^ c is zero where
// w has c, and (x - 0x01..) & ~x & 0x80.. is non-zero exactly when some byte of x is zero.
[[gnu::always_inline]] inline bool HoldsQuotedBy(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const std::uint64_t comma = w ^ (',' * kOnes), quote = w ^ ('"' * kOnes);
    const std::uint64_t lf = w ^ ('\n' * kOnes), cr = w ^ ('\r' * kOnes);
    const std::uint64_t any = ((comma - kOnes) & ~comma) | ((quote - kOnes) & ~quote) |
                              ((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr);
    return (any & kHighs) != 0;
}

// Copies 16 chars from `from` to `to`; whether they hold a comma, a quote, a CR or a LF.
[[gnu::always_inline]] inline bool CopyChecking16(char* to, const char* from) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    return _mm_movemask_epi8(hits) != 0;
#else
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + 8, &b, 8);
    return HoldsQuotedBy(a) || HoldsQuotedBy(b);
#endif
}
} // namespace

char* WriteCsvField(char* out, std::string_view text) {
    const size_t n = text.size();
    const char* p = text.data();
    if (n == 0) return out;
    bool needs = p[0] == ' ' || p[n - 1] == ' ';
    if (!needs) {
        if (n < 8) {
            for (size_t i = 0; i < n; ++i) {
                needs = needs || kQuotedBy[static_cast<unsigned char>(p[i])];
                out[i] = p[i];
            }
        } else if (n < 16) {
            // Eight chars at a time, copied as they are checked; the last eight overlap the
            // ones before.
            std::uint64_t w;
            for (size_t i = 0; i + 8 < n; i += 8) {
                std::memcpy(&w, p + i, 8);
                needs = needs || HoldsQuotedBy(w);
                std::memcpy(out + i, &w, 8);
            }
            std::memcpy(&w, p + n - 8, 8);
            needs = needs || HoldsQuotedBy(w);
            std::memcpy(out + n - 8, &w, 8);
        } else {
            // Sixteen at a time the same way.
            for (size_t i = 0; i + 16 < n; i += 16)
                needs = CopyChecking16(out + i, p + i) || needs;
            needs = CopyChecking16(out + n - 16, p + n - 16) || needs;
        }
        if (!needs) return out + n;
    }
    *out++ = '"';
    for (char c : text) {
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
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
