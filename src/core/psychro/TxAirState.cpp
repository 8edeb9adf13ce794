#include "psychro/TxAirState.h"

#include <cmath>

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

} // namespace

TAirStateRec ParseAirState(std::string_view text, double pa, double rhDefault) {
    double db, wb;
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        db = ClampDb(StrToFloat(text.substr(0, slash)));
        wb = StrToFloat(text.substr(slash + 1));
        if (wb > db) wb = db;
        const double wmin = WetBulb(pa, db, 0.01, pmTF);
        if (wb < wmin) wb = wmin;
    } else {
        db = ClampDb(StrToFloat(text));
        wb = WetBulb(pa, db, rhDefault, pmTF);
    }
    TAirStateRec rec;
    SetState(rec, pa, db, wb, pmTB);
    return rec;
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
