#pragma once
// The air-cooled condenser coil: a fin-and-tube coil with a condensing refrigerant inside the
// tubes. Rates the coil (Solve), simulates the temperature profile (StepByStep), and gives the
// refrigerant pressure drop and the liquid connection size.

#include "model/TxRefrigCoil.h"

#include <array>
#include <memory>

namespace velko {

class TCondensingRefrig;
class TCondRefrigState;

// The parts of the in-tube condensation coefficient that only the fluid's properties decide: the
// film's density term and the coefficient's factor. A rating loop, whose properties stay put,
// works them out once.
struct TCondensingFilm {
    double Density = 0;
    double Factor = 0;
};
TCondensingFilm CondensingFilm(const TCondensingRefrig& Fluid);

// In-tube film condensation coefficient (kW/(m²·K)); stores the condensate rate per metre of tube
// in the fluid.
double CondensingCoefficient(const TTubeSideRec& TubeData, TCondensingRefrig& Fluid);
double CondensingCoefficient(const TTubeSideRec& TubeData, TCondensingRefrig& Fluid,
                             const TCondensingFilm& Film);

// Liquid line sizes: nominal size and inside diameter, mm.
struct TPipeSize {
    int Nominal;
    double ID;
};
inline constexpr std::array<TPipeSize, 14> ConnectionSizes = {{{6, 4.93},
                                                               {10, 8.105},
                                                               {12, 11.18},
                                                               {15, 14.255},
                                                               {20, 17.27},
                                                               {22, 20.185},
                                                               {28, 26.535},
                                                               {35, 32.485},
                                                               {42, 38.475},
                                                               {54, 50.675},
                                                               {67, 63.115},
                                                               {80, 75.315},
                                                               {92, 86.995},
                                                               {105, 99.195}}};
inline constexpr double LiquidLineLength = 20.0; // m
inline constexpr double MaxLineTempDrop = 0.6;   // K of saturation temperature

// Everything a solved condenser shows, for callers that need numbers rather than report text.
struct TCondCoilResults {
    std::uint8_t Status = 0;
    int Passes = 0; // iterations of the last Solve
    // duties and effectiveness
    double Qt = 0, Qs = 0, Qmax = 0, e = 0, Ntu = 0, Cr = 0, AirNtu = 0;
    double AirSideDuty = 0;      // ma (hao - hai)
    double SensibleAirDuty = 0;  // ma cp (dbo - dbi)
    double RefrigSideDuty = 0;   // m dh
    double DutyPerAirVolume = 0; // |Qt / air volume|
    // coefficients
    double ho = 0, hi = 0, Uo = 0, Ui = 0, Rf = 0, ConductanceRatio = 0, BypassFactor = 0;
    THoDetails hoDetails;
    // geometry
    double FaceArea = 0, Ao = 0, Ai = 0, AoPerFaceRow = 0, Vi = 0, FinArea = 0, AreaRatio = 0;
    double SurfaceEfficiency = 0;
    // air
    double Barometer = 0, Altitude = 0, AirVolume = 0, AirMassFlow = 0, FaceVelocity = 0;
    double AirCapacity = 0;
    double DbIn = 0, WbIn = 0, DbOut = 0, WbOut = 0, DewPointIn = 0;
    double CondensateRate = 0, IceRate = 0;
    double AirPressureDrop = 0; // Pa
    // refrigerant
    std::string Refrigerant;
    // Pressure is the saturation pressure at the condensing temperature in Pa, as the
    // refrigerant library gives it (the report shows it through a category based on Pa).
    double CondensingTemp = 0, Pressure = 0, LiquidDensity = 0, EnthalpyChange = 0;
    double MassFlow = 0, SubCooling = 0, Flux = 0, CondRate = 0;
    double FluidPressureDrop = 0; // kPa
    double DPRate = 0;            // kPa/m of equivalent circuit length
    double TubeVelocity = 0;      // liquid velocity in the tubes, m/s
    int ConnectionSize = -1;      // mm
    double LineVelocity = 0;      // liquid line velocity of the last size tried, m/s
};

class TCondCoil : public TRefrigCoil {
public:
    TCondCoil(const std::string& Maker, std::uint8_t TubeCode, const std::string& Model,
              double SubCooling);
    ~TCondCoil() override;

    void Connect(TAirStateRec& airIn, TAirStateRec& airOut, TCondensingRefrig& fluid);

    std::uint8_t Solve() override;
    void StepByStep(double& Duty) override;
    int ConnectionSize() override;
    // Asks for the line fluid terms ConnectionSize will look up at the state's condensing
    // temperature and sub-cooling to be brought into the cache (a hint only; nothing changes).
    void PrefetchConnectionSize() const;
    void PrepareSizing(double Duty) override;
    void ReadFromStream(TValueReader& reader) override;
    void ReadFromXML(TXMLFile& doc, TXMLNode node) override;
    void WriteToXML(TXMLFile& doc, TXMLNode node) override;
    void WriteReport(TRichReport& report) override;
    std::string GetCSVRows() override;

    // Saturation temperature drop of a liquid line of row `row` of ConnectionSizes, K, or -1 when
    // the line loses more than the saturation pressure. Sets State->Vr to the line velocity.
    double LineTemperatureDrop(int row, double tc, double mu, double rho, double L, double w);

    // Every reported quantity. Evaluates the pressure drops and the connection size, with their
    // side effects on the refrigerant velocity, in the order the diagnostics do.
    TCondCoilResults Results();

    TCondensingRefrig* RefFluid() const { return FRefFluid; }

    std::unique_ptr<TCondRefrigState> CondState;
    int Passes = 0;     // iterations of the last Solve
    int StepPasses = 0; // shooting passes of the last StepByStep

private:
    TCondensingRefrig* FRefFluid = nullptr;
};

} // namespace velko
