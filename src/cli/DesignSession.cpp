#include "DesignSession.h"

#include "CliArgs.h"
#include "Command.h"
#include "InputUnits.h"

#include "app/TxVelkoCoilDlg.h"
#include "controls/TxInplaceEdit.h"
#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "files/TxTempFiles.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"
#include "report/TxReport.h"
#include "report/TxSvgPainter.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <typeinfo>

namespace fs = std::filesystem;

namespace velko::cli {

namespace {

// Range and unit of a design row, from its specification line ("Barometer; %0.3f; kPa; PE; 70;
// 120"). The design holds base units and starts on metric units, where display = base.
struct RowRange {
    std::string label, unit;
    double low = 0, high = 0;
    bool bounded = false;
};

RowRange RangeOfRow(int row) {
    RowRange r;
    std::vector<std::string> parts;
    std::string spec = VelkoRowSpecs.at(row);
    size_t start = 0;
    for (;;) {
        size_t semi = spec.find(';', start);
        parts.push_back(Trim(spec.substr(start, semi - start)));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    r.label = parts[0];
    if (parts.size() > 2) r.unit = parts[2];
    if (parts.size() > 5)
        r.bounded = TryStrToFloat(parts[4], r.low) && TryStrToFloat(parts[5], r.high);
    return r;
}

// (Built out of line: the look-up that every row's values go through stays a few instructions.)
[[gnu::noinline]] std::array<RowRange, 10> MakeRanges() {
    std::array<RowRange, 10> a;
    for (int i = 1; i < 10; ++i)
        a[i] = RangeOfRow(i);
    return a;
}

[[gnu::always_inline]] inline const std::array<RowRange, 10>& Ranges() {
    static const std::array<RowRange, 10> ranges = MakeRanges();
    return ranges;
}

[[gnu::always_inline]] inline const RowRange& Range(int row) {
    return Ranges().at(row);
}

std::string RangeText(const RowRange& r) {
    return FloatToStr(r.low) + " to " + FloatToStr(r.high) + (r.unit.empty() ? "" : " " + r.unit);
}

// Whether two geometries' model texts ("686 x 1720  3r  8f  9c") differ. Writing the texts is
// the dear part of a model change, so the values decide where they can: equal values give equal
// texts, and two different whole numbers below the text's precision give different ones.
bool ModelTextsDiffer(const TModelRec& a, const TModelRec& b) {
    const double va[5] = {a.fHeight * 1000, a.fLength * 1000, a.Rows, a.fpi, a.Circ};
    const double vb[5] = {b.fHeight * 1000, b.fLength * 1000, b.Rows, b.fpi, b.Circ};
    static constexpr double limits[5] = {1e6, 1e6, 1e4, 1e6, 1e4}; // %0.6g, %0.6g, %0.4g, ...
    bool same = true;
    for (int i = 0; i < 5; ++i) {
        if (va[i] == vb[i]) continue;
        same = false;
        const bool whole = va[i] == std::trunc(va[i]) && vb[i] == std::trunc(vb[i]);
        if (whole && std::fabs(va[i]) < limits[i] && std::fabs(vb[i]) < limits[i]) return true;
    }
    if (same) return false;
    return TFinAndTube::FormatModelString(a.fHeight, a.fLength, a.Rows, a.fpi, a.Circ) !=
           TFinAndTube::FormatModelString(b.fHeight, b.fLength, b.Rows, b.fpi, b.Circ);
}

// Whether what Trim takes off the ends of a text (any control character) is only what the
// number reader skips itself (blanks, tabs, line ends): then both read the same number.
bool PaddedByBlanksOnly(std::string_view s) {
    auto skipped = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0, n = s.size();
    for (; i < n && static_cast<unsigned char>(s[i]) <= ' '; ++i)
        if (!skipped(s[i])) return false;
    for (; n > i && static_cast<unsigned char>(s[n - 1]) <= ' '; --n)
        if (!skipped(s[n - 1])) return false;
    return true;
}

// One half of an on-coil text, read as the row reads it (see Apply); decimals becomes the most
// decimals of the halves read as plain decimals so far, or -1 once a half was read otherwise.
[[gnu::always_inline]] inline bool ReadAirHalf(std::string_view t, double& v, int& decimals) {
    if (TryPlainDecimal(t, v)) {
        // The text is [-]digits[.digits]: its decimals are the digits that end it, after a ".".
        size_t i = t.size();
        while (i > 0 && static_cast<unsigned>(t[i - 1] - '0') < 10)
            --i;
        if (i > 0 && t[i - 1] == '.' && decimals >= 0)
            decimals = std::max(decimals, static_cast<int>(t.size() - i));
        return true; // (a plain decimal is finite)
    }
    decimals = -1;
    return PaddedByBlanksOnly(t) && TryStrToFloat(t, v) && std::isfinite(v);
}

// The grid's own range rule: a value within 0.5 % of a bound passes, as a typed entry does.
bool InRange(const RowRange& r, double v) {
    if (!std::isfinite(v)) return false;
    // (Between the bounds every value passes; the rule itself decides the rest.)
    return !r.bounded || (v >= r.low && v <= r.high) || CheckRange(v, r.low, r.high);
}

std::string ExeFolder() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}

// Text a report line is padded with: code points, not bytes, so "°C" and "m³/s" align.
size_t TextWidth(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

void WriteAir(JsonWriter& w, const char* name, const TAirStateRec& a) {
    static constexpr const char* names[15] = {"pa", "db", "wb", "ha", "wa", "rh", "td", "pv",
                                              "ps", "ro", "cp", "z",  "k",  "mu", "ma"};
    w.Key(name).BeginObject();
    for (int i = 0; i < 15; ++i)
        w.Field(names[i], AirField(a, i));
    w.EndObject();
}

// A private copy of a data file, removed at exit. The catalogue adds a maker to its file when
// a design names one it lacks; the tool reads the user's catalogue but never changes it.
class PrivateFolder {
public:
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    const std::string& Path() {
        if (path_.empty()) {
            std::error_code ec;
            const std::string temp = fs::temp_directory_path(ec).string();
            // Named after this process: a run that was killed leaves its folder, and the next
            // run removes it.
            RemoveStaleTemps(temp, "velko-cli-");
            std::string pattern = TempPattern(temp, "velko-cli-");
            if (!ec && mkdtemp(pattern.data())) path_ = pattern + "/";
        }
        return path_;
    }

private:
    std::string path_;
};

std::string PrivateCopy(const std::string& file) {
    static PrivateFolder folder;
    const std::string& dir = folder.Path();
    if (dir.empty()) throw FileError("cannot make a private copy of " + file);
    const std::string copy = dir + fs::path(file).filename().string();
    std::error_code ec;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) throw FileError("cannot read " + file + ": " + ec.message());
    return copy;
}

} // namespace

TScriptedPrompt& CliPrompt() {
    static TScriptedPrompt prompt = [] {
        TScriptedPrompt p;
        // A question (save changes?, replace the file?) is answered No: the tool never changes
        // anything it was not asked to.
        p.SetDefaultAnswer(TPromptResult::No);
        return p;
    }();
    return prompt;
}

void PrepareProcess(const std::optional<std::string>& dataDirOption, bool useSettings) {
    SetUserPrompt(&CliPrompt());
    const std::string data = DataFolder(dataDirOption);

    // The folder values, set here rather than computed, because computing them creates the
    // user's documents folder. Documents named without a folder are the working folder's.
    TFolderValues f;
    f.ProgramFolder = ExeFolder();
    f.ProgramBaseName = DesignSession::kDocumentProgram;
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    if (ec || cwd.empty()) cwd = ".";
    if (cwd.back() != '/') cwd += '/';
    f.DesktopFolder = f.MyDocumentsFolder = f.DocumentsFolder = cwd;
    TEnvironment env = ProcessEnvironment();
    std::string dataHome;
    if (auto it = env.find("XDG_DATA_HOME"); it != env.end() && !it->second.empty())
        dataHome = it->second;
    else if (auto home = env.find("HOME"); home != env.end())
        dataHome = home->second + "/.local/share";
    if (!dataHome.empty() && dataHome.back() != '/') dataHome += '/';
    f.ProgramFilesFolder = dataHome;
    f.CommonFilesFolder = dataHome + "Common Files/";
    f.MakerFolder = MakerFolderFor(f.ProgramFolder, dataHome);
    f.CommonFolder = data;
    SetFolders(f);

    const std::string rdf = DataFile(dataDirOption, "RefLib8.rdf", "the refrigerant library");
    const std::string makers =
        DataFile(dataDirOption, "CoilMakers.xml", "the coil makers catalogue");
    // The readers take a damaged file for an empty one; a design on the built-in fallbacks
    // would then pass for one computed from the user's data.
    if (CreateRefrigLib(rdf).RefrigerantNames().empty())
        throw FileError("cannot read the refrigerant library " + rdf +
                        ": it holds no refrigerants");
    CoilMakers().SetFileName(PrivateCopy(makers));
    CoilMakers().Reset();
    if (CoilMakers().MakerList().empty())
        throw FileError("cannot read the coil makers catalogue " + makers + ": it holds no makers");
    // Hermetic unless asked: without --use-settings neither units.ini nor the settings store is
    // read (the design itself is created without settings, and Close writes nothing back).
    if (useSettings) LoadUnitsIni();
    // The unit preferences behind the Metric / Imperial switch (with stored settings, the
    // user's own choices; otherwise the defaults).
    CreateSetUnitsForm({1920, 1080}, useSettings);
}

DesignSession::DesignSession(bool useSettings)
    : useSettings_(useSettings) {
    Create();
}

DesignSession::~DesignSession() = default;

TCondCoil& DesignSession::Coil() {
    return design_->Coil();
}

void DesignSession::Create() {
    design_.reset();
    TDesignOptions o;
    o.ProgramBaseName = kDocumentProgram;
    o.UseSettings = useSettings_;
    design_ = std::make_unique<TVelkoForm>(o);
    design_->FormActivate();
    TCondCoil& c = Coil();
    storedCalcMode_ = design_->FCalcMode;
    base_.model = c.GetModel();
    base_.maker = c.Tube->Rec().Mnf;
    base_.tube = c.Tube->Rec().Tube;
    base_.pressure = design_->FPressure;
    base_.airOn = FormatDbWb(design_->FAirOn, "%0.4f");
    base_.velocity = c.FaceVelocity;
    base_.refrigerant = RefrigLib().GetRNumber();
    base_.condensing = c.CondState->GetCondensingTemp();
    base_.subcooling = c.CondState->sc;
    base_.factors = {c.DutyFactor, c.hoFactor, c.hiFactor, c.AirDPFactor, c.FluidDPFactor};
    base_.fouling = c.UseFouling;
    base_.qtSeed = c.Qt;
    base_.fluxSeed = design_->Refrig().Flux;
    lastAirText_ = base_.airOn;
    lastAirPressure_ = base_.pressure;
    NoteAirTexts();
    airCell_.reset(); // a new design's row shows its own first text
    fresh_ = true;
    tubeByName_ = false;
    mustRecreate_ = false;
    flowDirty_ = false;
    lastEntry_.fill(std::nan(""));
    lastHeld_.fill(std::nan(""));
}

void DesignSession::CheckApplied(const char* option, const std::string& text) {
    // The design reports an entry the model could not take as a data error.
    if (design_->StatusText(1) == kStatusDataError)
        throw UsageError(std::string("--") + option + ": the design cannot take '" + text + "'");
}

double DesignSession::CurrentValue(int row) {
    TCondCoil& c = Coil();
    switch (row) {
    case vrBarometer:
        return design_->FPressure;
    case vrAirVolume:
        return c.AirVolume;
    case vrAirVelocity:
        return c.FaceVelocity;
    case vrCondensing:
        return c.CondState->GetCondensingTemp();
    case vrDesignDuty:
        return design_->FDesignDuty;
    default:
        return design_->GetRowValue(row).AsFloat();
    }
}

void DesignSession::ApplyRowValue(int row, double value, const char* option,
                                  const GivenRef& given) {
    const RowRange& r = Range(row);
    if (!InRange(r, value))
        throw UsageError(std::string("--") + option + ": '" + given.Text() + "' is outside " +
                         RangeText(r));
    const bool flowRow = row == vrAirVolume || row == vrAirVelocity;
    const bool force = flowRow && flowDirty_;
    if (direct_) {
        // The same entry as the row before, and the model still holds what it gave.
        if (!force && value == lastEntry_[row] && CurrentValue(row) == lastHeld_[row]) return;
        lastEntry_[row] = value;
        lastHeld_[row] = HeldNumber(row, value);
        if (!force && CurrentValue(row) == lastHeld_[row]) return;
        // Edit(row, lastHeld_[row], option, given), without its TVariant.
        try {
            TakeNumber(row, lastHeld_[row]);
        } catch (const std::exception& e) {
            throw UsageError(std::string("--") + option + ": the design cannot take '" +
                             given.Text() + "': " + e.what());
        }
        return;
    }
    if (!force && CurrentValue(row) == value) return;
    Edit(row, value, option, given);
}

double DesignSession::HeldNumber(int row, double value) {
    // The number the row would hold, worked out from its format where that says it all.
    // (A plain number row, by its exact type: cheaper than a cast, and any other kind of row
    // is asked.)
    const TField* field = design_->Grid.Field(row);
    double held = 0;
    if (field && typeid(*field) == typeid(TNumField)) {
        const auto* number = static_cast<const TNumField*>(field);
        // Batches repeat their values: the answers are kept by the value's bits, for the
        // row's format as it is (a change of format, units or factor forgets them).
        HeldMemo& memo = heldMemo_[static_cast<size_t>(row)];
        if (memo.field != number || memo.type != number->FormatType ||
            memo.factor != number->Factor || memo.offset != number->Offset ||
            memo.format != number->FormatStr) {
            memo.field = number;
            memo.type = number->FormatType;
            memo.factor = number->Factor;
            memo.offset = number->Offset;
            memo.format = number->FormatStr;
            memo.slots.assign(HeldMemo::kSlots, HeldMemo::Slot{});
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        HeldMemo::Slot& slot =
            memo.slots[static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> HeldMemo::kShift)];
        if (slot.known && slot.bits == bits) return slot.held;
        if (NumberRowNumber(number->FormatStr, number->FormatType, number->Factor,
                            number->Offset, value, held)) {
            slot = {bits, held, true};
            return held;
        }
    }
    return HeldValue(row, value).AsFloat();
}

TVariant DesignSession::HeldValue(int row, const TVariant& value) {
    // A row keeps an entry at its own precision ("%0.3f", "%0.1f/%0.1f", ...), and the design
    // applies what the row holds. Batches repeat their entries, so the answers are kept: numbers
    // by their bits, texts as typed, each table emptied when full so memory stays bounded.
    if (value.IsText()) {
        THeldTexts& table = heldTexts_[row];
        static_assert(THeldTexts::kDefaultLimit == kHeldLimit);
        const std::string text = value.AsString();
        if (const TVariant* held = table.Find(text)) return *held;
        design_->SetRowValue(row, value);
        TVariant held = design_->GetRowValue(row);
        table.Add(text, held); // (emptied first when full)
        return held;
    }
    auto& table = heldNumbers_[row];
    const double v = value.AsFloat();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (auto it = table.find(bits); it != table.end()) return it->second;
    design_->SetRowValue(row, value);
    TVariant held = design_->GetRowValue(row);
    if (table.size() >= kHeldLimit) table.clear();
    table.emplace(bits, held);
    return held;
}

void DesignSession::NoteAirTexts() {
    // What HeldValue would have done with each text in turn: a text new to the table is set
    // into the row (which then shows it) and kept. (The slots are asked for a few texts ahead:
    // the table is larger than the caches, and the look-ups do not depend on each other's
    // memory, only on each other's outcome.)
    THeldTexts& table = heldTexts_[vrOnCoil];
    constexpr size_t kAhead = 32;
    const size_t n = airTexts_.size();
    for (size_t i = 0; i < n && i < kAhead; ++i)
        table.Prefetch(airTexts_[i]);
    size_t nextLong = 0;
    std::optional<std::string_view> shown;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) table.Prefetch(airTexts_[i + kAhead]);
        const THeldTexts::Key& key = airTexts_[i];
        const std::string_view text = key.Short() ? key.Text() : airLongTexts_[nextLong++];
        if (table.Find(key, text)) continue;
        table.Add(key, text, TVariant()); // (emptied first when full)
        shown = text;
    }
    if (shown) airCell_.emplace(*shown);
    airTexts_.clear();
    airLongTexts_.clear();
}

