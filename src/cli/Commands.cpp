#include "Command.h"

#include "CliArgs.h"

#include "files/TxFolders.h"
#include "files/TxFormat.h"

#include <filesystem>

namespace velko::cli {

std::vector<std::unique_ptr<Command>> MakeCommands() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(MakeRateCommand());
    list.push_back(MakeSizeCommand());
    list.push_back(MakeReportCommand());
    list.push_back(MakeBatchCommand());
    list.push_back(MakeMapCommand());
    list.push_back(MakeAirCommand());
    list.push_back(MakeRefrigerantsCommand());
    list.push_back(MakeMakersCommand());
    return list;
}

std::string DataFile(const std::optional<std::string>& dataDirOption, const std::string& name,
                     const std::string& what) {
    const std::string folder = DataFolder(dataDirOption);
    const std::string file = folder + name;
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (std::filesystem::is_regular_file(st)) return file;
    if (std::filesystem::exists(st))
        throw FileError("cannot read " + what + " " + file + ": not a regular file");
    if (dataDirOption)
        throw FileError("cannot find " + what + " " + name + " in " + folder + " (--data-dir)");
    // A program copied away from its installation looks where the installation would be.
    throw FileError("cannot find " + what + " " + name + ": looked in " + folder +
                    " (the Common Files folder of the installation that holds velko-cli, else "
                    "of the user's data folder); give the folder that holds it with --data-dir "
                    "DIR");
}

std::string DataFolder(const std::optional<std::string>& dataDirOption) {
    if (dataDirOption && Trim(*dataDirOption).empty())
        throw UsageError("--data-dir: the value is empty");
    if (!dataDirOption) {
        // The common files folder of the installation, found without the side effects of the
        // full folder set (which creates the user's documents folder): the command-line tool
        // leaves the user's folders alone.
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string programFolder = ec ? std::string("./") : exe.parent_path().string() + "/";
        TEnvironment env = ProcessEnvironment();
        std::string dataHome;
        if (auto it = env.find("XDG_DATA_HOME"); it != env.end() && !it->second.empty())
            dataHome = it->second;
        else if (auto home = env.find("HOME"); home != env.end())
            dataHome = home->second + "/.local/share";
        if (!dataHome.empty() && dataHome.back() != '/') dataHome += '/';
        return MakerFolderFor(programFolder, dataHome) + "Common Files/";
    }
    std::string dir = *dataDirOption;
    if (dir.back() != '/') dir += '/';
    return dir;
}

} // namespace velko::cli
