// The start-up and exit sequence (its order, the command-line document rule, the stored values it
// reads) and the placement store every window keeps its place in.

#include "DesignFixture.h"

#include "app/TxFormPlacement.h"
#include "app/TxStartup.h"

#include <filesystem>

namespace velko::test {

namespace fs = std::filesystem;

// A scratch folder whose path holds no "-" (the rule refuses any name with one).
class NoDashFolder {
public:
    NoDashFolder() {
        std::string pattern = (fs::temp_directory_path() / "velkocmdXXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~NoDashFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Root() const { return path_; }

private:
    std::string path_;
};

TEST_F(DesignTest, CommandLineDocumentRule) {
    NoDashFolder dir;
    ASSERT_EQ(dir.Root().find('-'), std::string::npos);
    auto Path = [&](const std::string& name) { return dir.Path(name); };
    fs::create_directories(Path("My Designs"));
    fs::create_directories(Path("Coil-Designs"));
    WriteBytes(Path("My Designs/test.ruz"), "<datafile/>");
    WriteBytes(Path("Coil-Designs/test.ruz"), "<datafile/>");
    WriteBytes(Path("plain.ruz"), "<datafile/>");
    struct Case {
        std::vector<std::string> params;
        std::string expected;
    };
    const Case cases[] = {
        // An unquoted path with a blank arrives as two parameters and is joined again.
        {{Path("My"), "Designs/test.ruz"}, Path("My Designs/test.ruz")},
        {{Path("My Designs/test.ruz")}, Path("My Designs/test.ruz")},
        // Any "-" refuses the name, switches included.
        {{Path("Coil-Designs/test.ruz")}, ""},
        {{"-automation"}, ""},
        // Relative to the working folder, made absolute and tidied.
        {{"./sub/../plain.ruz"}, Path("plain.ruz")},
        {{"missing.ruz"}, ""},
        {{}, ""},
        // A folder is no document.
        {{Path("My Designs")}, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& p : c.params)
            joined += "[" + p + "]";
        EXPECT_EQ(CommandLineDocument(c.params, dir.Root()), c.expected) << joined;
    }
}

TEST_F(DesignTest, StartupRunsItsStepsInOrderAndExitUndoesThem) {
    TStartupSequence start;
    TFolderValues f = Folders();
    start.FolderOverride = f;
    start.UseSettings = true;
    std::vector<std::string> hooks;
    start.MergeDataFiles = [&] { hooks.push_back("merge"); };
    start.CreateAutomationServer = [&] { hooks.push_back("automation"); };
    start.ReleaseAutomationServer = [&] { hooks.push_back("release"); };
    Settings().WriteString("Software", "Orvantis", "user", "jb");
    Settings().WriteBool("Software\\Orvantis\\velko", "Settings", "SplashScreen", true);
    NoDashFolder dir;
    WriteBytes(dir.Path("a.ruz"), "<datafile/>");
    start.Params = {dir.Path("a.ruz")};
    ASSERT_TRUE(start.Run());
    const std::vector<std::string> expected = {
        "separators",      "merge", "maker values", "message",      "folders",
        "splash setting",  "file properties",       "report",       "units",
        "makers",          "refrigerants",          "automation",   "command line"};
    EXPECT_EQ(start.Steps(), expected);
    EXPECT_EQ(hooks, (std::vector<std::string>{"merge", "automation"}));
    EXPECT_EQ(start.MakerUser, "jb");
    EXPECT_EQ(start.MakerWeb, kDefaultMakerWeb);
    EXPECT_TRUE(start.SplashScreen);
    EXPECT_EQ(start.StartupDocument, dir.Path("a.ruz"));
    EXPECT_FALSE(RefrigLib().RefrigerantNames().empty());

    // Exit writes the unit choices to units.ini below the maker folder (created as needed).
    UnitCat("air", "t").UnitsValue = 1;
    start.Exit();
    EXPECT_EQ(hooks.back(), "release");
    EXPECT_TRUE(fs::exists(Path("maker/Coils/units.ini")));
    EXPECT_NE(ReadBytes(Path("maker/Coils/units.ini")).find("t=1"), std::string::npos);
}

TEST_F(DesignTest, StartupEndsWhenAnAutomationSwitchSaysSo) {
    TStartupSequence start;
    start.FolderOverride = Folders();
    start.UseSettings = false;
    start.Params = {"-regserver"};
    start.AutomationSwitches = [](const std::vector<std::string>& p) {
        return !(p.size() == 1 && p[0] == "-regserver");
    };
    EXPECT_FALSE(start.Run());
    EXPECT_EQ(start.Steps().back(), "ended by switch");
    EXPECT_TRUE(start.StartupDocument.empty());
}

TEST_F(DesignTest, PlacementStoreKeepsWindowsOnTheScreen) {
    const std::string key = "Software\\Orvantis\\velko";
    TFormPlacement p;
    p.Rect = {10, 20, 300, 200};
    // Nothing stored: the current values stay and the answer says so.
    EXPECT_FALSE(RestoreFormPlacement(key, "ReportForm", p, true, true, {1280, 1024}));
    EXPECT_EQ(p.Rect.Left, 10);
    EXPECT_EQ(p.Rect.Width, 300);

    struct Case {
        int left, top;
        int expectLeft, expectTop;
    };
    const Case cases[] = {
        {5000, 10, 1080, 10}, // beyond the screen width - 100: width - 200
        {-30, -5, 0, 0},      // negative: 0
        {1180, 924, 1180, 924}, // exactly at the limit stays
        {1181, 925, 1080, 824},
    };
    for (const Case& c : cases) {
        SaveFormPlacement(key, "ReportForm", {{c.left, c.top, 320, 240}, true, wsMaximized});
        TFormPlacement r;
        EXPECT_TRUE(RestoreFormPlacement(key, "ReportForm", r, true, true, {1280, 1024}));
        EXPECT_EQ(r.Rect.Left, c.expectLeft) << c.left;
        EXPECT_EQ(r.Rect.Top, c.expectTop) << c.top;
        EXPECT_EQ(r.Rect.Width, 320);
        EXPECT_TRUE(r.Visible);
        EXPECT_EQ(r.WinState, wsMaximized);
    }
    // Without size and visibility only the position (and state) is taken.
    TFormPlacement r{{0, 0, 50, 60}, false, wsNormal};
    RestoreFormPlacement(key, "ReportForm", r, false, false, {1280, 1024});
    EXPECT_EQ(r.Rect.Width, 50);
    EXPECT_FALSE(r.Visible);
    // A stored state that is no window state is ignored.
    Settings().WriteInteger(key, "ReportForm", "WinState", 7);
    RestoreFormPlacement(key, "ReportForm", r, false, false, {1280, 1024});
    EXPECT_EQ(r.WinState, wsMaximized);

    // The shared pair keeps its values under the common key, without "Visible".
    SaveCommonFormPlacement("SetUnitsForm", {{100, 100, 300, 420}, true, wsNormal});
    EXPECT_FALSE(Settings().ValueExists(kCommonSettingsKey, "SetUnitsForm", "Visible"));
    TFormPlacement c;
    EXPECT_TRUE(RestoreCommonFormPlacement("SetUnitsForm", c, {1280, 1024}));
    EXPECT_EQ(c.Rect.Height, 420);
}

} // namespace velko::test

namespace velko::test {

TEST_F(DesignTest, StartupNamesTheProgramAfterItsExecutable) {
    // Without folder values given, they come from the running program itself (this test
    // program), not from the name of the link that points at it.
    TStartupSequence start;
    start.UseSettings = false;
    ASSERT_TRUE(start.Run());
    EXPECT_EQ(Folders().ProgramBaseName, "test_app");
    EXPECT_NE(Folders().DocumentsFolder.find("/Orvantis/test_app/"), std::string::npos);
}

} // namespace velko::test
