#pragma once
// The design options every design command (rate, size, report, batch) shares, read and checked
// before anything touches the model. A value that cannot be read is a UsageError naming the
// option and the text; values that read but lie outside what the design accepts are refused
// later, by the design's own rows (see DesignSession).

#include "InputUnits.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velko::cli {

class CliArgs;

struct DesignInputs {
    std::optional<std::string> design;      // --design FILE.ruz
    std::optional<std::string> model;       // --model "686 1720 3r 8f 9c"
    std::optional<std::string> maker;       // --maker NAME
    std::optional<int> tube;                // --tube CODE
    std::optional<std::string> tubeName;    // --tube NAME (an entry's name, "1/2 inch compact")
    std::optional<double> barometer;        // --barometer KPA
    std::optional<double> altitude;         // --altitude M
    std::optional<std::string> airOn;       // --air-on DB/WB or DB
    std::optional<double> velocity;         // --velocity M/S
    std::optional<double> volume;           // --volume M3/S
    std::optional<double> massFlow;         // --mass-flow KG/S
    std::optional<std::string> refrigerant; // --refrigerant NAME
    std::optional<double> condensing;       // --condensing C
    std::optional<double> subcooling;       // --subcooling K
    // --factors Q,ho,hi,ADP,FDP: duty, outside film, inside film, air and fluid pressure drop.
    std::optional<std::array<double, 5>> factors;
    bool noFouling = false;           // --no-fouling
    std::optional<std::string> save;  // --save OUT.ruz
    std::optional<std::string> units; // --units metric|imperial
    // Size searches (size command, batch columns).
    std::optional<double> duty; // --duty KW
    // --by face-area|height|length|rows|fins|rows-fins|condensing|airflow
    std::optional<std::string> by;
    // The texts the options with a number were given as, so a message quotes what the user
    // wrote (GivenText). (name, text) pairs; a later pair of the same name wins. A flat list,
    // because batches build these inputs for every row.
    std::vector<std::pair<std::string, std::string>> texts;
    // The same for the values of a batch row read by its columns' readers (DesignOptionReader),
    // as views of the option's name and of the row's cell: valid while the row is solved. They
    // come after `texts` (the row's values replace the command line's).
    std::vector<std::pair<std::string_view, std::string_view>> cellTexts;
    // (A batch row's merge with the command line, BatchCommand::RowInputs, names every field.)
};

// The text an option was given as, else the number written out.
std::string GivenText(const DesignInputs& in, std::string_view name, double value);

// Where a message finds the text an option was given as: a text, or the option's entry in the
// inputs (GivenText), looked up only when a message is written.
class GivenRef {
public:
    GivenRef(const std::string& text) : text_(&text) {}
    GivenRef(const DesignInputs& in, const char* name, double value)
        : in_(&in), name_(name), value_(value) {}
    std::string Text() const { return text_ ? *text_ : GivenText(*in_, name_, value_); }

private:
    const std::string* text_ = nullptr;
    const DesignInputs* in_ = nullptr;
    const char* name_ = "";
    double value_ = 0;
};

// Options with a value / bare flags of the design commands (names without "--").
const std::set<std::string>& DesignValuedOptions();
const std::set<std::string>& DesignFlagOptions();

// Sets one option from its text. Flags take "" (command line) or a yes/no text (batch columns:
// "1", "yes", "true", "0", "no", "false", empty). Throws UsageError for an unknown name or an
// unreadable value; a later value of the same option replaces an earlier one.
void SetDesignOption(DesignInputs& in, const std::string& name, const std::string& value);

// One option's reader, resolved once for a batch column, which reads the same option in every
// row: Set gives what SetDesignOption gives (the same values, texts and messages), reading the
// usual forms (a plain number in the unit system's unit, a text) without the general path.
class DesignOptionReader {
public:
    // imperial: the unit system the values are read in (DesignInputs::units).
    DesignOptionReader(std::string name, bool imperial);
    const std::string& Name() const { return name_; }
    // Whether the option's given text is kept (DesignInputs::texts).
    bool KeepsText() const { return number_ != nullptr; }
    // As SetDesignOption(in, Name(), value), for a value with the row's units (in.units); the
    // text a number was given as is kept in in.cellTexts, as a view of `value` (which must
    // outlive the use of `in`), or in in.texts.
    void Set(DesignInputs& in, std::string_view value) const;
    // The text field a value sets (model, air-on, ...; nullptr for the other options). Set
    // writes into the field's own string when it holds one, so inputs used again for row after
    // row keep the room of their texts.
    std::optional<std::string> DesignInputs::*TextField() const;

private:
    enum class Kind { Other, Text, AirOn, Positive, Finite, Subcooling };
    std::string name_;
    bool imperial_;
    Kind kind_ = Kind::Other;
    std::optional<std::string> DesignInputs::*text_ = nullptr;
    std::optional<double> DesignInputs::*number_ = nullptr;
    PlainQuantityReader quantity_;
};

// The design options of a parsed command line, with the cross-checks (--barometer with
// --altitude, more than one of --velocity, --volume, --mass-flow).
DesignInputs ReadDesignInputs(const CliArgs& args);
void CheckDesignInputs(const DesignInputs& in);

// The size searches by their option names (velko::SizeMethodNames), ignoring case; -1 for an
// unknown name.
int SizeMethodIndex(const std::string& name);

} // namespace velko::cli
