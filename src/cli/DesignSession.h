#pragma once
// One design object driven from the command line: the process set-up the design needs (data
// files, folders, the prompt that answers for the absent dialogs), the design options applied
// through the design's own rows, the solve or size search, and the outputs (report text, JSON,
// export rows, profile).

#include "DesignOptions.h"
#include "Json.h"

#include "controls/TxHeldTexts.h"
#include "controls/TxVariant.h"
#include "files/TxUserPrompt.h"
#include "geometry/TxFinAndTube.h"
#include "model/TxDesignCheck.h"
#include "model/TxSizeSearch.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velko {
class TVelkoForm;
class TCondCoil;
class TRichReport;
class TFinAndTube;
} // namespace velko

namespace velko::cli {

// Points the process-wide objects (folders, refrigerant library, catalogue, units) at the data
// folder without creating anything in the user's folders. Throws FileError when a data file is
// missing. With useSettings the stored unit choices ("units.ini") are read as well.
void PrepareProcess(const std::optional<std::string>& dataDirOption, bool useSettings);

// The prompt of the command-line tool: remembers every message, answers questions with No.
TScriptedPrompt& CliPrompt();

struct SolveOutcome {
    int SearchStatus = 0; // status of the size search (0 when rating)
    int Status = 0;       // the coil's solve status after the closing rating
    bool DataError = false;
    std::string Error; // why, when DataError
    // The verdict of the size search (when there was one): whether it met the duty.
    bool Searched = false;
    TSearchVerdict Search;
    // The engineering check of the design as solved (inputs only after a failed solve).
    TCheckFindings Findings;
    // The same findings as codes only, instead of Findings, when the session gives no finding
    // texts (DesignSession::FindingTexts(false)).
    TCheckCodes Codes;
    // With Codes: the coil's FluidPressureDrop() where the check evaluated it, the coil left as
    // that call leaves it (the caller needs no call of its own).
    TCheckedPressureDrop FluidPressureDrop;
    // The results belong to the inputs: no data error.
    bool Solved() const { return !DataError; }
    // The exit status this outcome gives: 0, or 1 for any non-zero status, a data error, an
    // unmet search or a check that says the result is not physically meaningful.
    int ExitStatus() const {
        return (SearchStatus || Status || DataError || (Searched && !Search.Met) ||
                HasErrorFinding(Findings) || HasErrorCode(Codes))
                   ? 1
                   : 0;
    }
};

class DesignSession {
public:
    // The document base name the desktop program uses, so each opens the other's documents.
    static constexpr const char* kDocumentProgram = "velko";

    explicit DesignSession(bool useSettings);
    ~DesignSession();
    DesignSession(const DesignSession&) = delete;
    DesignSession& operator=(const DesignSession&) = delete;

    TVelkoForm& Design() { return *design_; }
    TCondCoil& Coil();

    // Applies the options in the order a user would enter them (document, coil, site, air,
    // airflow, refrigerant, calibration). Throws UsageError naming the option for a value the
    // design refuses, FileError for a document that cannot be read.
    void Apply(const DesignInputs& in);
    // Applies every input of a batch row: what the row leaves out takes the first-run value, so
    // one row never inherits another's. Rows that load a document start from a fresh design.
    void ApplyRow(const DesignInputs& in);
    // The same without a copy of the inputs: what the row leaves out is filled in `in` while
    // it is applied and taken out again, so `in` comes back as it was given.
    void ApplyRowInPlace(DesignInputs& in);

    // Rates the coil, or sizes it first when in.duty is given (by in.by, face area by default).
    // viewRefresh: through the design's Solve (rows and report rebuilt, as in the window);
    // without it only the model is solved (batch).
    SolveOutcome Solve(const DesignInputs& in, bool viewRefresh = true);
    // The same into `o`, which starts as a new outcome but keeps its room (a batch solves one
    // row after another into one outcome).
    void Solve(const DesignInputs& in, bool viewRefresh, SolveOutcome& o);

    // --save: writes the design document; FileError when it cannot be written.
    void Save(const std::string& fileName);
    // --units: the Metric / Imperial switch of the design.
    void SetUnits(const std::string& units);
    // At exit: with stored settings the design writes them back as the window does at close.
    void Close();
    // Whether Solve gives whole findings with their texts (default), or only their codes
    // (SolveOutcome::Codes), as a batch prints them.
    void FindingTexts(bool on) { findingTexts_ = on; }

    // The report as the report window shows it, with the tab columns aligned. A design whose
    // solve failed shows the window's "Not Solved" report, never figures of an earlier state.
    std::string ReportText();
    // The lines printed after the report: the search's verdict and the check's findings.
    static std::string VerdictText(const SolveOutcome& outcome);
    std::string DiagnosticsText();
    std::string ManufacturingText();
    // The manufacturing report as JSON fields (the value of the current key).
    void WriteManufacturingFields(JsonWriter& w);
    // The export rows (line breaks as LF).
    std::string CsvRows();
    // The step-by-step profile as CSV (a header and one line per step); duty gets the duty.
    std::string ProfileCsv(double& duty);
    // The step-by-step chart of the design window as an SVG file; FileError when it cannot be
    // written, std::exception when the simulation fails.
    void PlotProfile(const std::string& fileName);

