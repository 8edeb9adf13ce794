#include "units/TxUnitCategories.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxIniFiles.h"
#include "files/TxSettings.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A private maker folder per test and a fresh process-wide registry.
class UnitCategoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("velko_units_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        TFolderValues folders;
        folders.MakerFolder = (root_ / "Orvantis").string() + "/";
        SetFolders(folders);
        ResetUnitRegistry();
    }
    void TearDown() override {
        ResetUnitRegistry();
        ResetFolders();
        fs::remove_all(root_);
    }
    fs::path IniPath() const { return root_ / "Orvantis" / "Coils" / "units.ini"; }

    fs::path root_;
};

TEST_F(UnitCategoriesTest, StandardCategoriesInOrderWithTheirDefaults) {
    const TUnitRegistry& reg = UnitRegistry();
    ASSERT_EQ(reg.Count(), 75);
    EXPECT_EQ(reg.Records().front()->Section + "/" + reg.Records().front()->Key, "fat/height");
    EXPECT_EQ(reg.Records().back()->Section + "/" + reg.Records().back()->Key, "general/ice_rate");
    for (const UnitRec* rec : reg.Records()) {
        SCOPED_TRACE(rec->Section + "/" + rec->Key);
        EXPECT_EQ(ClampUnitsIndex(rec->UnitsType, rec->UnitsValue), rec->UnitsValue);
        EXPECT_EQ(ClampUnitsIndex(rec->UnitsType, rec->UnitsBase), rec->UnitsBase);
        EXPECT_EQ(reg.Find(rec->Section, rec->Key), rec); // no two categories share a name
    }

    // No "units.ini": air volume flow shows in m³/s; refrigerant mass flow in kg/hr while the
    // models hold kg/s.
    EXPECT_EQ(UnitCat("air", "vol_flow").Symbol, "m³/s");
    const UnitRec& mf = UnitCat("ref", "mass_flow");
    EXPECT_EQ(mf.UnitsValue, 2);
    EXPECT_EQ(mf.UnitsBase, 0);
    EXPECT_EQ(mf.Symbol, "kg/hr");
    EXPECT_DOUBLE_EQ(mf.Factor, 3600);
    // The refrigerant pressure is held in Pa and shown in kPa.
    EXPECT_DOUBLE_EQ(UnitCat("ref", "p").Factor, 0.001);
}

TEST_F(UnitCategoriesTest, LookupIgnoresCaseAndUnknownNamesAreRefused) {
    EXPECT_EQ(&UnitCat("AIR", "T"), &UnitCat("air", "t"));
    EXPECT_EQ(UnitRegistry().Find("air", "nothing"), nullptr);
    EXPECT_THROW(UnitCat("air", "nothing"), EVelkoError);
}

TEST_F(UnitCategoriesTest, RegisteringAnOwnRecordFillsItAndAddsIt) {
    TUnitRegistry reg;
    UnitRec rec;
    reg.RegisterUnit(rec, "oven", "t", utTemperature, 1, 0);
    EXPECT_EQ(reg.Find("oven", "t"), &rec);
    EXPECT_EQ(rec.Symbol, "°F");
    EXPECT_DOUBLE_EQ(rec.Factor, 1.8);
    EXPECT_DOUBLE_EQ(rec.Offset, 32);
    EXPECT_EQ(rec.FormatStr, "%0.1f");
}

TEST_F(UnitCategoriesTest, UnitsIniRoundTrip) {
    TUnitRegistry& reg = UnitRegistry();
    std::vector<int> chosen;
    for (UnitRec* rec : reg.Records()) {
        rec->UnitsValue = UnitsCount(rec->UnitsType) - 1; // every record off its default
        chosen.push_back(rec->UnitsValue);
    }
    ASSERT_FALSE(fs::exists(IniPath().parent_path()));
    ASSERT_TRUE(SaveUnitsIni());

    const std::string text = ReadAll(IniPath());
    EXPECT_EQ(text.rfind("[fat]\nheight=4\nlength=4\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n[place]\nbarom_pressure=5\n"), std::string::npos);

    ResetUnitRegistry();
    EXPECT_EQ(UnitCat("fat", "height").UnitsValue, 3);
    ASSERT_TRUE(LoadUnitsIni());
    ASSERT_EQ(UnitRegistry().Count(), static_cast<int>(chosen.size()));
    for (int i = 0; i < UnitRegistry().Count(); ++i)
        EXPECT_EQ(UnitRegistry().Records()[i]->UnitsValue, chosen[i]);
}

