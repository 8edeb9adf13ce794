#pragma once
// The geometric definition of one fin-and-tube coil and everything the thermal model derives from
// it: areas, tube counts, fin efficiency, free-flow ratio, hydraulic diameter, internal volume,
// circuit length and weight. Every setter ends in UpdateGeometry, so the derived values always
// belong to the current definition.

#include "geometry/TxCoilMakers.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace velko {

class TValueReader;
class TValueWriter;
class TXMLFile;
class TRichReport;

// The coil definition. Lengths in metres.
struct TModelRec {
    std::string Mnf = "Default"; // coil maker name
    std::uint8_t Tube = 4;       // catalogue tube size code
    std::string Model;           // catalogue tube entry name
    std::uint8_t Code = 0;       // application code, index into CoilCodeNames
    double fHeight = 0.5334;     // finned height
    double fLength = 0.74;       // finned length
    double Rows = 4;             // rows in the air direction (may be fractional)
    double fpi = 10;             // fins per inch
    double Circ = 7;             // refrigerant circuits
    std::int32_t cb = 0;         // circuit basis: 0 tubes high, 1 rows deep
    std::int32_t Serp = 103;     // serpentine index ("1/2")
    double Sx = 0.033;           // row pitch
    double Sy = 0.0381;          // tube pitch in the face
    std::uint8_t tp = 0;         // tube pattern: 0 staggered, 1 in-line
    double ID = 0.0125222;       // tube inside diameter
    double OD = 0.013335;        // tube outside diameter
    double tf = 0.0001524;       // fin thickness
    double fc = 1;               // fin area factor
    double ft = 1;               // tube inside area factor
    bool Rifle = false;          // internally grooved tube
    std::int32_t Sections = 1;   // coil sections
    std::uint8_t Mf = 1;         // fin material (Al)
    std::uint8_t Mt = 0;         // tube material (Cu)
    std::uint8_t Mc = 3;         // casing material (GI)
    double tc = 0.0016;          // casing thickness

    bool operator==(const TModelRec&) const = default;
};

// Takes a catalogue entry's tube data into a definition; its dimensions, circuits, serpentine,
// rifling, sections and casing stay as they were.
void TakeMnfRec(TModelRec& rec, const TMnfRec& entry);

struct TMaterial {
    const char* Short;
    const char* Long;
    double Density;      // kg/m³
    double Conductivity; // kW/(m·K)
};

inline constexpr int MaterialCount = 8;
extern const std::array<TMaterial, MaterialCount> Materials;
// First material whose short name matches (ignoring case), else def.
int MaterialIndex(std::string_view name, int def);
// The material row of an index; indexes outside the table give the nearest valid row.
inline const TMaterial& MaterialOf(int index) {
    // Material codes come from files; one outside the table must not read past it.
    if (index < 0) index = 0;
    if (index >= MaterialCount) index = MaterialCount - 1;
    return Materials[index];
}

struct TSerpentine {
    const char* Text;
    double Value;
};
inline constexpr int SerpentineCount = 142;
extern const std::array<TSerpentine, SerpentineCount> Serpentines;
// Index of the largest table value not above Ratio, searched from Hint (see the .cpp).
int NearestSerpentine(int Hint, double Ratio);
// The text of a serpentine index ("" outside the table).
std::string SerpentineText(int index);

inline constexpr const char* CircuitBasisNames[2] = {"Tubes high", "Rows deep"};
inline constexpr const char* ConnectionEndNames[2] = {"Same", "Opposite"};
inline constexpr const char* TubePatternNames[2] = {"Staggered", "In-line"};

// Tube-side data for the refrigerant-side model.
struct TTubeSideRec {
    double ID;         // tube inside diameter
    double Wall;       // wall thickness (OD - ID) / 2
    double Kt;         // tube material conductivity
    double InsideArea; // inside area per circuit
    double TubeArea;   // flow area of one tube
    double FlowArea;   // flow area of all circuits
    double Perimeter;  // inside perimeter
    double EqLength;   // equivalent length per circuit
    double CircLength; // circuit length
};

// Air-side data for the air-side model.
struct TAirSideRec {
    double Rows;
    std::int32_t Tube;
    double Sx;
    double Sy;
    std::uint8_t tp;
    double OD;
    double FaceArea;
    double FinGap; // fin pitch - tf
    double FinHeight;
    double tf;
    double FinPitch;
    double Dc;      // collar diameter
    double Kf;      // fin material conductivity
    double Kt;      // tube material conductivity
    double Sigma;   // free-flow ratio
    double Dh;      // hydraulic diameter
    double SurfEff; // surface efficiency
};

