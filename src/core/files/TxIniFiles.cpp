#include "files/TxIniFiles.h"

#include "files/TxFolders.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

// ---------------------------------------------------------------------------------------------
// Line handling shared by the file-backed and the in-memory class.

namespace {

struct RawLine {
    std::string text;
    std::string eol; // "\n", "\r\n", "\r" or "" for a last line without a break
};

std::vector<RawLine> SplitRawLines(std::string_view bytes) {
    std::vector<RawLine> lines;
    std::size_t i = 0, n = bytes.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && bytes[i] != '\n' && bytes[i] != '\r')
            ++i;
        RawLine line{std::string(bytes.substr(start, i - start)), std::string()};
        if (i < n) {
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                line.eol = "\r\n";
                i += 2;
            } else {
                line.eol = std::string(1, bytes[i]);
                ++i;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string name;  // section name or key name, trimmed
    std::string value; // key value, trimmed
};

// Editors on other systems may start a file with a UTF-8 byte order mark; it is no part of the
// first line.
std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

std::string_view TrimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// One line classified without copying: the views point into `raw`.
struct LineView {
    LineKind kind = LineKind::Blank;
    std::string_view name;
    std::string_view value;
};

LineView ParseLineView(std::string_view raw) {
    LineView p;
    std::string_view t = TrimView(raw);
    if (t.empty()) return p;
    if (t[0] == ';') {
        p.kind = LineKind::Comment;
        return p;
    }
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
        p.kind = LineKind::Section;
        p.name = TrimView(t.substr(1, t.size() - 2));
        return p;
    }
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        p.kind = LineKind::Other;
        p.name = t;
        return p;
    }
    p.kind = LineKind::Key;
    p.name = TrimView(t.substr(0, eq));
    p.value = TrimView(t.substr(eq + 1));
    return p;
}

ParsedLine ParseLine(std::string_view raw) {
    LineView v = ParseLineView(raw);
    return ParsedLine{v.kind, std::string(v.name), std::string(v.value)};
}