TEST_F(UnitCategoriesTest, HandEditedFileIsReadSafely) {
    fs::create_directories(IniPath().parent_path());
    fs::copy_file(fs::path(VELKO_TEST_DATA) / "units" / "units.ini", IniPath());
    ASSERT_TRUE(LoadUnitsIni());

    // [air] t=1: air temperatures are reported in °F.
    UnitRec& t = UnitCat("air", "t");
    EXPECT_EQ(FormatUnitValue("%s %s", t, true, 20.0), "68.0 °F");
    EXPECT_EQ(UnitPairText(t, true, " ", true, 35.0, 24.0), "95.0/75.2 °F");

    EXPECT_EQ(UnitCat("fat", "height").UnitsValue, 4); // 99 clamped to the last unit
    EXPECT_EQ(UnitCat("fat", "length").UnitsValue, 0); // -5 clamped to the first
    EXPECT_EQ(UnitCat("ref", "p").UnitsValue, 0);      // not a number: default kept
    EXPECT_EQ(UnitCat("fat", "depth").UnitsValue, 2);  // missing: default kept
}

TEST_F(UnitCategoriesTest, MissingFileLeavesTheDefaults) {
    UnitCat("air", "t").UnitsValue = 2;
    EXPECT_FALSE(LoadUnitsIni());
    EXPECT_EQ(UnitCat("air", "t").UnitsValue, 2);
}

TEST_F(UnitCategoriesTest, SavingKeepsOtherProgramsKeys) {
    WriteAll(IniPath(), "[chiller]\nflow=3\n[air]\nt=2\n");
    UnitCat("air", "t").UnitsValue = 1;
    ASSERT_TRUE(SaveUnitsIni());
    TMemIniFile ini(IniPath().string());
    EXPECT_EQ(ini.ReadInteger("chiller", "flow", -1), 3);
    EXPECT_EQ(ini.ReadInteger("air", "t", -1), 1);
    EXPECT_EQ(ini.ReadInteger("general", "ice_rate", -1), 0);
}

TEST_F(UnitCategoriesTest, FolderThatCannotBeMadeMeansNothingIsWritten) {
    // The maker folder is a plain file, so "Coils/" can never be created below it.
    WriteAll(root_ / "Orvantis", "not a folder");
    const std::string user = UserUnitsIniPath();
    const auto config = fs::path(user).parent_path().parent_path();
    // Neither the installation nor the user's settings folder can take the file.
    fs::remove_all(config);
    fs::create_directories(config.parent_path());
    WriteAll(config, "not a folder either");
    bool saved = true;
    EXPECT_NO_THROW(saved = SaveUnitsIni());
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(root_ / "Orvantis"), "not a folder");
    fs::remove(config);
}

// A read-only installation: the choices go to the user's own copy, which is then the one read.
TEST_F(UnitCategoriesTest, ReadOnlyInstallationKeepsTheChoicesInTheUsersFolder) {
    WriteAll(root_ / "Orvantis", "not a folder");
    const std::string user = UserUnitsIniPath();
    ASSERT_FALSE(user.empty());
    fs::remove(user);
    UnitCat("air", "t").UnitsValue = 1;
    EXPECT_TRUE(SaveUnitsIni());
    EXPECT_TRUE(fs::is_regular_file(user));
    EXPECT_EQ(ReadAll(root_ / "Orvantis"), "not a folder");
    ResetUnitRegistry();
    EXPECT_TRUE(LoadUnitsIni());
    EXPECT_EQ(UnitCat("air", "t").UnitsValue, 1);
    fs::remove(user); // the other tests of this process start without one
}