// Error codes of the model string and of UpdateGeometry.
enum : int {
    fatOk = 0,
    fatBadNumber = 1, // a number missing or unreadable, or a floating-point fault
    fatBadFins = 2,
    fatBadHeight = 5,
    fatBadLength = 6,
    fatBadRows = 7,
    fatBadCircuits = 8,
};

// The FAT stream's version text.
inline constexpr const char* FatStreamVersion = "FAT 1.0.0.3";
// Size of the fixed record of the oldest stream layout.
inline constexpr int FatLegacyRecordSize = 384;

// Reads the five main values of a model text ("686 1720 3r 8f 9c": height and length in mm,
// rows, fins per inch, circuits) into values; fatOk, or the code of what is wrong with it.
int ReadModelText(std::string_view text, double (&values)[5]);
// The same read through the general line parser (TLineParser); kept so the tests hold the one
// above to it.
int ReadModelTextByLineParser(std::string_view text, double (&values)[5]);

// A model text as ReadModelText reads it: its code, and on fatOk its five values as written.
struct TModelTextRead {
    int Code = fatBadNumber;
    double Values[5] = {};
};

// What a geometry of the default tube (TModelRec's defaults) makes of a model text: the code
// SetModelString and TakeError would give on it, and on fatOk the five values it would then
// hold (fHeight, fLength, Rows, fpi, Circ) written into rec; nothing else of rec changes. The
// verdict comes from the numbers read, without deriving the rest of that geometry. With read,
// the text's read is left there, for SetModelRead to take instead of reading the text again.
int CheckModelText(const std::string& text, TModelRec& rec, TModelTextRead* read = nullptr);

class TFinAndTube {
public:
    // The default definition, geometry updated, no catalogue access.
    TFinAndTube();
    // Starts from the default definition with Code, takes the model string when it is valid, then
    // the catalogue tube of Maker and TubeCode.
    TFinAndTube(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
                const std::string& ModelString);

    void SetMakerTube(const std::string& Maker, std::uint8_t TubeCode);
    // Parses and, when valid, takes the five main dimensions; otherwise keeps the error code.
    void SetModelString(const std::string& text);
    // SetModelString of the text that gave read.
    void SetModelRead(const TModelTextRead& read);
    void SetHeight(double value);
    void SetLength(double value);
    void SetRows(double value);
    void SetFinsPerInch(double value);
    void SetCircuits(double value); // clamped to [1, 1600]
    void SetSerpentine(int index);
    void SetFinMaterial(int index);
    void SetModelRec(const TModelRec& rec);
    void SetMakerModelLine(const std::string& Maker, const std::string& Line);

    int GetCircuitBasis() const { return FRec.cb; }
    int GetSerpentine() const { return FRec.Serp; }
    double GetSy() const { return FRec.Sy; }

    // The last error code, reset to 0.
    int TakeError() {
        const int e = FError;
        FError = 0;
        return e;
    }

    void TubeSide(TTubeSideRec& rec) const;
    void AirSide(TAirSideRec& rec) const;
    // Coil weight in kg; also stores the parts.
    double CoilWeight();
    void ManufacturingReport(TRichReport& sink);

    // The "FAT" value stream. Errors of the value reader propagate (EReadError, or EMathError
    // for a stored float that is no finite double) and leave the definition unchanged.
    void WriteStream(TValueWriter& writer) const;
    void ReadStream(TValueReader& reader);
    // The design document's "fat" element below parent.
    void WriteXml(TXMLFile& xml, pugi::xml_node parent) const;
    void ReadXml(TXMLFile& xml, pugi::xml_node parent);

    // Recomputes every derived value from the definition.
    void UpdateGeometry();

    // Catalogue entry <-> definition.
    void TakeMnfRec(const TMnfRec& entry);
    TMnfRec ToMnfRec() const;

    const TModelRec& Rec() const { return FRec; }
    // "686 x 1720  3r  8f  9c", written when first asked for after a change (a batch changes
    // the geometry far more often than anyone reads the text).
    const std::string& ModelString() const;

