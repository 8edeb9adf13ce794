#include "model/TxHeatX.h"

#include "files/TxErrors.h"

#include <cmath>

namespace velko {

void TFloatMat::Resize(int rows, int cols) {
    rows_ = rows < 0 ? 0 : rows;
    cols_ = cols < 0 ? 0 : cols;
    data_.assign(static_cast<std::size_t>(rows_) * cols_, 0.0);
}

double CounterflowEffectiveness(double Ntu, double Cr) {
    if (Cr == 0.0) return SaturatedStreamEffectiveness(Ntu);
    // The balanced and the general formula overflow or divide by zero for extreme arguments;
    // the exchanger is then treated with a plain saturation curve instead.
    try {
        if (Cr == 1.0) return fp::Div(Ntu, 1.0 + Ntu);
        double d = fp::Exp(-Ntu * (1.0 - Cr));
        if (std::fabs(Cr * d - 1.0) < 1e-9) return fp::Div(Ntu, Ntu + 1.0);
        return fp::Div(1.0 - d, 1.0 - Cr * d);
    } catch (const EMathError&) {
        return fp::Div(Ntu, Ntu + 0.5);
    }
}

const char* SolveStatusName(std::uint8_t status) {
    return status < std::size(SolveStatusNames) ? SolveStatusNames[status] : "";
}

TLastDewPoint& LastDewPoint() {
    static TLastDewPoint instance;
    return instance;
}

TCustomHeatExchanger::TCustomHeatExchanger(const std::string& model) : Model(model) {}

void TCustomHeatExchanger::SetFactors(double dutyFactor, double hiFactor_, double hoFactor_) {
    DutyFactor = dutyFactor;
    hiFactor = hiFactor_;
    hoFactor = hoFactor_;
}

void TCustomHeatExchanger::ResizeProfile() {
    Profile.Resize(4, 100);
}

std::string TCustomHeatExchanger::GetModel() {
    return Model;
}
void TCustomHeatExchanger::SetModel(const std::string& text) {
    Model = text;
}
double TCustomHeatExchanger::FluidPressureDrop() {
    return 0.0;
}
int TCustomHeatExchanger::ConnectionSize() {
    return -1;
}
std::uint8_t TCustomHeatExchanger::Solve() {
    throw EAbstractError();
}
void TCustomHeatExchanger::StepByStep(double&) {
    throw EAbstractError();
}
void TCustomHeatExchanger::WriteReport(TRichReport&) {}
// A bare exchanger has nothing to explain; the coil levels write the diagnostics.
void TCustomHeatExchanger::WriteDiagnostics(TRichReport&) {}
std::string TCustomHeatExchanger::GetCSVRows() {
    return {};
}

} // namespace velko
