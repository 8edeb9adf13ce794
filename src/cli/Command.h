#pragma once
// One velko-cli command: a name, its help text and a Run over the words after the name.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velko::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual std::string Name() const = 0;
    virtual std::string Summary() const = 0;
    virtual std::string Help() const = 0;
    // Returns the exit status; throws UsageError (2) or FileError (3).
    virtual int Run(const std::vector<std::string>& args, std::ostream& out) = 0;
    // Whether the words ask for JSON output, so errors can be reported as JSON too.
    static bool WantsJson(const std::vector<std::string>& args);
};

std::vector<std::unique_ptr<Command>> MakeCommands();

std::unique_ptr<Command> MakeRateCommand();
std::unique_ptr<Command> MakeSizeCommand();
std::unique_ptr<Command> MakeReportCommand();
std::unique_ptr<Command> MakeBatchCommand();
std::unique_ptr<Command> MakeMapCommand();
std::unique_ptr<Command> MakeAirCommand();
std::unique_ptr<Command> MakeRefrigerantsCommand();
std::unique_ptr<Command> MakeMakersCommand();

// Where the data files are: --data-dir, else the program's common files folder.
// An empty --data-dir is a usage error.
std::string DataFolder(const std::optional<std::string>& dataDirOption);
// A data file of that folder ("RefLib8.rdf"), checked to be a regular file; what names it in the
// FileError, which says where it was looked for and how to point elsewhere (--data-dir).
std::string DataFile(const std::optional<std::string>& dataDirOption, const std::string& name,
                     const std::string& what);

} // namespace velko::cli
