// Feeds arbitrary bytes to the INI readers as a file, reads every section and key with every
// typed read, then saves the in-memory copy and checks that a second load/save changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/TxErrors.h"
#include "files/TxIniFiles.h"

namespace {

// A plain array, so the clean-up at exit never meets an already destroyed string.
char gFolder[] = "/tmp/velko-fuzz-ini-XXXXXX";

void RemoveFolder() {
    ::unlink((std::string(gFolder) + "/in.ini").c_str());
    ::unlink((std::string(gFolder) + "/out.ini").c_str());
    ::rmdir(gFolder);
}

std::string Folder() {
    static const bool made = [] {
        if (!::mkdtemp(gFolder)) std::abort();
        std::atexit(RemoveFolder);
        return true;
    }();
    (void)made;
    return gFolder;
}

void ReadEverything(const velko::TCustomIniFile& ini) {
    velko::TStringList sections, keys, values;
    ini.ReadSections(sections);
    std::vector<std::uint8_t> bytes;
    for (const std::string& section : sections) {
        ini.ReadSection(section, keys);
        ini.ReadSectionValues(section, values);
        (void)ini.SectionExists(section);
        for (const std::string& key : keys) {
            (void)ini.ReadString(section, key, "d");
            (void)ini.ReadInteger(section, key, 1);
            (void)ini.ReadFloat(section, key, 1.0);
            (void)ini.ReadBool(section, key, true);
            (void)ini.ReadDateTime(section, key, 0.0);
            (void)ini.ReadTime(section, key, 0.0);
            (void)ini.ReadBinaryStream(section, key, bytes);
            (void)ini.ValueExists(section, key);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string source = Folder() + "/in.ini";
    const std::string saved = Folder() + "/out.ini";
    if (!velko::WriteFileAtomic(source, input)) std::abort();

    velko::TIniFile file(source);
    ReadEverything(file);

    velko::TMemIniFile mem(source);
    ReadEverything(mem);
    mem.Rename(saved, false);
    mem.UpdateFile();
    std::string first, second;
    velko::ReadFileBytes(saved, first);
    velko::TMemIniFile again(saved);
    again.UpdateFile();
    velko::ReadFileBytes(saved, second);
    if (first != second) std::abort(); // saving what was loaded must be stable

    // Keys and values taken from the input itself: refused texts raise EFileError, nothing else.
    velko::TStringList sections;
    again.ReadSections(sections);
    const std::string probe = input.substr(0, 16);
    try {
        again.WriteString(sections.Count() ? sections[0] : std::string("s"), probe, probe);
        file.WriteString("s", probe, probe);
        if (file.ReadString("s", probe, "\x01") == "\x01")
            std::abort(); // a write that was accepted must read back
        again.UpdateFile();
    } catch (const velko::EFileError&) {
    }
    return 0;
}
