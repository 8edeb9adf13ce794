#pragma once
// Runs the staged velko-cli with an argument vector (never through a shell) and collects its
// exit status and both output streams; a small JSON reader for what it prints.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velko::clitest {

struct RunResult {
    int status = -1; // exit status; -1 when the program did not exit normally
    int signal = 0;  // the signal that ended it, if any
    std::string out; // standard output
    std::string err; // standard error
};

// args without the program name; input is fed to standard input; env entries ("NAME=value")
// replace or add to the test's own environment.
// stdoutTo: an existing file or device to write standard output to instead (never created).
RunResult RunCli(const std::vector<std::string>& args, const std::string& input = {},
                 const std::vector<std::string>& env = {}, const std::string& stdoutTo = {});

// The same for another program (a copy of velko-cli elsewhere).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input = {}, const std::vector<std::string>& env = {},
                     const std::string& stdoutTo = {});

// A folder of its own below the test home, emptied first.
std::string ScratchFolder(const std::string& name);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// JSON values as the tool writes them.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json& operator[](const std::string& key) const;
    bool Has(const std::string& key) const { return members.count(key) > 0; }
};
// Throws std::runtime_error on malformed text (including trailing garbage).
Json ParseJson(const std::string& text);

// CSV lines as the tool writes them (quoted fields with doubled quotes).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

} // namespace velko::clitest
