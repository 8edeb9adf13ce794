#pragma once
// A fin-and-tube coil with air on the fin side: owns the coil's geometry, keeps copies of the
// tube-side and air-side records, manages the air flow and the two air-state records, supplies
// the air-side coefficient and pressure drop, and sizes itself for a duty (the size searches).

#include "geometry/TxFinAndTube.h"
#include "model/TxHeatX.h"
#include "psychro/TxAirState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velko {

// Details of the last air-side evaluation.
struct THoDetails {
    double Dh = 0;   // hydraulic diameter, m
    double Gmax = 0; // mass velocity in the minimum flow area, kg/(m²·s)
    double Re = 0;
    double Pr = 0;
    double Nu = 0;
    double j = 0;  // Colburn factor
    double ho = 0; // kW/(m²·K), before any tube-bank correction
};

using THoFn = double (*)(const TAirSideRec& S, const TAirStateRec& A, THoDetails& D);

// Air-side coefficient of finned tubes with circular-equivalent fins (kW/(m²·K)).
double AirSideCoefficient(const TAirSideRec& S, const TAirStateRec& A, THoDetails& D);
// Coefficient of the bare tube bank (kW/(m²·K)); used for the in-line/staggered ratio.
double TubeBankCoefficient(const TAirSideRec& S, const TAirStateRec& A);

// Parts of the core pressure-drop equation: entrance (contraction) and exit (expansion) loss
// coefficients of a core with free-flow ratio sigma, and the core friction factor.
double ContractionCoefficient(double sigma);
double ExpansionCoefficient(double sigma);
double CoreFrictionFactor(double Re);

// The model text a coil falls back to when its model string does not parse.
inline constexpr const char* DefaultCoilModel = "544 x 720 4r 12f  (14c)";

class TCoil : public TCustomHeatExchanger {
public:
    TCoil(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
          const std::string& Model);
    ~TCoil() override;

    // --- virtual operations
    std::string GetModel() override;
    void SetModel(const std::string& text) override;
    // SetModel of a text already read (CheckModelText's read of it).
    void SetModelRead(const std::string& text, const TModelTextRead& read);
    void ReadFromStream(TValueReader& reader) override;
    void ReadFromXML(TXMLFile& doc, TXMLNode node) override;
    void WriteToXML(TXMLFile& doc, TXMLNode node) override;
    void WriteReport(TRichReport& report) override;
    void WriteDiagnostics(TRichReport& report) override;
    std::string GetCSVRows() override;
    virtual void UpdateTubeWall();
    virtual void PrepareSizing(double Duty);

    // --- air flow (all end in SetAirMassFlow)
    void SetAirMassFlow(double ma);
    void SetAirVolume(double V);
    void SetFaceVelocity(double v);

    // --- air states
    void SetOnCoilText(const std::string& text);
    std::string GetOffCoilText() const;
    double GetBarometer() const;
    void SetBarometer(double p);
    void SetOnCoilDryBulb(double t);
    void SetOnCoilWetBulb(double t);
    double GetOnCoilDryBulb() const { return AirIn->db; }
    double GetOnCoilWetBulb() const { return AirIn->wb; }
    double GetOffCoilDryBulb() const { return AirOut->db; }
    double GetOffCoilWetBulb() const { return AirOut->wb; }

    // --- geometry
    void SetHeight(double value);
    void SetLength(double value);
    void SetRows(double value);
    void SetFinsPerInch(double value);
    void SetFinMaterial(int index);
    void SetModelRec(const TModelRec& rec);
    void SetMakerModelLine(const std::string& Maker, const std::string& Line);
    void SetCircuits(double value);
    void SetSerpentine(int index);
    void SetTubeMaterial(int index);
    double FaceArea() const { return Tube->FaceArea(); }
    double GetRows() const { return Tube->Rec().Rows; }
    double GetHeight() const { return Tube->Rec().fHeight; }
    double GetLength() const { return Tube->Rec().fLength; }
    double GetCircuits() const { return Tube->Rec().Circ; }
    double GetFinsPerInch() const { return Tube->Rec().fpi; }
    int GetSerpentine() const { return Tube->GetSerpentine(); }

    void RefreshGeometry();
    void SetHoFn(THoFn fn) { hoFn = fn; }
    // Air-side pressure drop, Pa.
    double AirPressureDrop() const;
    // Condensate rate, kg/s; also sets IceRate.
    double CondensateRate();
    double GetAirDPFactor() const { return AirDPFactor; }
    void SetAirDPFactor(double value) { AirDPFactor = value; }

    // --- size searches; each returns Status
    std::uint8_t SizeForFaceArea(double AirVolume, double Duty);
    std::uint8_t SizeForHeight(double AirVolume, double Duty);
    std::uint8_t SizeForLength(double AirVolume, double Duty);
    std::uint8_t SizeForRowsFins(double AirVolume, double Duty);
    std::uint8_t SizeForRows(double AirVolume, double Duty);
    std::uint8_t SizeForFinDensity(double AirVolume, double Duty);

    // --- fields
    TAirStateRec* AirIn = nullptr;
    TAirStateRec* AirOut = nullptr;
    TTubeSideRec TubeData{};
    TAirSideRec SurfaceData{};
    double AirVolume = 0;
    double AirMassFlow = 0;
    double FaceVelocity = 0;
    double AirCapacity = 0;
    double DesignVf = 2.5;
    double DesignAspect = 1.4;
    double MaxHeight = 9.144, MinHeight = 0.0254;
    double MaxLength = 10, MinLength = 0.1;
    double DesignRows = 4;
    std::int32_t DesignFins = 10;
    double DutyPerAirVolume = 15.8;
    double SurfaceEfficiency = 0;
    double IceRate = 0;
    THoFn hoFn = AirSideCoefficient;
    double DefaultAspect = 1.4;
    double DefaultRows = 4;
    std::int32_t DefaultFins = 10;
    std::string DefaultAirOn;
    double DefaultVf = 2.5;
    std::unique_ptr<TFinAndTube> Tube;
    double DewPointIn = 0;
    double BypassFactor = 0;
    double AirDPLimit = 250;
    THoDetails hoDetails;

protected:
    // The air records the coil works on before Connect gives it the caller's.
    TAirStateRec FOwnAirIn{}, FOwnAirOut{};

private:
    bool SizingPreamble(double airVolume, double Duty, bool followFace);
    void ApplySizingAirflow(double airVolume);
    std::uint8_t SecantSearch(double airVolume, double Duty, bool keepHeight);
    void TryFaceArea(double& A, double airVolume, double p2, bool keepHeight);
    void LearnDutyPerAirVolume();
    template <class Setter>
    std::uint8_t GridSearch(double airVolume, double Duty, Setter set, int count);
};

} // namespace velko
