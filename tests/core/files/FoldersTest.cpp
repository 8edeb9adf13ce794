#include "files/TxFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "files/TxErrors.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("velko-folders-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        home_ = root_.string() + "/home/u";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::string home_;
};

TEST_F(FoldersTest, MakerFolderRule) {
    struct Case {
        const char* program;
        const char* maker;
    };
    const Case cases[] = {
        {"/home/u/Tools/Orvantis/Coils/Velko/", "/home/u/Tools/Orvantis/"},
        // The spelling on disk is kept: it is the folder that holds the program.
        {"/opt/ORVANTIS/Coils/Velko/", "/opt/ORVANTIS/"},
        {"/opt/orvantis/Velko/", "/opt/orvantis/"},
        {"/home/u/old/OrvSoft/Velko/", "/home/u/old/OrvSoft/"},
        {"/home/u/Apps/Velko/", "/data/Orvantis/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.maker, MakerFolderFor(c.program, "/data/")) << c.program;
}

TEST_F(FoldersTest, ValuesOfAnInstalledProgram) {
    const TEnvironment env = {{"HOME", home_}};
    const TFolderValues f =
        ComputeFolderValues("/home/u/Tools/Orvantis/Coils/Velko/velko.bin", env);
    EXPECT_EQ("/home/u/Tools/Orvantis/Coils/Velko/", f.ProgramFolder);
    EXPECT_EQ("velko", f.ProgramBaseName);
    EXPECT_EQ("/home/u/Tools/Orvantis/", f.MakerFolder);
    EXPECT_EQ("/home/u/Tools/Orvantis/Common Files/", f.CommonFolder);
    EXPECT_EQ(home_ + "/.local/share/", f.ProgramFilesFolder);
    EXPECT_EQ(home_ + "/.local/share/Common Files/", f.CommonFilesFolder);
    EXPECT_EQ(home_ + "/Desktop/", f.DesktopFolder);
    EXPECT_EQ(home_ + "/Documents/", f.MyDocumentsFolder);
    EXPECT_EQ(home_ + "/Documents/Orvantis/velko/", f.DocumentsFolder);
    EXPECT_TRUE(fs::is_directory(f.DocumentsFolder)); // created with its parents
}

TEST_F(FoldersTest, ProgramOutsideTheMakerTreeUsesProgramFiles) {
    const TEnvironment env = {{"HOME", home_}, {"XDG_DATA_HOME", root_.string() + "/share"}};
    const TFolderValues f = ComputeFolderValues("/home/u/Apps/Velko/velko-cli", env);
    EXPECT_EQ("velko-cli", f.ProgramBaseName);
    EXPECT_EQ(root_.string() + "/share/", f.ProgramFilesFolder);
    EXPECT_EQ(f.ProgramFilesFolder + "Orvantis/", f.MakerFolder);
    EXPECT_EQ(f.MakerFolder + "Common Files/", f.CommonFolder);
}

TEST_F(FoldersTest, XdgUserFolders) {
    const std::string config = root_.string() + "/cfg";
    fs::create_directories(config);
    std::ofstream(config + "/user-dirs.dirs") << "# written by the desktop\n"
                                                 "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                 "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    TEnvironment env = {{"HOME", home_}, {"XDG_CONFIG_HOME", config}};
    TFolderValues f = ComputeFolderValues("/x/velko", env);
    EXPECT_EQ(home_ + "/Schreibtisch/", f.DesktopFolder);
    EXPECT_EQ(home_ + "/Dokumente/", f.MyDocumentsFolder);

    // The variable wins over the file; a relative value is ignored.
    env["XDG_DOCUMENTS_DIR"] = root_.string() + "/docs";
    env["XDG_DESKTOP_DIR"] = "relative/desk";
    f = ComputeFolderValues("/x/velko", env);
    EXPECT_EQ(root_.string() + "/docs/", f.MyDocumentsFolder);
    EXPECT_EQ(home_ + "/Schreibtisch/", f.DesktopFolder);

    // Without a home the documents folder can still come from the variable.
    f = ComputeFolderValues("/x/velko", {{"XDG_DOCUMENTS_DIR", root_.string() + "/docs"}});
    EXPECT_EQ(root_.string() + "/docs/", f.MyDocumentsFolder);
    EXPECT_EQ("", f.DesktopFolder);
}

TEST_F(FoldersTest, DocumentsFolderFallsBackToProgramFolder) {
    // A regular file where the documents folder should be: it can be neither found nor created.
    const std::string blocker = root_.string() + "/docs";
    std::ofstream(blocker) << "x";
    const TFolderValues f = ComputeFolderValues("/opt/app/velko", {{"XDG_DOCUMENTS_DIR", blocker}});
    EXPECT_EQ("/opt/app/", f.DocumentsFolder);
}

TEST_F(FoldersTest, NoDocumentsFolderIsAnError) {
    try {
        ComputeFolderValues("/opt/app/velko", {{"XDG_DATA_HOME", "/data"}});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_STREQ("Could not find My Documents folder location.", e.what());
    }
}

TEST_F(FoldersTest, ProcessWideValues) {
    TFolderValues v;
    v.ProgramFolder = "/p/";
    v.MakerFolder = "/m/";
    SetFolders(v);
    EXPECT_EQ("/m/", Folders().MakerFolder);
    ResetFolders();
    // Computed again from this test program and the process environment, pointed at the test's
    // own folder so the documents folder it creates lands there.
    const char* oldDocs = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string saved = oldDocs ? oldDocs : "";
    const std::string docs = root_.string() + "/docs";
    ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(exe.stem().string(), Folders().ProgramBaseName);
    EXPECT_EQ(exe.parent_path().string() + "/", Folders().ProgramFolder);
    EXPECT_EQ(docs + "/Orvantis/" + exe.stem().string() + "/", Folders().DocumentsFolder);
    if (oldDocs)
        ::setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DOCUMENTS_DIR");
    ResetFolders();
}

} // namespace
} // namespace velko