    double FaceArea() const { return FFaceArea; }
    int TubesHigh() const { return FTubesHigh; }
    double TubeCount() const { return FTubeCount; }
    double FinPitch() const { return FFinPitch; }
    double FinCount() const { return FFinCount; }
    double Depth() const { return FDepth; }
    double CollarDiameter() const { return FDc; }
    double FinHeight() const { return FFinHeight; }
    double FinParameter() const { return FmL; }
    double FinEfficiency() const { return FFinEff; }
    double SurfaceEfficiency() const { return FSurfEff; }
    double FinArea() const { return FFinArea; }
    double TotalArea() const { return FTotalArea; }
    double InsideArea() const { return FInsideArea; }
    double TubeFlowArea() const { return FTubeFlowArea; }
    double AreaRatio() const { return FAreaRatio; }
    double AreaPerFacePerRow() const { return FAreaPerFaceRow; }
    double FreeFlowRatio() const { return FSigma; }
    double FreeFlowArea() const { return FFreeFlowArea; }
    double HydraulicDiameter() const { return FDh; }
    double InternalVolume() const { return FIntVolume; }
    int ConnectionEnd() const { return FConnEnd; }

    double TubeWeight() const { return FWtTubes; }
    double FinWeight() const { return FWtFins; }
    double CasingWeight() const { return FWtCasing; }
    double BendWeight() const { return FWtBends; }
    double HeaderWeight() const { return FWtHeaders; }
    double Weight() const { return FWeight; }

    // Formats the model string of five main values.
    static std::string FormatModelString(double heightM, double lengthM, double rows, double fpi,
                                         double circ);
    // The same text through the general Format; kept so the tests hold the one above to it.
    static std::string FormatModelStringByFormat(double heightM, double lengthM, double rows,
                                                 double fpi, double circ);

private:
    // FormatModelString's text written at `buf` (kModelTextRoom chars); returns its end.
    static constexpr std::size_t kModelTextRoom = 160;
    static char* WriteModelString(char* buf, double heightM, double lengthM, double rows,
                                  double fpi, double circ);
    void UpdateSteps();
    bool UpdatePlainSteps();
    bool TubeTermsKnown() const;
    void TubeSideOf(TTubeSideRec& rec) const; // TubeSide, computed
    void ReadBack();
    void ReadLegacyRecord(const std::uint8_t* raw);

    TModelRec FRec;
    mutable std::string FModelString;
    mutable bool FModelStringStale = false;
    double FModelValues[5] = {}; // height, length, rows, fpi, circuits the text is due for
    // The terms UpdateSteps derives from the tube alone, and the bits of the tube they are of.
    struct TTubeTerms {
        bool Valid = false;
        std::uint64_t OD = 0, tf = 0, Sx = 0, Sy = 0, ID = 0;
        std::uint8_t Mf = 0;
        double Dc = 0, FinHeight = 0, TubeFlowArea = 0, Diagonal = 0, mL = 0, FinEff = 0;
    };
    TTubeTerms FTubeTerms;
    // TubeSide's last record, and the bits of what it was made of.
    struct TTubeSideMemo {
        bool Valid = false;
        std::uint64_t ID = 0, OD = 0, Circ = 0, fLength = 0, Sx = 0, Sy = 0, InsideArea = 0,
                      TubeCount = 0;
        std::uint8_t Mt = 0;
        TTubeSideRec Rec{};
    };
    mutable TTubeSideMemo FTubeSideMemo;
    int FError = 0;

    double FFaceArea = 0;
    int FTubesHigh = 0;
    double FTubeCount = 0;
    double FFinPitch = 0;
    double FFinCount = 0;
    double FDepth = 0;
    double FDc = 0;
    double FFinHeight = 0;
    double FmL = 0;
    double FFinEff = 0;
    double FSurfEff = 0;
    double FFinArea = 0;
    double FTotalArea = 0;
    double FInsideArea = 0;
    double FTubeFlowArea = 0;
    double FAreaRatio = 0;
    double FAreaPerFaceRow = 0;
    double FSigma = 0;
    double FFreeFlowArea = 0;
    double FDh = 0;
    double FIntVolume = 0;
    int FConnEnd = 0;

    double FWtTubes = 0;
    double FWtFins = 0;
    double FWtCasing = 0;
    double FWtBends = 0;
    double FWtHeaders = 0;
    double FWeight = 0;
};

} // namespace velko
