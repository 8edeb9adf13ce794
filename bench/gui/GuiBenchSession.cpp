#include "GuiBenchSession.h"

#include <cstdlib>
#include <filesystem>

namespace velko::benchgui {

namespace fs = std::filesystem;

std::string PrepareHome() {
    std::string pattern = (fs::temp_directory_path() / "velkobench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "/tmp";
    const std::string home = pattern;
    fs::create_directories(home + "/config");
    fs::create_directories(home + "/data");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return home;
}

void RemoveHome(const std::string& home) {
    std::error_code ec;
    if (home.find("velkobench.") != std::string::npos) fs::remove_all(home, ec);
}

void RunStartup(TStartupSequence& start, const std::string& home) {
    TFolderValues f;
    f.ProgramFolder = home + "/prog/";
    f.ProgramBaseName = "velko";
    f.DesktopFolder = home + "/Desktop/";
    f.MyDocumentsFolder = home + "/Documents/";
    f.DocumentsFolder = home + "/Documents/Orvantis/velko/";
    f.ProgramFilesFolder = home + "/data/";
    f.CommonFilesFolder = home + "/data/Common Files/";
    f.MakerFolder = home + "/maker/";
    f.CommonFolder = VELKO_STAGE_COMMON;
    for (const std::string& d : {f.ProgramFolder, f.DocumentsFolder, f.MakerFolder})
        fs::create_directories(d);
    start.FolderOverride = f;
    start.Run();
}

} // namespace velko::benchgui
