#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "IniTestSupport.h"
#include "files/TxMergeINI.h"

using namespace velko;
using namespace velko::testing_ini;

namespace {

using R = TInstallDataResult;

// The disk, with writes that fail on purpose where the test says so (a full folder, a target the
// user may not write): the merge must then leave every file as it was.
class TFailingFileSystem : public TDiskMergeFileSystem {
public:
    std::function<bool(const std::string&)> FailWrite = [](const std::string&) { return false; };
    bool WriteFile(const std::string& path, const std::string& bytes) override {
        if (FailWrite(path)) return false;
        return TDiskMergeFileSystem::WriteFile(path, bytes);
    }
};

timespec TimeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void SetTime(const std::string& path, time_t seconds) {
    timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A user folder, an install folder and the program's ".ini" listing one data file, "data.ini".
class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.File("user"));
        std::filesystem::create_directories(dir_.File("prog/Install"));
        WriteBytes(dir_.File("prog/velko.ini"),
                   "[Data files]\ndata.ini=../user/, Install/, test data\n");
    }
    std::string Target() const { return dir_.File("user/data.ini"); }
    std::string Source() const { return dir_.File("prog/Install/data.ini"); }
    // The user's file is older than the installed copy unless a test says otherwise.
    void Files(const std::string& user, const std::string& install) {
        if (!user.empty()) {
            WriteBytes(Target(), user);
            SetTime(Target(), 1'000'000'000);
        }
        if (!install.empty()) {
            WriteBytes(Source(), install);
            SetTime(Source(), 1'100'000'000);
        }
    }
    std::vector<TMergeEntryReport> Run() {
        TMergeINI merge(confirm_, files_);
        return merge.Run(ReadDataFileList(dir_.File("prog/velko.ini")));
    }
    TempFolder dir_;
    TScriptedInstallDataConfirm confirm_{R::idDecideLater};
    TFailingFileSystem files_;
};

const std::string kUser = "; my coils\n[A]\nx=1\ny=2\n\n[B]\nz=3\n";

TEST_F(Merge, ReadsTheListRelativeToTheProgramIni) {
    WriteBytes(dir_.File("prog/velko.ini"),
               "[Data files]\n"
               "one.ini = /abs/user , /abs/inst/ , first\n"
               "two.ini=../u/,i/\n"      // two parts are enough
               "three.ini=../u/\n"       // no installed folder: left out
               "../four.ini=a/,b/,c\n"   // not a plain file name: left out
               "five.ini=same/,same/,x\n"); // one file with itself: left out
    auto list = ReadDataFileList(dir_.File("prog/velko.ini"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Target, "/abs/user/one.ini");
    EXPECT_EQ(list[0].Source, "/abs/inst/one.ini");
    EXPECT_EQ(list[0].Extra, "first");
    EXPECT_EQ(list[1].Target, dir_.File("u/two.ini"));
    EXPECT_EQ(list[1].Source, dir_.File("prog/i/two.ini"));
    EXPECT_EQ(list[1].Extra, "");
    EXPECT_TRUE(ReadDataFileList(dir_.File("prog/missing.ini")).empty());
}

TEST(MergeBackup, ExtensionBecomesBak) {
    EXPECT_EQ(BackupPath("/a/RefLib8.rdf"), "/a/RefLib8.bak");
    EXPECT_EQ(BackupPath("/a.b/units"), "/a.b/units.bak");
    EXPECT_EQ(BackupPath("/a/.hidden"), "/a/.hidden.bak");
    EXPECT_EQ(BackupPath("x.tar.ini"), "x.tar.bak");
}

TEST_F(Merge, NeitherFileOrTargetOnlyChangesNothing) {
    auto r = Run();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moNothing);

    Files(kUser, "");
    r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moTargetOnly);
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_EQ(ReadBytes(dir_.File("user/data.bak")), kUser); // backed up all the same
    EXPECT_TRUE(confirm_.Shown().empty());
}

TEST_F(Merge, InstalledCopyWithoutUserFileMovesIntoPlaceWithItsTime) {
    Files("", "[A]\nx=1\n");
    timespec installed = TimeOf(Source());
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moMoved);
    EXPECT_EQ(ReadBytes(Target()), "[A]\nx=1\n");
    EXPECT_FALSE(Exists(Source()));
    EXPECT_EQ(TimeOf(Target()).tv_sec, installed.tv_sec);
    EXPECT_FALSE(Exists(dir_.File("user/data.bak")));
}

