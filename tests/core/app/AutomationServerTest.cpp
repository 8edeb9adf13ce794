// The automation server's life cycle without a bus: switches, the activation file, the objects of
// each client, the quit and close rules, the splash timing and what the About box says.

#include "DesignFixture.h"

#include "VelkoVersion.h"
#include "app/TxAbout.h"
#include "app/TxAutomationServer.h"
#include "app/TxStartup.h"
#include "files/TxErrors.h"
#include "model/TxCondCoil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace velko::test {
namespace {

namespace fs = std::filesystem;

TEST(AutomationSwitches, StartModeFromTheArguments) {
    using A = std::vector<std::string>;
    const struct {
        A args;
        TStartMode mode;
    } cases[] = {
        {{}, TStartMode::Standalone},
        {{"/regserver"}, TStartMode::RegServer},
        {{"-REGSERVER"}, TStartMode::RegServer},
        {{"-UnRegServer"}, TStartMode::UnregServer},
        {{"/unregserver"}, TStartMode::UnregServer},
        {{"-automation"}, TStartMode::Automation},
        {{"/Automation"}, TStartMode::Automation},
        {{"-Embedding"}, TStartMode::Automation},
        // Not switches: no leading "-" or "/", a doubled dash, a longer word, a document path.
        {{"automation"}, TStartMode::Standalone},
        {{"--automation"}, TStartMode::Standalone},
        {{"-automations"}, TStartMode::Standalone},
        {{"/home/me/regserver.ruz"}, TStartMode::Standalone},
        {{"/home/My", "Designs/test.ruz"}, TStartMode::Standalone},
        // A client start is never cut short by a registry switch; REGSERVER beats UNREGSERVER.
        {{"-regserver", "-automation"}, TStartMode::Automation},
        {{"-unregserver", "-regserver"}, TStartMode::RegServer},
        {{"design.ruz", "/UNREGSERVER"}, TStartMode::UnregServer},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(ParseStartMode(c.args), c.mode) << joined;
    }
    EXPECT_TRUE(IsServerSwitch("/EMBEDDING"));
    EXPECT_TRUE(IsServerSwitch("-unRegServer"));
    EXPECT_FALSE(IsServerSwitch("-"));
    EXPECT_FALSE(IsServerSwitch("-screenshot"));
    EXPECT_FALSE(IsServerSwitch("/tmp/x.ruz"));
}

TEST(ActivationFile, PlaceFollowsTheDataHome) {
    EXPECT_EQ(ActivationFileName({{"XDG_DATA_HOME", "/x/data/"}, {"HOME", "/home/me"}}),
              "/x/data/dbus-1/services/Velko.VelkoCoil.service");
    EXPECT_EQ(ActivationFileName({{"HOME", "/home/me"}}),
              "/home/me/.local/share/dbus-1/services/Velko.VelkoCoil.service");
    // A relative XDG value is ignored, as the desktop's rules say.
    EXPECT_EQ(ActivationFileName({{"XDG_DATA_HOME", "data"}, {"HOME", "/home/me"}}),
              "/home/me/.local/share/dbus-1/services/Velko.VelkoCoil.service");
    EXPECT_THROW(ActivationFileName({}), EFileError);
}

TEST(ActivationFile, TextStartsTheProgramInAutomationMode) {
    EXPECT_EQ(ActivationFileText("/opt/Orvantis/Coils/Velko/velko"),
              "[D-BUS Service]\n"
              "Name=Velko.VelkoCoil\n"
              "Exec=\"/opt/Orvantis/Coils/Velko/velko\" -automation\n");
    // Blanks and quotes survive the daemon's command-line splitting.
    EXPECT_EQ(ActivationFileText("/home/me/My Tools/Bob's/velko"),
              "[D-BUS Service]\n"
              "Name=Velko.VelkoCoil\n"
              "Exec=\"/home/me/My Tools/Bob's/velko\" -automation\n");
    EXPECT_EQ(ActivationFileText("/opt/a\"b\\c$d`e/velko"),
              "[D-BUS Service]\n"
              "Name=Velko.VelkoCoil\n"
              "Exec=\"/opt/a\\\"b\\\\c\\$d\\`e/velko\" -automation\n");
    EXPECT_THROW(ActivationFileText("velko"), EVelkoError);
    EXPECT_THROW(ActivationFileText(""), EVelkoError);
    // A line break would add keys of its own to the file.
    EXPECT_THROW(ActivationFileText("/tmp/x\nExec=/bin/evil"), EVelkoError);
    EXPECT_THROW(ActivationFileText("/tmp/x\rvelko"), EVelkoError);
}

class ActivationFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        root_ = fs::path(home ? home : VELKO_BINARY_DIR) / "scratch" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        env_ = {{"XDG_DATA_HOME", (root_ / "data").string()}, {"HOME", root_.string()}};
    }
    fs::path root_;
    TEnvironment env_;
};

