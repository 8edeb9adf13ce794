#include "app/TxAutomationServer.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "files/TxUserPrompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace velko {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The switch word of an argument ("REGSERVER" for "/RegServer"), "" when it is no switch.
std::string SwitchWord(const std::string& argument) {
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) return std::string();
    return Upper(argument.substr(1));
}

// One argument as the bus daemon's command-line splitting reads it back: in double quotes, with a
// backslash before the four characters that keep a meaning there. (The daemon refuses the
// single-quote form of a path that itself holds a single quote.)
std::string Quoted(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string DataHome(const TEnvironment& env) {
    const auto value = [&](const char* name) {
        const auto it = env.find(name);
        return it != env.end() && !it->second.empty() && it->second[0] == '/' ? it->second
                                                                              : std::string();
    };
    std::string data = value("XDG_DATA_HOME");
    if (data.empty()) {
        const std::string home = value("HOME");
        if (home.empty()) throw EFileError("Could not find the user's data folder.");
        data = home + "/.local/share";
    }
    while (data.size() > 1 && data.back() == '/')
        data.pop_back();
    return data;
}

TAutomationServer*& CurrentServer() {
    static TAutomationServer* server = nullptr;
    return server;
}

} // namespace

bool IsServerSwitch(const std::string& argument) {
    const std::string word = SwitchWord(argument);
    return word == "REGSERVER" || word == "UNREGSERVER" || word == "AUTOMATION" ||
           word == "EMBEDDING";
}

TStartMode ParseStartMode(const std::vector<std::string>& arguments) {
    bool reg = false, unreg = false;
    for (const std::string& argument : arguments) {
        const std::string word = SwitchWord(argument);
        if (word == "AUTOMATION" || word == "EMBEDDING") return TStartMode::Automation;
        reg = reg || word == "REGSERVER";
        unreg = unreg || word == "UNREGSERVER";
    }
    if (reg) return TStartMode::RegServer;
    if (unreg) return TStartMode::UnregServer;
    return TStartMode::Standalone;
}

std::string ActivationFileName(const TEnvironment& env) {
    return DataHome(env) + "/dbus-1/services/" + kVelkoBusName + ".service";
}

std::string ActivationFileText(const std::string& exePath) {
    if (exePath.empty() || exePath[0] != '/')
        throw EVelkoError(Format("The program path %s is not absolute.", exePath));
    if (std::any_of(exePath.begin(), exePath.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        throw EVelkoError("The program path holds a control character.");
    return std::string("[D-BUS Service]\n") + "Name=" + kVelkoBusName + "\n" +
           "Exec=" + Quoted(exePath) + " " + kAutomationSwitch + "\n";
}

void RegisterServer(const std::string& exePath, const TEnvironment& env) {
    const std::string text = ActivationFileText(exePath);
    const std::string name = ActivationFileName(env);
    const fs::path file(name);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temp = name + Format(".%d.tmp", static_cast<int>(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            throw EFileError(Format("Unable to write to %s", name));
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw EFileError(Format("Unable to write to %s", name));
    }
}

void UnregisterServer(const TEnvironment& env) {
    const std::string name = ActivationFileName(env);
    std::error_code ec;
    fs::remove(name, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw EFileError(Format("Unable to delete %s", name));
}

// --- objects

int TAutomationServer::CreateObject(const std::string& client) {
    if (!FDesign) throw EVelkoError("The design window does not exist yet.");
    const int id = ++FLastId;
    FObjects[id] = TEntry{client, std::make_unique<TVelkoCoil>(*FDesign)};
    return id;
}

TVelkoCoil* TAutomationServer::Find(int id, const std::string& client) {
    const auto it = FObjects.find(id);
    return it != FObjects.end() && it->second.Client == client ? it->second.Object.get() : nullptr;
}

std::string TAutomationServer::Owner(int id) const {
    const auto it = FObjects.find(id);
    return it == FObjects.end() ? std::string() : it->second.Client;
}

TReleaseResult TAutomationServer::Release(int id, const std::string& client) {
    const auto it = FObjects.find(id);
    if (it == FObjects.end()) return TReleaseResult::NoSuchObject;
    if (it->second.Client != client) return TReleaseResult::NotOwner;
    FObjects.erase(it);
    Released();
    return TReleaseResult::Released;
}

int TAutomationServer::ClientGone(const std::string& client) {
    int freed = 0;
    for (auto it = FObjects.begin(); it != FObjects.end();) {
        if (it->second.Client == client) {
            it = FObjects.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    if (freed > 0) Released();
    return freed;
}

std::vector<int> TAutomationServer::ObjectsOf(const std::string& client) const {
    std::vector<int> ids;
    for (const auto& [id, entry] : FObjects)
        if (entry.Client == client) ids.push_back(id);
    return ids;
}

void TAutomationServer::Released() {
    if (FObjects.empty() && FStartMode == TStartMode::Automation && OnLastRelease) OnLastRelease();
}

bool TAutomationServer::CanClose(IUserPrompt& prompt) const {
    if (FObjects.empty()) return true;
    return prompt.AskDefault(TPromptKind::Warning, kComServerWarningCaption, kComServerWarningText,
                             TPromptButtons::YesNo, TPromptResult::No) == TPromptResult::Yes;
}

TAutomationServer* AutomationServer() {
    return CurrentServer();
}

void SetAutomationServer(TAutomationServer* server) {
    CurrentServer() = server;
}

// --- splash

int SplashDisplayTime() {
    return kSplashInterval / 1000 * 1000;
}

int SplashWaitTime(long long elapsedMs) {
    const long long left = SplashDisplayTime() - std::max(0LL, elapsedMs);
    return left > 0 ? static_cast<int>(left) : 0;
}

bool ReadSplashSetting(const std::string& programBaseName) {
    return Settings().ReadBool("Software\\Orvantis\\" + programBaseName, "Settings", "SplashScreen",
                               false);
}

bool WriteSplashSetting(const std::string& programBaseName, bool show) {
    return Settings().WriteBool("Software\\Orvantis\\" + programBaseName, "Settings",
                                "SplashScreen", show);
}

} // namespace velko
