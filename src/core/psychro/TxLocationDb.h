#pragma once
// The locations database of the location picker: the index "Regions.idx" (INI text: one section
// per database, its idents the region names with their integer codes) and one data file per
// database, "<database>.wdb", a plain sequence of 84-byte little-endian records. A record's number
// (from 0) is its identity.
//
// Conventions of the shipped database (built by tools/locdb):
// - Section "+All" names every group (country) with its code 1..N in name order; the database
//   "+All" holds every place, its records' GroupCode naming the group there.
// - Every other section is one group's database. Its idents are the group's regions (states,
//   provinces) with codes 1..M in name order; RegionCode 0 means the place has no region.
// - Every section starts with "(All)=0": the code 0 selects every record of the database.
// - A value the source does not give (the design weather of the worldwide places) is stored as a
//   quiet NaN, never as a zero, and shown as absent; LocHasValue tells the two apart.
//
// Reading never trusts the files: a short file holds as many records as fit, a trailing partial
// record is ignored, a place name's length byte beyond 31 is cut to 31, and an index or database
// name that would reach outside the data folder is refused.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/TxIniFiles.h"

namespace velko {

inline constexpr std::size_t kLocRecordSize = 84;
inline constexpr std::size_t kLocNameMax = 31;
inline constexpr const char* kLocIndexName = "Regions.idx";
inline constexpr const char* kLocAllDatabase = "+All";
inline constexpr const char* kLocAllRegions = "(All)";

// The value of a field the source leaves empty.
inline constexpr float kLocNoValue = std::numeric_limits<float>::quiet_NaN();
// False for a field stored as absent (or any other non-finite value a damaged file may hold).
bool LocHasValue(float value);

struct TLocationRec {
    std::int32_t GroupCode = 0;  // code of the group in section "+All"
    std::int32_t RegionCode = 0; // code of the region in its group's section; 0 = none
    std::string PlaceName;       // UTF-8 in memory, Windows-1252 in the file
    float Latitude = 0;          // degrees, north positive
    float Longitude = 0;         // degrees, east positive
    float TimeZone = 0;          // hours, east positive
    float Altitude = 0;          // m
    float CoolingDB = kLocNoValue; // cooling design dry bulb, °C
    float CoolingWB = kLocNoValue; // its coincident wet bulb, °C
    float HeatingDB = kLocNoValue; // heating design dry bulb, °C
    float WindSpeed = kLocNoValue; // m/s
    float MaxDB = kLocNoValue;     // °C
    float MinDB = kLocNoValue;     // °C
    float DBRange = kLocNoValue;   // K
};

using TLocRecordBytes = std::array<unsigned char, kLocRecordSize>;

// The 84 bytes of a record. Throws EConvertError when the place name needs more than 31 bytes in
// Windows-1252. Unused name bytes are zero, so the same record always gives the same bytes.
TLocRecordBytes EncodeLocationRec(const TLocationRec& rec);
// A record from 84 bytes (never reads more).
TLocationRec DecodeLocationRec(const unsigned char* bytes);

// One data file, read whole when opened.
class TLocationFile {
public:
    // False (and an empty file) when the path cannot be read.
    bool Open(const std::string& path);
    // Records from bytes already in memory (tests, the fuzz target).
    void Assign(std::string bytes);
    void Close();
    bool IsOpen() const { return open_; }

    // Whole records in the file.
    int RecordCount() const { return static_cast<int>(bytes_.size() / kLocRecordSize); }
    // False when index is not a record of the file.
    bool Read(int index, TLocationRec& rec) const;

private:
    std::string bytes_;
    bool open_ = false;
};

// The index, read whole from "Regions.idx".
class TLocationIndex {
public:
    TLocationIndex();
    void Load(const std::string& path);
    void SetText(std::string_view text);

    // Section names in file order.
    std::vector<std::string> Databases() const;
    // The idents of a section in file order.
    std::vector<std::string> Regions(std::string_view database) const;
    // The integer value of an ident (0 when missing or not a number).
    int Code(std::string_view database, std::string_view region) const;
    // The last ident of a section whose value is code ("" when none).
    std::string NameOfCode(std::string_view database, int code) const;

private:
    std::unique_ptr<TMemIniFile> ini_;
};

// The data file of a database: folder + the database name with its extension changed to ".wdb".
// "" when the name could reach outside the folder (a path separator, "." or "..", a control
// character) or is empty.
std::string LocationDataFile(const std::string& folder, std::string_view database);

} // namespace velko
