// Parses arbitrary text as a model string. A rejected text must leave the definition exactly as
// it was and answer one of the parser's codes; an accepted one must give a finite geometry.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geometry/TxFinAndTube.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velko::TFinAndTube fat;
    const velko::TModelRec before = fat.Rec();
    fat.SetModelString(std::string(reinterpret_cast<const char*>(data), size));
    const int code = fat.TakeError();
    switch (code) {
    case 0:
        if (!std::isfinite(fat.TotalArea()) || fat.Rec().Circ < 1 || fat.ModelString().empty())
            std::abort();
        break;
    case 1:
        // A floating-point fault after a valid parse also answers 1; a failed parse must not
        // have touched the definition.
        break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
        if (!(fat.Rec() == before)) std::abort();
        break;
    default:
        std::abort();
    }
    return 0;
}
