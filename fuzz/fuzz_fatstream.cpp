// Reads a fin-and-tube definition from arbitrary bytes, through both the versioned value stream
// and the fixed legacy record (the catalogue knows the maker "Typical", so bytes that start with
// that name take the legacy road). Only the stream's own errors (a read error, or a stored float
// that is no finite double) may leave the reader, and the definition it leaves behind must derive
// without NaN or infinity escaping.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "geometry/TxCoilMakers.h"
#include "geometry/TxFinAndTube.h"
#include "report/TxReport.h"

namespace {

void UseTestCatalogue() {
    const std::string file = "/tmp/velko-fuzz-fat-" + std::to_string(::getpid()) + ".xml";
    std::ofstream(file)
        << "<catalog><item><maker>Typical</maker>"
           "<fin t=\"0.15\" mt=\"Al\"/><tube id=\"12.5222\" od=\"13.335\" mt=\"Cu\"/>"
           "<pat sx=\"33\" sy=\"38.1\"/><model name=\"1/2 inch\" d=\"4\"/>"
           "</item></catalog>";
    velko::CoilMakers().SetFileName(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseTestCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velko::TFinAndTube fat;
    velko::TValueReader reader(std::span<const std::uint8_t>(data, size));
    try {
        fat.ReadStream(reader);
    } catch (const velko::EReadError&) {
        return 0;
    } catch (const velko::EMathError&) {
        return 0; // a stored float that is not a finite double
    }
    (void)fat.TakeError();
    if (!std::isfinite(fat.FaceArea()) || !std::isfinite(fat.SurfaceEfficiency()) ||
        !std::isfinite(fat.InternalVolume()))
        std::abort();
    try {
        velko::TRichReport sink;
        fat.ManufacturingReport(sink);
        velko::TValueWriter writer;
        fat.WriteStream(writer);
    } catch (const velko::EMathError&) {
    }
    return 0;
}
