#pragma once
// A coil with a refrigerant in its tubes: adds the refrigerant state, the tube-side pressure
// drop and the refrigerant lines of the reports.

#include "model/TxCoil.h"

#include <array>
#include <cstdint>

namespace velko {

class TRefrigState;

// Pipe roughness of the refrigerant tubes and liquid lines, m.
inline constexpr double RefrigPipeRoughness = 1.5e-6;

class TRefrigCoil : public TCoil {
public:
    TRefrigCoil(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
                const std::string& Model);

    // Refrigerant pressure drop through one circuit, kPa. Sets State->Vr.
    double FluidPressureDrop() override;
    int ConnectionSize() override;
    void ReadFromXML(TXMLFile& doc, TXMLNode node) override;
    void WriteToXML(TXMLFile& doc, TXMLNode node) override;
    void WriteReport(TRichReport& report) override;
    void WriteDiagnostics(TRichReport& report) override;
    std::string GetCSVRows() override;

    TRefrigState* State = nullptr;

protected:
    // The refrigerant state's own report lines and export rows.
    void WriteStateReport(TRichReport& report);
    std::string StateCSVRows();

private:
    // The tube-side friction factor of the last pressure drop, by the bits of the Reynolds
    // number and bore it was evaluated for: a rating, its check and its report ask for the
    // same pressure drop in turn.
    struct TFrictionMemo {
        std::uint64_t Re = 0, D = 0;
        double f = 0;
        bool Valid = false;
    };
    TFrictionMemo FTubeFriction;
    // The last drop and the velocity it left, by the bits of everything it read: the rating,
    // the check and the batch row ask for it in turn with nothing changed between.
    struct TDropMemo {
        std::array<std::uint64_t, 13> Key{};
        double Vr = 0, Drop = 0;
        bool Valid = false;
    };
    TDropMemo FLastDrop;
};

} // namespace velko
