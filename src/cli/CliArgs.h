#pragma once
// Command-line options of velko-cli: "--name value", "--name=value" and bare flags, with the
// errors a user sees when an option is unknown, repeated or lacks its value.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velko::cli {

// A usage error or an unreadable value: exit status 2 with a one-line message.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written: exit status 3.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CliArgs {
public:
    // valued: options that take a value; flags: options that do not. Anything else starting
    // with "--" is an unknown option. Positional words are kept in order.
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
            const std::set<std::string>& flags);

    bool Has(const std::string& name) const;
    bool Flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    std::string ValueOr(const std::string& name, const std::string& def) const;
    // The value read as a number; UsageError "--name: 'text' is not a number" otherwise.
    std::optional<double> Number(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // Options in the order given (names without "--"), for commands where the order matters.
    const std::vector<std::string>& Order() const { return order_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
    std::vector<std::string> order_;
};

// Reads a number the way every value of the program is read ("." decimal separator).
double ParseNumber(const std::string& option, const std::string& text);

} // namespace velko::cli
