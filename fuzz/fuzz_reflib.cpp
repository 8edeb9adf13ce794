// Fuzz target for the refrigerant library file: any bytes as "RefLib8.rdf", then every way of
// selecting a section and a sweep of property calls. Selection may raise the list and conversion
// errors and property calls the math error; anything else (a crash, a sanitizer report, another
// exception, a non-finite result) is a bug.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "files/TxErrors.h"
#include "fluids/TxRefrig.h"

using namespace velko;

namespace {

std::string FuzzFile() {
    static const std::string path = "/tmp/fuzz_reflib_" + std::to_string(getpid()) + ".rdf";
    return path;
}

void Check(double v) {
    if (!std::isfinite(v)) std::abort();
}

void Exercise(const TRefrigLib& lib) {
    const double lo = lib.MinPropertyTemperature();
    const double hi = lib.MaxPropertyTemperature();
    for (double T : {lo, (lo + hi) / 2, hi, 0.0}) {
        try {
            Check(lib.SatPressure(T));
            Check(lib.SatTemperature(lib.SatPressure(T)));
            Check(lib.LiquidVolume(T));
            Check(lib.LiquidViscosity(T));
            Check(lib.VapourViscosity(T));
            Check(lib.LiquidConductivity(T));
            Check(lib.VapourEnthalpy(T));
            Check(lib.SuperheatEnthalpy(T, T + 10));
            Check(lib.VapourVolume(T));
            Check(lib.SuperheatVolume(lib.SatPressure(T), T + 10));
            Check(lib.CompressionWork(T - 40, T, T - 30));
        } catch (const EMathError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(FuzzFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TRefrigLib lib(FuzzFile());
    Exercise(lib);
    const int count = static_cast<int>(lib.RefrigerantNames().size());
    for (int i = 0; i <= count && i < 64; ++i) {
        try {
            lib.SelectByIndex(i);
        } catch (const EListError&) {
        } catch (const EConvertError&) {
        }
        Exercise(lib);
    }
    for (int n : {-1, 0, 1, 2, 3}) {
        try {
            lib.SelectByNumber(n);
        } catch (const EListError&) {
        } catch (const EConvertError&) {
        }
    }
    return 0;
}
