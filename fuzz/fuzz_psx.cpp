// Air-state files into the reader: only exactly one record of finite numbers is accepted, and an
// accepted record writes back to the same bytes.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/TxAirStateBox.h"

using namespace velko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TAirStateRec rec;
    if (!DecodeAirStateFile(bytes, rec)) return 0;
    if (size != sizeof(TAirStateRec)) std::abort();
    for (int i = 0; i < 15; ++i)
        if (!std::isfinite(AirField(rec, i))) std::abort();
    if (EncodeAirStateFile(rec) != bytes) std::abort();
    (void)AirStateMessage(rec);
    return 0;
}
