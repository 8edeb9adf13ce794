#include "psychro/TxLocationDb.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxStringList.h"

namespace velko {

namespace {

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}
void PutFloat(unsigned char* p, float v) {
    // Every absent value is written as the one canonical quiet NaN, so files regenerate exactly.
    PutU32(p, std::isnan(v) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(v));
}
float GetFloat(const unsigned char* p) {
    return std::bit_cast<float>(GetU32(p));
}

constexpr std::size_t kOffName = 8;
constexpr std::size_t kOffFloats = 40;

} // namespace

bool LocHasValue(float value) {
    return std::isfinite(value);
}

TLocRecordBytes EncodeLocationRec(const TLocationRec& rec) {
    TLocRecordBytes b{};
    PutU32(&b[0], static_cast<std::uint32_t>(rec.GroupCode));
    PutU32(&b[4], static_cast<std::uint32_t>(rec.RegionCode));
    const std::string name = Utf8ToWin1252(rec.PlaceName);
    if (name.size() > kLocNameMax)
        throw EConvertError(Format("Place name '%s' is longer than 31 characters", rec.PlaceName));
    b[kOffName] = static_cast<unsigned char>(name.size());
    std::memcpy(&b[kOffName + 1], name.data(), name.size());
    const float values[11] = {rec.Latitude,  rec.Longitude, rec.TimeZone, rec.Altitude,
                              rec.CoolingDB, rec.CoolingWB, rec.HeatingDB, rec.WindSpeed,
                              rec.MaxDB,     rec.MinDB,     rec.DBRange};
    for (int i = 0; i < 11; ++i)
        PutFloat(&b[kOffFloats + 4 * static_cast<std::size_t>(i)], values[i]);
    return b;
}

TLocationRec DecodeLocationRec(const unsigned char* bytes) {
    TLocationRec rec;
    rec.GroupCode = static_cast<std::int32_t>(GetU32(bytes));
    rec.RegionCode = static_cast<std::int32_t>(GetU32(bytes + 4));
    std::size_t len = bytes[kOffName];
    if (len > kLocNameMax) len = kLocNameMax;
    rec.PlaceName =
        Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes + kOffName + 1), len));
    float* const fields[11] = {&rec.Latitude,  &rec.Longitude, &rec.TimeZone, &rec.Altitude,
                               &rec.CoolingDB, &rec.CoolingWB, &rec.HeatingDB, &rec.WindSpeed,
                               &rec.MaxDB,     &rec.MinDB,     &rec.DBRange};
    for (int i = 0; i < 11; ++i)
        *fields[i] = GetFloat(bytes + kOffFloats + 4 * static_cast<std::size_t>(i));
    return rec;
}

bool TLocationFile::Open(const std::string& path) {
    Close();
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    Assign(std::move(bytes));
    return true;
}

void TLocationFile::Assign(std::string bytes) {
    bytes_ = std::move(bytes);
    open_ = true;
}

void TLocationFile::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    open_ = false;
}

bool TLocationFile::Read(int index, TLocationRec& rec) const {
    if (index < 0 || index >= RecordCount()) return false;
    rec = DecodeLocationRec(reinterpret_cast<const unsigned char*>(bytes_.data()) +
                            static_cast<std::size_t>(index) * kLocRecordSize);
    return true;
}

TLocationIndex::TLocationIndex() : ini_(std::make_unique<TMemIniFile>(std::string())) {}

void TLocationIndex::Load(const std::string& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) bytes.clear();
    SetText(bytes);
}

void TLocationIndex::SetText(std::string_view text) {
    ini_->SetText(text);
}

std::vector<std::string> TLocationIndex::Databases() const {
    TStringList list;
    ini_->ReadSections(list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(Win1252ToUtf8(list[i]));
    return out;
}

std::vector<std::string> TLocationIndex::Regions(std::string_view database) const {
    TStringList list;
    ini_->ReadSection(Utf8ToWin1252(database), list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(Win1252ToUtf8(list[i]));
    return out;
}

int TLocationIndex::Code(std::string_view database, std::string_view region) const {
    if (region.empty()) return 0;
    return ini_->ReadInteger(Utf8ToWin1252(database), Utf8ToWin1252(region), 0);
}

std::string TLocationIndex::NameOfCode(std::string_view database, int code) const {
    std::string found;
    for (const std::string& region : Regions(database))
        if (Code(database, region) == code) found = region;
    return found;
}

std::string LocationDataFile(const std::string& folder, std::string_view database) {
    if (database.empty() || database == "." || database == "..") return std::string();
    for (const char c : database)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::string();
    std::string name(database);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return folder + name + ".wdb";
}

} // namespace velko
