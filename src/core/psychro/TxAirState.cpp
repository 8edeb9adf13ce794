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
// state fills two, so a look-up reads one line and a hit two more; the pressure and dry bulb of
// a state are not kept, as they follow from the keys (see StateOf). 5 MB, zero until used. One
// thread uses it, the first to ask (a batch worker process inherits it with its thread); the
// others solve.
struct alignas(64) TPairKeys {
    std::uint64_t db[2] = {}, wb[2] = {}, pa[2] = {};
    std::uint8_t used = 0;   // bit i: entry i holds a state
    std::uint8_t recent = 0; // the entry used last
};
struct alignas(64) TPairState {
    // Every member zero by default, so the tables below are zero-initialized at compile time
    // and their pages are touched only where a state is kept, not by a start-up loop.
    double wb = 0, ha = 0, wa = 0, rh = 0, td = 0, pv = 0, ps = 0, ro = 0, cp = 0, k = 0, mu = 0;
    TDewPointMemo dew; // the library's kept dew point after the solve
    int status = 0;
};
static_assert(sizeof(TPairKeys) == 64 && sizeof(TPairState) == 128);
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
// finite zeroed, and z and ma are zero either way.
TAirStateRec StateOf(const TPairState& e, double db, double pa) {
    TAirStateRec rec;
    rec.pa = Sanitised(pa);
    rec.db = Sanitised(ClampDb(db));
    rec.wb = e.wb;
    rec.ha = e.ha;
    rec.wa = e.wa;
    rec.rh = e.rh;
    rec.td = e.td;
    rec.pv = e.pv;
    rec.ps = e.ps;
    rec.ro = e.ro;
    rec.cp = e.cp;
    rec.k = e.k;
    rec.mu = e.mu;
    return rec;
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
    const char* states = reinterpret_cast<const char*>(&gPairStates[slot]);
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(states + 64 * line);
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
            KeepDewPoint(e.dew);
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
    gPairStates[slot][i] = TPairState{rec.wb, rec.ha, rec.wa, rec.rh, rec.td, rec.pv, rec.ps,
                                      rec.ro, rec.cp, rec.k,  rec.mu, KeptDewPoint(), PsyStatus()};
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
