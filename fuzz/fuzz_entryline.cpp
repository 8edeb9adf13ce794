// Parses arbitrary text as a catalogue entry line in both layouts. ParseEntryLine never fails: a
// bad field ends in a catalogue lookup, which must find the test maker's entry (no repair). A
// parsed entry must format again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "files/TxUserPrompt.h"
#include "geometry/TxCoilMakers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string file = "/tmp/velko-fuzz-entry-" + std::to_string(::getpid()) + ".xml";
    std::ofstream(file) << "<catalog><item><maker>Typical</maker>"
                           "<model name=\"1/2 inch\" d=\"4\"/></item></catalog>";
    velko::CoilMakers().SetFileName(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static velko::TScriptedPrompt prompt;
    velko::SetUserPrompt(&prompt);
    const std::string line(reinterpret_cast<const char*>(data), size);
    const velko::TMnfRec rec = velko::ParseEntryLine("Typical", line);
    if (rec.maker != "Typical" || !prompt.Shown().empty()) std::abort();
    (void)velko::EntryLine(rec);
    return 0;
}
