// Every command's --json output against docs/velko-cli.schema.json: the schema is the contract
// scripts are written against, so a field the schema does not name, a missing required field or
// a value of the wrong type fails here.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velko::clitest {
namespace {

// The part of JSON Schema the document uses: type, properties, required, additionalProperties,
// items, oneOf, $ref into $defs, enum and const. Errors are collected with their paths.
class SchemaChecker {
public:
    explicit SchemaChecker(const Json& root) : root_(root) {}

    bool Valid(const Json& value, const Json& schema, const std::string& path,
               std::vector<std::string>& errors) const {
        const size_t before = errors.size();
        if (schema.Has("$ref")) {
            const std::string ref = schema["$ref"].s;
            const std::string prefix = "#/$defs/";
            if (ref.rfind(prefix, 0) != 0 || !root_["$defs"].Has(ref.substr(prefix.size()))) {
                errors.push_back(path + ": unknown reference " + ref);
                return false;
            }
            return Valid(value, root_["$defs"][ref.substr(prefix.size())], path, errors);
        }
        if (schema.Has("oneOf")) {
            int matches = 0;
            std::vector<std::string> why;
            for (const Json& option : schema["oneOf"].items) {
                std::vector<std::string> e;
                if (Valid(value, option, path, e))
                    ++matches;
                else if (why.empty() || e.size() < why.size())
                    why = e;
            }
            if (matches != 1) {
                errors.push_back(path + ": matches " + std::to_string(matches) +
                                 " of the alternatives" + (why.empty() ? "" : " (" + why[0] + ")"));
                return false;
            }
        }
        if (schema.Has("type")) {
            const Json& t = schema["type"];
            bool ok = false;
            if (t.kind == Json::String) ok = OfType(value, t.s);
            for (const Json& one : t.items)
                ok = ok || OfType(value, one.s);
            if (!ok) {
                errors.push_back(path + ": not of the schema's type");
                return false;
            }
        }
        if (schema.Has("const") && !Same(value, schema["const"]))
            errors.push_back(path + ": not the constant of the schema");
        if (schema.Has("enum")) {
            bool found = false;
            for (const Json& e : schema["enum"].items)
                found = found || Same(value, e);
            if (!found) errors.push_back(path + ": '" + value.s + "' is not one of the schema's");
        }
        if (value.kind == Json::Object) {
            if (schema.Has("required"))
                for (const Json& r : schema["required"].items)
                    if (!value.Has(r.s)) errors.push_back(path + ": lacks " + r.s);
            for (const auto& [key, member] : value.members) {
                const std::string at = path + "." + key;
                if (schema.Has("properties") && schema["properties"].Has(key)) {
                    Valid(member, schema["properties"][key], at, errors);
                } else if (schema.Has("additionalProperties")) {
                    const Json& extra = schema["additionalProperties"];
                    if (extra.kind == Json::Bool) {
                        if (!extra.b) errors.push_back(at + ": a field the schema does not name");
                    } else {
                        Valid(member, extra, at, errors);
                    }
                }
            }
        }
        if (value.kind == Json::Array && schema.Has("items"))
            for (size_t i = 0; i < value.items.size(); ++i)
                Valid(value.items[i], schema["items"], path + "[" + std::to_string(i) + "]",
                      errors);
        return errors.size() == before;
    }

private:
    static bool OfType(const Json& v, const std::string& type) {
        if (type == "object") return v.kind == Json::Object;
        if (type == "array") return v.kind == Json::Array;
        if (type == "string") return v.kind == Json::String;
        if (type == "boolean") return v.kind == Json::Bool;
        if (type == "null") return v.kind == Json::Null;
        if (type == "number") return v.kind == Json::Number;
        if (type == "integer") return v.kind == Json::Number && v.n == std::trunc(v.n);
        return false;
    }
    static bool Same(const Json& a, const Json& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
        case Json::String:
            return a.s == b.s;
        case Json::Number:
            return a.n == b.n;
        case Json::Bool:
            return a.b == b.b;
        case Json::Null:
            return true;
        default:
            return false;
        }
    }
    const Json& root_;
};

const Json& Schema() {
    static const Json schema =
        ParseJson(ReadFile(std::string(VELKO_SOURCE_DIR) + "/docs/velko-cli.schema.json"));
    return schema;
}

std::vector<std::string> Check(const Json& doc) {
    std::vector<std::string> errors;
    SchemaChecker(Schema()).Valid(doc, Schema(), "$", errors);
    return errors;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(CliSchema, EveryCommandsJsonFollowsTheSchema) {
    const std::string dir = ScratchFolder("schema");
    const std::vector<std::vector<std::string>> runs = {
        {"rate"},
        {"rate", "--units", "imperial", "--air-on", "95/75", "--refrigerant", "R134a"},
        {"rate", "--air-on", "54/40", "--condensing", "50"}, // air warmer than the refrigerant
        {"size", "--duty", "40"},
        {"size", "--duty", "500", "--by", "rows"}, // a search that cannot meet the duty
        {"size", "--duty", "35", "--by", "condensing"},
        {"size", "--duty", "400", "--by", "airflow"},             // out of reach
        {"rate", "--refrigerant", "R410A", "--condensing", "80"}, // error findings
        {"report", "--diagnostics", "--manufacturing", "--profile"},
        {"map", "--ambient", "25:35:10", "--condensing", "45:50:5"},
        {"map", "--ambient", "77:95:18", "--condensing", "113", "--units", "imperial", "--velocity",
         "400:500:100", "--rh", "40%"},
        {"air", "--pressure", "101.325", "--db", "30", "--rh", "0.5"},
        {"refrigerants"},
        {"refrigerants", "--at", "40"},
        {"refrigerants", "--at", "-100"},
        {"makers"},
        {"makers", "--maker", "Typical"},
        {"rate", "--velocity", "99"},               // a usage error
        {"rate", "--design", dir + "/missing.ruz"}, // a file error
    };
    for (const auto& args : runs) {
        std::vector<std::string> a = args;
        a.push_back("--json");
        RunResult r = RunCli(a);
        std::string what;
        for (const auto& w : a)
            what += w + " ";
        ASSERT_NE(r.out, "") << what << r.err;
        Json doc;
        ASSERT_NO_THROW(doc = ParseJson(r.out)) << what << r.out.substr(0, 300);
        const auto errors = Check(doc);
        EXPECT_TRUE(errors.empty()) << what << "\n" << Joined(errors);
    }
}

// The check itself: a field too many, a field missing and a wrong type are all caught.
TEST(CliSchema, CheckerRefusesWhatTheSchemaDoesNot) {
    RunResult r = RunCli({"rate", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json good = ParseJson(r.out);
    ASSERT_TRUE(Check(good).empty()) << Joined(Check(good));

    Json extra = good;
    extra.members["results"].members["Surprise"] = good["results"]["Qt"];
    EXPECT_NE(Joined(Check(extra)).find("Surprise"), std::string::npos);

    Json missing = good;
    missing.members["inputs"].members.erase("refrigerant");
    EXPECT_NE(Joined(Check(missing)).find("refrigerant"), std::string::npos);

    Json wrongType = good;
    wrongType.members["geometry"].members["Weight"] = good["inputs"]["model"];
    EXPECT_FALSE(Check(wrongType).empty());
}

} // namespace
} // namespace velko::clitest
