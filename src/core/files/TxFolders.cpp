#include "files/TxFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

const std::string* Lookup(const TEnvironment& env, const char* name) {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : &it->second;
}

// An absolute folder from a variable; XDG ignores relative values.
std::string AbsoluteVar(const TEnvironment& env, const char* name) {
    const std::string* v = Lookup(env, name);
    return v && !v->empty() && (*v)[0] == '/' ? *v : std::string();
}

std::string Home(const TEnvironment& env) {
    return AbsoluteVar(env, "HOME");
}

// The value of NAME in user-dirs.dirs: lines NAME="$HOME/sub" or NAME="/abs".
std::string FromUserDirs(const TEnvironment& env, const std::string& name) {
    std::string config = AbsoluteVar(env, "XDG_CONFIG_HOME");
    const std::string home = Home(env);
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t.compare(0, name.size(), name) != 0) continue;
        std::string rest = Trim(std::string_view(t).substr(name.size()));
        if (rest.empty() || rest[0] != '=') continue;
        rest = Trim(std::string_view(rest).substr(1));
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
            rest = rest.substr(1, rest.size() - 2);
        if (rest.compare(0, 5, "$HOME") == 0) {
            if (home.empty()) continue;
            rest = home + rest.substr(5);
        }
        if (!rest.empty() && rest[0] == '/')
            found = rest; // the last assignment wins, as in a shell
    }
    return found;
}

// An XDG user folder: the variable, then user-dirs.dirs, then the home folder + fallback.
std::string UserFolder(const TEnvironment& env, const char* var, const char* fallback) {
    std::string v = AbsoluteVar(env, var);
    if (v.empty()) v = FromUserDirs(env, var);
    if (v.empty() && !Home(env).empty()) v = Home(env) + "/" + fallback;
    return v.empty() ? std::string() : WithSlash(v);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::unique_ptr<TFolderValues>& Current() {
    static std::unique_ptr<TFolderValues> values;
    return values;
}

std::string SelfExe() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./velko") : p.string();
}

} // namespace

std::string MakerFolderFor(const std::string& programFolder,
                           const std::string& programFilesFolder) {
    const std::string upper = UpperCase(programFolder);
    // The path's own spelling of the marker is kept: on a case-sensitive file system it is the
    // only one that names the folder holding the program.
    for (const std::string_view marker :
         {std::string_view("ORVANTIS"), std::string_view(kOlderMakerMarker)}) {
        const auto at = upper.find(marker);
        if (at != std::string::npos) return programFolder.substr(0, at + marker.size()) + "/";
    }
    return programFilesFolder + "Orvantis/";
}

TFolderValues ComputeFolderValues(const std::string& exePath, const TEnvironment& env) {
    TFolderValues f;
    f.ProgramFolder = FolderOf(exePath);
    f.ProgramBaseName = BaseNameOf(exePath);
    f.DesktopFolder = UserFolder(env, "XDG_DESKTOP_DIR", "Desktop");

    std::string data = AbsoluteVar(env, "XDG_DATA_HOME");
    if (data.empty() && !Home(env).empty()) data = Home(env) + "/.local/share";
    f.ProgramFilesFolder = data.empty() ? std::string("/usr/local/share/") : WithSlash(data);
    f.CommonFilesFolder = f.ProgramFilesFolder + "Common Files/";

    f.MyDocumentsFolder = UserFolder(env, "XDG_DOCUMENTS_DIR", "Documents");
    if (f.MyDocumentsFolder.empty())
        throw EFileError("Could not find My Documents folder location.");
    f.DocumentsFolder = f.MyDocumentsFolder + "Orvantis/" + f.ProgramBaseName + "/";
    std::error_code ec;
    std::filesystem::create_directories(f.DocumentsFolder, ec);
    if (!std::filesystem::is_directory(f.DocumentsFolder, ec)) f.DocumentsFolder = f.ProgramFolder;

    f.MakerFolder = MakerFolderFor(f.ProgramFolder, f.ProgramFilesFolder);
    f.CommonFolder = f.MakerFolder + "Common Files/";
    return f;
}

TEnvironment ProcessEnvironment() {
    TEnvironment env;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
        if (const char* v = std::getenv(name)) env[name] = v;
    return env;
}

const TFolderValues& Folders() {
    auto& current = Current();
    if (!current)
        current =
            std::make_unique<TFolderValues>(ComputeFolderValues(SelfExe(), ProcessEnvironment()));
    return *current;
}

void SetFolders(const TFolderValues& values) {
    Current() = std::make_unique<TFolderValues>(values);
}

void ResetFolders() {
    Current().reset();
}

} // namespace velko
