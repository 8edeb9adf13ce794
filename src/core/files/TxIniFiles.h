#pragma once
// INI text: settings, the refrigerant library, window placement, location data.
//
// Rules shared by every class here: a line whose trimmed text starts with "[" and ends with "]"
// opens a section (the name between the brackets, trimmed); "name=value" inside a section is a key
// (name before the first "=", both parts trimmed); lines whose first non-blank character is ";"
// are comments; blank lines and lines before the first section are ignored. Section and key names
// are compared ignoring ASCII case; when a name occurs twice the first occurrence is read.
// Lines end with LF, CRLF or a lone CR. Files are bytes: nothing here transcodes.
//
// Writing: a section, key or value that could not be read back as written (a line break or NUL
// in any of them; in a key name an "=" or a leading ";" or "["; an empty section or key name)
// is refused with EFileError "Unable to write to %s", since writing it would silently create or
// corrupt other lines. Files are written to a temporary file in the same folder that is then
// renamed over the target, so a failed write never leaves a half-written file. New files and
// rewritten in-memory files use LF line ends; edits of an existing file keep its lines as they
// are and give new lines the file's own line end (CRLF when its first line ends so).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/TxStringList.h"

namespace velko {

// Day count since 30 Dec 1899 with the time of day as fraction (the system's date-time value).
using TDateTime = double;

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName) : FileName_(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::string& FileName() const { return FileName_; }

    virtual std::string ReadString(std::string_view section, std::string_view ident,
                                   std::string_view def) const = 0;
    virtual void WriteString(std::string_view section, std::string_view ident,
                             std::string_view value) = 0;
    // Decimal, or hexadecimal after "0x"/"0X" (at least one digit); anything else gives `def`.
    virtual int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    virtual void WriteInteger(std::string_view section, std::string_view ident, int value);
    // ReadInteger with 0/1 as default; true when not 0. Writes "1" or "0".
    virtual bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
    // Hexadecimal byte pairs; returns the number of bytes read (0 and an empty `value` when the
    // key is missing or not an even count of hexadecimal digits).
    virtual std::size_t ReadBinaryStream(std::string_view section, std::string_view ident,
                                         std::vector<std::uint8_t>& value) const;
    // Dates as "yyyy-mm-dd", times as "hh:nn:ss", date-times as both separated by one blank.
    virtual TDateTime ReadDate(std::string_view section, std::string_view ident,
                               TDateTime def) const;
    virtual TDateTime ReadDateTime(std::string_view section, std::string_view ident,
                                   TDateTime def) const;
    // Empty or not a number ("." decimal separator) gives `def`.
    virtual double ReadFloat(std::string_view section, std::string_view ident, double def) const;
    virtual TDateTime ReadTime(std::string_view section, std::string_view ident,
                               TDateTime def) const;
    virtual void WriteBinaryStream(std::string_view section, std::string_view ident,
                                   std::span<const std::uint8_t> value);
    virtual void WriteDate(std::string_view section, std::string_view ident, TDateTime value);
    virtual void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);
    // General format, 15 significant digits.
    virtual void WriteFloat(std::string_view section, std::string_view ident, double value);
    virtual void WriteTime(std::string_view section, std::string_view ident, TDateTime value);
    // Key names of a section in file order (the list is cleared first).
    virtual void ReadSection(std::string_view section, TStringList& strings) const = 0;
    // Section names in file order (the list is cleared first).
    virtual void ReadSections(TStringList& strings) const = 0;
    // The "name=value" lines of a section (the list is cleared first).
    virtual void ReadSectionValues(std::string_view section, TStringList& strings) const = 0;
    virtual void EraseSection(std::string_view section) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
    virtual void UpdateFile() = 0;

    // True when the section has at least one key (a header without keys counts as missing).
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;

protected:
    // Throws EFileError "Unable to write to %s" when the texts cannot be stored (see above).
    void CheckWritable(std::string_view section, std::string_view ident,
                       std::string_view value) const;
    [[noreturn]] void RaiseWriteError() const;
    void SetFileName(std::string fileName) { FileName_ = std::move(fileName); }

private:
    std::string FileName_;
};