TEST_F(UnitCategoriesTest, RefrigerantKeysOfTheCoilsSection) {
    TMemIniFile ini((root_ / "unused.ini").string());
    UnitCat("ref", "mass_flow").UnitsValue = 5;
    UnitCat("hex", "pipe_conn").UnitsValue = 3;
    WriteRefrigUnits(ini);
    TStringList keys;
    ini.ReadSection("Coils", keys);
    EXPECT_EQ(keys.Count(), 9);
    EXPECT_EQ(ini.ReadInteger("Coils", "UnitsRefrigMassflow", -1), 5);
    EXPECT_EQ(ini.ReadInteger("Coils", "UnitsRefrigPipeConn", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Coils", "UnitsRefrigPress", -1), 0);

    ResetUnitRegistry();
    TMemIniFile in((root_ / "unused.ini").string());
    in.SetText("[coils]\nUnitsRefrigTemp=1\nUnitsRefrigPress=42\nUnitsRefrigdPRate=x\n");
    ReadRefrigUnits(in);
    EXPECT_EQ(UnitCat("ref", "t").UnitsValue, 1);
    EXPECT_EQ(UnitCat("ref", "t").Symbol, "°F");
    EXPECT_EQ(UnitCat("ref", "p").UnitsValue, 7); // clamped to "mHead"
    EXPECT_EQ(UnitCat("ref", "dp_rate").UnitsValue, 1);
    EXPECT_EQ(UnitCat("ref", "mass_flow").UnitsValue, 2);
}

// The condenser window keeps the same keys in the per-user settings store.
TEST_F(UnitCategoriesTest, RefrigerantKeysInTheSettingsStore) {
    TSettingsStore store((root_ / "config").string());
    const char* key = "Software\\Orvantis\\Common\\";
    UnitCat("ref", "dp").UnitsValue = 2;
    WriteRefrigUnits(store, key);
    EXPECT_EQ(store.ReadInteger(key, "Coils", "UnitsRefrigPressDrop", -1), 2);
    EXPECT_EQ(store.ReadInteger(key, "Coils", "UnitsRefrigMassflow", -1), 2);

    ResetUnitRegistry();
    store.WriteInteger(key, "Coils", "UnitsRefrigEnthalpy", 9);
    ReadRefrigUnits(store, key);
    EXPECT_EQ(UnitCat("ref", "dp").UnitsValue, 2);
    EXPECT_EQ(UnitCat("ref", "h").UnitsValue, 1); // clamped to "Btu/lb"
    EXPECT_EQ(UnitCat("ref", "h").Symbol, "Btu/lb");
}

struct AutoCase {
    TUnitsType type;
    int extra;
    double value;
    const char* expected;
};

const AutoCase kAutoCases[] = {
    {utLengthPrim, 0, 0.0, "%0.0f"},
    {utLengthPrim, 0, 0.0005, "%0.3g"},
    {utLengthPrim, 0, 0.05, "%0.4f"},
    {utLengthPrim, 0, 12.5, "%0.1f"},
    {utLengthPrim, 0, 250, "%0.0f"},
    {utLengthPrim, 0, -12.5, "%0.1f"},
    {utLengthPrim, 0, 1.5, "%0.2f"},
    {utLengthPrim, 0, 0.5, "%0.3f"},
    {utLengthPrim, 0, 0.1, "%0.4f"},
    {utLengthPrim, 0, 0.005, "%0.5f"},
    {utLengthPrim, 0, 0.001, "%0.3g"}, // the small end switches to significant digits
    {utLengthPrim, 0, 5e-10, "%0.0f"}, // below 1e-9 counts as zero
    {utLengthPrim, 0, 2.5e9, "%0.0g"}, // ten integer digits
    {utLengthPrim, 2, 12.5, "%0.3f"},
    {utLengthPrim, -4, 12.5, "%0.0f"}, // never fewer than none
    {utPressureBar, 0, 101.325, "%0.3f"},
    {utPressureBar, 0, 0.5, "%0.6f"},
    {utPressureBar, 1, 101.325, "%0.1f"}, // the extra 3 only when none were asked for
};

TEST(AutoUnitFormat, Cases) {
    for (const AutoCase& c : kAutoCases)
        EXPECT_EQ(AutoUnitFormat(c.type, c.extra, c.value), c.expected)
            << UnitsTypeNames[c.type] << " " << c.extra << " " << c.value;
}

TEST_F(UnitCategoriesTest, ReportHelpers) {
    UnitRec& barom = UnitCat("place", "barom_pressure");
    EXPECT_EQ(FormatUnitValue("%s", barom, false, 101.325), "101.325");
    EXPECT_EQ(barom.FormatStr, "%0.3f");

    // Display unit kg/hr of a value held in kg/s; the automatic format replaces the unit's own
    // unless it is to be kept.
    UnitRec& mf = UnitCat("ref", "mass_flow");
    EXPECT_EQ(UnitValueText(mf, true, " ", false, 0.05), "180 kg/hr");
    EXPECT_EQ(mf.FormatStr, "%0.0f");
    EXPECT_EQ(UnitValueText(mf, true, " ", true, 0.05), "180.00 kg/hr");
    EXPECT_EQ(UnitValueText(mf, false, " ", true, 0.05), "180.00");
    EXPECT_EQ(FormatUnitValue("Flow %s [%s]", mf, true, 0.05), "Flow 180.00 [kg/hr]");

    // A changed UnitsValue is picked up without anyone refreshing the record.
    mf.UnitsValue = 5;
    EXPECT_EQ(FormatUnitPair("%s %s", mf, false, 0.05, 0.025), "397/198 lb/hr");
    EXPECT_EQ(UnitPairText(mf, false, "", true, 0.05, 0.025), "396.8/198.4");

    // An index that a file put out of range is corrected, never read past the table.
    mf.UnitsValue = 40;
    EXPECT_EQ(UnitValueText(mf, true, " ", true, 0.05), "396.8 lb/hr");

    EXPECT_THROW(UnitValueText(mf, true, " ", false, std::nan("")), EMathError);
    EXPECT_THROW(UnitPairText(mf, true, " ", false, 1.0, INFINITY), EMathError);
}

} // namespace
} // namespace velko
