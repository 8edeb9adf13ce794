// locdb: builds the location picker's database from the two place tables.
//
//   locdb <places.csv> <places_world.csv> <output folder>
//   locdb --check <places.csv> <places_world.csv> <folder>
//
// places.csv holds weather stations with their design weather, places_world.csv places with
// position and altitude only; both have the same columns. The tool writes "Regions.idx" and one
// ".wdb" file per group (country) plus "+All.wdb" with every place. With --check it writes
// nothing and fails unless the folder already holds exactly those bytes (and no other .wdb file).
//
// Choices the files encode:
// - Group codes 1..N follow the group names in order, region codes 1..M the region names of each
//   group in order; every section starts with "(All)=0". A place without a region has code 0 and
//   is listed under "(All)".
// - An empty cell is stored as a quiet NaN, never as zero.
// - A worldwide place within 5 km of a weather station of the same group is the same site: the
//   station (which has design weather) stands for it and the worldwide row is left out of the
//   .wdb files. The table itself ships unchanged beside the data.
// - A worldwide place farther away that shares a station's name gets its airport code appended
//   ("Trois Rivieres (YRQ)"), so every name is unique within its group.
// - Records are ordered by group, region and place name, so the output depends only on the
//   input rows and regenerating gives identical bytes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "psychro/TxLocationDb.h"

using namespace velko;
namespace fs = std::filesystem;

namespace {

const char* const kHeader = "group,region,place,latitude_deg,longitude_deg,timezone_h,altitude_m,"
                            "cooling_db_C,cooling_wb_C,heating_db_C,wind_speed_ms,max_db_C,"
                            "min_db_C,db_range_K,source";
constexpr double kSameSiteKm = 5.0;

struct TPlace {
    std::string Group, Region;
    std::string Code; // airport code of a worldwide place (last word of its source)
    TLocationRec Rec;
    bool Station = false;
};

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "locdb: " << message << "\n";
    std::exit(1);
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

float Number(const std::string& cell, bool required, const std::string& where) {
    if (cell.empty()) {
        if (required) Fail(where + ": a required value is empty");
        return kLocNoValue;
    }
    double v = 0;
    if (!TryStrToFloat(cell, v) || !std::isfinite(v)) Fail(where + ": '" + cell + "' is no number");
    return static_cast<float>(v);
}

bool SafeName(const std::string& s) {
    if (s.empty() || s.size() > 100) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7F || c == '.' || c == '/' || c == '\\' || c == '=' || c == '[' ||
            c == ']' || c == ';' || c == '"')
            return false;
    return s.front() != ' ' && s.back() != ' ';
}

std::vector<TPlace> ReadTable(const std::string& path, bool stations) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) Fail("cannot read " + path);
    TStringList lines;
    lines.SetText(bytes);
    if (lines.Count() == 0 || TrimRight(lines[0]) != kHeader) Fail(path + ": unexpected header");
    std::vector<TPlace> out;
    for (int i = 1; i < lines.Count(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        const std::string where = path + " line " + std::to_string(i + 1);
        const std::vector<std::string> c = Split(lines[i]);
        if (c.size() != 15) Fail(where + ": expected 15 columns");
        TPlace p;
        p.Group = c[0];
        p.Region = c[1];
        p.Station = stations;
        if (!SafeName(p.Group)) Fail(where + ": group name '" + p.Group + "' cannot name a file");
        if (!p.Region.empty() && !SafeName(p.Region))
            Fail(where + ": region name '" + p.Region + "' cannot be an index entry");
        TLocationRec& r = p.Rec;
        r.PlaceName = c[2];
        if (r.PlaceName.empty() || r.PlaceName.size() > kLocNameMax)
            Fail(where + ": place name must have 1 to 31 characters");
        for (unsigned char ch : r.PlaceName)
            if (ch < 0x20 || ch >= 0x7F) Fail(where + ": place name is not plain ASCII");
        r.Latitude = Number(c[3], true, where);
        r.Longitude = Number(c[4], true, where);
        r.TimeZone = Number(c[5], true, where);
        r.Altitude = Number(c[6], true, where);
        r.CoolingDB = Number(c[7], false, where);
        r.CoolingWB = Number(c[8], false, where);
        r.HeatingDB = Number(c[9], false, where);
        r.WindSpeed = Number(c[10], false, where);
        r.MaxDB = Number(c[11], false, where);
        r.MinDB = Number(c[12], false, where);
        r.DBRange = Number(c[13], false, where);
        const std::size_t blank = c[14].rfind(' ');
        if (!stations && blank != std::string::npos) p.Code = c[14].substr(blank + 1);
        out.push_back(std::move(p));
    }
    return out;
}

double DistanceKm(const TLocationRec& a, const TLocationRec& b) {
    const double k = 3.14159265358979323846 / 180.0;
    const double la1 = a.Latitude * k, la2 = b.Latitude * k;
    const double dla = la2 - la1, dlo = (b.Longitude - a.Longitude) * k;
    const double h = std::sin(dla / 2) * std::sin(dla / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dlo / 2) * std::sin(dlo / 2);
    return 2.0 * 6371.0088 * std::asin(std::min(1.0, std::sqrt(h)));
}

// Name order: case-insensitive, then by bytes, so the order never depends on the locale.
bool NameLess(const std::string& a, const std::string& b) {
    const int c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
}

struct TOutput {
    std::map<std::string, std::string> Files; // file name -> bytes
    int Stations = 0, World = 0, Merged = 0;
};