// Reads and writes through to the file on every call.
class TIniFile : public TCustomIniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;      // longest value ReadString returns
    static constexpr std::size_t kSectionNamesBuffer = 16384; // ReadSections: names + one each

    explicit TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}

    // `def` when the section or the key is empty after trimming or is missing.
    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view def) const override;
    // Replaces the key in place, or adds it at the end of its section, or adds the section at
    // the end of the file (created when missing). EFileError "Unable to write to %s" on failure.
    void WriteString(std::string_view section, std::string_view ident,
                     std::string_view value) override;
    void ReadSection(std::string_view section, TStringList& strings) const override;
    // Names that no longer fit the buffer of kSectionNamesBuffer characters are left out.
    void ReadSections(TStringList& strings) const override;
    void ReadSectionValues(std::string_view section, TStringList& strings) const override;
    // Removes the section's header and every line up to the next section, for every section
    // of that name (so no later copy becomes readable).
    void EraseSection(std::string_view section) override;
    // Removes every line of the key in the first section of that name.
    void DeleteKey(std::string_view section, std::string_view ident) override;
    // Nothing is kept pending, so there is nothing to flush.
    void UpdateFile() override {}
    // The "name=value" lines of the first section of that name, in file order, names and values
    // trimmed and values cut as ReadString cuts them (lines without a name left out): what
    // ReadString finds in that section, from one read of the file (see TIniSection).
    void ReadSectionKeys(std::string_view section,
                         std::vector<std::pair<std::string, std::string>>& keys) const;

protected:
    // Where the file's bytes come from and go to: the file itself. A class that stages edits
    // elsewhere (the data-file merge keeps them in memory until it commits) replaces both.
    // LoadBytes gives false and empty bytes when the file cannot be read.
    virtual bool LoadBytes(std::string& bytes) const;
    virtual bool StoreBytes(std::string_view bytes);

private:
    std::string FileBytes() const;
};

// One section of a file-backed INI file, read once: its readers answer as TIniFile's do for
// that section, where TIniFile reads the file again for every key (a record of forty keys).
class TIniSection {
public:
    TIniSection(const TIniFile& file, std::string_view section) {
        file.ReadSectionKeys(section, keys_);
    }
    // As TIniFile::SectionExists.
    bool Exists() const { return !keys_.empty(); }
    // As TIniFile::ReadString and ReadFloat on the section.
    std::string ReadString(std::string_view ident, std::string_view def) const;
    double ReadFloat(std::string_view ident, double def) const;

private:
    std::vector<std::pair<std::string, std::string>> keys_;
};

class TwIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
    // Writes every "name=value" line of `strings` (split at the first "=", both parts trimmed);
    // lines without "=" are skipped.
    void WriteSectionValues(std::string_view section, const TStringList& strings);
};

// A string list whose IndexOf (whole line) and IndexOfName (text before "=") are answered from
// hash tables, rebuilt on the first lookup after any change.
class TStringHash {
public:
    explicit TStringHash(std::size_t buckets = 256);
    void Clear();
    // Keeps the first index given for a key.
    void Add(std::string_view key, int value);
    void Remove(std::string_view key);
    // -1 when absent.
    int ValueOf(std::string_view key) const;
    // The case rule: the key is hashed and compared ignoring ASCII case unless set.
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }

private:
    struct Entry {
        std::string key;
        int value;
    };
    std::size_t Bucket(std::string_view key) const;
    bool Same(std::string_view a, std::string_view b) const;
    std::vector<std::vector<Entry>> buckets_;
    bool caseSensitive_ = false;
};

class THashedStringList : public TStringList {
public:
    THashedStringList() = default;
    THashedStringList(const THashedStringList& other) : TStringList(other) {}
    THashedStringList& operator=(const THashedStringList& other) {
        TStringList::operator=(other);
        Changed();
        return *this;
    }
    int IndexOf(std::string_view value) const override;
    int IndexOfName(std::string_view name) const override;

protected:
    void Changed() override {
        valueHashValid_ = false;
        nameHashValid_ = false;
    }

private:
    mutable TStringHash valueHash_;
    mutable TStringHash nameHash_;
    mutable bool valueHashValid_ = false;
    mutable bool nameHashValid_ = false;
};

