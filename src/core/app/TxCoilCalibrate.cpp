#include "app/TxCoilCalibrate.h"

#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "model/TxCondCoil.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include <fstream>

namespace velko {

void TCalibrateForm::SetFactor(int factor, double value) {
    FValues.at(static_cast<std::size_t>(factor)) = value;
    FEdits.at(static_cast<std::size_t>(factor)) = Format("%0.4f", value);
}

double TCalibrateForm::Factor(int factor) const {
    return FValues.at(static_cast<std::size_t>(factor));
}

void TCalibrateForm::SetEditText(int factor, const std::string& text) {
    double value = 0;
    if (TryStrToFloat(Trim(text), value) && std::isfinite(value)) SetFactor(factor, value);
}

void TCalibrateForm::FormActivate() {
    if (!Coil) return;
    StatusText = Coil->GetModel();
    SetFactor(cfDuty, Coil->DutyFactor);
    SetFactor(cfHo, Coil->hoFactor);
    SetFactor(cfHi, Coil->hiFactor);
    SetFactor(cfAirDP, Coil->GetAirDPFactor());
    SetFactor(cfFluidDP, Coil->GetFluidDPFactor());
    ApplyAndSolve();
}

void TCalibrateForm::ApplyAndSolve() {
    if (!Coil) return;
    Coil->DutyFactor = Factor(cfDuty);
    Coil->hoFactor = Factor(cfHo);
    Coil->hiFactor = Factor(cfHi);
    Coil->SetAirDPFactor(Factor(cfAirDP));
    Coil->SetFluidDPFactor(Factor(cfFluidDP));
    Coil->Solve();
    TotalDutyText = Format("%0.3f", Coil->Qt);
    SensibleDutyText = Format("%0.3f", Coil->Qs);
    // No duty: the ratio is "infinite" with the sign of the sensible duty.
    const double shr = Coil->Qt == 0 ? std::copysign(1.7e308, Coil->Qs) : Coil->Qs / Coil->Qt;
    SHRText = Format("%0.4g", shr);
    AirDPText = Format("%0.1f", Coil->AirPressureDrop());
    FluidDPText = Format("%0.1f", Coil->FluidPressureDrop());
}

void TCalibrateForm::UpDownClick(int factor, bool up) {
    const double step = Steps.at(static_cast<std::size_t>(factor));
    const double v = Factor(factor);
    SetFactor(factor, up ? v * step : v / step);
    ApplyAndSolve();
}

void TCalibrateForm::EditExit() {
    WriteCalFile();
    ApplyAndSolve();
}

void TCalibrateForm::ResetClick() {
    for (int i = 0; i < 5; ++i)
        SetFactor(i, 1.0);
    ApplyAndSolve();
}

std::string TCalibrateForm::CalFile() const {
    if (!CalFileName.empty()) return CalFileName;
    try {
        return Folders().ProgramFolder + Folders().ProgramBaseName + ".cal";
    } catch (const std::exception&) {
        return std::string();
    }
}

bool TCalibrateForm::WriteCalFile() const {
    const std::string name = CalFile();
    if (name.empty()) return false;
    // The file is kept read-only between writes; lift that first.
    ::chmod(name.c_str(), 0644);
    char bytes[40];
    const double order[5] = {Factor(cfDuty), Factor(cfHo), Factor(cfHi), Factor(cfAirDP),
                             Factor(cfFluidDP)};
    for (int i = 0; i < 5; ++i) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(order[i]);
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    bool ok = false;
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes, sizeof bytes);
            out.close();
            ok = !out.fail();
        }
    }
    // Read-only; this platform has no hidden attribute for a file whose name is fixed.
    ::chmod(name.c_str(), 0444);
    return ok;
}

} // namespace velko
