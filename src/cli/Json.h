#pragma once
// A small streaming JSON writer: objects, arrays, strings, numbers (shortest round-trip text;
// non-finite numbers become null), booleans. Output is indented for people and diff tools.

#include <string>
#include <string_view>
#include <vector>

namespace velko::cli {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view text);
    JsonWriter& Number(double value);
    JsonWriter& Integer(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Shorthands for a key and its value.
    JsonWriter& Field(std::string_view name, double value) { return Key(name).Number(value); }
    JsonWriter& FieldInt(std::string_view name, long long value) {
        return Key(name).Integer(value);
    }
    JsonWriter& Field(std::string_view name, std::string_view text) {
        return Key(name).String(text);
    }
    JsonWriter& Field(std::string_view name, const char* text) { return Key(name).String(text); }
    JsonWriter& FieldBool(std::string_view name, bool value) { return Key(name).Bool(value); }

    const std::string& Text() const { return out_; }

    static std::string Quote(std::string_view text);
    // The shortest text that reads back to the same double; "null" for NaN and infinities.
    static std::string NumberText(double value);

private:
    void BeforeValue();
    void NewLine();

    std::string out_;
    struct Level {
        bool array;
        int count;
    };
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

} // namespace velko::cli
