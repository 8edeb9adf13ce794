#include "files/TxSettings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"

namespace velko {

namespace {

const char* const kMakerFolder = "Orvantis";

// A folder name taken from a key: one plain path component.
bool IsSafeComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || c == '/' || u == 127) return false;
    }
    return true;
}

std::vector<std::string_view> SplitKey(std::string_view key) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t p = key.find('\\', start);
        parts.push_back(key.substr(start, p == std::string_view::npos ? p : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return parts;
}

bool PasswordEntry(passwd& entry, std::vector<char>& buffer) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer.assign(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd* result = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return result != nullptr;
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

template <class F> bool Guarded(F&& write) {
    try {
        write();
        return true;
    } catch (const EVelkoError&) {
        return false;
    }
}

} // namespace

TSettingsStore::TSettingsStore(std::string configHome) : configHome_(std::move(configHome)) {
    while (configHome_.size() > 1 && configHome_.back() == '/')
        configHome_.pop_back();
}

std::string TSettingsStore::ConfigHomeFromEnvironment() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return xdg; // a relative value is to be ignored, as the desktop rules say
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config";
    passwd entry{};
    std::vector<char> buffer;
    if (PasswordEntry(entry, buffer) && entry.pw_dir && *entry.pw_dir)
        return std::string(entry.pw_dir) + "/.config";
    return std::string();
}

std::string TSettingsStore::FileForKey(std::string_view key) const {
    if (configHome_.empty()) return std::string();
    if (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    std::vector<std::string_view> parts = SplitKey(key);
    if (!SameText(parts[0], "Software")) return std::string();
    std::string base;
    if (parts.size() == 1) {
        base = kMakerFolder;
    } else if (parts.size() == 3 && SameText(parts[1], kMakerFolder) && IsSafeComponent(parts[2])) {
        base = SameText(parts[2], "Common") ? std::string("Common") : std::string(parts[2]);
    } else {
        return std::string();
    }
    return configHome_ + "/" + kMakerFolder + "/" + base + ".ini";
}

bool TSettingsStore::EnsureFolder() const {
    return MakeFolders(configHome_ + "/" + kMakerFolder);
}

std::string TSettingsStore::ReadString(std::string_view key, std::string_view section,
                                       std::string_view name, std::string_view def) const {
    std::string file = FileForKey(key);
    if (file.empty()) return std::string(def);
    return TIniFile(file).ReadString(section, name, def);
}

int TSettingsStore::ReadInteger(std::string_view key, std::string_view section,
                                std::string_view name, int def) const {
    std::string file = FileForKey(key);
    return file.empty() ? def : TIniFile(file).ReadInteger(section, name, def);
}

bool TSettingsStore::ReadBool(std::string_view key, std::string_view section, std::string_view name,
                              bool def) const {
    std::string file = FileForKey(key);
    return file.empty() ? def : TIniFile(file).ReadBool(section, name, def);
}

double TSettingsStore::ReadFloat(std::string_view key, std::string_view section,
                                 std::string_view name, double def) const {
    std::string file = FileForKey(key);
    return file.empty() ? def : TIniFile(file).ReadFloat(section, name, def);
}

bool TSettingsStore::WriteString(std::string_view key, std::string_view section,
                                 std::string_view name, std::string_view value) {
    std::string file = FileForKey(key);
    if (file.empty() || !EnsureFolder()) return false;
    TIniFile ini(file);
    return Guarded([&] { ini.WriteString(section, name, value); });
}

bool TSettingsStore::WriteInteger(std::string_view key, std::string_view section,
                                  std::string_view name, int value) {
    return WriteString(key, section, name, IntToStr(value));
}

bool TSettingsStore::WriteBool(std::string_view key, std::string_view section,
                               std::string_view name, bool value) {
    return WriteString(key, section, name, value ? "1" : "0");
}

bool TSettingsStore::WriteFloat(std::string_view key, std::string_view section,
                                std::string_view name, double value) {
    std::string file = FileForKey(key);
    if (file.empty() || !EnsureFolder()) return false;
    TIniFile ini(file);
    return Guarded([&] { ini.WriteFloat(section, name, value); });
}

bool TSettingsStore::DeleteValue(std::string_view key, std::string_view section,
                                 std::string_view name) {
    std::string file = FileForKey(key);
    if (file.empty()) return false;
    TIniFile ini(file);
    if (!ini.ValueExists(section, name)) return false;
    return Guarded([&] { ini.DeleteKey(section, name); });
}

bool TSettingsStore::EraseSection(std::string_view key, std::string_view section) {
    std::string file = FileForKey(key);
    if (file.empty()) return false;
    TIniFile ini(file);
    return Guarded([&] { ini.EraseSection(section); });
}

bool TSettingsStore::SectionExists(std::string_view key, std::string_view section) const {
    std::string file = FileForKey(key);
    return !file.empty() && TIniFile(file).SectionExists(section);
}

bool TSettingsStore::ValueExists(std::string_view key, std::string_view section,
                                 std::string_view name) const {
    std::string file = FileForKey(key);
    return !file.empty() && TIniFile(file).ValueExists(section, name);
}

void TSettingsStore::ReadSection(std::string_view key, std::string_view section,
                                 TStringList& names) const {
    names.Clear();
    std::string file = FileForKey(key);
    if (!file.empty()) TIniFile(file).ReadSection(section, names);
}

std::string TSettingsStore::RegisteredOwner() const {
    passwd entry{};
    std::vector<char> buffer;
    if (PasswordEntry(entry, buffer)) {
        std::string gecos = entry.pw_gecos ? entry.pw_gecos : "";
        std::string fullName = Trim(gecos.substr(0, gecos.find(',')));
        if (!fullName.empty()) return fullName;
        if (entry.pw_name && *entry.pw_name) return entry.pw_name;
    }
    const char* login = std::getenv("LOGNAME");
    if (!login || !*login) login = std::getenv("USER");
    return login ? std::string(login) : std::string();
}

namespace {

// The one owner of the process-wide store.
std::unique_ptr<TSettingsStore>& SettingsOwner() {
    static std::unique_ptr<TSettingsStore> store;
    return store;
}

} // namespace

TSettingsStore& Settings() {
    auto& store = SettingsOwner();
    if (!store)
        store = std::make_unique<TSettingsStore>(TSettingsStore::ConfigHomeFromEnvironment());
    return *store;
}

void ResetSettings() {
    SettingsOwner().reset();
}

} // namespace velko