TEST_F(Merge, SameTimeDeletesTheInstalledCopyWithoutAsking) {
    Files(kUser, "[A]\nx=changed\n");
    SetTime(Source(), 1'000'000'000);
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moSameTime);
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_FALSE(Exists(Source()));
    EXPECT_TRUE(confirm_.Shown().empty());
}

TEST_F(Merge, EqualSectionsNeedNoQuestion) {
    // Letter case of names and values does not count, nor do keys only the user has.
    Files(kUser, "[a]\nX=1\n[b]\nz=3\n");
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moMerged);
    EXPECT_TRUE(confirm_.Shown().empty());
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_FALSE(Exists(Source()));

    Files("[A]\nx=1\n[B]\nz=three\n", "[A]\nx=1\n[B]\nz=THREE\n");
    r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moMerged);
    EXPECT_TRUE(confirm_.Shown().empty());
}

TEST_F(Merge, NewSectionsAreAddedAndTheUsersLinesStay) {
    Files(kUser, "[A]\nx=1\n[C]\nnew=7\nmore=8\n");
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moMerged);
    EXPECT_EQ(r[0].SectionsAdded, 1);
    EXPECT_EQ(ReadBytes(Target()), kUser + "\n[C]\nnew=7\nmore=8\n");
    EXPECT_EQ(ReadBytes(dir_.File("user/data.bak")), kUser);
    EXPECT_FALSE(Exists(Source()));
}

// Each answer to the notice on section A (x differs, w is a key the user lacks).
struct AnswerCase {
    const char* name;
    R answer;
    const char* target;     // the user's file afterwards
    bool sourceStays;
};

class MergeAnswer : public Merge, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MergeAnswer, ResultsOfTheNotice) {
    const AnswerCase& c = GetParam();
    Files(kUser, "[A]\nx=9\nw=4\n[D]\nd=1\n");
    confirm_.QueueAnswer(c.answer);
    auto r = Run();
    ASSERT_EQ(confirm_.Shown().size(), 1u);
    const TInstallNotice& n = confirm_.Shown()[0];
    EXPECT_EQ(n.Caption, "Install notice: data.ini");
    EXPECT_EQ(n.UserText, "[A]\nx=1\ny=2\n");
    EXPECT_EQ(n.InstallText, "[A]\nx=9\nw=4\n");
    EXPECT_EQ(confirm_.FilesDone(), 1);
    EXPECT_EQ(ReadBytes(Target()), c.target);
    EXPECT_EQ(Exists(Source()), c.sourceStays);
    EXPECT_EQ(r[0].Outcome,
              c.sourceStays ? TMergeOutcome::moDecideLater : TMergeOutcome::moMerged);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MergeAnswer,
    ::testing::Values(
        AnswerCase{"Keep", R::idKeep, "; my coils\n[A]\nx=1\ny=2\n\n[B]\nz=3\n\n[D]\nd=1\n",
                   false},
        // Replacing erases the user's section and writes the installed one at the end.
        AnswerCase{"UseInstall", R::idUseInstall, "; my coils\n[B]\nz=3\n\n[A]\nx=9\nw=4\n\n[D]\nd=1\n",
                   false},
        AnswerCase{"AcceptAll", R::idAcceptAll,
                   "; my coils\n[B]\nz=3\n\n[A]\nx=9\nw=4\n\n[D]\nd=1\n", false},
        // Decided later on the first differing section: nothing after it is visited.
        AnswerCase{"DecideLater", R::idDecideLater, "; my coils\n[A]\nx=1\ny=2\n\n[B]\nz=3\n",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Merge, DecideLaterKeepsWhatWasDoneBefore) {
    Files(kUser, "[C]\nc=1\n[A]\nx=9\n[B]\nz=9\n");
    confirm_.QueueAnswer(R::idDecideLater);
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moDecideLater);
    EXPECT_EQ(ReadBytes(Target()), kUser + "\n[C]\nc=1\n");
    EXPECT_TRUE(Exists(Source()));
    EXPECT_EQ(confirm_.Shown().size(), 1u);
}

TEST_F(Merge, AcceptAllReplacesLaterSectionsWithoutAsking) {
    Files(kUser, "[A]\nx=9\n[B]\nz=9\n");
    confirm_.QueueAnswer(R::idAcceptAll);
    auto r = Run();
    EXPECT_EQ(confirm_.Shown().size(), 1u);
    EXPECT_EQ(r[0].SectionsReplaced, 2);
    EXPECT_EQ(ReadBytes(Target()), "; my coils\n[A]\nx=9\n\n[B]\nz=9\n");
}

TEST_F(Merge, EntriesAreVisitedLastToFirst) {
    WriteBytes(dir_.File("prog/velko.ini"),
               "[Data files]\nfirst.ini=../user/,Install/\nsecond.ini=../user/,Install/\n");
    for (const char* name : {"first.ini", "second.ini"}) {
        WriteBytes(dir_.File(std::string("user/") + name), "[A]\nx=1\n");
        SetTime(dir_.File(std::string("user/") + name), 1'000'000'000);
        WriteBytes(dir_.File(std::string("prog/Install/") + name), "[A]\nx=2\n");
    }
    confirm_.QueueAnswer(R::idKeep);
    confirm_.QueueAnswer(R::idKeep);
    auto r = Run();
    ASSERT_EQ(confirm_.Shown().size(), 2u);
    EXPECT_EQ(confirm_.Shown()[0].Caption, "Install notice: second.ini");
    EXPECT_EQ(confirm_.Shown()[1].Caption, "Install notice: first.ini");
    EXPECT_EQ(r[0].Entry.Target, dir_.File("user/second.ini"));
}

TEST_F(Merge, AFailedWriteLeavesTheUsersFileAndTheInstalledCopy) {
    const std::string installed = "[A]\nx=9\n[C]\nc=1\n";
    Files(kUser, installed);
    confirm_.QueueAnswer(R::idUseInstall);
    files_.FailWrite = [&](const std::string& path) { return path == Target(); };
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moFailed);
    EXPECT_NE(r[0].Error.find("Unable to write to"), std::string::npos);
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_EQ(ReadBytes(Source()), installed);
    EXPECT_EQ(ReadBytes(dir_.File("user/data.bak")), kUser);
}

TEST_F(Merge, AFullFolderLeavesEverythingAsItWas) {
    // Not even the back-up can be written: the user's file is not touched this time.
    const std::string installed = "[A]\nx=9\n";
    Files(kUser, installed);
    files_.FailWrite = [&](const std::string& path) {
        return path.rfind(dir_.File("user/"), 0) == 0;
    };
    auto r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moFailed);
    EXPECT_TRUE(confirm_.Shown().empty());
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_EQ(ReadBytes(Source()), installed);
    EXPECT_FALSE(Exists(dir_.File("user/data.bak")));

