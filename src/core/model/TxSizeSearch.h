#pragma once
// Sizing a condenser for a duty, with a verdict: the six geometry searches of the coil, and two
// searches that keep the coil and move an operating condition instead, the condensing
// temperature or the airflow (face velocity). Every search answers whether it met the duty, so
// no caller presents the closest grid candidate or a stalled search as a coil that does the job.

#include <array>
#include <cstdint>
#include <string>

namespace velko {

class TCondCoil;

enum TSizeMethod : int {
    smFaceArea = 0,
    smHeight,
    smLength,
    smRows,
    smFins,
    smRowsFins,
    smCondensing,
    smAirflow,
};

// The methods by the names the command line and the documents use.
inline constexpr std::array<const char*, 8> SizeMethodNames = {
    "face-area", "height", "length", "rows", "fins", "rows-fins", "condensing", "airflow"};
// -1 for an unknown name.
int SizeMethodIndex(const std::string& name);
// The searches that pick the closest of a set of candidates (rows, fin densities, heights in
// whole tube pairs) rather than converging on the duty.
inline bool IsGridMethod(int method) {
    return method == smRows || method == smFins || method == smRowsFins || method == smHeight;
}

// The duty counts as met within half a percent, or 0.1 W for the smallest duties.
inline constexpr double kDutyMetFraction = 0.005;
inline constexpr double kDutyMetFloor = 1e-4; // kW
bool DutyIsMet(double duty, double achieved);

struct TSearchVerdict {
    int Method = smFaceArea;
    double Duty = 0;     // kW asked for
    double Achieved = 0; // kW the coil rejects as the search left it
    bool Met = false;
    std::uint8_t Status = 0; // the search's solve status (0 found, 2 count out, 5 data error)
    // "met", "closest: not met" (grid searches), "not met: ..." or "out of reach: ..."
    std::string StatusText;
    // Why a search ended without an answer (the two operating-point searches); "" otherwise.
    std::string Reason;
};

// The verdict on a search that ended with status and left the coil rejecting achieved; reason
// is the search's own explanation, if it gave one.
TSearchVerdict MakeVerdict(int method, double duty, std::uint8_t status, double achieved,
                           const std::string& reason = "");

// Range the condensing-temperature search moves in: from just above the on-coil air (and the
// lower end of the refrigerant's property range, and 15 °C) to the upper end of the property
// range (and 125 °C). The approach keeps the coil rejecting some heat at the low end.
inline constexpr double kMinSearchApproach = 0.5;   // K above the on-coil dry bulb
inline constexpr double kMinSearchCondensing = 15;  // °C, the lowest the design accepts
inline constexpr double kMaxSearchCondensing = 125; // °C, the highest the design accepts
// Range of the airflow search: the face velocities the design accepts.
inline constexpr double kMinSearchVelocity = 0.5; // m/s
inline constexpr double kMaxSearchVelocity = 10;  // m/s

// The condensing temperature at which the coil rejects duty (kW), the airflow fixed at
// airVolume (m³/s) when positive, else as the coil holds it. Returns the status: 0 found,
// 2 the root search ran out of steps, 5 the duty is out of reach at the range's ends or a solve
// failed; why gets the reason of a 5. The coil is left at the answer (or at the nearer end).
std::uint8_t SizeForCondensing(TCondCoil& coil, double airVolume, double duty, std::string& why);
// The face velocity at which the coil rejects duty; statuses as SizeForCondensing.
std::uint8_t SizeForAirflow(TCondCoil& coil, double duty, std::string& why);

// Runs one of the eight searches and judges it. airVolume > 0 fixes the airflow of the geometry
// searches and the condensing search; otherwise the geometry searches set the airflow from the
// coil's design face velocity. Exceptions of the searches become status 5.
TSearchVerdict RunSizeSearch(TCondCoil& coil, int method, double airVolume, double duty);

} // namespace velko
