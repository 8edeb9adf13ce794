#pragma once
// Where the program's files live. Computed once from the executable's path and the environment:
// the desktop's XDG folders stand in for the shell's special folders and $XDG_DATA_HOME for the
// program-files folder. Every folder value ends with "/".

#include <map>
#include <string>

namespace velko {

struct TFolderValues {
    std::string ProgramFolder;      // folder of the executable
    std::string ProgramBaseName;    // executable name without folder and extension (no "/")
    std::string DesktopFolder;      // XDG desktop folder; empty when no home is known
    std::string MyDocumentsFolder;  // XDG documents folder
    std::string DocumentsFolder;    // MyDocumentsFolder + "Orvantis/" + ProgramBaseName + "/"
    std::string ProgramFilesFolder; // $XDG_DATA_HOME/ (default ~/.local/share/)
    std::string CommonFilesFolder;  // ProgramFilesFolder + "Common Files/"
    std::string MakerFolder;        // the maker's installation root
    std::string CommonFolder;       // MakerFolder + "Common Files/"
};

// Environment variables by name (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_DOCUMENTS_DIR,
// XDG_DESKTOP_DIR); a missing name is an unset variable.
using TEnvironment = std::map<std::string, std::string>;

// The second folder marker of the maker's older installations (the first is "ORVANTIS").
inline constexpr const char* kOlderMakerMarker = "ORVSOFT";

// The maker's installation root for a program folder (ending in "/"): the folder named
// Orvantis (or the older marker) that holds the program, else programFilesFolder + "Orvantis/".
// The marker is found in the upper-cased path; the result keeps the path's real case.
std::string MakerFolderFor(const std::string& programFolder, const std::string& programFilesFolder);

// All folder values for an executable path. Creates DocumentsFolder (with its parents) when it is
// missing and falls back to ProgramFolder when it can be neither found nor created. Throws
// EFileError "Could not find My Documents folder location." when no documents folder can be
// determined (no HOME and no XDG documents folder).
TFolderValues ComputeFolderValues(const std::string& exePath, const TEnvironment& env);

// The process's own environment (the variables ComputeFolderValues looks at).
TEnvironment ProcessEnvironment();

// The process-wide folder values; on first use computed from /proc/self/exe and the process
// environment (and may then throw as ComputeFolderValues does).
const TFolderValues& Folders();
// Installs folder values (start-up, tests).
void SetFolders(const TFolderValues& values);
// Forgets them, so the next Folders() computes them again.
void ResetFolders();

} // namespace velko
