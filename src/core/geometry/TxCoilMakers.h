#pragma once
// The coil makers catalogue: which tubes each coil maker builds its fin-and-tube coils with. The
// catalogue lives in "CoilMakers.xml" in the shared data folder; one maker is kept in memory at a
// time. The same unit formats an entry as one line of text and gives the makers' own model names.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

struct TModelRec;

// One tube entry of a maker. Lengths in metres in memory, millimetres in the file.
struct TMnfRec {
    std::string maker;      // maker name
    std::string name;       // entry name, such as "1/2 inch"
    std::int32_t d = 0;     // tube size code: below 100 eighths of an inch, else 100 + millimetres
    double id = 0.0;        // tube inside diameter
    double od = 0.0;        // tube outside diameter
    double sx = 0.0;        // row pitch (along the air flow)
    double sy = 0.0;        // tube pitch (across the air flow)
    double t = 0.0;         // fin thickness
    std::uint8_t kind = 0;  // 0 staggered, 1 in-line
    std::string tubemat;    // tube material short name
    std::string finmat;     // fin material short name
    double finf = 1.0;      // fin area factor
    double tubef = 1.0;     // tube inside area factor
    std::int32_t basis = 0; // circuit basis: 0 tubes high, 1 rows deep
};

using TMnfRecVec = std::vector<TMnfRec>;

// The entry the program falls back on when the catalogue has nothing to offer.
TMnfRec DefaultMnfRec();

// The catalogue with its one loaded maker. A single process-wide instance is reached through
// CoilMakers(); tests point it at their own file with SetFileName and Reset.
class TCoilMakers {
public:
    TCoilMakers() = default;

    // The catalogue file. Empty means the shared data folder's "CoilMakers.xml".
    void SetFileName(std::string fileName);
    std::string FileName() const;

    // Forgets the loaded maker so the next access reads the file again.
    void Reset();

    // Maker names in document order; an unreadable or missing file gives an empty list.
    std::vector<std::string> MakerList() const;
    // Makes Name the loaded maker (a no-op when it already is and has entries).
    void LoadMaker(const std::string& Name);
    // The entry of Maker for tube size code Code. With no entries at all the user is told, the
    // built-in default entry is answered and a "Default" maker is written into the file.
    TMnfRec LookupTube(const std::string& Maker, int Code);
    // Replaces Entry by the closest entry of Maker (keeping Entry's material names).
    void MatchCatalogue(const std::string& Maker, TMnfRec& Entry);
    // Writes the loaded maker into the catalogue file (creating the file when needed).
    void SaveMakerItem();

    const std::string& LoadedMaker() const { return makerName_; }
    const TMnfRecVec& Entries() const { return entries_; }

private:
    std::string fileName_;
    std::string makerName_;
    TMnfRecVec entries_;
};

// The process-wide catalogue.
TCoilMakers& CoilMakers();

// One-line text form of an entry (maker and tube code are not in it).
std::string EntryLine(const TMnfRec& rec);
// Reads a line written by EntryLine, or the older short layout. Never fails: a field that does not
// convert ends in a catalogue lookup of Maker with the tube code read so far.
TMnfRec ParseEntryLine(const std::string& Maker, const std::string& Line);

// The maker's own model designation of a coil; empty for makers without one.
std::string MakerModelName(const TModelRec& rec);

// Application code texts, indexed by TModelRec::Code.
inline constexpr const char* CoilCodeNames[6] = {"CW", "HW", "ST", "DX", "CD", "HR"};

} // namespace velko
