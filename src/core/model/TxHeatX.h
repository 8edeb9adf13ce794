#pragma once
// The heat-exchanger base: results every exchanger has (duties, effectiveness, transfer units,
// overall coefficients, areas, solve status), the calibration factors, the effectiveness function
// and the virtual operations through which the windows solve, persist and report a model.

#include "files/TxErrors.h"
#include "files/TxXMLFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velko {

class TFluid;
class TRichReport;
class TValueReader;

// A two-dimensional array of doubles (rows x columns), stored row by row. Holds the step-by-step
// temperature profile the data chart draws.
class TFloatMat {
public:
    void Resize(int rows, int cols);
    int RowCount() const { return rows_; }
    int ColCount() const { return cols_; }
    bool Empty() const { return rows_ == 0 || cols_ == 0; }
    std::span<double> operator[](int row) {
        return {data_.data() + static_cast<std::size_t>(row) * cols_,
                static_cast<std::size_t>(cols_)};
    }
    std::span<const double> operator[](int row) const {
        return {data_.data() + static_cast<std::size_t>(row) * cols_,
                static_cast<std::size_t>(cols_)};
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> data_;
};

// Effectiveness of a counter-flow exchanger from its transfer units and capacity-rate ratio.
double CounterflowEffectiveness(double Ntu, double Cr);
// Its value with no capacity-rate ratio (one stream at constant temperature, as a condensing
// refrigerant): 1 - exp(-Ntu), for every exchanger arrangement.
inline double SaturatedStreamEffectiveness(double Ntu) {
    return 1.0 - fp::Exp(-Ntu);
}
using TEffectivenessFn = double (*)(double Ntu, double Cr);

// Solve status codes and their texts.
enum : std::uint8_t {
    ssNone = 0,
    ssIterating = 1,
    ssCountOut = 2,
    ssAborted = 3,
    ssTimeOut = 4,
    ssDataError = 5,
};
inline constexpr const char* SolveStatusNames[] = {"None",    "Iterating", "CountOut",
                                                   "Aborted", "TimeOut",   "DataError"};
// The text of a status value; values outside the table give "".
const char* SolveStatusName(std::uint8_t status);

// The on-coil dew point of the last condenser solve, shared by every coil in the process: a coil
// created later starts from it. One object, reached through LastDewPoint().
class TLastDewPoint {
public:
    static constexpr double Initial = 10.0;
    double Value = Initial;
    void Reset() { Value = Initial; }
};
TLastDewPoint& LastDewPoint();

class TCustomHeatExchanger {
public:
    explicit TCustomHeatExchanger(const std::string& model);
    virtual ~TCustomHeatExchanger() = default;
    TCustomHeatExchanger(const TCustomHeatExchanger&) = delete;
    TCustomHeatExchanger& operator=(const TCustomHeatExchanger&) = delete;

    void SetFactors(double dutyFactor, double hiFactor, double hoFactor);
    double GetFluidDPFactor() const { return FluidDPFactor; }
    void SetFluidDPFactor(double value) { FluidDPFactor = value; }
    // Makes Profile 4 rows x 100 columns.
    void ResizeProfile();

    // --- virtual operations
    virtual std::string GetModel();
    virtual void SetModel(const std::string& text);
    virtual double FluidPressureDrop();
    virtual int ConnectionSize();
    virtual void ReadFromStream(TValueReader& reader);
    virtual void ReadFromXML(TXMLFile& doc, TXMLNode node);
    virtual void WriteToXML(TXMLFile& doc, TXMLNode node);
    virtual std::uint8_t Solve();
    virtual void StepByStep(double& Duty);
    virtual void WriteReport(TRichReport& report);
    virtual void WriteDiagnostics(TRichReport& report);
    virtual std::string GetCSVRows();

    // --- fields
    std::string Model;
    double AirNtu = 0;
    double DutyFactor = 1;
    double hoFactor = 1;
    double hiFactor = 1;
    double FluidDPFactor = 1;
    double AirDPFactor = 1;
    double DefaultFluidIn = 0;
    double Rf = 0;
    double Ntu = 0;
    double Cr = 0;
    double e = 0;
    TEffectivenessFn EffectivenessFn = CounterflowEffectiveness;
    double ho = 0, hi = 0;
    double Uo = 0, Ui = 0;
    double Ao = 0, Ai = 0;
    double AreaRatio = 0;
    double ConductanceRatio = 0;
    double Vi = 0;
    double FinArea = 0;
    double WallConductivity = 0.384;
    double WallThickness = 0.003;
    double Qt = 0, Qs = 0;
    double Qmax = 0;
    std::uint8_t Status = ssNone;
    bool ModelValid = false;
    TFluid* Fluid = nullptr;
    double FluidDPLimit = 50;
    TFloatMat Profile;
    std::string Caption = "Heat Exchanger";
    bool UseFouling = true;
};

} // namespace velko
