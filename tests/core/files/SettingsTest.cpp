#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "IniTestSupport.h"
#include "files/TxSettings.h"

using namespace velko;
using namespace velko::testing_ini;

namespace {

TEST(SettingsStore, KeysMapToFilesInTheSettingsFolder) {
    TSettingsStore store("/cfg/");
    struct Case {
        const char* key;
        const char* file; // "" = refused
    };
    const Case cases[] = {
        {"Software\\Orvantis\\Velko", "/cfg/Orvantis/Velko.ini"},
        {"Software\\Orvantis\\Velko\\", "/cfg/Orvantis/Velko.ini"},
        {"SOFTWARE\\orvantis\\Velko", "/cfg/Orvantis/Velko.ini"},
        {"Software\\Orvantis\\Common\\", "/cfg/Orvantis/Common.ini"},
        {"Software\\Orvantis\\common", "/cfg/Orvantis/Common.ini"},
        {"Software", "/cfg/Orvantis/Orvantis.ini"},
        {"Software\\", "/cfg/Orvantis/Orvantis.ini"},
        // Everything else is refused, above all anything that could leave the folder.
        {"", ""},
        {"Software\\Orvantis", ""},
        {"Software\\Orvantis\\", ""},
        {"Software\\Microsoft\\Windows\\CurrentVersion", ""},
        {"Software\\Orvantis\\Velko\\Sub", ""},
        {"Software\\Orvantis\\..", ""},
        {"Software\\Orvantis\\.", ""},
        {"Software\\Orvantis\\..\\..\\etc", ""},
        {"Software\\Orvantis\\../../etc/passwd", ""},
        {"Software\\Orvantis\\a/b", ""},
        {"Software\\Orvantis\\\\Velko", ""},
        {"Software\\Orvantis\\Velko\\\\", ""},
        {"Software\\Orvantis\\new\nline", ""},
        {"/etc\\Orvantis\\x", ""},
        {"\\Software", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.FileForKey(c.key), c.file) << c.key;
}

// Points the process-wide store at a scratch folder and restores the environment afterwards.
class SettingsEnv : public ::testing::Test {
protected:
    void SetUp() override {
        Save("XDG_CONFIG_HOME", savedXdg_, hadXdg_);
        Save("HOME", savedHome_, hadHome_);
        ::setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        ResetSettings();
    }
    void TearDown() override {
        Restore("XDG_CONFIG_HOME", savedXdg_, hadXdg_);
        Restore("HOME", savedHome_, hadHome_);
        ResetSettings();
    }
    static void Save(const char* name, std::string& value, bool& had) {
        const char* v = ::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void Restore(const char* name, const std::string& value, bool had) {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    TempFolder dir_;
    std::string savedXdg_, savedHome_;
    bool hadXdg_ = false, hadHome_ = false;
};

TEST_F(SettingsEnv, WritesAndReadsThroughTheKeyFiles) {
    const char* own = "Software\\Orvantis\\Velko";
    const char* common = "Software\\Orvantis\\Common\\";
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Orvantis")));
    EXPECT_EQ(Settings().ReadString(own, "Settings", "Name", "none"), "none");

    EXPECT_TRUE(Settings().WriteBool(own, "Settings", "SplashScreen", true));
    EXPECT_TRUE(Settings().WriteFloat(common, "Barometer", "Pressure", 101.325));
    EXPECT_TRUE(Settings().WriteInteger(common, "Barometer", "Pressure units", 2));
    EXPECT_TRUE(Settings().WriteString("Software", "Orvantis", "user", "Ann Lee"));

    EXPECT_TRUE(Settings().ReadBool(own, "settings", "splashscreen", false));
    EXPECT_DOUBLE_EQ(Settings().ReadFloat(common, "Barometer", "Pressure", 0), 101.325);
    EXPECT_EQ(
        Settings().ReadInteger("Software\\Orvantis\\COMMON", "Barometer", "Pressure units", 0), 2);
    EXPECT_EQ(Settings().ReadString("Software\\", "Orvantis", "user", ""), "Ann Lee");

    EXPECT_EQ(ReadBytes(dir_.File("Orvantis/Velko.ini")), "[Settings]\nSplashScreen=1\n");
    EXPECT_EQ(ReadBytes(dir_.File("Orvantis/Common.ini")),
              "[Barometer]\nPressure=101.325\nPressure units=2\n");
    EXPECT_EQ(ReadBytes(dir_.File("Orvantis/Orvantis.ini")), "[Orvantis]\nuser=Ann Lee\n");

    EXPECT_TRUE(Settings().SectionExists(common, "barometer"));
    EXPECT_TRUE(Settings().ValueExists(common, "Barometer", "Pressure"));
    EXPECT_TRUE(Settings().DeleteValue(common, "Barometer", "Pressure"));
    EXPECT_FALSE(Settings().DeleteValue(common, "Barometer", "Pressure"));
    EXPECT_FALSE(Settings().ValueExists(common, "Barometer", "Pressure"));
    EXPECT_TRUE(Settings().EraseSection(common, "Barometer"));
    EXPECT_FALSE(Settings().SectionExists(common, "Barometer"));
}

TEST_F(SettingsEnv, RefusedKeysAndFailedWritesAreSilent) {
    const char* escape = "Software\\Orvantis\\..\\..\\escaped";
    EXPECT_FALSE(Settings().WriteString(escape, "s", "v", "x"));
    EXPECT_EQ(Settings().ReadString(escape, "s", "v", "def"), "def");
    EXPECT_FALSE(Settings().WriteString("Software\\Other\\Tool", "s", "v", "x"));
    EXPECT_EQ(CountEntries(dir_.Path()), 0); // not even the folder was made

    // A regular file where the settings folder should be: writes fail, nothing is raised.
    WriteBytes(dir_.File("Orvantis"), "");
    EXPECT_FALSE(Settings().WriteString("Software", "Orvantis", "web", "x"));
    EXPECT_FALSE(Settings().WriteFloat("Software", "Orvantis", "f", 1.0));
    EXPECT_EQ(Settings().ReadString("Software", "Orvantis", "web", "d"), "d");
    // Texts that cannot be stored fail the same way.
    std::filesystem::remove(dir_.File("Orvantis"));
    EXPECT_FALSE(Settings().WriteString("Software", "Orvantis", "web", "a\nb=c"));
}

TEST_F(SettingsEnv, FolderFollowsTheEnvironment) {
    EXPECT_EQ(Settings().ConfigHome(), dir_.Path());
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", dir_.Path().c_str(), 1);
    EXPECT_EQ(Settings().ConfigHome(), dir_.Path()); // unchanged until reset
    ResetSettings();
    EXPECT_EQ(Settings().ConfigHome(), dir_.Path() + "/.config");
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    ResetSettings();
    EXPECT_EQ(Settings().ConfigHome(), dir_.Path() + "/.config");
}

TEST(SettingsStore, MachineValues) {
    TSettingsStore store("/cfg");
    const std::string owner = store.RegisteredOwner();
    EXPECT_FALSE(owner.empty());
    EXPECT_EQ(owner.find(','), std::string::npos);
    EXPECT_EQ(store.RegisteredOrganization(), "");
}

} // namespace
