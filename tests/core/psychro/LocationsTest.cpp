// The locations database: record layout, damaged files, the shipped index and data, and the
// picker's lists, table texts, region names and stored choices.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/TxErrors.h"
#include "files/TxSettings.h"
#include "files/TxUserPrompt.h"
#include "psychro/TxLocationDb.h"
#include "psychro/TxSelectLocation.h"

using namespace velko;
namespace fs = std::filesystem;

namespace {

const std::string kShipped = std::string(VELKO_SOURCE_DIR) + "/data/common/";

std::string Scratch(const std::string& name) {
    const fs::path dir = fs::path(std::getenv("HOME")) / "locations" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(const TLocationRec& r) {
    const TLocRecordBytes b = EncodeLocationRec(r);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(LocationRecord, LayoutIsLittleEndianAndAbsentValuesAreNaN) {
    TLocationRec r;
    r.GroupCode = 0x01020304;
    r.RegionCode = -2;
    r.PlaceName = "Calgary Intl AP";
    r.Latitude = 51.11f;
    r.Longitude = -114.02f;
    r.TimeZone = -7;
    r.Altitude = 1084;
    r.CoolingDB = 28.8f;
    const std::string b = Bytes(r);
    ASSERT_EQ(b.size(), 84u);
    EXPECT_EQ(b.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(b.substr(4, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(static_cast<unsigned char>(b[8]), 15);
    EXPECT_EQ(b.substr(9, 15), "Calgary Intl AP");
    EXPECT_EQ(b.substr(24, 16), std::string(16, '\0')); // unused name bytes are zero
    EXPECT_EQ(b.substr(52, 4), std::string("\x00\x80\x87\x44", 4)); // 1084.0f
    EXPECT_EQ(b.substr(60, 4), std::string("\x00\x00\xC0\x7F", 4)); // absent: quiet NaN
    const TLocationRec back = DecodeLocationRec(reinterpret_cast<const unsigned char*>(b.data()));
    EXPECT_EQ(back.GroupCode, r.GroupCode);
    EXPECT_EQ(back.RegionCode, -2);
    EXPECT_EQ(back.PlaceName, r.PlaceName);
    EXPECT_EQ(back.Altitude, 1084.0f);
    EXPECT_EQ(back.CoolingDB, 28.8f);
    EXPECT_FALSE(LocHasValue(back.CoolingWB));
    EXPECT_TRUE(LocHasValue(0.0f)); // a real zero stays a value

    r.PlaceName = std::string(32, 'x');
    EXPECT_THROW(EncodeLocationRec(r), EVelkoError);
}

TEST(LocationRecord, DamagedFilesReadOnlyWholeRecords) {
    TLocationRec r;
    r.PlaceName = "Here";
    std::string two = Bytes(r) + Bytes(r);
    TLocationFile f;
    f.Assign(two.substr(0, 84 + 83)); // a trailing partial record
    EXPECT_EQ(f.RecordCount(), 1);
    TLocationRec got;
    EXPECT_TRUE(f.Read(0, got));
    EXPECT_FALSE(f.Read(1, got));
    EXPECT_FALSE(f.Read(-1, got));
    f.Assign(std::string(83, '\xFF'));
    EXPECT_EQ(f.RecordCount(), 0);
    // A length byte beyond 31 is cut to the 31 bytes the field holds.
    two[8] = '\xFF';
    f.Assign(two);
    ASSERT_TRUE(f.Read(0, got));
    EXPECT_EQ(got.PlaceName.size(), 4u + 27u);
    EXPECT_FALSE(f.Open(Scratch("missing") + "none.wdb"));
    EXPECT_FALSE(f.IsOpen());
}

TEST(LocationRecord, DataFileNamesStayInsideTheFolder) {
    EXPECT_EQ(LocationDataFile("/c/", "+All"), "/c/+All.wdb");
    EXPECT_EQ(LocationDataFile("/c/", "Cote d'Ivoire"), "/c/Cote d'Ivoire.wdb");
    EXPECT_EQ(LocationDataFile("/c/", "World.idx"), "/c/World.wdb"); // the extension changes
    for (const char* bad : {"", ".", "..", "../etc/x", "a/b", "a\\b", "tab\tname"})
        EXPECT_EQ(LocationDataFile("/c/", bad), "") << bad;
}

TEST(ShippedLocations, IndexCodesAndRecordsAgree) {
    TLocationIndex idx;
    idx.Load(kShipped + kLocIndexName);
    const std::vector<std::string> dbs = idx.Databases();
    ASSERT_EQ(dbs.size(), 236u); // "+All" and 235 groups
    EXPECT_EQ(dbs[0], "+All");
    EXPECT_EQ(idx.Code("+All", "(All)"), 0);
    EXPECT_EQ(idx.Code("Canada", "(All)"), 0);
    const int canada = idx.Code("+All", "Canada");
    const int alberta = idx.Code("Canada", "Alberta");
    EXPECT_GT(canada, 0);
    EXPECT_GT(alberta, 0);
    EXPECT_EQ(idx.NameOfCode("+All", canada), "Canada");

    TLocationFile all, ca;
    ASSERT_TRUE(all.Open(kShipped + "+All.wdb"));
    ASSERT_TRUE(ca.Open(LocationDataFile(kShipped, "Canada")));
    // 133 stations and 6666 worldwide places, of which 107 share a station's site.
    EXPECT_EQ(all.RecordCount(), 133 + 6666 - 107);
    int inGroups = 0;
    for (std::size_t i = 1; i < dbs.size(); ++i) {
        TLocationFile g;
        ASSERT_TRUE(g.Open(LocationDataFile(kShipped, dbs[i]))) << dbs[i];
        inGroups += g.RecordCount();
        TLocationRec r;
        for (int k = 0; g.Read(k, r); ++k) {
            ASSERT_EQ(idx.NameOfCode("+All", r.GroupCode), dbs[i]);
            if (r.RegionCode != 0) {
                ASSERT_NE(idx.NameOfCode(dbs[i], r.RegionCode), "");
            }
        }
    }
    EXPECT_EQ(inGroups, all.RecordCount());

    bool found = false;
    TLocationRec r;
    for (int k = 0; ca.Read(k, r); ++k) {
        if (r.PlaceName != "Calgary Intl AP") continue;
        found = true;
        EXPECT_EQ(r.RegionCode, alberta);
        EXPECT_EQ(r.Altitude, 1084.0f);
        EXPECT_EQ(r.CoolingDB, 28.8f);
        EXPECT_EQ(r.CoolingWB, 16.0f);
    }
    EXPECT_TRUE(found);
}

TEST(LocationTable, TextsOfAStationAndOfAPlaceWithoutWeather) {
    TLocationRec r;
    r.Latitude = -33.9f;
    r.Longitude = 18.6f;
    r.TimeZone = 2;
    r.Altitude = 46;
    auto rows = LocationTableRows(r);
    EXPECT_EQ(rows[0], std::make_pair(std::string("Latitude"), std::string("33.90S")));
    EXPECT_EQ(rows[1].second, "18.60E");
    EXPECT_EQ(rows[2].second, "2E");
    EXPECT_EQ(rows[3].second, "46 m");
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].second, "n/a") << rows[static_cast<std::size_t>(i)].first;

    r.CoolingDB = 28.8f;
    r.CoolingWB = 16;
    r.HeatingDB = -27.7f;
    r.WindSpeed = 4.5f;
    r.MaxDB = 32;
    r.MinDB = -30.8f;
    r.DBRange = 12.3f;
    r.TimeZone = -7;
    rows = LocationTableRows(r);
    const char* expected[10][2] = {
        {"Latitude", "33.90S"},        {"Longitude", "18.60E"},       {"TimeZone", "7W"},
        {"Altitude", "46 m"},          {"Cooling", "28.8/16.0 °C"},   {"Heating", "-27.7 °C"},
        {"Wind Speed", "4.5 m/s"},     {"Max DryBulb", "32.0 °C"},    {"Min DryBulb", "-30.8 °C"},
        {"DB Range", "12.3 °C"}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, expected[i][0]);
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].second, expected[i][1]);
    }
}

TEST(Picker, CanadaAlbertaCalgary) {
    TScriptedPrompt prompt;
    TSelectLocationForm p("Velko", false);
    p.Folder = kShipped;
    p.Prompt = &prompt;
    p.Database = "Canada";
    p.Activate();
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_EQ(p.RegionItems.front(), "(All)");
    ASSERT_TRUE(p.SelectRegionByName("Alberta"));
    EXPECT_EQ(p.PlaceItems.size(), 10u);
    ASSERT_TRUE(p.SelectPlaceByName("Calgary Intl AP"));
    ASSERT_TRUE(p.HasRecord());
    EXPECT_EQ(p.Table[0].second, "51.11N");
    EXPECT_EQ(p.Table[1].second, "114.02W");
    EXPECT_EQ(p.Table[3].second, "1084 m");
    EXPECT_EQ(p.Table[4].second, "28.8/16.0 °C");
    EXPECT_EQ(p.LocationText, "Calgary Intl AP, Alberta");
    EXPECT_EQ(p.StatusPanels[1], "Calgary Intl AP, Alberta");
    EXPECT_EQ(p.StatusPanels[0].rfind("Record ", 0), 0u);
    EXPECT_NE(p.StatusPanels[0].find(" of 375"), std::string::npos); // 90 stations, 285 other places
}

TEST(Picker, AllDatabaseListsEverythingOrOneGroup) {
    TSelectLocationForm p("Velko", false);
    p.Folder = kShipped;
    p.Activate(); // no stored database: the first, "+All"
    EXPECT_EQ(p.Database, "+All");
    EXPECT_EQ(p.Region, "(All)");
    EXPECT_EQ(p.PlaceItems.size(), static_cast<std::size_t>(p.RecordCount()));
    ASSERT_TRUE(p.SelectRegionByName("Afghanistan"));
    EXPECT_EQ(p.PlaceItems.size(), 21u);
    // A worldwide place: its altitude, no invented weather, the group standing for the region.
    ASSERT_TRUE(p.SelectPlaceByName("Bamyan"));
    EXPECT_EQ(p.Table[3].second, "2550 m");
    EXPECT_EQ(p.Table[4].second, "n/a");
    EXPECT_FALSE(LocHasValue(p.Record().CoolingDB));
    EXPECT_EQ(p.LocationText, "Bamyan, Afghanistan");
    // Under "(All)" a station still carries its real region.
    ASSERT_TRUE(p.SelectRegionByName("(All)"));
    ASSERT_TRUE(p.SelectPlaceByName("Calgary Intl AP"));
    EXPECT_EQ(p.LocationText, "Calgary Intl AP, Alberta");
    // A same-named site far from the station keeps its airport code.
    EXPECT_TRUE(p.SelectPlaceByName("Trois Rivieres (YRQ)"));
}

TEST(Picker, LastLocationReselectsPlaceAndRegion) {
    TSelectLocationForm p("Velko", false);
    p.Folder = kShipped;
    p.Database = "Canada";
    p.SetLocation("Banff CS,  Alberta");
    EXPECT_EQ(p.Place, "Banff CS");
    EXPECT_EQ(p.Region, "Alberta");
    p.Activate();
    EXPECT_EQ(p.Region, "Alberta");
    ASSERT_TRUE(p.HasRecord());
    EXPECT_EQ(p.Record().PlaceName, "Banff CS");
    p.SetLocation("Nowhere");
    EXPECT_EQ(p.Region, "");
    p.Activate(); // unknown place: the first entry of the region "(All)"
    EXPECT_EQ(p.Region, "(All)");
    EXPECT_EQ(p.PlaceIndex, 0);
}

TEST(Picker, MissingDataFileGivesTheInstallMessage) {
    const std::string dir = Scratch("missing-db");
    fs::copy_file(kShipped + kLocIndexName, dir + kLocIndexName);
    fs::copy_file(kShipped + "+All.wdb", dir + "+All.wdb");
    TScriptedPrompt prompt;
    TSelectLocationForm p("Velko", false);
    p.Folder = dir;
    p.Prompt = &prompt;
    p.Activate();
    const std::size_t listed = p.PlaceItems.size();
    EXPECT_TRUE(prompt.Shown().empty());
    ASSERT_TRUE(p.SelectDatabaseByName("Canada"));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.LastText(), "The Canada Database has not been installed...\r\n"
                                 "Please install the Orvantis World Locations Database.");
    EXPECT_EQ(p.PlaceItems.size(), listed); // the lists stay as they were
}