TEST_F(ActivationFileOnDisk, RegisterWritesAndUnregisterRemoves) {
    const std::string file = ActivationFileName(env_);
    RegisterServer("/opt/velko", env_);
    EXPECT_EQ(ReadBytes(file), ActivationFileText("/opt/velko"));
    // Registering again replaces the file as a whole and leaves nothing beside it.
    WriteBytes(file, "[D-BUS Service]\nName=Velko.VelkoCoil\nExec=/old/velko -automation\n"
                     "SystemdService=something-longer-than-the-new-file.service\n");
    RegisterServer("/new/velko", env_);
    EXPECT_EQ(ReadBytes(file), ActivationFileText("/new/velko"));
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()),
                            fs::directory_iterator()),
              1);

    UnregisterServer(env_);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NO_THROW(UnregisterServer(env_)); // nothing registered is not an error
}

TEST_F(ActivationFileOnDisk, FailuresAreReportedWithTheFileName) {
    // The data home is a plain file: no folder can be made below it.
    WriteBytes((root_ / "data").string(), "not a folder");
    try {
        RegisterServer("/opt/velko", env_);
        ADD_FAILURE() << "registered below a file";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + ActivationFileName(env_));
    }
    // Something that cannot be removed where the file should be.
    fs::remove(root_ / "data");
    const fs::path file = ActivationFileName(env_);
    fs::create_directories(file / "sub");
    EXPECT_THROW(UnregisterServer(env_), EFileError);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(DesignTest, ObjectsBelongToTheirClientAndShareTheDesign) {
    TAutomationServer server(TStartMode::Standalone);
    EXPECT_THROW(server.CreateObject(":1.5"), EVelkoError); // no main window yet
    TVelkoForm d(Hermetic());
    server.SetDesign(&d);
    int lastReleases = 0;
    server.OnLastRelease = [&] { ++lastReleases; };

    const int a = server.CreateObject(":1.5");
    const int b = server.CreateObject(":1.6");
    const int a2 = server.CreateObject(":1.5");
    EXPECT_EQ(server.ObjectCount(), 3);
    EXPECT_EQ(server.ObjectsOf(":1.5"), (std::vector<int>{a, a2}));
    EXPECT_EQ(server.Owner(b), ":1.6");
    ASSERT_NE(server.Find(a, ":1.5"), nullptr);
    EXPECT_EQ(server.Find(a, ":1.6"), nullptr); // another client's object
    EXPECT_EQ(server.Find(99, ":1.5"), nullptr);

    server.Find(a, ":1.5")->SetModel("800 1500 3r 10f 8c");
    EXPECT_EQ(server.Find(b, ":1.6")->GetModel(), d.Coil().GetModel());

    EXPECT_EQ(server.Release(b, ":1.5"), TReleaseResult::NotOwner);
    EXPECT_EQ(server.Release(99, ":1.6"), TReleaseResult::NoSuchObject);
    EXPECT_EQ(server.Release(b, ":1.6"), TReleaseResult::Released);
    EXPECT_EQ(server.Release(b, ":1.6"), TReleaseResult::NoSuchObject);
    EXPECT_EQ(server.ClientGone(":1.6"), 0);
    EXPECT_EQ(server.ClientGone(":1.5"), 2);
    EXPECT_EQ(server.ObjectCount(), 0);
    // Started by the user, the program keeps running without clients.
    EXPECT_EQ(lastReleases, 0);
    // Numbers are never reused, so a stale path never reaches a newer object.
    EXPECT_GT(server.CreateObject(":1.7"), a2);
}

