// Air texts into the reader and the normaliser, and raw numbers into the property library: no
// crash, no hang, no sanitizer report, and never a non-finite field in a returned record.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "files/TxErrors.h"
#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"

using namespace velko;

namespace {

void CheckFinite(const TAirStateRec& r) {
    for (int i = 0; i < 15; ++i)
        if (!std::isfinite(AirField(r, i))) std::abort();
}

double TakeDouble(const std::uint8_t*& data, std::size_t& size) {
    double v = 0;
    if (size >= sizeof v) {
        std::memcpy(&v, data, sizeof v);
        data += sizeof v;
        size -= sizeof v;
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;
    if (selector & 1) {
        // Text: a pressure from the selector, the rest as the air text.
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const double pa = 60.0 + (selector >> 1);
        try {
            CheckFinite(ParseAirState(text, pa, 0.5));
        } catch (const EConvertError&) {
        }
        try {
            (void)NormaliseAirText(text, pa, 0.45);
        } catch (const EConvertError&) {
        }
        return 0;
    }
    // Numbers: pressure, two values, a mode, and the same through AirState.
    const int mode = selector >> 1;
    const double pa = TakeDouble(data, size);
    const double v1 = TakeDouble(data, size);
    const double v2 = TakeDouble(data, size);
    TAirStateRec r;
    SetState(r, pa, v1, v2, mode);
    CheckFinite(r);
    (void)AirStateMessage(r);
    TAirStateRec in;
    for (int i = 0; i < 15; ++i)
        AirField(in, i) = TakeDouble(data, size);
    TAirStateRec out;
    AirState(out, in, mode);
    if (PsyStatus() == psOk) CheckFinite(out);
    if (!std::isfinite(WetBulb(pa, v1, v2, mode)) || !std::isfinite(Altitude(pa)) ||
        !std::isfinite(AtmPressure(v1)))
        std::abort();
    return 0;
}