TOutput Build(const std::string& stationsCsv, const std::string& worldCsv) {
    TOutput out;
    const std::vector<TPlace> stations = ReadTable(stationsCsv, true);
    const std::vector<TPlace> world = ReadTable(worldCsv, false);
    out.Stations = static_cast<int>(stations.size());
    out.World = static_cast<int>(world.size());

    std::vector<TPlace> places = stations;
    for (const TPlace& w : world) {
        bool same = false;
        for (const TPlace& s : stations)
            if (s.Group == w.Group && DistanceKm(s.Rec, w.Rec) < kSameSiteKm) same = true;
        if (same) {
            ++out.Merged;
            continue;
        }
        // Another site under a station's name keeps its own name with its airport code, the way
        // the table itself tells same-named cities apart.
        TPlace kept = w;
        for (const TPlace& s : stations)
            if (s.Group == w.Group && SameText(s.Rec.PlaceName, w.Rec.PlaceName)) {
                const std::string named = w.Rec.PlaceName + " (" + w.Code + ")";
                if (w.Code.empty() || named.size() > kLocNameMax)
                    Fail("no distinct name for '" + w.Rec.PlaceName + "' in " + w.Group);
                kept.Rec.PlaceName = named;
            }
        places.push_back(std::move(kept));
    }

    // Codes.
    std::vector<std::string> groups;
    std::map<std::string, std::vector<std::string>> regions;
    for (const TPlace& p : places) {
        groups.push_back(p.Group);
        if (!p.Region.empty()) regions[p.Group].push_back(p.Region);
    }
    auto unique = [](std::vector<std::string>& v) {
        std::sort(v.begin(), v.end(), NameLess);
        v.erase(std::unique(v.begin(), v.end()), v.end());
        for (std::size_t i = 1; i < v.size(); ++i)
            if (SameText(v[i - 1], v[i]))
                Fail("names differ only in case: '" + v[i - 1] + "', '" + v[i] + "'");
    };
    unique(groups);
    std::map<std::string, int> groupCode;
    for (std::size_t i = 0; i < groups.size(); ++i)
        groupCode[groups[i]] = static_cast<int>(i) + 1;
    std::map<std::pair<std::string, std::string>, int> regionCode;
    for (auto& [group, list] : regions) {
        unique(list);
        for (std::size_t i = 0; i < list.size(); ++i)
            regionCode[{group, list[i]}] = static_cast<int>(i) + 1;
    }
    for (TPlace& p : places) {
        p.Rec.GroupCode = groupCode.at(p.Group);
        p.Rec.RegionCode = p.Region.empty() ? 0 : regionCode.at({p.Group, p.Region});
    }

    std::sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
        if (a.Group != b.Group) return NameLess(a.Group, b.Group);
        if (a.Region != b.Region) return NameLess(a.Region, b.Region);
        if (a.Rec.PlaceName != b.Rec.PlaceName) return NameLess(a.Rec.PlaceName, b.Rec.PlaceName);
        return a.Station > b.Station;
    });
    // The picker finds a place again by its name: within a group every name must be unique.
    for (std::size_t i = 1; i < places.size(); ++i) {
        for (std::size_t j = i; j-- > 0 && places[j].Group == places[i].Group;)
            if (SameText(places[j].Rec.PlaceName, places[i].Rec.PlaceName))
                Fail("two places named '" + places[i].Rec.PlaceName + "' in " + places[i].Group);
    }

    // Index.
    std::string idx;
    auto section = [&idx](const std::string& name, const std::vector<std::string>& idents) {
        idx += "[" + name + "]\n";
        idx += std::string(kLocAllRegions) + "=0\n";
        for (std::size_t i = 0; i < idents.size(); ++i)
            idx += idents[i] + "=" + std::to_string(i + 1) + "\n";
        idx += "\n";
    };
    section(kLocAllDatabase, groups);
    for (const std::string& g : groups)
        section(g, regions.count(g) ? regions.at(g) : std::vector<std::string>());
    out.Files[kLocIndexName] = idx;

    // Data files.
    std::string all;
    for (const TPlace& p : places) {
        const TLocRecordBytes b = EncodeLocationRec(p.Rec);
        const std::string rec(reinterpret_cast<const char*>(b.data()), b.size());
        all += rec;
        out.Files[p.Group + ".wdb"] += rec;
    }
    out.Files[std::string(kLocAllDatabase) + ".wdb"] = all;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 3) {
        std::cerr << "usage: locdb [--check] <places.csv> <places_world.csv> <folder>\n";
        return 2;
    }
    const TOutput out = Build(args[0], args[1]);
    std::string folder = args[2];
    if (folder.empty() || folder.back() != '/') folder += '/';

    int places = 0;
    for (const auto& [name, bytes] : out.Files)
        if (name == std::string(kLocAllDatabase) + ".wdb")
            places = static_cast<int>(bytes.size() / kLocRecordSize);

    if (check) {
        int bad = 0;
        for (const auto& [name, bytes] : out.Files) {
            std::string have;
            if (!ReadFileBytes(folder + name, have)) {
                std::cerr << "locdb: missing " << folder << name << "\n";
                ++bad;
            } else if (have != bytes) {
                std::cerr << "locdb: " << folder << name << " differs from what the tables give\n";
                ++bad;
            }
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".wdb" && !out.Files.count(name)) {
                std::cerr << "locdb: " << folder << name << " is not made by the tables\n";
                ++bad;
            }
        }
        if (bad) return 1;
        std::cout << "locdb: " << out.Files.size() << " files match (" << places << " places)\n";
        return 0;
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, bytes] : out.Files)
        if (!WriteFileAtomic(folder + name, bytes)) Fail("cannot write " + folder + name);
    std::cout << "locdb: " << out.Stations << " stations, " << out.World << " worldwide places ("
              << out.Merged << " of them at a station), " << places << " places in "
              << out.Files.size() - 2 << " groups\n";
    return 0;
}