TEST_F(DesignTest, AutomationStartEndsWithTheLastRelease) {
    TAutomationServer server(TStartMode::Automation);
    TVelkoForm d(Hermetic());
    server.SetDesign(&d);
    int lastReleases = 0;
    server.OnLastRelease = [&] { ++lastReleases; };

    const int a = server.CreateObject(":1.5");
    const int b = server.CreateObject(":1.6");
    server.Release(a, ":1.5");
    EXPECT_EQ(lastReleases, 0);
    server.Release(b, ":1.5"); // refused: not the owner
    EXPECT_EQ(lastReleases, 0);
    server.ClientGone(":1.6"); // the last client left without Release
    EXPECT_EQ(lastReleases, 1);
    server.ClientGone(":1.6");
    EXPECT_EQ(lastReleases, 1);

    server.Release(server.CreateObject(":1.8"), ":1.8");
    EXPECT_EQ(lastReleases, 2);
}

TEST_F(DesignTest, ClosingByHandWhileObjectsLiveAsks) {
    TAutomationServer server(TStartMode::Automation);
    TVelkoForm d(Hermetic());
    server.SetDesign(&d);
    TScriptedPrompt prompt;
    EXPECT_TRUE(server.CanClose(prompt));
    EXPECT_TRUE(prompt.Shown().empty());

    const int a = server.CreateObject(":1.5");
    prompt.QueueAnswer(TPromptResult::No);
    prompt.QueueAnswer(TPromptResult::Yes);
    EXPECT_FALSE(server.CanClose(prompt));
    EXPECT_TRUE(server.CanClose(prompt));
    ASSERT_EQ(prompt.Shown().size(), 2u);
    const auto& asked = prompt.Shown()[0];
    EXPECT_EQ(asked.kind, TPromptKind::Warning);
    EXPECT_EQ(asked.caption, "COM Server Warning");
    EXPECT_EQ(asked.buttons, TPromptButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, TPromptResult::No);
    EXPECT_EQ(asked.text,
              "There are still active COM objects in this application.  One or more clients may "
              "have references to these objects, so manually closing this application may cause "
              "those client application(s) to fail.\n\nAre you sure you want to close this "
              "application?");
    // A prompt that answers anything but Yes (a closed box) keeps the program.
    prompt.QueueAnswer(TPromptResult::Cancel);
    EXPECT_FALSE(server.CanClose(prompt));

    server.Release(a, ":1.5");
    EXPECT_TRUE(server.CanClose(prompt));
    EXPECT_EQ(prompt.Shown().size(), 3u);
}

TEST_F(DesignTest, AnInvalidModelIsRefusedAndChangesNothing) {
    TVelkoForm d(Hermetic());
    TVelkoCoil coil(d);
    const std::string before = coil.GetModel();
    const double area = d.Coil().FaceArea();
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "a number is missing or unreadable"},
        {"686 x 1720 3r", "a number is missing or unreadable"},
        {"nonsense", "a number is missing or unreadable"},
        {"686 1720 3r 8f 0c", "the number of circuits is out of range"},
        {"686 1720 30r 8f 9c", "the number of rows is out of range"},
        {"686 1720 3r 80f 9c", "the fins per inch are out of range"},
        {"1 1720 3r 8f 9c", "the height is out of range"},
    };
    for (const auto& c : cases) {
        try {
            coil.SetModel(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + c.text + "' is not a valid coil model: " + c.reason);
        }
        EXPECT_EQ(coil.GetModel(), before) << c.text;
        EXPECT_DOUBLE_EQ(d.Coil().FaceArea(), area) << c.text;
    }
}

