#include "model/TxDesignCheck.h"

#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "geometry/TxFinAndTube.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <algorithm>
#include <concepts>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <utility>

namespace velko {

const char* CheckSeverityName(TCheckSeverity s) {
    switch (s) {
    case TCheckSeverity::Error:
        return "error";
    case TCheckSeverity::Warning:
        return "warning";
    default:
        return "note";
    }
}

namespace {

// Where a finding's source comes from: a fixed text, or one built only for a finding.
std::string SourceText(const char* text) {
    return text;
}
template <class MakeSource>
    requires std::invocable<const MakeSource&>
std::string SourceText(const MakeSource& make) {
    return make();
}

class TFindingList {
public:
    explicit TFindingList(TCheckFindings& out, bool texts = true) : out_(&out), texts_(texts) {}
    // Codes only: a finding is its severity and code, nothing is written.
    explicit TFindingList(TCheckCodes& codes) : codes_(&codes) {}
    // The text is written only when asked for: formatting its numbers costs more than the
    // checks, and a caller that prints codes has no use for it; the source is written only for
    // a whole finding.
    template <class MakeText, class Source>
    void Add(const char* code, TCheckSeverity s, const MakeText& text, double value, double limit,
             const char* unit, const Source& source, bool dataFault = false) {
        if (codes_) {
            codes_->push_back({s, code});
            return;
        }
        AddWhole(code, s, text, value, limit, unit, source, dataFault);
    }

private:
    // Out of the checks' way: what a whole finding writes would crowd the comparisons.
    template <class MakeText, class Source>
    [[gnu::noinline]] void AddWhole(const char* code, TCheckSeverity s, const MakeText& text,
                                    double value, double limit, const char* unit,
                                    const Source& source, bool dataFault) {
        // Built in its place in the list: a finding is four strings, moved on every growth, so
        // the room for the few a design has is taken at its first.
        if (out_->capacity() == 0) out_->reserve(4);
        TCheckFinding& f = out_->emplace_back();
        f.Code = code;
        f.Severity = s;
        if (texts_) f.Text = text();
        f.Value = value;
        f.Limit = limit;
        f.Unit = unit;
        f.Source = SourceText(source);
        f.DataFault = dataFault;
    }

