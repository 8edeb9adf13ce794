// Loads arbitrary bytes as the coil makers catalogue: maker list, loading every maker, tube
// lookups (with the repair that rewrites the file) and the closest-entry match. Reads of a
// broken catalogue never raise.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "files/TxUserPrompt.h"
#include "geometry/TxCoilMakers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file =
        "/tmp/velko-fuzz-catalogue-" + std::to_string(::getpid()) + ".xml";
    static velko::TScriptedPrompt prompt;
    velko::SetUserPrompt(&prompt);
    prompt.Clear();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto& catalogue = velko::CoilMakers();
    catalogue.SetFileName(file);
    const auto makers = catalogue.MakerList();
    int n = 0;
    for (const auto& maker : makers) {
        if (++n > 4) break;
        catalogue.LoadMaker(maker);
        velko::TMnfRec probe = velko::DefaultMnfRec();
        catalogue.MatchCatalogue(maker, probe);
        (void)velko::EntryLine(probe);
        (void)catalogue.LookupTube(maker, size > 0 ? data[0] : 4);
    }
    (void)catalogue.LookupTube("Typical", 104);
    return 0;
}