TEST_F(DesignTest, OnCoilAirPutsKeepWhatTheClientStated) {
    TVelkoForm d(Hermetic());
    TVelkoCoil coil(d);
    const double ma = d.FAirOn.ma;
    coil.SetDBon(35);
    coil.SetWBon(24);
    EXPECT_DOUBLE_EQ(coil.GetDBon(), 35);
    EXPECT_NEAR(coil.GetWBon(), 24, 1e-6);
    EXPECT_DOUBLE_EQ(d.FAirOn.ma, ma);

    const TAirStateRec before = d.FAirOn;
    EXPECT_THROW(coil.SetWBon(40), EMathError);  // wet bulb above the dry bulb
    EXPECT_THROW(coil.SetDBon(500), EMathError); // beyond the psychrometric equations
    EXPECT_THROW(coil.SetWBon(std::numeric_limits<double>::infinity()), EMathError);
    EXPECT_EQ(d.FAirOn.db, before.db);
    EXPECT_EQ(d.FAirOn.wb, before.wb);
    EXPECT_EQ(d.FAirOn.wa, before.wa);
    EXPECT_EQ(d.FAirOn.ma, before.ma);
}

TEST(Splash, ShowsForTheWholeSecondsOfItsInterval) {
    EXPECT_EQ(SplashDisplayTime(), 2000);
    const struct {
        long long elapsed;
        int wait;
    } cases[] = {{0, 2000}, {-5, 2000}, {1, 1999}, {1999, 1}, {2000, 0}, {2499, 0}, {60000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SplashWaitTime(c.elapsed), c.wait) << c.elapsed;
}

TEST_F(DesignTest, SplashSettingAndAboutContent) {
    EXPECT_FALSE(ReadSplashSetting("velko"));
    ASSERT_TRUE(WriteSplashSetting("velko", true));
    EXPECT_TRUE(ReadSplashSetting("velko"));
    EXPECT_FALSE(ReadSplashSetting("other")); // each program base name has its own key
    EXPECT_EQ(Settings().ReadString("Software\\Orvantis\\velko", "Settings", "SplashScreen", ""),
              "1");

    const TAboutContent about = AboutContent("velko", false);
    EXPECT_EQ(about.Caption, "About Velko");
    EXPECT_EQ(about.ProductName, VELKO_PRODUCT_NAME);
    EXPECT_EQ(about.Version, std::string("Version ") + VELKO_FILE_VERSION);
    EXPECT_EQ(about.Description, "Air Cooled Condenser Coil");
    EXPECT_EQ(about.Comment, "");
    EXPECT_TRUE(about.ShowButtons);
    EXPECT_TRUE(about.ShowSplash);
    EXPECT_EQ(about.HelpPage, Folders().CommonFolder + "Coils.htm");
    EXPECT_EQ(about.WebLink, kDefaultMakerWeb);
    Settings().WriteString("Software", "Orvantis", "web", "https://example.org/coils");
    EXPECT_EQ(AboutContent("velko", false).WebLink, "https://example.org/coils");

    const TAboutContent splash = AboutContent("velko", true);
    EXPECT_EQ(splash.Comment, "Loading...");
    EXPECT_FALSE(splash.ShowButtons);
    EXPECT_EQ(splash.WebLink, "");
    EXPECT_EQ(splash.Version, about.Version);

    const std::string data = DataAttributions();
    for (const char* source : {"RefLib8.rdf", "CoolProp", "ASHRAE Handbook", "openstudio-standards",
                               "OpenFlights", "ODbL", "iso-codes"})
        EXPECT_NE(data.find(source), std::string::npos) << source;
    const std::string licence = LocationLicenceText();
    EXPECT_EQ(licence.rfind("OpenStudio(R), Copyright (c) 2008-2023, Alliance for Sustainable "
                            "Energy, LLC.",
                            0),
              0u);
    EXPECT_NE(licence.find("THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDER(S)"),
              std::string::npos);
    EXPECT_NE(licence.find("ADVISED OF THE POSSIBILITY OF SUCH DAMAGE."), std::string::npos);
}

} // namespace
} // namespace velko::test
