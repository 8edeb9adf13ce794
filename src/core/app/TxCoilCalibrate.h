#pragma once
// The coil calibrator: five multiplying factors on the condenser model (duty, air-side and
// refrigerant-side film coefficients, air and refrigerant pressure drops), applied and solved at
// once so the user can step a factor and watch the duties and pressure drops move.

#include <array>
#include <string>

namespace velko {

class TCondCoil;

class TCalibrateForm {
public:
    // Edit order of the five factors.
    enum TFactor : int { cfDuty = 0, cfHo = 1, cfHi = 2, cfAirDP = 3, cfFluidDP = 4 };
    static constexpr std::array<const char*, 5> Captions = {"Q Factor", "ho Factor", "hi Factor",
                                                            "ADP Factor", "Fluid DP Factor"};
    // Step of one up/down click of each factor.
    static constexpr std::array<double, 5> Steps = {1.0001, 1.0001, 1.0001, 1.001, 1.001};

    // The coil under calibration (not owned).
    TCondCoil* Coil = nullptr;
    // The ".cal" file; empty: the executable's path with extension ".cal".
    std::string CalFileName;

    // The edit texts ("%0.4f").
    const std::string& EditText(int factor) const { return FEdits.at(factor); }
    // A typed entry; read back as a number (an unreadable text keeps the previous value).
    void SetEditText(int factor, const std::string& text);
    double Factor(int factor) const;

    // Result texts.
    std::string TotalDutyText, SensibleDutyText, SHRText, AirDPText, FluidDPText;
    std::string StatusText; // the coil's model name
    bool FluidDPEnabled = true;

    void SetFluidDPEnabled(bool flag) { FluidDPEnabled = flag; }
    // The window became active: status, the coil's factors into the edits, ApplyAndSolve.
    void FormActivate();
    // Factors into the coil, solve the coil, show the results.
    void ApplyAndSolve();
    // Up (true) or down click of a factor's button.
    void UpDownClick(int factor, bool up);
    // Leaving an edit and the "Update" button: write the ".cal" file, then ApplyAndSolve.
    void EditExit();
    void UpdateClick() { EditExit(); }
    // "Reset": every factor 1.0.
    void ResetClick();
    // Writes the five factors to the ".cal" file, read-only and hidden where the file system
    // allows; failures are ignored. Returns whether it was written.
    bool WriteCalFile() const;
    std::string CalFile() const;

private:
    void SetFactor(int factor, double value);
    std::array<std::string, 5> FEdits{"1.0000", "1.0000", "1.0000", "1.0000", "1.0000"};
    std::array<double, 5> FValues{1, 1, 1, 1, 1};
};

} // namespace velko