    // Nor can the installed copy be moved into place: it stays where it is.
    std::filesystem::remove(Target());
    r = Run();
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moFailed);
    EXPECT_FALSE(Exists(Target()));
    EXPECT_EQ(ReadBytes(Source()), installed);
}

TEST_F(Merge, AReadOnlyUserFileIsNotReplaced) {
    // The real disk: the file's own permission forbids the change even where the folder allows
    // a replace (and even for a user the permissions do not bind).
    Files(kUser, "[A]\nx=9\n");
    ::chmod(Target().c_str(), 0444);
    confirm_.QueueAnswer(R::idUseInstall);
    TDiskMergeFileSystem disk;
    TMergeINI merge(confirm_, disk);
    auto r = merge.Run(ReadDataFileList(dir_.File("prog/velko.ini")));
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moFailed);
    EXPECT_EQ(ReadBytes(Target()), kUser);
    EXPECT_TRUE(Exists(Source()));
    ::chmod(Target().c_str(), 0644);
}

TEST_F(Merge, OneFailureDoesNotStopTheOtherFiles) {
    WriteBytes(dir_.File("prog/velko.ini"),
               "[Data files]\nok.ini=../user/,Install/\ndata.ini=../user/,Install/\n");
    Files(kUser, "[A]\nx=9\n");
    WriteBytes(dir_.File("prog/Install/ok.ini"), "[K]\nk=1\n");
    files_.FailWrite = [&](const std::string& path) { return path == Target(); };
    confirm_.QueueAnswer(R::idUseInstall);
    auto r = Run();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Outcome, TMergeOutcome::moFailed);
    EXPECT_EQ(r[1].Outcome, TMergeOutcome::moMoved);
    EXPECT_EQ(ReadBytes(dir_.File("user/ok.ini")), "[K]\nk=1\n");
}

} // namespace