// Calls `f` with every line of the first section named `section` until it returns false.
template <class F>
void ForEachLineOfSection(std::string_view bytes, std::string_view section, F f) {
    bytes = WithoutBom(bytes);
    bool inside = false;
    std::size_t i = 0, n = bytes.size();
    // Line ends found with memchr (find): a byte-by-byte scan of every line before the section
    // was most of the cost of reading a key. The next CR is looked up again only once passed.
    std::size_t nextCr = bytes.find('\r');
    while (i < n) {
        std::size_t start = i;
        if (nextCr < i) nextCr = bytes.find('\r', i);
        i = std::min({bytes.find('\n', i), nextCr, n});
        std::string_view raw = bytes.substr(start, i - start);
        if (i < n) i += (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        if (!inside) {
            // Outside the wanted section only headers matter.
            std::size_t b = 0;
            while (b < raw.size() && static_cast<unsigned char>(raw[b]) <= ' ')
                ++b;
            if (b == raw.size() || raw[b] != '[') continue;
        }
        LineView line = ParseLineView(raw);
        if (line.kind == LineKind::Section) {
            if (inside) return; // only the first section of a name is read
            inside = SameText(line.name, section);
        } else if (inside && !f(line)) {
            return;
        }
    }
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The file as lines, each with its kind, for the file-backed class.
struct IniDocument {
    std::vector<RawLine> raw;
    std::vector<ParsedLine> parsed;

    void Parse(std::string_view bytes) {
        raw = SplitRawLines(bytes);
        parsed.clear();
        parsed.reserve(raw.size());
        for (const RawLine& r : raw)
            parsed.push_back(ParseLine(parsed.empty() ? WithoutBom(r.text) : r.text));
    }

    // The line end new lines get: the file's own first one, else LF.
    std::string Eol() const {
        for (const RawLine& r : raw)
            if (!r.eol.empty()) return r.eol;
        return "\n";
    }

    std::string Bytes() const {
        std::string out;
        for (const RawLine& r : raw) {
            out += r.text;
            out += r.eol;
        }
        return out;
    }

    // Index of the header of the first section named `name`, or -1.
    long FindSection(std::string_view name) const {
        for (std::size_t i = 0; i < parsed.size(); ++i)
            if (parsed[i].kind == LineKind::Section && SameText(parsed[i].name, name))
                return static_cast<long>(i);
        return -1;
    }

    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const {
        std::size_t i = header + 1;
        while (i < parsed.size() && parsed[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    void Insert(std::size_t at, std::string text, const std::string& eol) {
        raw.insert(raw.begin() + static_cast<long>(at), RawLine{text, eol});
        parsed.insert(parsed.begin() + static_cast<long>(at), ParseLine(text));
    }

    void Erase(std::size_t from, std::size_t to) {
        raw.erase(raw.begin() + static_cast<long>(from), raw.begin() + static_cast<long>(to));
        parsed.erase(parsed.begin() + static_cast<long>(from),
                     parsed.begin() + static_cast<long>(to));
    }
};

// Days from 1 Mar 0000 style civil calendar arithmetic (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

const long kDateTimeEpoch = DaysFromCivil(1899, 12, 30);

bool ParseFixedDigits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool ParseDatePart(std::string_view s, std::size_t& pos, double& days) {
    int y = 0, m = 0, d = 0;
    if (!ParseFixedDigits(s, pos, 4, y) || pos >= s.size() || s[pos++] != '-' ||
        !ParseFixedDigits(s, pos, 2, m) || pos >= s.size() || s[pos++] != '-' ||
        !ParseFixedDigits(s, pos, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    long days0 = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    long yy;
    unsigned mm, dd;
    CivilFromDays(days0, yy, mm, dd);
    if (static_cast<int>(mm) != m || static_cast<int>(dd) != d)
        return false; // 31 April and the like
    days = static_cast<double>(days0 - kDateTimeEpoch);
    return true;
}

bool ParseTimePart(std::string_view s, std::size_t& pos, double& fraction) {
    int h = 0, n = 0, sec = 0;
    if (!ParseFixedDigits(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' ||
        !ParseFixedDigits(s, pos, 2, n))
        return false;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ParseFixedDigits(s, pos, 2, sec)) return false;
    }
    if (h > 23 || n > 59 || sec > 59) return false;
    fraction = (h * 3600.0 + n * 60.0 + sec) / 86400.0;
    return true;
}

void SplitDateTime(TDateTime value, long& days, long& seconds) {
    if (!std::isfinite(value)) throw EMathError("Invalid floating point operation");
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    days = static_cast<long>(whole);
    seconds = std::lround(frac * 86400.0);
    if (seconds >= 86400) seconds = 86399;
}

std::string DateText(TDateTime value) {
    long days, seconds;
    SplitDateTime(value, days, seconds);
    long y;
    unsigned m, d;
    CivilFromDays(days + kDateTimeEpoch, y, m, d);
    return Format("%.4d-%.2d-%.2d", y, static_cast<int>(m), static_cast<int>(d));
}

std::string TimeText(TDateTime value) {
    long days, seconds;
    SplitDateTime(value, days, seconds);
    return Format("%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Files as bytes.

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Regular files only, and opened without waiting: opening a pipe (FIFO) for reading would
    // otherwise wait for a writer for ever, before the check below could refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::string target = path;
    struct stat st {};
    // Write through a symbolic link so the link itself stays in place.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return false;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".~tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (existed) (void)::fchmod(fd, st.st_mode & 07777);
    bool ok = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// ---------------------------------------------------------------------------------------------
// TCustomIniFile

void TCustomIniFile::RaiseWriteError() const {
    throw EFileError(Format("Unable to write to %s", FileName_));
}

void TCustomIniFile::CheckWritable(std::string_view section, std::string_view ident,
                                   std::string_view value) const {
    std::string s = Trim(section);
    std::string k = Trim(ident);
    if (s.empty() || k.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(ident) ||
        HasLineBreakOrNul(value) || k.find('=') != std::string::npos || k[0] == ';' || k[0] == '[')
        RaiseWriteError();
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    std::string text = ReadString(section, ident, "");
    int value = 0;
    // "0x1F" is hexadecimal; a bare "0x" is not a number.
    return TryStrToInt(text, value) ? value : def;
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::size_t TCustomIniFile::ReadBinaryStream(std::string_view section, std::string_view ident,
                                             std::vector<std::uint8_t>& value) const {
    value.clear();
    std::string text = ReadString(section, ident, "");
    if (text.size() % 2 != 0) return 0;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return 0;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    value = std::move(bytes);
    return value.size();
}

void TCustomIniFile::WriteBinaryStream(std::string_view section, std::string_view ident,
                                       std::span<const std::uint8_t> value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(value.size() * 2);
    for (std::uint8_t b : value) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    WriteString(section, ident, text);
}

TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view ident,
                                   TDateTime def) const {
    std::string text = ReadString(section, ident, "");
    std::size_t pos = 0;
    double days = 0;
    return ParseDatePart(text, pos, days) && pos == text.size() ? days : def;
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view ident,
                                       TDateTime def) const {
    std::string text = ReadString(section, ident, "");
    std::size_t pos = 0;
    double days = 0, fraction = 0;
    if (!ParseDatePart(text, pos, days)) return def;
    if (pos < text.size()) {
        if (text[pos++] != ' ' || !ParseTimePart(text, pos, fraction) || pos != text.size())
            return def;
    }
    return days < 0 ? days - fraction : days + fraction;
}

TDateTime TCustomIniFile::ReadTime(std::string_view section, std::string_view ident,
                                   TDateTime def) const {
    std::string text = ReadString(section, ident, "");
    std::size_t pos = 0;
    double fraction = 0;
    return ParseTimePart(text, pos, fraction) && pos == text.size() ? fraction : def;
}

namespace {
// A read number: empty or not a finite number gives `def`.
double FloatOr(const std::string& text, double def) {
    if (text.empty()) return def;
    double value = 0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value)) return def;
    return value;
}
} // namespace

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view ident,
                                 double def) const {
    return FloatOr(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view ident, TDateTime value) {
    WriteString(section, ident, DateText(value));
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view ident,
                                   TDateTime value) {
    WriteString(section, ident, DateText(value) + " " + TimeText(value));
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    // A non-finite number could never be read back; refuse it rather than store junk.
    WriteString(section, ident, FloatToStr(fp::Check(value, "Invalid floating point operation")));
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view ident, TDateTime value) {
    WriteString(section, ident, TimeText(value));
}

bool TCustomIniFile::SectionExists(std::string_view section) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(Trim(ident)) >= 0;
}

// ---------------------------------------------------------------------------------------------
// TIniFile

bool TIniFile::LoadBytes(std::string& bytes) const {
    if (ReadFileBytes(FileName(), bytes)) return true;
    bytes.clear();
    return false;
}

bool TIniFile::StoreBytes(std::string_view bytes) { return WriteFileAtomic(FileName(), bytes); }

std::string TIniFile::FileBytes() const {
    std::string bytes;
    LoadBytes(bytes);
    return bytes;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) const {
    std::string s = Trim(section), k = Trim(ident);
    if (s.empty() || k.empty()) return std::string(def);
    std::string bytes;
    LoadBytes(bytes);
    std::string result(def);
    ForEachLineOfSection(bytes, s, [&](const LineView& line) {
        if (line.kind == LineKind::Key && SameText(line.name, k)) {
            result.assign(line.value.substr(0, kMaxValueLength));
            return false;
        }
        return true;
    });
    return result;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
    CheckWritable(section, ident, value);
    std::string s = Trim(section), k = Trim(ident);
    std::string line = k + "=" + std::string(value);
    IniDocument doc;
    doc.Parse(FileBytes());
    const std::string eol = doc.Eol();
    // A last line without a break gets one before anything is added after it.
    if (!doc.raw.empty() && doc.raw.back().eol.empty()) doc.raw.back().eol = eol;

    long header = doc.FindSection(s);
    if (header < 0) {
        if (!doc.raw.empty() && doc.parsed.back().kind != LineKind::Blank)
            doc.Insert(doc.raw.size(), "", eol);
        doc.Insert(doc.raw.size(), "[" + s + "]", eol);
        doc.Insert(doc.raw.size(), line, eol);
    } else {
        std::size_t h = static_cast<std::size_t>(header);
        std::size_t end = doc.SectionEnd(h);
        std::size_t insertAt = h + 1;
        bool replaced = false;
        for (std::size_t i = h + 1; i < end; ++i) {
            const ParsedLine& p = doc.parsed[i];
            if (p.kind == LineKind::Key && SameText(p.name, k)) {
                doc.raw[i].text = line;
                doc.parsed[i] = ParseLine(line);
                replaced = true;
                break;
            }
            if (p.kind == LineKind::Key || p.kind == LineKind::Other) insertAt = i + 1;
        }
        if (!replaced) doc.Insert(insertAt, line, eol);
    }
    if (!StoreBytes(doc.Bytes())) RaiseWriteError();
}

void TIniFile::ReadSection(std::string_view section, TStringList& strings) const {
    strings.Clear();
    std::string s = Trim(section);
    if (s.empty()) return;
    std::string bytes;
    LoadBytes(bytes);
    ForEachLineOfSection(bytes, s, [&](const LineView& line) {
        if (line.kind == LineKind::Key && !line.name.empty()) strings.Add(std::string(line.name));
        return true;
    });
}

void TIniFile::ReadSectionKeys(std::string_view section,
                               std::vector<std::pair<std::string, std::string>>& keys) const {
    keys.clear();
    std::string s = Trim(section);
    if (s.empty()) return;
    std::string bytes;
    LoadBytes(bytes);
    ForEachLineOfSection(bytes, s, [&](const LineView& line) {
        if (line.kind == LineKind::Key && !line.name.empty())
            keys.emplace_back(std::string(line.name),
                              std::string(line.value.substr(0, kMaxValueLength)));
        return true;
    });
}

std::string TIniSection::ReadString(std::string_view ident, std::string_view def) const {
    const std::string k = Trim(ident);
    if (k.empty()) return std::string(def);
    // The first key of the name, as in the file.
    for (const auto& [name, value] : keys_)
        if (SameText(name, k)) return value;
    return std::string(def);
}

double TIniSection::ReadFloat(std::string_view ident, double def) const {
    return FloatOr(ReadString(ident, ""), def);
}

void TIniFile::ReadSections(TStringList& strings) const {
    strings.Clear();
    IniDocument doc;
    doc.Parse(FileBytes());
    std::size_t used = 1; // the buffer ends with one more terminator
    for (const ParsedLine& p : doc.parsed) {
        if (p.kind != LineKind::Section || p.name.empty()) continue;
        if (used + p.name.size() + 1 > kSectionNamesBuffer) break;
        used += p.name.size() + 1;
        strings.Add(p.name);
    }
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& strings) const {
    strings.Clear();
    std::string s = Trim(section);
    if (s.empty()) return;
    std::string bytes;
    LoadBytes(bytes);
    TStringList seen;
    ForEachLineOfSection(bytes, s, [&](const LineView& line) {
        if (line.kind != LineKind::Key || line.name.empty()) return true;
        std::string name(line.name);
        // A repeated key reads as its first occurrence, as ReadString does.
        if (seen.IndexOf(name) >= 0) {
            strings.Add(name + "=" + strings.Values(name));
        } else {
            seen.Add(name);
            strings.Add(name + "=" + std::string(line.value.substr(0, kMaxValueLength)));
        }
        return true;
    });
}

void TIniFile::EraseSection(std::string_view section) {
    std::string s = Trim(section);
    if (s.empty()) return;
    IniDocument doc;
    doc.Parse(FileBytes());
    bool changed = false;
    for (long header = doc.FindSection(s); header >= 0; header = doc.FindSection(s)) {
        std::size_t h = static_cast<std::size_t>(header);
        doc.Erase(h, doc.SectionEnd(h));
        changed = true;
    }
    if (changed && !StoreBytes(doc.Bytes())) RaiseWriteError();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    std::string s = Trim(section), k = Trim(ident);
    if (s.empty() || k.empty()) return;
    IniDocument doc;
    doc.Parse(FileBytes());
    long header = doc.FindSection(s);
    if (header < 0) return;
    std::size_t h = static_cast<std::size_t>(header);
    bool changed = false;
    for (std::size_t i = doc.SectionEnd(h); i > h + 1; --i) {
        const ParsedLine& p = doc.parsed[i - 1];
        if (p.kind == LineKind::Key && SameText(p.name, k)) {
            doc.Erase(i - 1, i);
            changed = true;
        }
    }
    if (changed && !StoreBytes(doc.Bytes())) RaiseWriteError();
}

void TwIniFile::WriteSectionValues(std::string_view section, const TStringList& strings) {
    std::string name, value;
    for (const std::string& line : strings)
        if (SplitNameValue(line, name, value)) WriteString(section, name, value);
}

// ---------------------------------------------------------------------------------------------
// TStringHash and THashedStringList

TStringHash::TStringHash(std::size_t buckets) : buckets_(buckets == 0 ? 1 : buckets) {}

void TStringHash::Clear() {
    for (auto& b : buckets_)
        b.clear();
}

std::size_t TStringHash::Bucket(std::string_view key) const {
    std::uint32_t h = 2166136261u; // FNV-1a over the (upper-cased) bytes
    for (char c : key) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!caseSensitive_ && u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
        h = (h ^ u) * 16777619u;
    }
    return h % buckets_.size();
}

bool TStringHash::Same(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? a == b : SameText(a, b);
}

void TStringHash::Add(std::string_view key, int value) {
    auto& bucket = buckets_[Bucket(key)];
    for (const Entry& e : bucket)
        if (Same(e.key, key)) return;
    bucket.push_back(Entry{std::string(key), value});
}

void TStringHash::Remove(std::string_view key) {
    auto& bucket = buckets_[Bucket(key)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (Same(it->key, key)) {
            bucket.erase(it);
            return;
        }
    }
}

int TStringHash::ValueOf(std::string_view key) const {
    for (const Entry& e : buckets_[Bucket(key)])
        if (Same(e.key, key)) return e.value;
    return -1;
}

int THashedStringList::IndexOf(std::string_view value) const {
    if (!valueHashValid_) {
        valueHash_.Clear();
        valueHash_.SetCaseSensitive(CaseSensitive());
        for (int i = 0; i < Count(); ++i)
            valueHash_.Add(Strings(i), i);
        valueHashValid_ = true;
    }
    return valueHash_.ValueOf(value);
}

int THashedStringList::IndexOfName(std::string_view name) const {
    if (!nameHashValid_) {
        nameHash_.Clear();
        nameHash_.SetCaseSensitive(CaseSensitive());
        for (int i = 0; i < Count(); ++i) {
            const std::string& line = Strings(i);
            std::size_t eq = line.find('=');
            if (eq != std::string::npos) nameHash_.Add(std::string_view(line).substr(0, eq), i);
        }
        nameHashValid_ = true;
    }
    return nameHash_.ValueOf(name);
}

// ---------------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
    LoadFromFile();
}

void TMemIniFile::LoadFromFile() {
    std::string bytes;
    if (FileName().empty() || !ReadFileBytes(FileName(), bytes)) bytes.clear();
    SetText(bytes);
}

void TMemIniFile::Clear() {
    sectionNames_.Clear();
    sections_.clear();
}

void TMemIniFile::SetText(std::string_view text) {
    Clear();
    Section* current = nullptr;
    for (const RawLine& r : SplitRawLines(WithoutBom(text))) {
        ParsedLine p = ParseLine(r.text);
        switch (p.kind) {
        case LineKind::Blank:
        case LineKind::Comment:
            break;
        case LineKind::Section:
            sections_.push_back(std::make_unique<Section>());
            current = sections_.back().get();
            current->name = p.name;
            sectionNames_.Add(p.name);
            break;
        case LineKind::Key:
            if (current) current->lines.Add(p.name + "=" + p.value);
            break;
        case LineKind::Other:
            if (current) current->lines.Add(p.name);
            break;
        }
    }
}

void TMemIniFile::SetStrings(const TStringList& list) {
    std::string text;
    for (const std::string& line : list) {
        text += line;
        text += '\n';
    }
    SetText(text);
}

void TMemIniFile::GetStrings(TStringList& list) const {
    list.Clear();
    for (const auto& section : sections_) {
        list.Add("[" + section->name + "]");
        for (const std::string& line : section->lines)
            list.Add(line);
        list.Add("");
    }
}

void TMemIniFile::Rename(std::string fileName, bool reload) {
    SetFileName(std::move(fileName));
    if (reload) LoadFromFile();
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
    std::string s = Trim(name);
    if (s.empty()) return nullptr;
    int i = sectionNames_.IndexOf(s);
    return i < 0 ? nullptr : sections_[static_cast<std::size_t>(i)].get();
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view def) const {
    const Section* sec = FindSection(section);
    std::string k = Trim(ident);
    if (!sec || k.empty()) return std::string(def);
    int i = sec->lines.IndexOfName(k);
    return i < 0 ? std::string(def) : sec->lines.ValueFromIndex(i);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
    CheckWritable(section, ident, value);
    std::string k = Trim(ident);
    Section* sec = FindSection(section);
    if (!sec) {
        sections_.push_back(std::make_unique<Section>());
        sec = sections_.back().get();
        sec->name = Trim(section);
        sectionNames_.Add(sec->name);
    }
    std::string line = k + "=" + std::string(value);
    int i = sec->lines.IndexOfName(k);
    if (i < 0)
        sec->lines.Add(std::move(line));
    else
        sec->lines.SetStrings(i, std::move(line));
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& strings) const {
    strings.Clear();
    const Section* sec = FindSection(section);
    if (!sec) return;
    for (int i = 0; i < sec->lines.Count(); ++i) {
        std::string name = sec->lines.Names(i);
        if (!name.empty()) strings.Add(std::move(name));
    }
}

void TMemIniFile::ReadSections(TStringList& strings) const {
    strings.Clear();
    for (const auto& section : sections_)
        if (!section->name.empty()) // "[]" holds nothing a read can reach
            strings.Add(section->name);
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStringList& strings) const {
    strings.Clear();
    const Section* sec = FindSection(section);
    if (!sec) return;
    for (int i = 0; i < sec->lines.Count(); ++i) {
        const std::string& line = sec->lines[i];
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0) strings.Add(line);
    }
}

void TMemIniFile::EraseSection(std::string_view section) {
    for (int i = sectionNames_.IndexOf(Trim(section)); i >= 0;
         i = sectionNames_.IndexOf(Trim(section))) {
        sectionNames_.Delete(i);
        sections_.erase(sections_.begin() + i);
    }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    Section* sec = FindSection(section);
    std::string k = Trim(ident);
    if (!sec || k.empty()) return;
    for (int i = sec->lines.IndexOfName(k); i >= 0; i = sec->lines.IndexOfName(k))
        sec->lines.Delete(i);
}

void TMemIniFile::UpdateFile() {
    std::string text;
    for (const auto& section : sections_) {
        text += "[" + section->name + "]\n";
        for (const std::string& line : section->lines) {
            text += line;
            text += '\n';
        }
        text += '\n';
    }
    if (!WriteFileAtomic(FileName(), text)) RaiseWriteError();
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool SplitNameValue(std::string_view line, std::string& name, std::string& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        name.clear();
        value.clear();
        return false;
    }
    name = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string ChangeFileExtToIni(std::string_view exePath) {
    std::size_t slash = exePath.rfind('/');
    std::size_t dot = exePath.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        return std::string(exePath.substr(0, dot)) + ".ini";
    return std::string(exePath) + ".ini";
}

std::string ExeIniPath() {
    // The program folder and name of the folder values: the running program's own unless the
    // start-up was given others (a test session inside its private home), so such a session
    // never writes beside the executable that other runs share.
    try {
        const TFolderValues& f = Folders();
        return f.ProgramFolder + f.ProgramBaseName + ".ini";
    } catch (const EFileError&) {
        // No folder values can be had (no documents folder): the executable's own path.
        char buffer[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        return ChangeFileExtToIni(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

std::string ExeBaseName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

void ClampWindowPosition(TWindowRect& rect, TScreenSize screen) {
    if (rect.Left < 0) rect.Left = 0;
    if (rect.Top < 0) rect.Top = 0;
    if (rect.Left > screen.Width - 100) rect.Left = screen.Width - 200;
    if (rect.Top > screen.Height - 100) rect.Top = screen.Height - 200;
}

void LoadWindowPlacement(const TCustomIniFile& ini, std::string_view formName, TWindowRect& rect,
                         TScreenSize screen) {
    rect.Left = ini.ReadInteger(formName, "Left", rect.Left);
    rect.Top = ini.ReadInteger(formName, "Top", rect.Top);
    rect.Width = ini.ReadInteger(formName, "Width", rect.Width);
    rect.Height = ini.ReadInteger(formName, "Height", rect.Height);
    ClampWindowPosition(rect, screen);
}

void SaveWindowPlacement(TCustomIniFile& ini, std::string_view formName, const TWindowRect& rect) {
    ini.WriteInteger(formName, "Left", rect.Left);
    ini.WriteInteger(formName, "Top", rect.Top);
    ini.WriteInteger(formName, "Width", rect.Width);
    ini.WriteInteger(formName, "Height", rect.Height);
}

void LoadWindowPlacement(std::string_view formName, TWindowRect& rect, TScreenSize screen) {
    TIniFile ini(ExeIniPath());
    LoadWindowPlacement(ini, formName, rect, screen);
}

bool SaveWindowPlacement(std::string_view formName, const TWindowRect& rect) {
    TIniFile ini(ExeIniPath());
    try {
        SaveWindowPlacement(ini, formName, rect);
    } catch (const EFileError&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TLineParser

namespace {
bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
} // namespace

void TLineParser::SetLine(std::string_view line) {
    line_.assign(line);
    pos_ = 0;
    status_ = psRunning;
    kind_ = TTokenKind::tkNone;
}

bool TLineParser::IsSeparator(unsigned char c) const {
    return separators_.find(static_cast<char>(c)) != std::string::npos;
}

bool TLineParser::IsStop(unsigned char c) const {
    return c < 32 || IsSeparator(c);
}

std::string TLineParser::ReadToken() {
    kind_ = TTokenKind::tkNone;
    const std::size_t n = line_.size();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(line_[i]); };
    while (pos_ < n) {
        unsigned char c = at(pos_);
        if (c == ';') {
            pos_ = n; // a comment runs to the end of the line
            break;
        }
        if (IsSeparator(c) || c <= ' ' || c == 255)
            ++pos_;
        else
            break;
    }
    if (pos_ >= n) {
        status_ = psEndOfLine;
        return std::string();
    }
    const std::size_t start = pos_;
    unsigned char c = at(pos_);
    auto takeRest = [&] {
        while (pos_ < n && !IsStop(at(pos_)))
            ++pos_;
    };
    auto takeDigits = [&] {
        while (pos_ < n && IsAsciiDigit(at(pos_)))
            ++pos_;
    };
    if (IsAsciiLetter(c)) {
        kind_ = TTokenKind::tkWord;
        while (pos_ < n && (IsAsciiLetter(at(pos_)) || IsAsciiDigit(at(pos_))))
            ++pos_;
        takeRest();
        return line_.substr(start, pos_ - start);
    }
    if (IsAsciiDigit(c) || c == '+' || c == '-') {
        kind_ = TTokenKind::tkNumber;
        ++pos_;
        takeDigits();
        if (pos_ < n && at(pos_) == '.') {
            ++pos_;
            takeDigits();
        }
        if (pos_ < n && (at(pos_) == 'E' || at(pos_) == 'e')) {
            ++pos_;
            if (pos_ < n && (at(pos_) == '+' || at(pos_) == '-')) ++pos_;
            takeDigits();
        }
        takeRest();
        return line_.substr(start, pos_ - start);
    }
    if (c == '%') {
        kind_ = TTokenKind::tkFormat;
        ++pos_;
        std::size_t mark = pos_;
        takeDigits();
        if (pos_ > mark && pos_ < n && at(pos_) == ':')
            ++pos_; // argument index
        else
            pos_ = mark;
        if (pos_ < n && at(pos_) == '-') ++pos_;
        takeDigits();
        if (pos_ < n && at(pos_) == '.') {
            ++pos_;
            takeDigits();
        }
        static const std::string kConversions = "defgmnpsuxDEFGMNPSUX";
        if (pos_ < n && kConversions.find(static_cast<char>(at(pos_))) != std::string::npos)
            ++pos_;
        else
            status_ = psMalformed;
        return line_.substr(start, pos_ - start);
    }
    kind_ = TTokenKind::tkText;
    std::string text;
    if (c == '"' || c == '\'') {
        const char quote = static_cast<char>(c);
        ++pos_;
        while (pos_ < n && line_[pos_] != quote)
            text += line_[pos_++];
    } else {
        while (pos_ < n && line_[pos_] != '"' && line_[pos_] != '\'')
            text += line_[pos_++];
    }
    if (pos_ < n) ++pos_; // the closing quote
    return text;
}

double TLineParser::ReadFloat() {
    std::string token = ReadToken();
    if (status_ == psEndOfLine) return 0.0;
    double value = 0.0;
    if (!TryStrToFloat(token, value) || !std::isfinite(value)) {
        status_ = psNumberExpected;
        return 0.0;
    }
    return value;
}

void TLineParser::ReadFields(std::string_view line, int count, std::vector<std::string>& fields) {
    fields.assign(static_cast<std::size_t>(count > 0 ? count : 0), "0");
    SetLine(line);
    for (int i = 0; i < count; ++i) {
        std::string token = ReadToken();
        if (status_ == psEndOfLine) break; // this field and the rest keep "0"
        fields[static_cast<std::size_t>(i)] = std::move(token);
    }
}

} // namespace velko