TEST(Picker, CorruptIndexAndDataNeverReadPastTheirEnd) {
    const std::string dir = Scratch("corrupt");
    Write(dir + kLocIndexName, "[+All]\n(All)=x\nBig=99999\n[Big]\nR=-5\n");
    TLocationRec r;
    r.GroupCode = 99999;
    r.RegionCode = 123456;
    r.PlaceName = "Odd";
    r.Latitude = std::numeric_limits<float>::infinity();
    Write(dir + "+All.wdb", Bytes(r) + std::string(50, '\x7F'));
    TScriptedPrompt prompt;
    TSelectLocationForm p("Velko", false);
    p.Folder = dir;
    p.Prompt = &prompt;
    p.Activate();
    ASSERT_EQ(p.PlaceItems.size(), 1u);
    ASSERT_TRUE(p.HasRecord());
    EXPECT_EQ(p.Table[0].second, "n/a");
    EXPECT_EQ(p.LocationText, "Odd, Big"); // no region of that code: the group stands
    EXPECT_TRUE(p.SelectDatabaseByName("Big"));
    EXPECT_EQ(prompt.Shown().size(), 1u);
}

TEST(Picker, ChoicesAreKeptInTheSettings) {
    {
        TSelectLocationForm p("Velko", true);
        p.Folder = kShipped;
        p.Database = "Canada";
        p.Activate();
        ASSERT_TRUE(p.SelectRegionByName("Alberta"));
        ASSERT_TRUE(p.SelectPlaceByName("Edmonton Intl AP"));
        p.Close();
    }
    TSelectLocationForm q("Velko", true);
    q.LoadSettings();
    EXPECT_EQ(q.Database, "Canada");
    EXPECT_EQ(q.Region, "Alberta");
    EXPECT_EQ(q.Place, "Edmonton Intl AP");
    EXPECT_EQ(Settings().ReadString("Software\\Orvantis\\Velko", "SelectLocationForm", "Place", ""),
              "Edmonton Intl AP");
}

} // namespace
