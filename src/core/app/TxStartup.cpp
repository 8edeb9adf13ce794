#include "app/TxStartup.h"

#include "app/TxPropertiesDlg.h"
#include "files/TxSettings.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <filesystem>

namespace velko {

namespace fs = std::filesystem;

std::string CommandLineDocument(const std::vector<std::string>& params,
                                const std::string& workingFolder) {
    std::string joined;
    for (const std::string& p : params) {
        if (!joined.empty()) joined += ' ';
        joined += p;
    }
    if (joined.empty() || joined.find('-') != std::string::npos) return std::string();
    fs::path path(joined);
    if (path.is_relative()) path = fs::path(workingFolder) / path;
    path = path.lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::string();
    return path.string();
}

bool TStartupSequence::Run() {
    if (ran_) return true;
    ran_ = true;
    // Every number is formatted and parsed by Format and StrToFloat, which always use "." and
    // ","; nothing in the process follows the regional settings, so there is nothing to switch.
    Step("separators");
    Step("merge");
    if (MergeDataFiles) MergeDataFiles();

    Step("maker values");
    if (UseSettings) {
        MakerUser = Settings().ReadString("Software", "Orvantis", "user", "");
        MakerWeb = Settings().ReadString("Software", "Orvantis", "web", kDefaultMakerWeb);
    } else {
        MakerUser.clear();
        MakerWeb = kDefaultMakerWeb;
    }
    // The hand-over message of the window system has no counterpart here: the chart program is
    // reached over the session bus when it is asked for.
    Step("message");

    Step("folders");
    if (FolderOverride) {
        SetFolders(*FolderOverride);
    } else {
        ResetFolders();
        // The program's own path, not the link to it: its name is the settings key.
        std::string exe = ExePath;
        if (exe.empty()) {
            std::error_code ec;
            const fs::path target = fs::read_symlink("/proc/self/exe", ec);
            exe = ec ? std::string("/proc/self/exe") : target.string();
        }
        TFolderValues f = ComputeFolderValues(exe, ProcessEnvironment());
        SetFolders(f);
    }
    const TFolderValues& folders = Folders();
    const std::string key = "Software\\Orvantis\\" + folders.ProgramBaseName;

    Step("splash setting");
    SplashScreen = UseSettings && Settings().ReadBool(key, "Settings", "SplashScreen", false);

    Step("file properties");
    if (UseSettings) FileProperties().LoadDefaults(folders.ProgramBaseName);

    // The report sink is a plain object each window owns; there is no process-wide one to make.
    Step("report");

    Step("units");
    ResetUnitRegistry();
    UnitRegistry(); // declares the categories
    if (UseSettings) LoadUnitsIni();
    CreateSetUnitsForm(Screen, UseSettings);

    Step("makers");
    CoilMakers().SetFileName(folders.CommonFolder + "CoilMakers.xml");
    CoilMakers().Reset();

    Step("refrigerants");
    CreateRefrigLib(folders.CommonFolder + "RefLib8.rdf");

    Step("automation");
    if (CreateAutomationServer) CreateAutomationServer();
    if (AutomationSwitches && !AutomationSwitches(Params)) {
        Step("ended by switch");
        return false;
    }

    Step("command line");
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    StartupDocument = CommandLineDocument(Params, ec ? std::string("/") : cwd.string());
    return true;
}

void TStartupSequence::Exit() {
    if (!ran_) return;
    ran_ = false;
    Step("release automation");
    if (ReleaseAutomationServer) ReleaseAutomationServer();
    // The refrigerant library stays until the process ends: the design's fluid still refers to
    // its held refrigerant while the windows are torn down.
    Step("save units");
    if (UseSettings) {
        SaveUnitsIni();
        DestroySetUnitsForm();
    }
}

} // namespace velko