void DesignSession::EditModel(const std::string& text, const TModelTextRead& read) {
    if (!direct_) {
        Edit(vrModel, text, "model", text);
        return;
    }
    // Edit's own model case, taking the read of the text the check made.
    TCondCoil& c = Coil();
    try {
        c.SetModelRead(text, read);
        flowDirty_ = true;
    } catch (const std::exception& e) {
        throw UsageError("--model: the design cannot take '" + text + "': " + e.what());
    }
}

void DesignSession::Edit(int row, const TVariant& entry, const char* option,
                         const GivenRef& given) {
    if (!direct_) {
        design_->SetRowValueAndApply(row, entry);
        CheckApplied(option, given.Text());
        return;
    }
    // The model operations of the design's own row edits (GridDoSetData), without the upkeep
    // of the rows' texts after each one: a batch row sets every input, and the texts would be
    // rewritten several times per design for nobody to see. The batch tests hold the results
    // equal, bit for bit, to those of single rate and size runs, which go through the rows.
    TVelkoForm& d = *design_;
    TCondCoil& c = Coil();
    try {
        // Numeric entries come here already as the row holds them (ApplyRowValue).
        const TVariant& value = entry;
        switch (row) {
        case vrModel:
            c.SetModel(value.AsString());
            flowDirty_ = true;
            break;
        case vrOnCoil:
            TakeAirOn(value.AsString());
            break;
        case vrRefrigerant:
            d.Refrig().SetRefrigerantIndex(static_cast<int>(value.AsInt()));
            d.Refrig().UpdateProperties();
            break;
        case vrBarometer:
        case vrAirVolume:
        case vrAirVelocity:
        case vrCondensing:
        case vrDesignDuty:
            TakeNumber(row, value.AsFloat());
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        throw UsageError(std::string("--") + option + ": the design cannot take '" +
                         given.Text() + "': " + e.what());
    }
}

void DesignSession::TakeNumber(int row, double value) {
    TVelkoForm& d = *design_;
    TCondCoil& c = Coil();
    switch (row) {
    case vrBarometer: {
        // Both air states as their "%0.1f/%0.1f" texts read, at the new pressure.
        d.FPressure = value;
        const TAirStateRec on = d.FAirOn, off = d.FAirOff;
        double db = RoundedFixed(on.db, 1);
        double wb = RoundedFixed(on.wb, 1);
        d.FAirOn = AirStateOfPair(db, wb, d.FPressure);
        db = RoundedFixed(off.db, 1);
        wb = RoundedFixed(off.wb, 1);
        d.FAirOff = AirStateOfPair(db, wb, d.FPressure);
        flowDirty_ = true;
        break;
    }
    case vrAirVolume:
        c.SetAirVolume(value);
        flowDirty_ = false;
        break;
    case vrAirVelocity:
        c.SetFaceVelocity(value);
        flowDirty_ = false;
        break;
    case vrCondensing:
        c.CondState->SetCondensingTemp(value);
        break;
    case vrDesignDuty:
        d.FDesignDuty = value;
        break;
    default:
        break;
    }
}

void DesignSession::EditAirOn(const std::string& text) {
    if (!direct_) {
        Edit(vrOnCoil, text, "air-on", text);
        return;
    }
    try {
        TakeAirOn(text);
    } catch (const std::exception& e) {
        throw UsageError("--air-on: the design cannot take '" + text + "': " + e.what());
    }
}

void DesignSession::TakeAirOn(const std::string& text) {
    TVelkoForm& d = *design_;
    // The numbers of what the row would hold, when they follow from the text alone.
    double db = 0, wb = 0;
    // (A pair row by its exact type: cheaper than a cast; any other kind is asked.)
    const TField* cell = d.Grid.Field(vrOnCoil);
    const auto* field = cell && typeid(*cell) == typeid(TDelimNumField)
                            ? static_cast<const TDelimNumField*>(cell)
                            : nullptr;
    int numbers = 0;
    if (field && readAir_.count == 2 && readAir_.decimals >= 0)
        numbers = PairRowNumbersOfRead(field->FormatStr, field->Factor, field->Offset, readAir_.db,
                                       readAir_.wb, readAir_.decimals, db, wb);
    else if (field && readAir_.count)
        numbers = PairRowNumbersOf(field->FormatStr, field->Factor, field->Offset, readAir_.count,
                                   readAir_.db, readAir_.wb, db, wb);
    else if (field)
        numbers = PairRowNumbers(field->FormatStr, field->Factor, field->Offset, text, db, wb);
    readAir_ = {};
    if (numbers) {
        // The row is left as it is, but what it would show is kept track of: an entry it
        // cannot show keeps the text of the last one it took (HeldValue), and that stays so.
        airTexts_.push_back(THeldTexts::KeyOf(text));
        if (!airTexts_.back().Short()) airLongTexts_.push_back(text);
        if (airTexts_.size() >= kAirTextsNoted) NoteAirTexts();
    } else {
        NoteAirTexts();
        if (airCell_) design_->SetRowValue(vrOnCoil, TVariant(*airCell_));
        airCell_.reset();
    }
    if (numbers == 2)
        d.FAirOn = AirStateOfPair(db, wb, d.FPressure);
    else if (numbers == 1)
        d.FAirOn = AirStateOfDryBulb(db, d.FPressure, 0.5);
    else
        d.FAirOn = ParseAirState(HeldValue(vrOnCoil, text).AsString(), d.FPressure, 0.5);
    flowDirty_ = true;
}

void DesignSession::ApplyMakerTube(const DesignInputs& in) {
    if (!in.maker && !in.tube && !in.tubeName) return;
    TCondCoil& c = Coil();
    const std::string& currentMaker = c.Tube->Rec().Mnf;
    const int currentTube = c.Tube->Rec().Tube;
    // The coil already is what is asked for (a batch row names its maker and, mostly, its
    // tube): the catalogue file need not be read.
    // (Rows mostly repeat the maker's exact spelling: equal bytes need no caseless comparison.)
    const bool sameMaker =
        !in.maker || *in.maker == currentMaker || SameText(*in.maker, currentMaker);
    // (Not after a tube chosen by name: it may share its code with the entry the code names.)
    if (sameMaker && in.tube && *in.tube == currentTube && !tubeByName_) return;
    if (sameMaker && in.tubeName && SameText(*in.tubeName, c.Tube->Rec().Model)) return;
    if (sameMaker && !in.tube && !in.tubeName && !direct_) return;
    TCoilMakers& catalogue = CoilMakers();
    std::string maker = c.Tube->Rec().Mnf;
    if (in.maker) {
        if (makers_.empty()) makers_ = catalogue.MakerList();
        bool known = false;
        for (const std::string& m : makers_)
            if (SameText(m, *in.maker)) {
                maker = m;
                known = true;
            }
        if (!known)
            throw UsageError("--maker: '" + *in.maker +
                             "' is not a maker of the catalogue (velko-cli makers lists them)");
    }
    catalogue.LoadMaker(maker);
    const TMnfRecVec& entries = catalogue.Entries();
    if (entries.empty()) throw UsageError("--maker: '" + maker + "' has no tubes in the catalogue");
    if (in.tubeName) {
        // By the entry's name: the one way to the second of two entries sharing a code.
        auto entry = std::find_if(entries.begin(), entries.end(), [&](const TMnfRec& e) {
            return SameText(e.name, *in.tubeName);
        });
        if (entry == entries.end())
            throw UsageError("--tube: '" + *in.tubeName + "' is not a tube of " + maker +
                             " (velko-cli makers --maker NAME lists them)");
        TModelRec rec = c.Tube->Rec();
        if (SameText(rec.Mnf, maker) && rec.Model == entry->name && rec.Tube == entry->d) return;
        TakeMnfRec(rec, *entry);
        c.Tube->SetModelRec(rec);
        tubeByName_ = true;
        AfterTubeChange("tube", *in.tubeName);
        return;
    }
    // Without a tube a maker keeps the coil's tube when it has one; a batch row takes the
    // first-run tube instead, so it never depends on the row before.
    int tube = in.tube ? *in.tube : direct_ ? base_.tube : currentTube;
    bool found =
        std::any_of(entries.begin(), entries.end(), [&](const TMnfRec& e) { return e.d == tube; });
    if (!found) {
        if (in.tube)
            throw UsageError("--tube: '" + std::to_string(*in.tube) + "' is not a tube of " +
                             maker + " (velko-cli makers --maker NAME lists them)");
        tube = entries.front().d;
    }
    if (SameText(maker, c.Tube->Rec().Mnf) && tube == c.Tube->Rec().Tube && !tubeByName_) return;
    c.Tube->SetMakerTube(maker, static_cast<std::uint8_t>(tube));
    tubeByName_ = false;
    AfterTubeChange(in.tube ? "tube" : "maker", in.tube ? std::to_string(tube) : maker);
}

void DesignSession::AfterTubeChange(const char* option, const std::string& text) {
    TCondCoil& c = Coil();
    c.UpdateTubeWall();
    c.RefreshGeometry();
    // The face may have changed: keep the face velocity, as every geometry edit of the design.
    if (direct_) {
        flowDirty_ = true;
    } else {
        design_->SetRowValueAndApply(vrAirVelocity, c.FaceVelocity);
        CheckApplied(option, text);
    }
}

void DesignSession::Apply(const DesignInputs& in) {
    TVelkoForm& d = *design_;
    fresh_ = false;
    if (in.design) {
        std::error_code ec;
        if (!fs::exists(*in.design, ec))
            throw FileError("--design: cannot read '" + *in.design + "': no such file");
        if (!fs::is_regular_file(*in.design, ec))
            throw FileError("--design: cannot read '" + *in.design + "': not a regular file");
        CliPrompt().Clear();
        bool loaded = false;
        std::string why;
        try {
            loaded = d.LoadFile(*in.design);
        } catch (const std::exception& e) {
            // A read that fails below the document reader (an I/O error) is still a file
            // that cannot be read.
            why = e.what();
        }
        if (!loaded) {
            if (why.empty()) why = CliPrompt().LastText();
            if (!d.LastLoadError.empty()) why += (why.empty() ? "" : " ") + d.LastLoadError;
            mustRecreate_ = true; // the design may hold part of the document
            throw FileError("--design: cannot read '" + *in.design + "'" +
                            (why.empty() ? std::string() : ": " + why));
        }
        lastAirText_.clear();
    }
    // The fluid's kept properties at the condensing temperature are looked up at its turn
    // below; fetched into the cache meanwhile.
    if (in.condensing) d.Refrig().PrefetchProperties(*in.condensing);
    ApplyMakerTube(in);
    TCondCoil& c = Coil();
    if (in.model) {
        // The model as the geometry reads it; the row is edited only when the coil's model text
        // would change, as the design window skips an entry equal to what the row shows.
        if (CheckModelText(*in.model, probe_, &probeRead_) != fatOk)
            throw UsageError("--model: '" + *in.model +
                             "' is not a coil model (height and length in mm, rows, fins per "
                             "inch, circuits: \"686 1720 3r 8f 9c\")");
        if (ModelTextsDiffer(probe_, c.Tube->Rec())) EditModel(*in.model, probeRead_);
    }
    if (in.barometer) {
        ApplyRowValue(vrBarometer, *in.barometer, "barometer",
                      GivenRef(in, "barometer", *in.barometer));
    } else if (in.altitude) {
        double p = AtmPressure(*in.altitude);
        const RowRange& r = Range(vrBarometer);
        if (PsyStatus() != psOk || !std::isfinite(p) || !InRange(r, p))
            throw UsageError("--altitude: '" + GivenText(in, "altitude", *in.altitude) +
                             "' gives a barometer outside " + RangeText(r));
        ApplyRowValue(vrBarometer, p, "altitude", GivenRef(in, "altitude", *in.altitude));
    }
    if (in.airOn) {
        // "db/wb", or a dry bulb alone (the wet bulb then follows from 50 % humidity).
        const std::string& text = *in.airOn;
        const std::string_view view(text);
        const RowRange& r = Range(vrOnCoil);
        auto slash = text.find('/');
        double db = 0, wb = 0;
        // Each half may be padded only by what the design's row skips itself (blanks, tabs,
        // line ends): the row cannot read a half with any other control character, and would
        // then keep the air it held before instead of the air given.
        // (Padded so, a half reads as its trimmed text: the reader skips those blanks itself. A
        // plain decimal, padded by nothing, is read as TryStrToFloat reads it.)
        int decimals = 0; // the most of a half read as a plain decimal; -1: a half was not
        bool ok = ReadAirHalf(view.substr(0, slash), db, decimals);
        if (ok && slash != std::string::npos)
            ok = ReadAirHalf(view.substr(slash + 1), wb, decimals);
        if (!ok)
            throw UsageError("--air-on: '" + text +
                             "' is not a dry bulb and wet bulb such as 35/24 (°C)");
        if (!InRange(r, db) || (slash != std::string::npos && !InRange(r, wb)))
            throw UsageError("--air-on: '" + text + "' is outside " + RangeText(r));
        if (slash != std::string::npos && wb > db)
            throw UsageError("--air-on: '" + text + "' has a wet bulb above the dry bulb");
        if (slash != std::string::npos) {
            // The on-coil state kept for this pair is read further on: its lines come meanwhile.
            PrefetchAirStateOfPair(db, wb, d.FPressure);
            // The design would move a wet bulb below the driest air's (1 % relative humidity)
            // up to it: refused, so the rating is of the air the user gave. Half the row's last
            // digit is allowed, as the row holds the entry to 0.1 °C.
            int status = psOk;
            const double lowest = LowestWetBulb(d.FPressure, db, status);
            if (status == psOk && std::isfinite(lowest) && wb < lowest - 0.05)
                throw UsageError("--air-on: '" + text + "' has a wet bulb below the lowest " +
                                 Format("the air can have at a dry bulb of %0.1f °C and ", db) +
                                 Format("%0.3f kPa, %0.1f °C", d.FPressure, lowest));
        }
        if (text != lastAirText_ || d.FPressure != lastAirPressure_) {
            // The row reads each half as it stands, which is what was read here (the halves
            // are padded only by what its reader skips).
            readAir_ = {slash == std::string::npos ? 1 : 2, db, wb, decimals};
            EditAirOn(text);
            readAir_ = {};
        }
    }
    if (in.airOn) // (into the string's own room)
        lastAirText_.assign(*in.airOn);
    else
        lastAirText_.clear();
    lastAirPressure_ = d.FPressure;
    if (in.velocity) {
        ApplyRowValue(vrAirVelocity, *in.velocity, "velocity",
                      GivenRef(in, "velocity", *in.velocity));
    } else if (in.volume) {
        ApplyRowValue(vrAirVolume, *in.volume, "volume", GivenRef(in, "volume", *in.volume));
        // The volume's row range alone lets a small coil take any face velocity; the face
        // velocity it gives is held to the velocity row's range, as --velocity is.
        const RowRange& r = Range(vrAirVelocity);
        if (!InRange(r, c.FaceVelocity))
            throw UsageError("--volume: '" + GivenText(in, "volume", *in.volume) +
                             "' gives a face velocity of " + Format("%0.3f", c.FaceVelocity) +
                             " m/s, outside " + RangeText(r));
    } else if (in.massFlow) {
        if (c.AirMassFlow != *in.massFlow || flowDirty_) {
            c.SetAirMassFlow(*in.massFlow);
            flowDirty_ = false;
            if (!direct_) d.RefreshRows();
        }
        const RowRange& r = Range(vrAirVelocity);
        if (!InRange(r, c.FaceVelocity))
            throw UsageError("--mass-flow: '" + GivenText(in, "mass-flow", *in.massFlow) +
                             "' gives a face velocity of " + Format("%0.3f", c.FaceVelocity) +
                             " m/s, outside " + RangeText(r));
    }
    if (in.refrigerant) {
        const auto& names = RefrigLib().RefrigerantNames();
        int index = -1;
        // Batch rows name the same few refrigerants over and over: the last name's place in
        // the (unchanged) list is kept, so a repeat is one exact comparison, not a caseless
        // one against every name.
        if (refNames_.first == names.data() && refNames_.second == names.size() &&
            *in.refrigerant == refText_) {
            index = refIndex_;
        } else {
            for (size_t i = 0; i < names.size(); ++i)
                if (SameText(names[i], *in.refrigerant)) index = static_cast<int>(i);
            if (index >= 0) {
                refNames_ = {names.data(), names.size()};
                refText_ = *in.refrigerant;
                refIndex_ = index;
            }
        }
        if (index < 0)
            throw UsageError("--refrigerant: '" + *in.refrigerant +
                             "' is not in the refrigerant library (velko-cli refrigerants "
                             "lists them)");
        if (index != RefrigLib().GetRefIndex()) {
            Edit(vrRefrigerant, index, "refrigerant", *in.refrigerant);
        }
    }
    if (in.condensing)
        ApplyRowValue(vrCondensing, *in.condensing, "condensing",
                      GivenRef(in, "condensing", *in.condensing));
    if (in.subcooling) c.CondState->sc = *in.subcooling;
    // The line size's kept fluid terms at this condensing temperature and sub-cooling are
    // looked up after the solve; fetched into the cache meanwhile.
    c.PrefetchConnectionSize();
    if (in.factors && *in.factors != std::array<double, 5>{c.DutyFactor, c.hoFactor, c.hiFactor,
                                                           c.AirDPFactor, c.FluidDPFactor}) {
        const auto& f = *in.factors;
        c.SetFactors(f[0], f[2], f[1]);
        c.SetAirDPFactor(f[3]);
        c.SetFluidDPFactor(f[4]);
        if (!direct_) d.RefreshRows(); // the duty row's label marks a calibrated coil
    }
    if (in.noFouling) c.UseFouling = false;
    // With no entry for a maker the catalogue answers its built-in tube and tells the user in a
    // message, which this tool has no window for. A catalogue that can no longer be read at all
    // is a file that cannot be read, not a design on a tube nobody chose.
    for (const TScriptedPrompt::Entry& e : CliPrompt().Shown())
        if (e.text.rfind("There are no matching coils", 0) == 0 && CoilMakers().MakerList().empty())
            throw FileError("cannot read the coil makers catalogue " + CoilMakers().FileName() +
                            ": it holds no makers");
}

void DesignSession::ApplyRow(const DesignInputs& in) {
    DesignInputs row = in;
    ApplyRowInPlace(row);
}

void DesignSession::ApplyRowInPlace(DesignInputs& in) {
    if (!fresh_ && (mustRecreate_ || in.design))
        Create(); // a document brings details no row resets
    mustRecreate_ = in.design.has_value();
    if (in.design) {
        Apply(in); // through the rows, as an opened document is edited
        return;
    }
    // What the row leaves out takes the first-run value while the row is applied, and is taken
    // out again after (also when the row is refused): the caller's inputs come back as they
    // were, so its solve still tells a given value from a first-run one.
    struct Restore {
        DesignInputs& in;
        bool maker = false, tube = false, model = false, barometer = false, airOn = false,
             velocity = false, refrigerant = false, condensing = false, subcooling = false,
             factors = false;
        ~Restore() {
            if (maker) in.maker.reset();
            if (tube) in.tube.reset();
            if (model) in.model.reset();
            if (barometer) in.barometer.reset();
            if (airOn) in.airOn.reset();
            if (velocity) in.velocity.reset();
            if (refrigerant) in.refrigerant.reset();
            if (condensing) in.condensing.reset();
            if (subcooling) in.subcooling.reset();
            if (factors) in.factors.reset();
        }
    } filled{in};
    auto fill = [](auto& field, const auto& value, bool& flag) {
        field = value;
        flag = true;
    };
    if (!in.maker) fill(in.maker, base_.maker, filled.maker);
    if (!in.tube && !in.tubeName &&
        (*in.maker == base_.maker || SameText(*in.maker, base_.maker)))
        fill(in.tube, base_.tube, filled.tube);
    if (!in.model) fill(in.model, base_.model, filled.model);
    if (!in.barometer && !in.altitude) fill(in.barometer, base_.pressure, filled.barometer);
    if (!in.airOn) fill(in.airOn, base_.airOn, filled.airOn);
    if (!in.velocity && !in.volume && !in.massFlow)
        fill(in.velocity, base_.velocity, filled.velocity);
    if (!in.refrigerant) fill(in.refrigerant, base_.refrigerant, filled.refrigerant);
    if (!in.condensing) fill(in.condensing, base_.condensing, filled.condensing);
    if (!in.subcooling) fill(in.subcooling, base_.subcooling, filled.subcooling);
    if (!in.factors) fill(in.factors, base_.factors, filled.factors);
    Coil().UseFouling = base_.fouling;
    direct_ = true;
    try {
        Apply(in);
    } catch (...) {
        direct_ = false;
        mustRecreate_ = true; // half applied: the next row starts afresh
        throw;
    }
    direct_ = false;
}

SolveOutcome DesignSession::Solve(const DesignInputs& in, bool viewRefresh) {
    SolveOutcome o;
    Solve(in, viewRefresh, o);
    return o;
}

void DesignSession::Solve(const DesignInputs& in, bool viewRefresh, SolveOutcome& o) {
    // As a new outcome, with the room of its texts and lists kept.
    o.SearchStatus = 0;
    o.Status = 0;
    o.DataError = false;
    o.Error.clear();
    if (o.Searched) {
        o.Searched = false;
        o.Search = TSearchVerdict();
    }
    o.Findings.clear();
    o.Codes.clear();
    o.FluidPressureDrop = {};
    TVelkoForm& d = *design_;
    TCondCoil& c = Coil();
    fresh_ = false;
    if (viewRefresh && d.FCalcMode != cmHeatRejection)
        d.SetRowValueAndApply(vrCalculate, static_cast<int>(cmHeatRejection));
    if (!viewRefresh && !in.design) {
        // Every batch row starts the iteration where a new design starts it, so its numbers
        // do not depend on the rows before it and equal those of a single rate or size (a
        // document brings its own starting values, as it does to a single run).
        c.Qt = base_.qtSeed;
        d.Refrig().Flux = base_.fluxSeed;
    }
    // Data that describe no real refrigerant, tube or state are refused before anything is
    // rated: a rating of them would be arithmetic on impossible numbers.
    for (const TCheckFinding& f : CheckCondenserData(c))
        throw FileError(f.Source + ": " + f.Text);
    int method = -1;
    std::string why;
    if (in.duty) {
        // A search changes more of the coil than a row sets (serpentine, learned duty per air
        // volume): the next batch row starts from a fresh design.
        mustRecreate_ = true;
        ApplyRowValue(vrDesignDuty, *in.duty, "duty", GivenRef(in, "duty", *in.duty));
        const double duty = *in.duty;
        method = SizeMethodIndex(in.by.value_or("face-area"));
        // A given airflow is the search's: a face velocity is the design face velocity the
        // geometry searches keep, a volume or a mass flow is the airflow they hold fixed.
        double airVolume = 0;
        const double designVf = c.DesignVf;
        if (in.velocity)
            c.DesignVf = c.FaceVelocity;
        else if (in.volume || in.massFlow)
            airVolume = c.AirVolume;
        o.Searched = true;
        o.Search = RunSizeSearch(c, method, airVolume, duty);
        c.DesignVf = designVf;
        o.SearchStatus = o.Search.Status;
        why = o.Search.Reason;
    }
    if (viewRefresh) {
        // The design's own Solve, so rows, flags and report follow as in the window; in Heat
        // Rejection mode it rates the coil as the search left it.
        d.Solve();
        if (d.StatusText(1) == kStatusDataError) {
            o.DataError = true;
            try {
                c.Solve(); // once more, only to learn why
            } catch (const std::exception& e) {
                if (o.Error.empty()) o.Error = e.what();
            }
        }
    } else {
        try {
            c.Solve();
        } catch (const std::exception& e) {
            o.DataError = true;
            o.Error = e.what();
        }
    }
    if (o.DataError && o.Error.empty()) o.Error = "the design cannot be solved";
    o.Status = c.Status;
    lastSolveFailed_ = o.DataError;
    if (o.Searched)
        o.Search = MakeVerdict(method, *in.duty,
                               static_cast<std::uint8_t>(o.SearchStatus ? o.SearchStatus
                                                         : o.DataError  ? ssDataError
                                                                        : o.Status),
                               c.Qt, o.DataError && why.empty() ? o.Error : why);
    TDesignCheckContext& context = checkContext_;
    d.CheckContext(context);
    context.Solved = !o.DataError;
    // The data were found sound above, and a rating of the model alone writes nothing the data
    // check reads (the refrigerant record, the condensing temperature, the tube entry's sizes,
    // the state's multipliers and temperatures): only a search or the design's own Solve may.
    context.DataChecked = !viewRefresh && !in.duty;
    if (findingTexts_)
        o.Findings = CheckCondenserDesign(c, context);
    else
        CheckCondenserDesignCodes(c, context, o.Codes, &o.FluidPressureDrop);
}

void DesignSession::Save(const std::string& fileName) {
    // The document is written beside its target and renamed over it: a device, a pipe or a
    // folder given by mistake would be replaced by a plain file, so only a new name or an
    // existing regular file is written. A link is followed, so the link itself survives.
    std::error_code ec;
    fs::path path = fileName;
    for (int links = 0; fs::is_symlink(path, ec); ++links) {
        if (links == 40) throw FileError("--save: cannot write '" + fileName + "': too many links");
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) throw FileError("--save: cannot write '" + fileName + "': " + ec.message());
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    const std::string target = path.string();
    const fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw FileError("--save: cannot write '" + fileName + "': not a regular file");
    try {
        design_->SaveToFile(target);
    } catch (const std::exception& e) {
        throw FileError("--save: cannot write '" + fileName + "': " + e.what());
    }
}

void DesignSession::SetUnits(const std::string& units) {
    imperial_ = units == "imperial";
    if (units == "imperial")
        design_->Imperial1Click();
    else
        design_->Metric1Click();
    try {
        design_->RefreshReport();
    } catch (const std::exception&) {
        // ReportText falls back to the coil's own report
    }
}

void DesignSession::Close() {
    if (!useSettings_) return;
    // The commands rate in Heat Rejection whatever the stored mode; that is not a choice the
    // user made, so the stored mode is written back as it was.
    if (design_->FCalcMode != storedCalcMode_)
        design_->SetRowValueAndApply(vrCalculate, storedCalcMode_);
    // As the desktop program closes: the design's settings, then the unit choices.
    design_->FormClose();
    DestroySetUnitsForm();
    SaveUnitsIni();
}

std::string DesignSession::ReportText() {
    if (design_->Solved() && !design_->Report().IsEmpty())
        return AlignTabs(design_->Report().PlainText());
    if (lastSolveFailed_) {
        // As the window shows it: "Not Solved", never the figures an earlier state left.
        design_->SetSolved(false);
        design_->SafeRefreshReport();
        return AlignTabs(design_->Report().PlainText());
    }
    // A rating that ended without converging has figures of its own inputs, and the coil's
    // report says how it ended ("Solve Status").
    TRichReport r;
    Coil().WriteReport(r);
    return AlignTabs(r.PlainText());
}

std::string DesignSession::VerdictText(const SolveOutcome& o) {
    std::string out;
    if (o.Searched) {
        const TSearchVerdict& v = o.Search;
        out += Format("Search\t%s for %0.3f kW: %0.3f kW, %s\n", SizeMethodNames[v.Method], v.Duty,
                      v.Achieved, v.StatusText);
    }
    if (!o.Findings.empty()) {
        out += "Checks\t" + FindingsSummary(o.Findings) + "\n";
        for (const TCheckFinding& f : o.Findings)
            out += "  " + FindingLine(f) + "\n";
    }
    return out;
}

std::string DesignSession::DiagnosticsText() {
    TRichReport r;
    Coil().WriteDiagnostics(r);
    return AlignTabs(r.PlainText());
}

std::string DesignSession::ManufacturingText() {
    TRichReport r;
    Coil().Tube->ManufacturingReport(r);
    return AlignTabs(r.PlainText());
}

void DesignSession::WriteManufacturingFields(JsonWriter& w) {
    // The report's own lines as fields: its title lines, then per heading "label: value unit"
    // (a value that is no number is kept as its text), so a script reads what the text says.
    TRichReport report;
    Coil().Tube->ManufacturingReport(report);
    std::vector<std::string> lines;
    const std::string text = report.PlainText();
    for (size_t start = 0;;) {
        const size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    w.BeginObject();
    size_t i = 0;
    while (i < lines.size() && Trim(lines[i]).empty())
        ++i;
    if (i < lines.size()) w.Field("Heading", Trim(lines[i++]));
    w.Key("Title").BeginArray();
    for (; i < lines.size() && !Trim(lines[i]).empty(); ++i)
        w.String(Trim(lines[i]));
    w.EndArray();
    w.Key("Sections").BeginObject();
    bool open = false;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Trim(line).empty()) continue;
        auto cells = SplitTabs(line);
        if (cells.size() == 1) { // a heading
            if (open) w.EndObject();
            w.Key(Trim(cells[0])).BeginObject();
            open = true;
            continue;
        }
        if (!open) {
            w.Key("General").BeginObject();
            open = true;
        }
        w.Key(Trim(cells[0])).BeginObject();
        const std::string value = Trim(cells[1]);
        double v = 0;
        if (TryStrToFloat(value, v) && std::isfinite(v))
            w.Field("value", v);
        else
            w.Field("text", value);
        if (cells.size() > 2 && !Trim(cells[2]).empty()) w.Field("unit", Trim(cells[2]));
        w.EndObject();
    }
    if (open) w.EndObject();
    w.EndObject();
    w.EndObject();
}

