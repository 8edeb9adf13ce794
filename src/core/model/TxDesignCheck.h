#pragma once
// The engineering check of a condenser design: after every rating and size search it says how
// far the answer can be trusted. Each finding has a stable code (for scripts and tests), a
// severity, a short text with the numbers, the value it judged and the limit it compared
// against, and where that limit comes from.
//
//   error   the result is not physically meaningful (the refrigerant cannot condense, the coil
//           cannot be built, the data describe no real fluid or tube)
//   warning outside the range the correlations or the data were fitted for, or where coils are
//           normally built
//   note    worth knowing, no effect on the result's validity
//
// The check only reads the design: the model's own calculations are unchanged by it.

#include <string>
#include <vector>

namespace velko {

class TCondCoil;

enum class TCheckSeverity { Note = 0, Warning = 1, Error = 2 };

// "note", "warning", "error".
const char* CheckSeverityName(TCheckSeverity s);

struct TCheckFinding {
    std::string Code;
    TCheckSeverity Severity = TCheckSeverity::Note;
    std::string Text;   // one sentence with the numbers, in base units
    double Value = 0;   // the quantity judged
    double Limit = 0;   // the limit it was compared against
    std::string Unit;   // unit of Value and Limit ("" for a count or a ratio)
    std::string Source; // where the limit comes from
    // A finding about the input data themselves (a data file or a document describes no real
    // fluid, tube or state): a program refuses such a design rather than rating it.
    bool DataFault = false;
};

using TCheckFindings = std::vector<TCheckFinding>;

// A finding as a caller that reports codes keeps it: its severity and code (a text of the
// check's own, never freed).
struct TCheckCode {
    TCheckSeverity Severity = TCheckSeverity::Note;
    const char* Code = "";
};

using TCheckCodes = std::vector<TCheckCode>;

// What the design knows and the coil does not: entries the design changed, names a document
// gave that the data files lack.
struct TDesignCheckContext {
    // The coil's results belong to its present inputs (false after a failed solve: only the
    // inputs are checked then, never stale results).
    bool Solved = true;
    // The on-coil wet bulb as entered, when the design used a different one (°C).
    bool WetBulbAdjusted = false;
    double WetBulbEntered = 0;
    // A refrigerant a document named that the library lacks, and what was used instead.
    std::string MissingRefrigerant, UsedRefrigerant;
    // A maker and tube a document named that the catalogue lacks, and what was used instead.
    std::string MissingTube, UsedTube;
    // False: the design's findings come without their Text (codes, severities, numbers and
    // sources only), for a caller that reports codes, such as a batch. Faults of the data
    // (DataFault) keep theirs: they are what a refusal of the design says.
    bool Texts = true;
    // CheckCondenserData found nothing on the data as they are now (nothing it reads has
    // changed since): the design's check does not judge them again.
    bool DataChecked = false;
};

// --- the limits. Each is the edge of a range the model's inputs or results are trusted in.

// Circuits: a whole number counts as whole within this (they are entered with three decimals).
inline constexpr double kCircuitWholeTolerance = 1e-6;
// Refrigerant pressure drop through a circuit, as the drop of saturation temperature it causes.
// Condenser circuits are laid out for about 1 K and rarely accepted beyond 2 K: past that the
// single condensing temperature the rating assumes no longer describes the circuit's outlet.
inline constexpr double kMaxCircuitSatTempDrop = 2.0; // K
// Refrigerant mass flux in the tubes, kg/(m²·s). The in-tube coefficient is the gravity-driven
// film condensation of horizontal tubes, which holds for the stratified and wavy flow of low
// mass flux; it underpredicts the shear-driven annular flow of high mass flux. Below the lower
// limit the tubes are barely used and oil return is poor in practice.
inline constexpr double kMinTubeMassFlux = 20;  // kg/(m²·s)
inline constexpr double kMaxTubeMassFlux = 400; // kg/(m²·s)
// Face velocity of air-cooled condenser coils as usually built: below 1 m/s the air spreads
// unevenly over the face; above 4 m/s fan power, noise and carry-over rule the coil out.
inline constexpr double kMinUsualFaceVelocity = 1.0; // m/s
inline constexpr double kMaxUsualFaceVelocity = 4.0; // m/s
// The air-side j-factor correlation of plate-fin coils (circular-equivalent fins) was fitted to
// coils of ordinary geometry and laminar-to-transitional air flow between the fins. These are
// the edges adopted for it: fin densities, rows and Reynolds numbers (on the hydraulic diameter)
// of the plate-fin coils such correlations are built from.
inline constexpr double kMinCorrelationFpi = 4;
inline constexpr double kMaxCorrelationFpi = 20;
inline constexpr double kMinCorrelationRows = 1;
inline constexpr double kMaxCorrelationRows = 8;
inline constexpr double kMinCorrelationRe = 250;
inline constexpr double kMaxCorrelationRe = 5000;

// The findings on the coil as it stands. Never throws: a quantity that cannot be evaluated is
// itself reported.
TCheckFindings CheckCondenserDesign(TCondCoil& coil, const TDesignCheckContext& context = {});
// Only the data faults (refrigerant properties, tube entry, refrigerant state): the checks a
// program runs before it rates a design at all.
TCheckFindings CheckCondenserData(TCondCoil& coil);
// The refrigerant pressure drop the check evaluated on its way (kPa), when it did.
struct TCheckedPressureDrop {
    bool Known = false;
    double Value = 0;
};

// The findings CheckCondenserDesign gives, the same ones in the same order, as codes only, into
// `out` (cleared first): nothing is written, and once `out` has room nothing is allocated.
// With dp, for a caller that evaluates the coil's FluidPressureDrop() next: where the check
// evaluates it (a solved coil with a duty), the value goes to dp and the coil is left as that
// call leaves it (its refrigerant velocity), as the caller's own call would leave it; where the
// check does not, or the evaluation fails, dp->Known is false and the coil is as it was.
void CheckCondenserDesignCodes(TCondCoil& coil, const TDesignCheckContext& context,
                               TCheckCodes& out, TCheckedPressureDrop* dp = nullptr);
bool HasErrorCode(const TCheckCodes& codes);

bool HasErrorFinding(const TCheckFindings& findings);
// The most severe finding's severity; Note for an empty list.
TCheckSeverity WorstSeverity(const TCheckFindings& findings);
// "2 errors, 1 warning" / "No check findings" - the short form a status line shows.
std::string FindingsSummary(const TCheckFindings& findings);
// The narrow status bar form: the count of the worst severity only ("2 errors", "1 warning"),
// "Checks OK" for an empty list.
std::string FindingsBadge(const TCheckFindings& findings);
// One line per finding: "error  code  text (limit ..., source)".
std::string FindingLine(const TCheckFinding& f);

} // namespace velko
