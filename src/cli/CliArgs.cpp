#include "CliArgs.h"

#include "files/TxFormat.h"

#include <cmath>

namespace velko::cli {

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                 const std::set<std::string>& flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (valued.count(name)) {
            if (values_.count(name)) throw UsageError("--" + name + " given more than once");
            if (inlineValue) {
                values_[name] = *inlineValue;
            } else {
                if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
                values_[name] = args[++i];
            }
        } else if (flags.count(name)) {
            if (inlineValue) throw UsageError("--" + name + " takes no value");
            flags_.insert(name);
        } else {
            throw UsageError("unknown option --" + name);
        }
        order_.push_back(name);
    }
}

bool CliArgs::Has(const std::string& name) const {
    return values_.count(name) > 0 || flags_.count(name) > 0;
}

std::optional<std::string> CliArgs::Value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string CliArgs::ValueOr(const std::string& name, const std::string& def) const {
    auto v = Value(name);
    return v ? *v : def;
}

std::optional<double> CliArgs::Number(const std::string& name) const {
    auto v = Value(name);
    if (!v) return std::nullopt;
    return ParseNumber(name, *v);
}

double ParseNumber(const std::string& option, const std::string& text) {
    double v = 0;
    if (!TryStrToFloat(Trim(text), v) || !std::isfinite(v))
        throw UsageError("--" + option + ": '" + text + "' is not a number");
    return v;
}

} // namespace velko::cli
