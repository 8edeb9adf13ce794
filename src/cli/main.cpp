// velko-cli: the design engine from the command line.

#include "CliArgs.h"
#include "Command.h"
#include "Json.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "VelkoVersion.h"

using namespace velko::cli;

namespace {

void PrintUsage(std::ostream& out, const std::vector<std::unique_ptr<Command>>& commands) {
    out << "Usage: velko-cli COMMAND [options]\n\n"
           "Rates and sizes air-cooled condenser coils.\n\nCommands:\n";
    for (const auto& c : commands) {
        std::string name = c->Name();
        name.resize(14, ' ');
        out << "  " << name << c->Summary() << "\n";
    }
    out << "\n'velko-cli COMMAND --help' describes a command's options; --version prints the "
           "version.\n";
}

// One line, whatever the message quotes: control characters (a line break inside a quoted CSV
// header, a value with a tab) are shown escaped, and an endless value is cut short.
std::string OneLine(const std::string& message) {
    constexpr size_t kMaxLength = 400;
    std::string out;
    for (unsigned char c : message) {
        if (out.size() >= kMaxLength) {
            // Do not end inside a UTF-8 sequence.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
                out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F)
            out += '?';
        else
            out += static_cast<char>(c);
    }
    return out;
}

int Fail(int status, const std::string& fullMessage, bool json) {
    const std::string message = OneLine(fullMessage);
    if (json) {
        JsonWriter w;
        w.BeginObject().Field("error", message).FieldInt("status", status).EndObject();
        std::cout << w.Text();
    }
    std::cerr << "velko-cli: " << message << "\n";
    return status;
}

} // namespace

bool Command::WantsJson(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--json") return true;
    return false;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto commands = MakeCommands();
    if (args.empty()) { // a usage error: the usage goes where errors go
        PrintUsage(std::cerr, commands);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(std::cout, commands);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "velko-cli " << VELKO_FILE_VERSION << "\n";
        return 0;
    }
    Command* command = nullptr;
    for (auto& c : commands)
        if (c->Name() == args[0]) command = c.get();
    if (!command) {
        std::cerr << "velko-cli: " << OneLine("unknown command '" + args[0] + "'") << "\n";
        PrintUsage(std::cerr, commands);
        return 2;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest)
        if (a == "--help" || a == "-h") {
            std::cout << command->Help();
            return 0;
        }
    bool json = Command::WantsJson(rest);
    try {
        const int status = command->Run(rest, std::cout);
        // Output that never arrived (a full disk, a closed pipe) is not a success.
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "velko-cli: cannot write the output\n";
            return 3;
        }
        return status;
    } catch (const UsageError& e) {
        return Fail(2, e.what(), json);
    } catch (const FileError& e) {
        return Fail(3, e.what(), json);
    } catch (const velko::EFileError& e) {
        return Fail(3, e.what(), json);
    } catch (const std::exception& e) {
        return Fail(1, e.what(), json);
    } catch (...) {
        return Fail(1, "unexpected failure", json);
    }
}
