#pragma once
// What happens between the start of the process and the first window, and again at exit, in one
// object, so the order is written down once and a test can check it. The desktop program runs it
// around its message loop; the steps that belong to later parts of the program (the merge of
// updated data files, the automation server, the splash) are hooks that stay empty until those
// parts fill them.
//
//     TStartupSequence start;
//     start.Params = {argv + 1, argv + argc};
//     start.Run();                     // folders, units, catalogue, refrigerants ...
//     ... create the windows, open start.StartupDocument on the first activation ...
//     start.Exit();                    // unit choices written back

#include "files/TxFolders.h"
#include "files/TxIniFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velko {

// The document named on the command line: every parameter joined with single blanks (so an
// unquoted path with blanks survives), made absolute against workingFolder. Empty when there are
// no parameters, when the text contains "-" anywhere (a switch, or a name the program will not
// take) or when no such file exists.
std::string CommandLineDocument(const std::vector<std::string>& params,
                                const std::string& workingFolder);

// The value the settings key "Software" section "Orvantis" holds for the maker's web address when
// nothing is stored.
inline constexpr const char* kDefaultMakerWeb = "https://www.orvantis.example/";

class TStartupSequence {
public:
    // The executable's path; empty: /proc/self/exe.
    std::string ExePath;
    // The command-line parameters (without the program name).
    std::vector<std::string> Params;
    // The folder values to use instead of computing them (tests, a relocated data folder).
    std::optional<TFolderValues> FolderOverride;
    // Read and write the per-user settings and "units.ini"; without it the program starts on its
    // first-run defaults and leaves every stored file alone.
    bool UseSettings = true;
    // The screen the unit preferences' window keeps its placement on.
    TScreenSize Screen{1920, 1080};

    // --- hooks of the later parts (empty: the step does nothing)
    // Merges updated data files named in the program's own ".ini" file.
    std::function<void()> MergeDataFiles;
    // Handles the automation switches; false ends the process before any window exists
    // (registry maintenance). Set ExitCode for that case.
    std::function<bool(const std::vector<std::string>& params)> AutomationSwitches;
    // Creates / releases the automation server and its class factory.
    std::function<void()> CreateAutomationServer;
    std::function<void()> ReleaseAutomationServer;

    // --- what the start-up found
    std::string MakerUser;
    std::string MakerWeb;
    bool SplashScreen = false;
    std::string StartupDocument;
    int ExitCode = 0;

    // Runs the start-up up to the creation of the windows. Returns false when the process must
    // end here (an automation switch asked so). Throws EFileError "Could not find My Documents
    // folder location." when there is no documents folder.
    bool Run();
    // Undoes the start-up in reverse order: automation released, unit choices written to
    // "units.ini" (when UseSettings).
    void Exit();

    // The names of the steps in the order they ran (for tests and diagnostics).
    const std::vector<std::string>& Steps() const { return steps_; }

private:
    void Step(const char* name) { steps_.emplace_back(name); }
    std::vector<std::string> steps_;
    bool ran_ = false;
};

} // namespace velko
