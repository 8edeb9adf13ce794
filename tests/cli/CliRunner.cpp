#include "CliRunner.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velko::clitest {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ScratchFolder(const std::string& name) {
    const char* home = std::getenv("HOME");
    fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "cli" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

RunResult RunCli(const std::vector<std::string>& args, const std::string& input,
                 const std::vector<std::string>& env, const std::string& stdoutTo) {
    return RunProgram(VELKO_CLI, args, input, env, stdoutTo);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::vector<std::string>& env,
                     const std::string& stdoutTo) {
    static int counter = 0;
    const std::string dir = ScratchFolder("run" + std::to_string(++counter));
    const std::string in = dir + "stdin", out = dir + "stdout", err = dir + "stderr";
    WriteFile(in, input);

    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& over : env)
            replaced =
                replaced || entry.compare(0, over.find('=') + 1, over, 0, over.find('=') + 1) == 0;
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> cenv;
    for (auto& e : environment)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (stdoutTo.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutTo.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        r.err = "could not start " + argv[0];
        return r;
    }
    posix_spawn_file_actions_destroy(&actions);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    fs::remove_all(dir);
    return r;
}

// ------------------------------------------------------------------------------------------
// JSON

namespace {

class JsonReader {
public:
    explicit JsonReader(const std::string& t) : t_(t) {}
    Json Document() {
        Json v = Value();
        Blanks();
        if (i_ != t_.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& why) {
        throw std::runtime_error("JSON: " + why + " at " + std::to_string(i_));
    }
    void Blanks() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
            ++i_;
    }
    bool Literal(const char* word) {
        std::string w = word;
        if (t_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    std::string Text() {
        if (t_[i_] != '"') Fail("string expected");
        ++i_;
        std::string s;
        while (i_ < t_.size() && t_[i_] != '"') {
            char c = t_[i_++];
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
            if (c != '\\') {
                s += c;
                continue;
            }
            if (i_ >= t_.size()) Fail("escape at the end");
            char e = t_[i_++];
            switch (e) {
            case 'n':
                s += '\n';
                break;
            case 't':
                s += '\t';
                break;
            case 'r':
                s += '\r';
                break;
            case '"':
                s += '"';
                break;
            case '\\':
                s += '\\';
                break;
            case '/':
                s += '/';
                break;
            case 'u': {
                if (i_ + 4 > t_.size()) Fail("short \\u escape");
                // As UTF-8 (the writer escapes control characters and U+FFFD only).
                const unsigned cp = static_cast<unsigned>(std::stoi(t_.substr(i_, 4), nullptr, 16));
                if (cp < 0x80) {
                    s += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    s += static_cast<char>(0xC0 | (cp >> 6));
                    s += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    s += static_cast<char>(0xE0 | (cp >> 12));
                    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    s += static_cast<char>(0x80 | (cp & 0x3F));
                }
                i_ += 4;
                break;
            }
            default:
                Fail("unknown escape");
            }
        }
        if (i_ >= t_.size()) Fail("unterminated string");
        ++i_;
        return s;
    }
    Json Value() {
        Blanks();
        if (i_ >= t_.size()) Fail("value expected");
        Json v;
        char c = t_[i_];
        if (c == '{') {
            v.kind = Json::Object;
            ++i_;
            Blanks();
            if (t_[i_] == '}') {
                ++i_;
                return v;
            }
            for (;;) {
                Blanks();
                std::string key = Text();
                Blanks();
                if (t_[i_++] != ':') Fail("':' expected");
                if (v.members.count(key)) Fail("duplicate key " + key);
                v.members[key] = Value();
                Blanks();
                if (t_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (t_[i_++] != '}') Fail("'}' expected");
                return v;
            }
        }
        if (c == '[') {
            v.kind = Json::Array;
            ++i_;
            Blanks();
            if (t_[i_] == ']') {
                ++i_;
                return v;
            }
            for (;;) {
                v.items.push_back(Value());
                Blanks();
                if (t_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (t_[i_++] != ']') Fail("']' expected");
                return v;
            }
        }
        if (c == '"') {
            v.kind = Json::String;
            v.s = Text();
            return v;
        }
        if (Literal("true")) {
            v.kind = Json::Bool;
            v.b = true;
            return v;
        }
        if (Literal("false")) {
            v.kind = Json::Bool;
            return v;
        }
        if (Literal("null")) return v;
        size_t used = 0;
        try {
            v.n = std::stod(t_.substr(i_, 40), &used);
        } catch (const std::exception&) {
            Fail("number expected");
        }
        v.kind = Json::Number;
        i_ += used;
        return v;
    }

    const std::string& t_;
    size_t i_ = 0;
};

} // namespace

const Json& Json::operator[](const std::string& key) const {
    auto it = members.find(key);
    if (it == members.end()) throw std::runtime_error("JSON: no member " + key);
    return it->second;
}

Json ParseJson(const std::string& text) {
    return JsonReader(text).Document();
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        any = true;
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

} // namespace velko::clitest