    // The whole design as JSON members of the current object: inputs, solved, air_in, air_out,
    // geometry, fluid, state, results, search (after a size search) and checks.
    void WriteJson(JsonWriter& w, const DesignInputs& in, const SolveOutcome& outcome);

private:
    void Create();
    void ApplyMakerTube(const DesignInputs& in);
    void ApplyRowValue(int row, double value, const char* option, const GivenRef& given);
    double CurrentValue(int row);
    TVariant HeldValue(int row, const TVariant& value);
    double HeldNumber(int row, double value);
    void Edit(int row, const TVariant& entry, const char* option, const GivenRef& given);
    // Edit(vrModel, text, "model", text) without the text's two copies through a TVariant; the
    // coil takes read, CheckModelText's read of text, instead of reading it again.
    void EditModel(const std::string& text, const TModelTextRead& read);
    void CheckApplied(const char* option, const std::string& text);
    // After a new tube: the wall, the geometry and the kept face velocity.
    void AfterTubeChange(const char* option, const std::string& text);

    bool useSettings_;
    int storedCalcMode_ = 0; // the calculate mode the design started with
    std::unique_ptr<TVelkoForm> design_;
    bool fresh_ = true; // nothing applied since creation
    bool tubeByName_ = false; // the coil's tube was chosen by its entry's name
    bool imperial_ = false;   // --units imperial (the text outputs)
    bool mustRecreate_ = false;
    bool direct_ = false;    // batch rows: edits go to the model (see Edit)
    bool flowDirty_ = false; // the airflow must be applied again (face or air changed)
    bool lastSolveFailed_ = false; // the last Solve raised: the coil's figures are stale
    bool findingTexts_ = true;
    TDesignCheckContext checkContext_; // kept with its room from solve to solve
    // First-run values a batch row falls back on.
    struct Baseline {
        std::string model, maker, airOn;
        int tube = 0;
        double pressure = 0, velocity = 0, condensing = 0, subcooling = 0;
        std::string refrigerant;
        std::array<double, 5> factors{};
        bool fouling = true;
        double qtSeed = 0, fluxSeed = 0;
    } base_;
    std::vector<std::string> makers_;                // the catalogue's makers, read once
    // The last refrigerant name looked up: the list it was found in and its place there.
    std::pair<const std::string*, size_t> refNames_{nullptr, 0};
    std::string refText_;
    int refIndex_ = -1;
    TModelRec probe_; // a model text's values as a coil of the default tube takes them
    TModelTextRead probeRead_; // and as they were read
    // Per row: entry -> what the row holds (see HeldValue).
    static constexpr size_t kHeldLimit = 1 << 16;
    static constexpr size_t kAirTextsNoted = 1 << 16;
    std::array<THeldTexts, 10> heldTexts_;
    std::array<std::unordered_map<std::uint64_t, TVariant>, 10> heldNumbers_;
    // Per number row: what NumberRowNumber gave for recent values (by their bits), for the
    // row's format, units and factor as they were (see HeldNumber).
    struct HeldMemo {
        static constexpr int kShift = 55; // 2^(64 - kShift) slots, each value in one of them
        static constexpr size_t kSlots = size_t(1) << (64 - kShift);
        struct Slot {
            std::uint64_t bits = 0;
            double held = 0;
            bool known = false;
        };
        const void* field = nullptr;
        int type = -1;
        double factor = 0, offset = 0;
        std::string format;
        std::vector<Slot> slots;
    };
    std::array<HeldMemo, 10> heldMemo_;
    std::array<double, 10> lastEntry_{}; // batch: last entry per row and what the row held
    std::array<double, 10> lastHeld_{};
    std::string lastAirText_;
    double lastAirPressure_ = 0;
    // Batch: the numbers Apply read the on-coil text as, for the edit that follows (count 2 for
    // "db/wb", 1 for a lone dry bulb, 0 when the row must read the text itself), and the most
    // decimals of a half when both halves were plain decimals (-1 otherwise).
    struct ReadAir {
        int count = 0;
        double db = 0, wb = 0;
        int decimals = -1;
    } readAir_;
    // Batch: the on-coil texts the design took without its row since they were last noted in
    // heldTexts_ (the texts longer than a key holds in airLongTexts_, in their order), and the
    // text the row would show now, had they gone through it (see Edit).
    std::vector<THeldTexts::Key> airTexts_;
    std::vector<std::string> airLongTexts_;
    std::optional<std::string> airCell_;
    void NoteAirTexts();
    // Edit(vrOnCoil, text, "air-on", text) without the text's copies through a TVariant, and
    // Edit's on-coil case itself.
    void EditAirOn(const std::string& text);
    void TakeAirOn(const std::string& text);
    // Edit's number cases, from the number itself.
    void TakeNumber(int row, double value);
};

// The "checks" member: one object per finding (code, severity, text, value, limit, unit, source).
void WriteChecksJson(JsonWriter& w, const TCheckFindings& findings);

// Plain text with the tab-separated columns padded to a common width.
std::string AlignTabs(const std::string& text);

} // namespace velko::cli
