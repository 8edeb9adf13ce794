// Location data files and index text into the readers and the picker: no crash, no read past the
// end, no sanitizer report, and every record shown as texts.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "psychro/TxLocationDb.h"
#include "psychro/TxSelectLocation.h"

using namespace velko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first bytes up to a NUL are the index text, the rest the data file.
    const std::size_t nul = bytes.find('\0');
    const std::string index = bytes.substr(0, nul);
    const std::string records = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);

    TLocationFile file;
    file.Assign(records);
    if (static_cast<std::size_t>(file.RecordCount()) != records.size() / kLocRecordSize)
        std::abort();
    TLocationIndex idx;
    idx.SetText(index);
    TLocationRec rec;
    for (int i = 0; file.Read(i, rec); ++i) {
        if (rec.PlaceName.size() > 4 * kLocNameMax) std::abort();
        (void)LocationTableRows(rec);
        (void)idx.NameOfCode(kLocAllDatabase, rec.GroupCode);
        const TLocRecordBytes again = EncodeLocationRec(rec);
        (void)again;
    }
    for (const std::string& db : idx.Databases()) {
        (void)LocationDataFile("/none/", db);
        for (const std::string& region : idx.Regions(db))
            (void)idx.Code(db, region);
    }
    if (file.Read(file.RecordCount(), rec) || file.Read(-1, rec)) std::abort();
    return 0;
}