// Loads the whole file when created and writes it back on UpdateFile only.
class TMemIniFile : public TCustomIniFile {
public:
    // Loads `fileName` when it exists; starts empty otherwise.
    explicit TMemIniFile(std::string fileName);

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view def) const override;
    void WriteString(std::string_view section, std::string_view ident,
                     std::string_view value) override;
    void ReadSection(std::string_view section, TStringList& strings) const override;
    void ReadSections(TStringList& strings) const override;
    void ReadSectionValues(std::string_view section, TStringList& strings) const override;
    // Removes every section of that name, and every line of the key in its first section.
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    // Writes every section: its "[name]" line, its lines, one empty line. EFileError "Unable to
    // write to %s" when the file cannot be written.
    void UpdateFile() override;

    void Clear();
    // The whole content as UpdateFile would write it, one list line per file line.
    void GetStrings(TStringList& list) const;
    // Replaces the content by parsing `list` like a file.
    void SetStrings(const TStringList& list);
    // Parses INI text (the loading rules) into the content, replacing it.
    void SetText(std::string_view text);
    // Points the object at another file; with `reload` its content is loaded from there.
    void Rename(std::string fileName, bool reload);

private:
    struct Section {
        std::string name;
        THashedStringList lines;
    };
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    void LoadFromFile();

    THashedStringList sectionNames_;                 // one line per section, in order
    std::vector<std::unique_ptr<Section>> sections_; // same order as sectionNames_
};

class TPowerIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
};

// Splits at the first "=" and trims both parts; false (name and value cleared) without "=".
bool SplitNameValue(std::string_view line, std::string& name, std::string& value);

// The program's own INI file: its folder and base name (Folders()) with ".ini".
std::string ExeIniPath();
// `exePath` with its extension (after the last "." of the file name, if any) replaced by ".ini".
std::string ChangeFileExtToIni(std::string_view exePath);
// The file name without folder and extension.
std::string ExeBaseName(std::string_view path);

// Reading and writing whole files as bytes. ReadFileBytes gives false when the file cannot be
// read (missing, a folder); WriteFileAtomic writes a temporary file beside `path` and renames it
// over `path`, and gives false (leaving `path` as it was) on any failure.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// A window's position and size in screen pixels.
struct TWindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

struct TScreenSize {
    int Width = 0;
    int Height = 0;
};

// Keeps a restored window reachable: negative Left/Top become 0; a Left beyond the screen width
// - 100 becomes the width - 200, a Top beyond the height - 100 the height - 200.
void ClampWindowPosition(TWindowRect& rect, TScreenSize screen);
// Reads "Left", "Top", "Width", "Height" from the section named `formName` with the current
// values of `rect` as defaults, then clamps the position.
void LoadWindowPlacement(const TCustomIniFile& ini, std::string_view formName, TWindowRect& rect,
                         TScreenSize screen);
void SaveWindowPlacement(TCustomIniFile& ini, std::string_view formName, const TWindowRect& rect);
// The same over the program's own INI file (ExeIniPath) as a file-backed INI file. Saving
// reports failure by returning false.
void LoadWindowPlacement(std::string_view formName, TWindowRect& rect, TScreenSize screen);
bool SaveWindowPlacement(std::string_view formName, const TWindowRect& rect);

// The tokenizer for one line of the maker catalogue's text lines.
enum class TTokenKind { tkNone, tkWord, tkNumber, tkFormat, tkText };

class TLineParser {
public:
    enum Status { psRunning = 0, psEndOfLine = 1, psMalformed = 2, psNumberExpected = 3 };

    TLineParser() = default;
    explicit TLineParser(std::string_view line) { SetLine(line); }

    // Starts over on a new line (status 0).
    void SetLine(std::string_view line);
    const std::string& Line() const { return line_; }
    // The characters that separate tokens ("," by default).
    void SetSeparators(std::string_view separators) { separators_ = separators; }
    const std::string& Separators() const { return separators_; }

    // The next token ("" with kind tkNone and status 1 past the end of the line or at a
    // comment; status 2 for a malformed format specification).
    std::string ReadToken();
    // The token converted to a number; 0 and status 3 when it is not one.
    double ReadFloat();
    // Sets `count` fields to "0", then reads `count` tokens of `line` into them; a field whose
    // read hit the end of the line keeps "0".
    void ReadFields(std::string_view line, int count, std::vector<std::string>& fields);

    TTokenKind TokenKind() const { return kind_; }
    int GetStatus() const { return status_; }
    void SetStatus(int status) { status_ = status; }
    std::size_t Position() const { return pos_; }

private:
    bool IsSeparator(unsigned char c) const;
    bool IsStop(unsigned char c) const; // a separator or a control character
    std::string line_;
    std::string separators_ = ",";
    std::size_t pos_ = 0;
    int status_ = psRunning;
    TTokenKind kind_ = TTokenKind::tkNone;
};

} // namespace velko
