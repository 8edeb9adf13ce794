// velko-cli against what a careless or hostile environment does: data files that are pipes, a
// program copied away from its data, read-only documents and installations, hard links, and
// what a killed run leaves behind.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velko::clitest {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(VELKO_BINARY_DIR) + "/Orvantis/Common Files/";

// A process id that no process has now: a child that has exited and been reaped.
pid_t DeadPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

Json RunJsonOk(const std::vector<std::string>& args) {
    std::vector<std::string> a = args;
    a.push_back("--json");
    RunResult r = RunCli(a);
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
}

TEST(CliHostile, DataFilesThatArePipesAreRefusedNotWaitedFor) {
    const std::string data = ScratchFolder("fifo-data");
    ASSERT_EQ(mkfifo((data + "RefLib8.rdf").c_str(), 0600), 0);
    fs::copy_file(kData + "CoilMakers.xml", data + "CoilMakers.xml");
    for (const char* command : {"refrigerants", "rate", "makers"}) {
        RunResult r = RunCli({command, "--data-dir", data});
        if (std::string(command) == "makers") {
            EXPECT_EQ(r.status, 0) << r.err; // needs the catalogue only
            continue;
        }
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    // A design document that is a pipe is refused the same way.
    RunResult doc = RunCli({"rate", "--design", data + "RefLib8.rdf"});
    EXPECT_EQ(doc.status, 3) << doc.err;
}

TEST(CliHostile, CopiedProgramNamesWhereItLookedForItsData) {
    const std::string dir = ScratchFolder("copied");
    const std::string copy = dir + "velko-cli";
    fs::copy_file(VELKO_CLI, copy);
    RunResult r = RunProgram(copy, {"rate"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("RefLib8.rdf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("looked in "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Common Files"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(RunProgram(copy, {"rate", "--data-dir", kData}).status, 0);
    RunResult wrong = RunProgram(copy, {"refrigerants", "--data-dir", dir});
    EXPECT_EQ(wrong.status, 3);
    EXPECT_NE(wrong.err.find(dir), std::string::npos) << wrong.err;
}

TEST(CliHostile, SaveRespectsReadOnlyDocumentsAndKeepsHardLinks) {
    const std::string dir = ScratchFolder("save-rules");
    const std::string doc = dir + "a.ruz";
    ASSERT_EQ(RunCli({"rate", "--save", doc}).status, 0);
    const std::string before = ReadFile(doc);
    ASSERT_EQ(chmod(doc.c_str(), 0444), 0);
    RunResult refused = RunCli({"rate", "--velocity", "3", "--save", doc});
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_EQ(ReadFile(doc), before);
    ASSERT_EQ(chmod(doc.c_str(), 0644), 0);

    // Both names of a hard-linked document see the new design.
    const std::string other = dir + "b.ruz";
    fs::create_hard_link(doc, other);
    ASSERT_EQ(RunCli({"rate", "--velocity", "3", "--save", doc}).status, 0);
    EXPECT_NE(ReadFile(doc), before);
    EXPECT_EQ(ReadFile(other), ReadFile(doc));
    EXPECT_EQ(fs::hard_link_count(doc), 2u);
    // (the document keeps the air mass flow to 0.001 kg/s)
    EXPECT_NEAR(RunJsonOk({"rate", "--design", other})["inputs"]["velocity"].n, 3, 0.001);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind(".velko-save-", 0), std::string::npos)
            << e.path();
}

TEST(CliHostile, WhatAKilledRunLeftIsRemovedByTheNext) {
    const std::string dir = ScratchFolder("leftovers");
    const std::string temp = fs::temp_directory_path().string() + "/";
    const std::string dead = std::to_string(DeadPid());
    const std::string live = std::to_string(getpid());
    const std::string deadSave = dir + ".velko-save-" + dead + "-AbC123";
    const std::string liveSave = dir + ".velko-save-" + live + "-AbC123";
    const std::string deadFolder = temp + "velko-cli-" + dead + "-AbC123";
    const std::string liveFolder = temp + "velko-cli-" + live + "-AbC123";
    WriteFile(deadSave, "<datafile");
    WriteFile(liveSave, "<datafile");
    fs::create_directories(deadFolder);
    WriteFile(deadFolder + "/CoilMakers.xml", "<x/>");
    fs::create_directories(liveFolder);

    ASSERT_EQ(RunCli({"rate", "--save", dir + "x.ruz"}).status, 0);
    EXPECT_FALSE(fs::exists(deadSave));
    EXPECT_FALSE(fs::exists(deadFolder));
    // A process still running keeps its files.
    EXPECT_TRUE(fs::exists(liveSave));
    EXPECT_TRUE(fs::exists(liveFolder));
    fs::remove(liveSave);
    fs::remove_all(liveFolder);
}

TEST(CliHostile, UnitChoicesOfAReadOnlyInstallationGoToTheUsersFolder) {
    // An installation whose "Coils/units.ini" cannot be written (here a folder stands in its
    // place, which stops the superuser too).
    const std::string root = ScratchFolder("install");
    fs::create_directories(root + "Orvantis/Coils/Velko");
    fs::create_directories(root + "Orvantis/Coils/units.ini");
    const std::string program = root + "Orvantis/Coils/Velko/velko-cli";
    fs::copy_file(VELKO_CLI, program);
    const std::string config = ScratchFolder("install-config");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
    RunResult first = RunProgram(
        program, {"rate", "--use-settings", "--units", "imperial", "--data-dir", kData}, {}, env);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string user = config + "Orvantis/Coils/units.ini";
    ASSERT_TRUE(fs::is_regular_file(user));
    // Read from there first: the next session reports in the stored imperial units.
    RunResult second = RunProgram(program, {"rate", "--use-settings", "--data-dir", kData}, {}, env);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("fpm"), std::string::npos) << second.out;
}

TEST(CliHostile, TubesSharingACodeAreChosenByName) {
    const Json byName = RunJsonOk({"rate", "--tube", "1/2 inch compact"});
    const Json byCode = RunJsonOk({"rate", "--tube", "4"});
    EXPECT_EQ(byName["geometry"]["definition"]["Model"].s, "1/2 inch compact");
    EXPECT_EQ(byCode["geometry"]["definition"]["Model"].s, "1/2 inch");
    EXPECT_NE(byName["geometry"]["definition"]["OD"].n, byCode["geometry"]["definition"]["OD"].n);
    EXPECT_EQ(RunCli({"rate", "--tube", "2 inch imaginary"}).status, 2);
    // In a batch, rows by name and by code never inherit each other's tube.
    RunResult batch =
        RunCli({"batch", "-", "--jobs", "1"}, "id,tube\na,1/2 inch compact\nb,4\nc,1/2 INCH COMPACT\nd,\n");
    ASSERT_EQ(batch.status, 0) << batch.err;
    auto rows = ParseCsv(batch.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::stod(rows[1][2]), byName["results"]["Qt"].n);
    EXPECT_EQ(std::stod(rows[2][2]), byCode["results"]["Qt"].n);
    EXPECT_EQ(std::stod(rows[3][2]), byName["results"]["Qt"].n);
    EXPECT_EQ(std::stod(rows[4][2]), byCode["results"]["Qt"].n);
}

} // namespace
} // namespace velko::clitest