    TCheckFindings* out_ = nullptr;
    TCheckCodes* codes_ = nullptr;
    bool texts_ = true;
};

bool Positive(double v) {
    return std::isfinite(v) && v > 0;
}

std::string LibraryName() {
    const std::string& file = RefrigLib().FileName();
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The six properties the data check reads, at the last record (its generation) and temperature
// (its bits) they were evaluated for on this thread: a design checks its data before the
// rating and again with the rating's findings.
struct TRefrigDataMemo {
    std::uint64_t Generation = 0, T = 0;
    std::array<double, 6> Values{};
    bool Valid = false;
};
thread_local TRefrigDataMemo tRefrigDataMemo;

// The refrigerant's properties at the temperature the fluid evaluates them at: each must be a
// real fluid's (positive, finite), or the rating is arithmetic on impossible numbers.
void CheckRefrigerantData(TCondCoil& coil, TFindingList& list) {
    const TRefrigLib& lib = RefrigLib();
    TRefrigDataMemo& memo = tRefrigDataMemo;
    const TCondRefrigState& state = *coil.CondState;
    const std::string& r = lib.Data().RNumber;
    // Written only for a finding: most designs have none, and the text costs more than the check.
    auto source = [&] { return "section " + r + " of the refrigerant library " + LibraryName(); };
    const double lo = lib.MinPropertyTemperature(), hi = lib.MaxPropertyTemperature();
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) {
        list.Add(
                "refrigerant-data", TCheckSeverity::Error,
                [&] {
                    return std::string(Format(
                        "The property range of %s is empty (from %0.2f to %0.2f °C): its data "
                        "describe no refrigerant",
                        r, lo, hi));
                },
                hi, lo, "°C", source, true);
        return;
    }
    const double t = std::clamp(state.GetCondensingTemp(), lo, hi);
    static constexpr struct {
        const char* name;
        const char* unit;
    } kProps[] = {{"saturation pressure", "Pa"}, {"liquid density", "kg/m³"},
                  {"liquid viscosity", "Pa·s"},  {"liquid conductivity", "W/(m·K)"},
                  {"latent heat", "J/kg"},       {"vapour specific volume", "m³/kg"}};
    const std::uint64_t tBits = std::bit_cast<std::uint64_t>(t);
    if (!memo.Valid || memo.Generation != lib.DataGeneration() || memo.T != tBits) {
        memo.Valid = false;
        try {
            const double ps = lib.SatPressure(t);
            // The fluid's update at this temperature evaluated the rest already.
            if (const TSaturatedProperties* kept = LastSaturatedProperties(lib, t))
                memo.Values = {ps,
                               1 / kept->LiquidVolume,
                               kept->LiquidViscosity,
                               kept->LiquidConductivity,
                               kept->VapourEnthalpy - kept->LiquidEnthalpy,
                               kept->VapourVolume};
            else
                memo.Values = {ps,
                               1 / lib.LiquidVolume(t),
                               lib.LiquidViscosity(t),
                               lib.LiquidConductivity(t),
                               lib.VapourEnthalpy(t) - lib.LiquidEnthalpy(t),
                               lib.VapourVolume(t)};
        } catch (const std::exception& e) {
            list.Add(
                    "refrigerant-data", TCheckSeverity::Error,
                    [&] {
                        return std::string(
                            Format("The properties of %s cannot be evaluated at %0.1f °C: %s", r, t,
                                   e.what()));
                    },
                    t, 0, "°C", source, true);
            return;
        }
        memo.Generation = lib.DataGeneration();
        memo.T = tBits;
        memo.Valid = true;
    }
    // Positive and finite (NaN fails the comparisons).
    auto sound = [](double value) {
        return (value > 0) & (value <= std::numeric_limits<double>::max());
    };
    const std::array<double, 6>& v = memo.Values;
    if (sound(v[0]) & sound(v[1]) & sound(v[2]) & sound(v[3]) & sound(v[4]) & sound(v[5]))
        return;
    for (std::size_t i = 0; i < memo.Values.size(); ++i) {
        const double value = memo.Values[i];
        if (sound(value)) continue;
        const auto& p = kProps[i];
        list.Add(
                "refrigerant-data", TCheckSeverity::Error,
                [&] {
                    return std::string(
                        Format("%s has a %s of %0.6g %s at %0.1f °C: no real fluid has", r, p.name,
                               value, p.unit, t));
                },
                value, 0, p.unit, source, true);
        return; // one impossible property is enough to refuse the data
    }
}

struct TTubeSize {
    const char* name;
    double TModelRec::*field;
};
constexpr TTubeSize kTubeSizes[] = {{"inside diameter", &TModelRec::ID},
                                    {"outside diameter", &TModelRec::OD},
                                    {"row pitch", &TModelRec::Sx},
                                    {"tube pitch", &TModelRec::Sy},
                                    {"fin thickness", &TModelRec::tf}};
// Half a metre is far beyond any fin-and-tube coil's tube or pitch.
constexpr double kMaxTubeDimension = 0.5; // m

// Positive and finite: NaN fails both comparisons, the upper bound keeps out infinity.
constexpr bool TubeSizeFits(double value) {
    return value > 0 && value <= kMaxTubeDimension;
}

template <std::size_t... I>
bool TubeSizesFit(const TModelRec& m, std::index_sequence<I...>) {
    return (TubeSizeFits(m.*kTubeSizes[I].field) && ...);
}

bool TubeSound(const TModelRec& m) {
    return TubeSizesFit(m, std::make_index_sequence<std::size(kTubeSizes)>()) && m.ID < m.OD &&
           m.OD < m.Sy;
}

// The tube entry: positive sizes, a bore inside the tube and tubes that fit their pitches.
[[gnu::noinline]] void CheckTubeData(TCondCoil& coil, TFindingList& list) {
    const TModelRec& m = coil.Tube->Rec();
    auto source = [&] { // only for a finding
        std::string file = CoilMakers().FileName();
        if (const auto slash = file.find_last_of('/'); slash != std::string::npos)
            file = file.substr(slash + 1);
        return Format("tube %d of maker %s in the coil makers catalogue %s", m.Tube, m.Mnf, file);
    };
    if (TubeSound(m)) return;
    for (const TTubeSize& s : kTubeSizes) {
        const double value = m.*s.field;
        if (TubeSizeFits(value)) continue;
        list.Add("tube-data", TCheckSeverity::Error,
                 [&] { return std::string(Format("The tube entry has a %s of %0.6g mm: no coil can be built with it", s.name,
                        value * 1000)); },
                 value * 1000, kMaxTubeDimension * 1000, "mm", source, true);
        return;
    }
    if (m.ID >= m.OD) {
        list.Add("tube-data", TCheckSeverity::Error,
                 [&] { return std::string(Format("The tube entry's inside diameter %0.3f mm is not below its outside "
                        "diameter %0.3f mm",
                        m.ID * 1000, m.OD * 1000)); },
                 m.ID * 1000, m.OD * 1000, "mm", source, true);
        return;
    }
    if (m.OD >= m.Sy) {
        list.Add("tube-data", TCheckSeverity::Error,
                 [&] { return std::string(Format("The tube entry's outside diameter %0.3f mm does not fit its tube pitch "
                        "%0.3f mm",
                        m.OD * 1000, m.Sy * 1000)); },
                 m.OD * 1000, m.Sy * 1000, "mm", source, true);
    }
}

struct TStateRange {
    const char* name;
    double TCondRefrigState::*field;
    double lo, hi;
    bool openLow;
    const char* unit;
};
// A two-phase multiplier or a flow ratio of zero or below turns the pressure drop's sign; an
// efficiency outside (0, 1] makes the compressor create energy; negative superheat or
// sub-cooling puts the refrigerant in the wrong phase.
constexpr TStateRange kStateRanges[] = {
    {"two-phase pressure drop multiplier FPhase", &TCondRefrigState::FPhase, 0, 1e3, true, ""},
    {"mass flow ratio RefRatio", &TCondRefrigState::RefRatio, 0, 1e3, true, ""},
    {"isentropic efficiency Ie", &TCondRefrigState::Ie, 0, 1, true, ""},
    {"suction superheat sh", &TCondRefrigState::sh, 0, 200, false, "K"},
    {"sub-cooling sc", &TCondRefrigState::sc, 0, 200, false, "K"}};

// Finite and in its range: NaN fails every comparison, and the finite bounds keep out both
// infinities.
constexpr bool InStateRange(const TStateRange& r, double value) {
    return (r.openLow ? value > r.lo : value >= r.lo) && value <= r.hi;
}

// Every value in range, with the table's bounds and fields as constants.
template <std::size_t... I>
bool StateInRange(const TCondRefrigState& s, std::index_sequence<I...>) {
    return (InStateRange(kStateRanges[I], s.*kStateRanges[I].field) && ...);
}

// The refrigerant state read with a document: multipliers and temperatures the physics allow.
[[gnu::noinline]] void CheckStateData(TCondCoil& coil, TFindingList& list) {
    const TCondRefrigState& s = *coil.CondState;
    if (StateInRange(s, std::make_index_sequence<std::size(kStateRanges)>())) return;
    for (const TStateRange& range : kStateRanges) {
        const struct {
            const char* name;
            double value, lo, hi;
            bool openLow;
            const char* unit;
        } v{range.name, s.*range.field, range.lo, range.hi, range.openLow, range.unit};
        if (InStateRange(range, v.value)) continue;
        list.Add("state-data", TCheckSeverity::Error,
                 [&] { return std::string(Format(v.openLow ? "The refrigerant state's %s is %0.6g; it must be above %0.6g "
                                    "and at most %0.6g"
                                  : "The refrigerant state's %s is %0.6g; it must be from %0.6g "
                                    "to %0.6g",
                        v.name, v.value, v.lo, v.hi)); },
                 v.value, v.value < v.lo ? v.lo : v.hi, v.unit,
                 "physical range of the refrigerant state", true);
    }
}

// What the condensing and refrigerant-side checks read from the refrigerant, taken once.
struct TCondensing {
    const TRefrigLib& Lib;
    double tc, lo, hi; // the condensing temperature and the property range
};

void CheckCondensing(TCondCoil& coil, TFindingList& list, const TCondensing& c) {
    const TRefrigLib& lib = c.Lib;
    const std::string& r = lib.Data().RNumber;
    const double tc = c.tc;
    const double tcrit = lib.CriticalTemperature();
    const double hi = c.hi, lo = c.lo;
    auto section = [&] { // only for a finding
        return "section " + r + " of the refrigerant library " + LibraryName();
    };
    if (tc >= tcrit)
        list.Add("condensing-critical", TCheckSeverity::Error,
                 [&] { return std::string(Format("Condensing at %0.1f °C is at or above the critical temperature of %s, "
                        "%0.1f °C: the refrigerant cannot condense",
                        tc, r, tcrit)); },
                 tc, tcrit, "°C", [&] { return "critical temperature TCrit, " + section(); });
    // The fluid's properties are clamped to the range: beyond it the rating uses the
    // properties of the range's end, not of the condensing temperature.
    if (tc > hi)
        list.Add("condensing-above-range", TCheckSeverity::Warning,
                 [&] { return std::string(Format("Condensing at %0.1f °C is above the range of the %s properties, which "
                        "ends at %0.1f °C; the rating used the properties at %0.1f °C",
                        tc, r, hi, hi)); },
                 tc, hi, "°C",
                 [&] {
                     return "upper end of the fitted property range (0.8·TCrit + 0.2·TMax), " +
                            section();
                 });
    if (tc < lo)
        list.Add("condensing-below-range", TCheckSeverity::Warning,
                 [&] { return std::string(Format("Condensing at %0.1f °C is below the range of the %s properties, which "
                        "starts at %0.1f °C; the rating used the properties at %0.1f °C",
                        tc, r, lo, lo)); },
                 tc, lo, "°C",
                 [&] { return "lower end of the fitted property range (TMin), " + section(); });
    const double db = coil.AirIn->db;
    if (tc <= db)
        list.Add("condensing-below-air", TCheckSeverity::Error,
                 [&] { return std::string(Format("Condensing at %0.1f °C is at or below the on-coil dry bulb %0.1f °C: "
                        "the coil cannot reject heat to the air",
                        tc, db)); },
                 tc, db, "°C", "on-coil dry bulb");
    const double sc = coil.CondState->sc;
    if (tc > db && sc > tc - db)
        list.Add("subcooling-below-air", TCheckSeverity::Error,
                 [&] { return std::string(Format("Sub-cooling of %0.1f K is more than the condensing temperature minus the "
                        "on-coil air (%0.1f K): the liquid cannot leave colder than the air "
                        "cooling it",
                        sc, tc - db)); },
                 sc, tc - db, "K", "condensing temperature minus on-coil dry bulb");
}

// fmod of two whole numbers, rc >= 1: the remainder is exact either way, so within the range
// where doubles hold every whole number the integer remainder is the same value.
double WholeRemainder(double rt, double rc) {
    constexpr double kExact = 9007199254740992.0; // 2^53
    if (rt >= 0 && rt < kExact && rc < kExact)
        return static_cast<double>(static_cast<std::int64_t>(rt) % static_cast<std::int64_t>(rc));
    return std::fmod(rt, rc);
}

void CheckCircuits(TCondCoil& coil, TFindingList& list) {
    const TModelRec& m = coil.Tube->Rec();
    const double circ = m.Circ, tubes = coil.Tube->TubeCount();
    const char* source = "tubes of the coil (tubes high × rows)";
    const double rc = std::round(circ);
    if (std::fabs(circ - rc) > kCircuitWholeTolerance) {
        list.Add("circuits-fractional", TCheckSeverity::Error,
                 [&] { return std::string(Format("%0.6g circuits is not a whole number of circuits", circ)); }, circ,
                 rc, "", "circuits are whole tubes joined end to end");
        return;
    }
    if (circ > tubes) {
        list.Add("circuits-exceed-tubes", TCheckSeverity::Error,
                 [&] { return std::string(Format("%0.6g circuits are more than the coil's %0.6g tubes", circ, tubes)); }, circ,
                 tubes, "", source);
        return;
    }
    const double rt = std::round(tubes);
    if (rc >= 1 && std::fabs(tubes - rt) <= kCircuitWholeTolerance && WholeRemainder(rt, rc) > 0.5)
        list.Add("circuits-uneven", TCheckSeverity::Warning,
                 [&] { return std::string(Format("The coil's %0.6g tubes do not divide into %0.6g equal circuits; the "
                        "rating assumes equal circuits",
                        tubes, circ)); },
                 tubes, rc, "", source);
}

void CheckGeometryRange(TCondCoil& coil, TFindingList& list, bool solved) {
    const TModelRec& m = coil.Tube->Rec();
    const char* source = "range adopted for the plate-fin j-factor correlation of the air side";
    if (m.fpi < kMinCorrelationFpi || m.fpi > kMaxCorrelationFpi)
        list.Add("air-correlation-fins", TCheckSeverity::Warning,
                 [&] { return std::string(Format("%0.6g fins per inch is outside the %0.6g to %0.6g the air-side "
                        "correlation was fitted for",
                        m.fpi, kMinCorrelationFpi, kMaxCorrelationFpi)); },
                 m.fpi, m.fpi < kMinCorrelationFpi ? kMinCorrelationFpi : kMaxCorrelationFpi, "fpi",
                 source);
    if (m.Rows < kMinCorrelationRows || m.Rows > kMaxCorrelationRows)
        list.Add("air-correlation-rows", TCheckSeverity::Warning,
                 [&] { return std::string(Format("%0.6g rows is outside the %0.6g to %0.6g the air-side correlation was "
                        "fitted for",
                        m.Rows, kMinCorrelationRows, kMaxCorrelationRows)); },
                 m.Rows, m.Rows < kMinCorrelationRows ? kMinCorrelationRows : kMaxCorrelationRows,
                 "", source);
    if (!solved) return;
    const double re = coil.hoDetails.Re;
    if (std::isfinite(re) && (re < kMinCorrelationRe || re > kMaxCorrelationRe))
        list.Add("air-correlation-reynolds", TCheckSeverity::Warning,
                 [&] { return std::string(Format("The air's Reynolds number between the fins, %0.0f, is outside the %0.0f "
                        "to %0.0f the air-side correlation was fitted for",
                        re, kMinCorrelationRe, kMaxCorrelationRe)); },
                 re, re < kMinCorrelationRe ? kMinCorrelationRe : kMaxCorrelationRe, "", source);
}

void CheckFaceVelocity(TCondCoil& coil, TFindingList& list) {
    const double v = coil.FaceVelocity;
    if (v < kMinUsualFaceVelocity || v > kMaxUsualFaceVelocity)
        list.Add(v < kMinUsualFaceVelocity ? "face-velocity-low" : "face-velocity-high",
                 TCheckSeverity::Warning,
                 [&] { return std::string(Format("A face velocity of %0.2f m/s is outside the %0.1f to %0.1f m/s "
                        "air-cooled condensers are usually built for",
                        v, kMinUsualFaceVelocity, kMaxUsualFaceVelocity)); },
                 v, v < kMinUsualFaceVelocity ? kMinUsualFaceVelocity : kMaxUsualFaceVelocity,
                 "m/s", "usual face velocities of air-cooled condenser coils");
}

// Mass flux and pressure drop come from the refrigerant mass flow of the last rating.
// With `evaluated`, the drop is handed out and the coil left as FluidPressureDrop leaves it.
void CheckRefrigerantSide(TCondCoil& coil, TFindingList& list, TCheckedPressureDrop* evaluated,
                          const TCondensing& c) {
    if (!(coil.Qt > 0)) return;
    TCondensingRefrig* fluid = coil.RefFluid();
    if (!fluid) return;
    const double area = coil.TubeData.FlowArea;
    const double G = Positive(area) ? coil.CondState->RefRatio * fluid->m / area : 0;
    if (std::isfinite(G) && (G < kMinTubeMassFlux || G > kMaxTubeMassFlux))
        list.Add(G < kMinTubeMassFlux ? "mass-flux-low" : "mass-flux-high", TCheckSeverity::Warning,
                 [&] { return std::string(Format("A refrigerant mass flux of %0.1f kg/(m²·s) in the tubes is outside the "
                        "%0.0f to %0.0f kg/(m²·s) the in-tube condensing correlation holds for",
                        G, kMinTubeMassFlux, kMaxTubeMassFlux)); },
                 G, G < kMinTubeMassFlux ? kMinTubeMassFlux : kMaxTubeMassFlux, "kg/(m²·s)",
                 "range of gravity-driven film condensation in horizontal tubes");

    const TRefrigLib& lib = c.Lib;
    const double tc = std::clamp(c.tc, c.lo, c.hi);
    const double savedVr = coil.CondState->Vr;
    try {
        const double dp = coil.FluidPressureDrop(); // kPa
        if (evaluated)
            *evaluated = {true, dp};
        else
            coil.CondState->Vr = savedVr; // the check changes nothing it reads
        // The data check evaluated the saturation pressure at this temperature already.
        const TRefrigDataMemo& memo = tRefrigDataMemo;
        const bool kept = memo.Valid && memo.Generation == lib.DataGeneration() &&
                          memo.T == std::bit_cast<std::uint64_t>(tc);
        const double p = (kept ? memo.Values[0] : lib.SatPressure(tc)) * 0.001;
        if (!(dp < p)) {
            list.Add("refrigerant-dp-exceeds-pressure", TCheckSeverity::Error,
                     [&] { return std::string(Format("The refrigerant pressure drop of %0.1f kPa is not below the "
                            "condensing pressure of %0.1f kPa",
                            dp, p)); },
                     dp, p, "kPa", "saturation pressure at the condensing temperature");
            return;
        }
        const double drop = tc - lib.SatTemperature((p - dp) * 1000);
        if (std::isfinite(drop) && drop > kMaxCircuitSatTempDrop)
            list.Add("refrigerant-dp-large", TCheckSeverity::Warning,
                     [&] { return std::string(Format("The refrigerant pressure drop of %0.1f kPa lowers the saturation "
                            "temperature by %0.2f K through a circuit",
                            dp, drop)); },
                     drop, kMaxCircuitSatTempDrop, "K", "usual limit of condenser circuit design");
    } catch (const std::exception& e) {
        coil.CondState->Vr = savedVr;
        list.Add("refrigerant-dp-failed", TCheckSeverity::Error,
                 [&] { return std::string(std::string("The refrigerant pressure drop cannot be evaluated: ") + e.what()); }, 0,
                 0, "kPa", "refrigerant pressure drop");
    }
}

void CheckContext(const TDesignCheckContext& c, TCondCoil& coil, TFindingList& list) {
    if (c.WetBulbAdjusted)
        list.Add("wet-bulb-adjusted", TCheckSeverity::Warning,
                 [&] { return std::string(Format("The on-coil wet bulb %0.1f °C was changed to %0.1f °C, the nearest "
                        "state the air can have at a dry bulb of %0.1f °C",
                        c.WetBulbEntered, coil.AirIn->wb, coil.AirIn->db)); },
                 c.WetBulbEntered, coil.AirIn->wb, "°C",
                 "wet bulbs between 1 % relative humidity and saturation");
    if (!c.MissingRefrigerant.empty())
        list.Add("refrigerant-missing", TCheckSeverity::Warning,
                 [&] { return std::string("The document names refrigerant " + c.MissingRefrigerant +
                     ", which the refrigerant library lacks; the design uses " + c.UsedRefrigerant +
                     " instead"); },
                 0, 0, "", [] { return "refrigerant library " + LibraryName(); });
    if (!c.MissingTube.empty())
        list.Add("tube-missing", TCheckSeverity::Warning,
                 [&] { return std::string("The document names " + c.MissingTube +
                     ", which the coil makers catalogue lacks; the design uses " + c.UsedTube +
                     " instead"); },
                 0, 0, "", "coil makers catalogue");
}

void CheckData(TCondCoil& coil, TFindingList& list) {
    CheckRefrigerantData(coil, list);
    // Sound entries, the rule, are told here; the checks that write findings run otherwise.
    if (!TubeSound(coil.Tube->Rec())) CheckTubeData(coil, list);
    if (!StateInRange(*coil.CondState, std::make_index_sequence<std::size(kStateRanges)>()))
        CheckStateData(coil, list);
}

// What follows the data check, in its order.
void CheckDesign(TCondCoil& coil, const TDesignCheckContext& context, TFindingList& list,
                 TCheckedPressureDrop* dp = nullptr) {
    const TRefrigLib& lib = RefrigLib();
    const TCondensing condensing{lib, coil.CondState->GetCondensingTemp(),
                                 lib.MinPropertyTemperature(), lib.MaxPropertyTemperature()};
    CheckCondensing(coil, list, condensing);
    CheckCircuits(coil, list);
    CheckGeometryRange(coil, list, context.Solved);
    CheckFaceVelocity(coil, list);
    if (context.Solved) CheckRefrigerantSide(coil, list, dp, condensing);
    CheckContext(context, coil, list);
}

} // namespace

TCheckFindings CheckCondenserData(TCondCoil& coil) {
    TCheckFindings out;
    TFindingList list(out);
    CheckData(coil, list);
    return out;
}

TCheckFindings CheckCondenserDesign(TCondCoil& coil, const TDesignCheckContext& context) {
    TCheckFindings out;
    if (!context.DataChecked) out = CheckCondenserData(coil);
    TFindingList list(out, context.Texts);
    CheckDesign(coil, context, list);
    return out;
}

void CheckCondenserDesignCodes(TCondCoil& coil, const TDesignCheckContext& context,
                               TCheckCodes& out, TCheckedPressureDrop* dp) {
    out.clear();
    if (dp) *dp = {};
    TFindingList list(out);
    if (!context.DataChecked) CheckData(coil, list);
    CheckDesign(coil, context, list, dp);
}

bool HasErrorCode(const TCheckCodes& codes) {
    for (const TCheckCode& c : codes)
        if (c.Severity == TCheckSeverity::Error) return true;
    return false;
}

bool HasErrorFinding(const TCheckFindings& findings) {
    return WorstSeverity(findings) == TCheckSeverity::Error && !findings.empty();
}

TCheckSeverity WorstSeverity(const TCheckFindings& findings) {
    TCheckSeverity worst = TCheckSeverity::Note;
    for (const TCheckFinding& f : findings)
        worst = std::max(worst, f.Severity);
    return worst;
}

std::string FindingsSummary(const TCheckFindings& findings) {
    int n[3] = {0, 0, 0};
    for (const TCheckFinding& f : findings)
        ++n[static_cast<int>(f.Severity)];
    if (findings.empty()) return "No check findings";
    std::string out;
    const char* names[3][2] = {{"note", "notes"}, {"warning", "warnings"}, {"error", "errors"}};
    for (int s = 2; s >= 0; --s) {
        if (!n[s]) continue;
        if (!out.empty()) out += ", ";
        out += Format("%d %s", n[s], names[s][n[s] == 1 ? 0 : 1]);
    }
    return out;
}

std::string FindingsBadge(const TCheckFindings& findings) {
    if (findings.empty()) return "Checks OK";
    const TCheckSeverity worst = WorstSeverity(findings);
    int count = 0;
    for (const TCheckFinding& f : findings)
        count += f.Severity == worst ? 1 : 0;
    static const char* const names[3][2] = {
        {"note", "notes"}, {"warning", "warnings"}, {"error", "errors"}};
    return std::to_string(count) + " " + names[static_cast<int>(worst)][count == 1 ? 0 : 1];
}

std::string FindingLine(const TCheckFinding& f) {
    std::string limit;
    if (f.Code != "refrigerant-missing" && f.Code != "tube-missing")
        limit = "limit " + Format("%0.6g", f.Limit) + (f.Unit.empty() ? "" : " " + f.Unit) + ", ";
    std::string severity = CheckSeverityName(f.Severity);
    severity.resize(7, ' '); // "warning" is the longest
    return severity + "  " + f.Code + "  " + f.Text + " (" + limit + f.Source + ")";
}

} // namespace velko