std::string DesignSession::CsvRows() {
    if (lastSolveFailed_) return std::string(); // no figures of an earlier state
    std::string rows = Coil().GetCSVRows();
    std::string out;
    for (char ch : rows)
        if (ch != '\r') out += ch;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

std::string DesignSession::ProfileCsv(double& duty) {
    TCondCoil& c = Coil();
    duty = 0;
    c.StepByStep(duty);
    const TFloatMat& p = c.Profile;
    std::string out = "step,Fluid,Air,Surface,Dew Point\n";
    // Temperatures in the report's units (°F with --units imperial).
    for (int j = 0; j < p.ColCount(); ++j) {
        out += std::to_string(j);
        for (int i = 0; i < 4 && i < p.RowCount(); ++i)
            out += "," + FloatToStr(imperial_ ? ToSystemUnits(utTemperature, true, p[i][j])
                                              : p[i][j]);
        out += "\n";
    }
    return out;
}

void DesignSession::PlotProfile(const std::string& fileName) {
    TVelkoForm& d = *design_;
    d.Stepbystepsimulation1Click();
    TDataChart& chart = d.Chart();
    if (chart.Data.RowCount() < 4)
        throw std::runtime_error("the step-by-step simulation gave no profile");
    chart.FormActivate();
    TSvgPainter svg(chart.WindowWidth(), chart.Panel.Height);
    chart.Draw(svg);
    try {
        svg.SaveToFile(fileName);
    } catch (const EFileError& e) {
        throw FileError(e.what());
    }
}

void DesignSession::WriteJson(JsonWriter& w, const DesignInputs& in, const SolveOutcome& o) {
    TVelkoForm& d = *design_;
    TCondCoil& c = Coil();
    // The results first: the connection search leaves its line velocity in the state.
    TCondCoilResults r;
    std::string resultsError;
    try {
        r = c.Results();
    } catch (const std::exception& e) {
        resultsError = e.what();
    }
    const TModelRec& m = c.Tube->Rec();
    TCondensingRefrig& f = d.Refrig();

    w.Key("inputs").BeginObject();
    if (in.design) w.Field("design", *in.design);
    w.Field("model", c.GetModel())
        .Field("maker", m.Mnf)
        .FieldInt("tube", m.Tube)
        .Field("barometer", d.FPressure)
        .Key("air_on")
        .BeginObject()
        .Field("db", d.FAirOn.db)
        .Field("wb", d.FAirOn.wb)
        .EndObject()
        .Field("velocity", c.FaceVelocity)
        .Field("volume", c.AirVolume)
        .Field("mass_flow", c.AirMassFlow)
        .Field("refrigerant", RefrigLib().GetRNumber())
        .Field("condensing", c.CondState->GetCondensingTemp())
        .Field("subcooling", c.CondState->sc)
        .Key("factors")
        .BeginObject()
        .Field("Q", c.DutyFactor)
        .Field("ho", c.hoFactor)
        .Field("hi", c.hiFactor)
        .Field("ADP", c.AirDPFactor)
        .Field("FDP", c.FluidDPFactor)
        .EndObject()
        .FieldBool("fouling", c.UseFouling);
    if (in.duty) w.Field("duty", *in.duty).Field("by", in.by.value_or("face-area"));
    w.Field("units", in.units.value_or("metric"));
    w.EndObject();

    w.FieldBool("solved", o.Solved());
    WriteAir(w, "air_in", *c.AirIn);
    WriteAir(w, "air_out", *c.AirOut);

    w.Key("geometry").BeginObject();
    w.Key("definition")
        .BeginObject()
        .Field("Mnf", m.Mnf)
        .FieldInt("Tube", m.Tube)
        .Field("Model", m.Model)
        .FieldInt("Code", m.Code)
        .Field("fHeight", m.fHeight)
        .Field("fLength", m.fLength)
        .Field("Rows", m.Rows)
        .Field("fpi", m.fpi)
        .Field("Circ", m.Circ)
        .FieldInt("cb", m.cb)
        .FieldInt("Serp", m.Serp)
        .Field("Sx", m.Sx)
        .Field("Sy", m.Sy)
        .FieldInt("tp", m.tp)
        .Field("ID", m.ID)
        .Field("OD", m.OD)
        .Field("tf", m.tf)
        .Field("fc", m.fc)
        .Field("ft", m.ft)
        .FieldBool("Rifle", m.Rifle)
        .FieldInt("Sections", m.Sections)
        .FieldInt("Mf", m.Mf)
        .FieldInt("Mt", m.Mt)
        .FieldInt("Mc", m.Mc)
        .Field("tc", m.tc)
        .EndObject();
    // The weights are worked out on request (the manufacturing report asks); here too.
    try {
        c.Tube->CoilWeight();
    } catch (const std::exception&) {
        // a geometry without weights: they stay as they were
    }
    const TFinAndTube& g = *c.Tube;
    w.Field("ModelString", g.ModelString())
        .Field("MakerModelName", MakerModelName(m))
        .Field("FaceArea", g.FaceArea())
        .FieldInt("TubesHigh", g.TubesHigh())
        .Field("TubeCount", g.TubeCount())
        .Field("FinPitch", g.FinPitch())
        .Field("FinCount", g.FinCount())
        .Field("Depth", g.Depth())
        .Field("CollarDiameter", g.CollarDiameter())
        .Field("FinHeight", g.FinHeight())
        .Field("FinParameter", g.FinParameter())
        .Field("FinEfficiency", g.FinEfficiency())
        .Field("SurfaceEfficiency", g.SurfaceEfficiency())
        .Field("FinArea", g.FinArea())
        .Field("TotalArea", g.TotalArea())
        .Field("InsideArea", g.InsideArea())
        .Field("TubeFlowArea", g.TubeFlowArea())
        .Field("AreaRatio", g.AreaRatio())
        .Field("AreaPerFacePerRow", g.AreaPerFacePerRow())
        .Field("FreeFlowRatio", g.FreeFlowRatio())
        .Field("FreeFlowArea", g.FreeFlowArea())
        .Field("HydraulicDiameter", g.HydraulicDiameter())
        .Field("InternalVolume", g.InternalVolume())
        .FieldInt("ConnectionEnd", g.ConnectionEnd())
        .Field("TubeWeight", g.TubeWeight())
        .Field("FinWeight", g.FinWeight())
        .Field("CasingWeight", g.CasingWeight())
        .Field("BendWeight", g.BendWeight())
        .Field("HeaderWeight", g.HeaderWeight())
        .Field("Weight", g.Weight());
    const TTubeSideRec& t = c.TubeData;
    w.Key("TubeSide")
        .BeginObject()
        .Field("ID", t.ID)
        .Field("Wall", t.Wall)
        .Field("Kt", t.Kt)
        .Field("InsideArea", t.InsideArea)
        .Field("TubeArea", t.TubeArea)
        .Field("FlowArea", t.FlowArea)
        .Field("Perimeter", t.Perimeter)
        .Field("EqLength", t.EqLength)
        .Field("CircLength", t.CircLength)
        .EndObject();
    const TAirSideRec& s = c.SurfaceData;
    w.Key("AirSide")
        .BeginObject()
        .Field("Rows", s.Rows)
        .FieldInt("Tube", s.Tube)
        .Field("Sx", s.Sx)
        .Field("Sy", s.Sy)
        .FieldInt("tp", s.tp)
        .Field("OD", s.OD)
        .Field("FaceArea", s.FaceArea)
        .Field("FinGap", s.FinGap)
        .Field("FinHeight", s.FinHeight)
        .Field("tf", s.tf)
        .Field("FinPitch", s.FinPitch)
        .Field("Dc", s.Dc)
        .Field("Kf", s.Kf)
        .Field("Kt", s.Kt)
        .Field("Sigma", s.Sigma)
        .Field("Dh", s.Dh)
        .Field("SurfEff", s.SurfEff)
        .EndObject();
    w.EndObject();

    w.Key("fluid")
        .BeginObject()
        .Field("Caption", f.Caption)
        .Field("Description", f.GetDescription())
        .Field("RNumber", RefrigLib().GetRNumber())
        .Field("t", f.t)
        .Field("tfi", f.tfi)
        .Field("tfo", f.tfo)
        .Field("Pf", f.Pf)
        .Field("Pressure", f.GetPressure() / 1000)
        .Field("m", f.m)
        .Field("ro", f.ro)
        .Field("Cp", f.Cp)
        .Field("mu", f.mu)
        .Field("Ko", f.Ko)
        .Field("Pr", f.Pr)
        .Field("Flux", f.Flux)
        .Field("EnthalpyChange", f.EnthalpyChange)
        .Field("hfg", f.hfg)
        .Field("vv", f.vv)
        .Field("mug", f.mug)
        .Field("CondRate", f.CondRate)
        .EndObject();
    const TCondRefrigState& st = *c.CondState;
    w.Key("state")
        .BeginObject()
        .Field("te", st.te)
        .Field("tc", st.GetCondensingTemp())
        .Field("Vr", st.Vr)
        .Field("FPhase", st.FPhase)
        .Field("RefRatio", st.RefRatio)
        .Field("sh", st.sh)
        .Field("sc", st.sc)
        .Field("Ie", st.Ie)
        .EndObject();

    w.Key("results").BeginObject();
    w.FieldInt("Status", c.Status)
        .Field("StatusText", SolveStatusName(c.Status))
        .FieldInt("SearchStatus", o.SearchStatus)
        .Field("SearchStatusText", SolveStatusName(static_cast<std::uint8_t>(o.SearchStatus)))
        .FieldBool("DataError", o.DataError);
    if (o.DataError) w.Field("Error", o.Error);
    if (o.DataError) {
        // The figures would be those an earlier state left.
    } else if (!resultsError.empty()) {
        w.Field("ResultsError", resultsError);
    } else {
        w.FieldInt("Passes", r.Passes)
            .Field("Qt", r.Qt)
            .Field("Qs", r.Qs)
            .Field("Qmax", r.Qmax)
            .Field("e", r.e)
            .Field("Ntu", r.Ntu)
            .Field("Cr", r.Cr)
            .Field("AirNtu", r.AirNtu)
            .Field("AirSideDuty", r.AirSideDuty)
            .Field("SensibleAirDuty", r.SensibleAirDuty)
            .Field("RefrigSideDuty", r.RefrigSideDuty)
            .Field("DutyPerAirVolume", r.DutyPerAirVolume)
            .Field("ho", r.ho)
            .Field("hi", r.hi)
            .Field("Uo", r.Uo)
            .Field("Ui", r.Ui)
            .Field("Rf", r.Rf)
            .Field("ConductanceRatio", r.ConductanceRatio)
            .Field("BypassFactor", r.BypassFactor)
            .Key("hoDetails")
            .BeginObject()
            .Field("Dh", r.hoDetails.Dh)
            .Field("Gmax", r.hoDetails.Gmax)
            .Field("Re", r.hoDetails.Re)
            .Field("Pr", r.hoDetails.Pr)
            .Field("Nu", r.hoDetails.Nu)
            .Field("j", r.hoDetails.j)
            .Field("ho", r.hoDetails.ho)
            .EndObject()
            .Field("FaceArea", r.FaceArea)
            .Field("Ao", r.Ao)
            .Field("Ai", r.Ai)
            .Field("AoPerFaceRow", r.AoPerFaceRow)
            .Field("Vi", r.Vi)
            .Field("FinArea", r.FinArea)
            .Field("AreaRatio", r.AreaRatio)
            .Field("SurfaceEfficiency", r.SurfaceEfficiency)
            .Field("Barometer", r.Barometer)
            .Field("Altitude", r.Altitude)
            .Field("AirVolume", r.AirVolume)
            .Field("AirMassFlow", r.AirMassFlow)
            .Field("FaceVelocity", r.FaceVelocity)
            .Field("AirCapacity", r.AirCapacity)
            .Field("DbIn", r.DbIn)
            .Field("WbIn", r.WbIn)
            .Field("DbOut", r.DbOut)
            .Field("WbOut", r.WbOut)
            .Field("DewPointIn", r.DewPointIn)
            .Field("CondensateRate", r.CondensateRate)
            .Field("IceRate", r.IceRate)
            .Field("AirPressureDrop", r.AirPressureDrop / 1000)
            .Field("Refrigerant", r.Refrigerant)
            .Field("CondensingTemp", r.CondensingTemp)
            .Field("Pressure", r.Pressure / 1000)
            .Field("LiquidDensity", r.LiquidDensity)
            .Field("EnthalpyChange", r.EnthalpyChange)
            .Field("MassFlow", r.MassFlow)
            .Field("SubCooling", r.SubCooling)
            .Field("Flux", r.Flux)
            .Field("CondRate", r.CondRate)
            .Field("FluidPressureDrop", r.FluidPressureDrop)
            .Field("DPRate", r.DPRate)
            .Field("TubeVelocity", r.TubeVelocity)
            .FieldInt("ConnectionSize", r.ConnectionSize)
            .Field("LineVelocity", r.LineVelocity)
            .Field("Vr", c.CondState->Vr);
    }
    w.EndObject();

    if (o.Searched) {
        const TSearchVerdict& v = o.Search;
        w.Key("search")
            .BeginObject()
            .Field("method", SizeMethodNames[v.Method])
            .Field("duty", v.Duty)
            .Field("achieved", v.Achieved)
            .FieldBool("met", v.Met)
            .FieldInt("status", v.Status)
            .Field("status_text", v.StatusText)
            .EndObject();
    }
    WriteChecksJson(w, o.Findings);
}

void WriteChecksJson(JsonWriter& w, const TCheckFindings& findings) {
    w.Key("checks").BeginArray();
    for (const TCheckFinding& f : findings)
        w.BeginObject()
            .Field("code", f.Code)
            .Field("severity", CheckSeverityName(f.Severity))
            .Field("text", f.Text)
            .Field("value", f.Value)
            .Field("limit", f.Limit)
            .Field("unit", f.Unit)
            .Field("source", f.Source)
            .EndObject();
    w.EndArray();
}

std::string AlignTabs(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    std::vector<size_t> widths;
    for (const auto& line : lines) {
        auto cells = SplitTabs(line);
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], TextWidth(cells[i]));
        }
    }
    std::string out;
    for (size_t n = 0; n < lines.size(); ++n) {
        auto cells = SplitTabs(lines[n]);
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size()) line.append(widths[i] + 2 - TextWidth(cells[i]), ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line;
        if (n + 1 < lines.size()) out += '\n';
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

} // namespace velko::cli
