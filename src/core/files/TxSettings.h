#pragma once
// The per-user settings store that stands in for the registry. Keys map to INI files below
// $XDG_CONFIG_HOME/Orvantis/ (XDG_CONFIG_HOME defaults to ~/.config):
//   "Software\Orvantis\<Base>"   -> Orvantis/<Base>.ini   (the program's own key)
//   "Software\Orvantis\Common\"  -> Orvantis/Common.ini   (values shared by the maker's programs)
//   "Software"                   -> Orvantis/Orvantis.ini (its section "Orvantis": "user", "web")
// A trailing "\" is optional and key names ignore case. Every other key is refused: reads give
// the default and writes change nothing, so a key can never name a file outside the settings
// folder. Sections and value names are kept as given. Writes go through TIniFile (the folder is
// created on the first write); a write that fails returns false and raises nothing.

#include <string>
#include <string_view>

#include "files/TxStringList.h"

namespace velko {

class TSettingsStore {
public:
    // `configHome` is the folder that holds "Orvantis/" (normally $XDG_CONFIG_HOME).
    explicit TSettingsStore(std::string configHome);
    // From the environment: $XDG_CONFIG_HOME, else $HOME/.config, else the password database's
    // home + "/.config".
    static std::string ConfigHomeFromEnvironment();

    const std::string& ConfigHome() const { return configHome_; }
    // The INI file of a key, "" when the key is refused.
    std::string FileForKey(std::string_view key) const;

    std::string ReadString(std::string_view key, std::string_view section, std::string_view name,
                           std::string_view def) const;
    int ReadInteger(std::string_view key, std::string_view section, std::string_view name,
                    int def) const;
    bool ReadBool(std::string_view key, std::string_view section, std::string_view name,
                  bool def) const;
    double ReadFloat(std::string_view key, std::string_view section, std::string_view name,
                     double def) const;

    bool WriteString(std::string_view key, std::string_view section, std::string_view name,
                     std::string_view value);
    bool WriteInteger(std::string_view key, std::string_view section, std::string_view name,
                      int value);
    bool WriteBool(std::string_view key, std::string_view section, std::string_view name,
                   bool value);
    bool WriteFloat(std::string_view key, std::string_view section, std::string_view name,
                    double value);

    bool DeleteValue(std::string_view key, std::string_view section, std::string_view name);
    bool EraseSection(std::string_view key, std::string_view section);
    bool SectionExists(std::string_view key, std::string_view section) const;
    bool ValueExists(std::string_view key, std::string_view section, std::string_view name) const;
    // The value names of a section (cleared first; empty for a refused key).
    void ReadSection(std::string_view key, std::string_view section, TStringList& names) const;

    // The machine's registered owner: the user's full name from the password database (first
    // comma field of the GECOS entry), else the login name.
    std::string RegisteredOwner() const;
    // Always empty on this platform.
    std::string RegisteredOrganization() const { return std::string(); }

private:
    bool EnsureFolder() const;
    std::string configHome_;
};

// The process-wide settings store, created from the environment on first use.
TSettingsStore& Settings();
// Forgets it, so the next Settings() reads the environment again (tests).
void ResetSettings();

} // namespace velko
