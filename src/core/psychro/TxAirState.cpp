#include "psychro/TxAirState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "files/TxFormat.h"
#include "psychro/TxPsychro.h"

namespace velko {

namespace {

constexpr double kMinDb = -60.0;
constexpr double kMaxDb = 99.0;

double ClampDb(double db) {
    if (db < kMinDb) return kMinDb;
    if (db > kMaxDb) return kMaxDb;
    return db;
}

std::uint64_t BitsOf(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

double LowestWetBulb(double pa, double db, int& status) {
    // The answers of recent inputs, by their exact bits: the solve is a pure function of them.
    // Four per slot, the most recent first: with two, a batch's few hundred dry bulbs put three
    // in some slot now and then, and those pushed each other out for good.
    struct Entry {
        std::uint64_t pa = 0, db = 0;
        double wb = 0;
        int status = 0;
        bool used = false;
    };
    static constexpr std::size_t kSlots = 512, kWays = 4;
    thread_local std::array<std::array<Entry, kWays>, kSlots> kept;
    const std::uint64_t pb = BitsOf(pa), dbb = BitsOf(db);
    // Every bit mixed into the slot: decimal fractions repeat their low mantissa bits.
    std::uint64_t h = dbb ^ (pb * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    std::array<Entry, kWays>& slot = kept[h % kSlots];
    for (std::size_t i = 0; i < kWays; ++i) {
        const Entry& e = slot[i];
        if (e.used && e.pa == pb && e.db == dbb) {
            status = e.status;
            const double wb = e.wb;
            if (i > 0)
                std::rotate(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(i),
                            slot.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return wb;
        }
    }
    const double wb = WetBulb(pa, db, 0.01, pmTF);
    status = PsyStatus();
    std::rotate(slot.begin(), slot.end() - 1, slot.end());
    slot[0] = Entry{pb, dbb, wb, status, true};
    return wb;
}

namespace {

TAirStateRec SolvedStateOfPair(double db, double wb, double pa) {
    db = ClampDb(db);
    if (wb > db) wb = db;
    int status = 0;
    const double wmin = LowestWetBulb(pa, db, status);
    if (wb < wmin) wb = wmin;
    TAirStateRec rec;
    SetState(rec, pa, db, wb, pmTB);
    return rec;
}

// The states of recent on-coil pairs and the library's status after them, by the inputs' exact
// bits: the state is a pure function of them, and a batch meets the same on-coil air again and
// again. Two per slot, the older one replaced. The keys of a slot share one cache line and each
// state fills one, so a look-up reads one line and a hit one more. A state keeps only what takes
// work: the pressure and dry bulb follow from the keys, and the enthalpy, relative humidity,
// density and specific heat are the library's same few operations on the kept values (see
// StateOf). 3 MB, zero until used: a table of thousands of pages misses the address translation
// buffers on nearly every look-up, and the page walk costs about as much as the memory access,
// so the fewer pages the better. One thread uses it, the first to ask (a batch worker process
// inherits it with its thread); the others solve.
struct alignas(64) TPairKeys {
    std::uint64_t db[2] = {}, wb[2] = {}, pa[2] = {};
    std::uint8_t used = 0;   // bit i: entry i holds a state
    std::uint8_t recent = 0; // the entry used last
};
struct alignas(64) TPairState {
    // Every member zero by default, so the tables below are zero-initialized at compile time
    // and their pages are touched only where a state is kept, not by a start-up loop.
    double wb = 0, wa = 0, td = 0, pv = 0, ps = 0, k = 0, mu = 0;
    int status = 0;
    // The library kept td as the dew point of pv after the solve (TDewPointMemo), so a hit
    // hands the same back. Otherwise it kept another's, or one td differs from (a dew point
    // above the dry bulb is the dry bulb), and a hit leaves the kept one alone: it only ever
    // hands back what the library would work out again.
    bool dewKept = false;
};
static_assert(sizeof(TPairKeys) == 64 && sizeof(TPairState) == 64);
constexpr std::size_t kPairSlots = 16384;
constinit std::array<TPairKeys, kPairSlots> gPairKeys;
constinit std::array<std::array<TPairState, 2>, kPairSlots> gPairStates;
std::atomic<bool> gKeptPairsTaken{false};
thread_local signed char tKeepsPairs = -1; // not yet asked

bool KeepsPairs() {
    if (tKeepsPairs < 0) tKeepsPairs = gKeptPairsTaken.exchange(true) ? 0 : 1;
    return tKeepsPairs == 1;
}

double Sanitised(double x) {
    return std::isfinite(x) ? x : 0.0;
}

// The state SolvedStateOfPair gave for (db, wb, pa). It set a fresh record from the clamped dry
// bulb at pa: a solved state holds pa and that dry bulb, a refused one the same with anything not
// finite zeroed and its wet bulb, and z and ma are zero either way. The fields not kept are
// worked out as the library's state did, from the same values: enthalpy, density and specific
// heat from the dry bulb, pressure and humidity ratio, and the relative humidity as the vapour
// pressure over the saturation pressure, at most 1.
TAirStateRec StateOf(const TPairState& e, double db, double pa) {
    TAirStateRec rec;
    rec.pa = Sanitised(pa);
    rec.db = Sanitised(ClampDb(db));
    rec.wb = e.wb;
    if (e.status != psOk) return rec;
    const double t = rec.db, w = e.wa;
    rec.ha = MoistEnthalpy(t, w);
    rec.wa = w;
    const double rh = e.pv / e.ps;
    rec.rh = rh > 1.0 ? 1.0 : rh;
    rec.td = e.td;
    rec.pv = e.pv;
    rec.ps = e.ps;
    rec.ro = MoistDensity(rec.pa, t, w);
    rec.cp = 1.006 + 1.86 * w;
    rec.k = e.k;
    rec.mu = e.mu;
    return rec;
}

// The state kept of a record SolvedStateOfPair gave, with the library's status after it.
TPairState KeptStateOf(const TAirStateRec& rec, int status) {
    const TDewPointMemo dew = KeptDewPoint();
    const bool dewKept = status == psOk && dew.valid && dew.ok && dew.pv == BitsOf(rec.pv) &&
                         BitsOf(dew.td) == BitsOf(rec.td);
    return TPairState{rec.wb, rec.wa, rec.td, rec.pv, rec.ps, rec.k, rec.mu, status, dewKept};
}

// The slot of (db, wb, pa), by the inputs' exact bits: every bit mixed in, as decimal fractions
// repeat their low mantissa bits.
std::size_t PairSlotOf(std::uint64_t dbb, std::uint64_t wbb, std::uint64_t pb) {
    std::uint64_t h = dbb ^ (wbb * 0x9E3779B97F4A7C15ull) ^ (pb * 0xD6E8FEB86659FD93ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h % kPairSlots;
}

// Asks for the slot's key line and its states' lines. They are far apart and seldom cached:
// asked for together, the waits overlap (a hit reads one state, a miss writes one).
void PrefetchPairSlot(std::size_t slot) {
    __builtin_prefetch(&gPairKeys[slot]);
    __builtin_prefetch(&gPairStates[slot][0]);
    __builtin_prefetch(&gPairStates[slot][1]);
}

} // namespace

void PrefetchAirStateOfPair(double db, double wb, double pa) {
    if (!KeepsPairs()) return;
    PrefetchPairSlot(PairSlotOf(BitsOf(db), BitsOf(wb), BitsOf(pa)));
}

TAirStateRec AirStateOfPair(double db, double wb, double pa) {
    if (!KeepsPairs()) return SolvedStateOfPair(db, wb, pa);
    const std::uint64_t dbb = BitsOf(db), wbb = BitsOf(wb), pb = BitsOf(pa);
    const std::size_t slot = PairSlotOf(dbb, wbb, pb);
    PrefetchPairSlot(slot); // (at once, unless the caller asked for the lines earlier)
    TPairKeys& keys = gPairKeys[slot];
    for (std::uint8_t i = 0; i < 2; ++i) {
        if (((keys.used >> i) & 1u) && keys.db[i] == dbb && keys.wb[i] == wbb && keys.pa[i] == pb) {
            const TPairState& e = gPairStates[slot][i];
            Psychro().SetStatus(e.status);
            if (e.dewKept) KeepDewPoint(TDewPointMemo{BitsOf(e.pv), e.td, true, true});
            keys.recent = i;
            return StateOf(e, db, pa);
        }
    }
    const TAirStateRec rec = SolvedStateOfPair(db, wb, pa);
    // A free entry, else the one not used last.
    const std::uint8_t i = !(keys.used & 1u) ? 0 : !(keys.used & 2u) ? 1 : keys.recent ^ 1u;
    keys.db[i] = dbb;
    keys.wb[i] = wbb;
    keys.pa[i] = pb;
    keys.used |= static_cast<std::uint8_t>(1u << i);
    keys.recent = i;
    gPairStates[slot][i] = KeptStateOf(rec, PsyStatus());
    return rec;
}

TAirStateRec AirStateOfDryBulb(double db, double pa, double rhDefault) {
    db = ClampDb(db);
    const double wb = WetBulb(pa, db, rhDefault, pmTF);
    TAirStateRec rec;
    SetState(rec, pa, db, wb, pmTB);
    return rec;
}

TAirStateRec ParseAirState(std::string_view text, double pa, double rhDefault) {
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        const double db = StrToFloat(text.substr(0, slash));
        const double wb = StrToFloat(text.substr(slash + 1));
        return AirStateOfPair(db, wb, pa);
    }
    return AirStateOfDryBulb(StrToFloat(text), pa, rhDefault);
}

std::string AirStateMessage(const TAirStateRec& rec) {
    if (rec.db > 99) return "Dry bulb too high...";
    if (rec.wb > 99) return "Wet bulb too high...";
    if (rec.db < -60) return "Dry bulb too low...";
    if (rec.wb < -60) return "Wet bulb too low...";
    if (rec.wb - rec.db > 0.1) return "Wet Bulb > Dry Bulb °C...";
    if (rec.rh < -0.01) return "Low Relative Humidity...";
    if (rec.rh > 1.01) return "High Relative Humidity...";
    if (rec.wa < -0.00001) return "Absolute Humidity < 0 g/kg...";
    // A record read raw from a file can hold NaN, which slips through every comparison above.
    for (int i = 0; i < 15; ++i)
        if (i != 11 && !std::isfinite(AirField(rec, i))) return "Bad data...";
    if (PsyStatus() != psOk) return "Bad data...";
    return std::string();
}

std::string FormatDbWb(const TAirStateRec& rec, std::string_view fmt) {
    std::string both(fmt);
    both += '/';
    both += fmt;
    return Format(both, rec.db, rec.wb);
}

std::string NormaliseAirText(std::string_view value, double pa, double rhSingle) {
    TAirStateRec rec;
    if (value.find('/') != std::string_view::npos)
        rec = ParseAirState(value, pa, 0.5);
    else
        SetState(rec, pa, StrToFloat(value), rhSingle, pmTF);
    return Format("%0.1f/%0.1f", rec.db, rec.wb);
}

std::string NormaliseAirText(double value, double pa, double rhSingle) {
    TAirStateRec rec;
    SetState(rec, pa, value, rhSingle, pmTF);
    return Format("%0.1f/%0.1f", rec.db, rec.wb);
}

} // namespace velko
