// Random valid designs over the catalogue tubes and the shipped refrigerants: every rating ends
// converged or counted out with finite results.

#include "ModelFixture.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velko {
namespace {

class Uniform {
public:
    explicit Uniform(std::uint64_t seed) : gen_(seed) {}
    double operator()(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(gen_() >> 11) * 0x1.0p-53;
    }
    int Int(int lo, int hi) { return lo + static_cast<int>(gen_() % (hi - lo + 1)); }

private:
    std::mt19937_64 gen_;
};

bool AllFinite(const TCondCoilResults& r) {
    for (double v : {r.Qt,
                     r.Qs,
                     r.Qmax,
                     r.e,
                     r.Ntu,
                     r.AirNtu,
                     r.AirSideDuty,
                     r.SensibleAirDuty,
                     r.RefrigSideDuty,
                     r.ho,
                     r.hi,
                     r.Uo,
                     r.Ui,
                     r.ConductanceRatio,
                     r.BypassFactor,
                     r.AirVolume,
                     r.AirMassFlow,
                     r.DbOut,
                     r.WbOut,
                     r.AirPressureDrop,
                     r.FluidPressureDrop,
                     r.DPRate,
                     r.MassFlow,
                     r.Pressure,
                     r.LineVelocity,
                     r.CondensateRate,
                     r.IceRate})
        if (!std::isfinite(v)) return false;
    return true;
}

TEST(Sweep, RandomDesignsConvergeWithFiniteResults) {
    test::ResetProcessObjects(true);
    CoilMakers().LoadMaker("Typical");
    std::vector<int> tubes;
    for (const TMnfRec& e : CoilMakers().Entries())
        tubes.push_back(e.d);
    ASSERT_FALSE(tubes.empty());
    std::vector<std::string> refrigerants = RefrigLib().RefrigerantNames();
    if (refrigerants.empty()) refrigerants.push_back("R22");

    Uniform u(20261224);
    const int count = 3000;
    int countOut = 0, zeroDuty = 0;
    for (int i = 0; i < count; ++i) {
        const double H = u(150, 2500), L = u(300, 5000);
        const int rows = u.Int(1, 8), fpi = u.Int(4, 16);
        const double db = u(-20, 45), rh = u(0.1, 0.9), vf = u(0.5, 5), tc = u(30, 65);
        const std::string& refrigerant =
            refrigerants[u.Int(0, static_cast<int>(refrigerants.size()) - 1)];
        const int tube = tubes[u.Int(0, static_cast<int>(tubes.size()) - 1)];

        TAirStateRec on{}, off{};
        SetState(on, u(85, 102), db, rh, pmTF);
        off = on;
        TCondensingRefrig fluid("Condensing Refrig", tc, refrigerant);
        TCondCoil coil("Typical", static_cast<std::uint8_t>(tube),
                       Format("%0.0f %0.0f %dr %df 1c", H, L, rows, fpi), 5.0);
        ASSERT_TRUE(coil.ModelValid) << i;
        coil.Connect(on, off, fluid);
        coil.SetSerpentine(u.Int(80, 125));
        coil.SetFaceVelocity(vf);
        coil.CondState->SetCondensingTemp(tc);
        const std::string what = coil.GetModel() + " tube " + std::to_string(tube) + " " +
                                 refrigerant + " tc " + std::to_string(tc) + " air " +
                                 std::to_string(db) + " vf " + std::to_string(vf);
        std::uint8_t status = 99;
        ASSERT_NO_THROW(status = coil.Solve()) << what;
        ASSERT_TRUE(status == 0 || status == 2) << what;
        countOut += status == 2;
        const TCondCoilResults r = coil.Results();
        ASSERT_TRUE(AllFinite(r)) << what;
        ASSERT_GE(r.Qt, 0) << what;
        if (r.Qt == 0) {
            ++zeroDuty;
            ASSERT_LE(tc, on.db + 1e-9) << what;
        } else {
            ASSERT_GT(off.db, on.db) << what;
            ASSERT_LT(off.db, tc) << what;
            ASSERT_NEAR(r.RefrigSideDuty, r.Qt, 1e-9 * r.Qt) << what;
        }
    }
    std::printf("[ sweep    ] %d designs, %d refrigerants, %d tubes: CountOut %d (%.2f %%), "
                "no duty %d\n",
                count, static_cast<int>(refrigerants.size()), static_cast<int>(tubes.size()),
                countOut, 100.0 * countOut / count, zeroDuty);
    ::testing::Test::RecordProperty("CountOutShare", Format("%0.4f", double(countOut) / count));
}

TEST(Sweep, SuccessfulSizeSearchesMeetTheirDutyWithinBounds) {
    test::ResetProcessObjects(true);
    const std::vector<std::string>& names = RefrigLib().RefrigerantNames();
    Uniform u(4711);
    const int count = 300;
    int met[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const double duty = u(2, 150), db = u(15, 43), tc = db + u(8, 25);
        const std::string refrigerant =
            names.empty() ? "R22" : names[u.Int(0, int(names.size()) - 1)];
        const int search = i % 3;
        const double airVolume = u.Int(0, 1) ? 0.0 : duty / u(8, 20);
        test::TDesign d(test::DefaultDesignModel, db, db - u(5, 12), 2.5, tc, refrigerant);
        TCondCoil& c = *d.coil;
        std::uint8_t status = 0;
        ASSERT_NO_THROW(status = search == 0   ? c.SizeForFaceArea(airVolume, duty)
                                 : search == 1 ? c.SizeForLength(airVolume, duty)
                                               : c.SizeForHeight(airVolume, duty));
        ASSERT_TRUE(status == 0 || status == 2 || status == 5) << i;
        if (status != 0) continue;
        ++met[search];
        const std::string what = std::to_string(i) + " " + c.GetModel() + " duty " +
                                 std::to_string(duty) + " Qt " + std::to_string(c.Qt);
        if (search == 2) { // a step search: whole tube pairs, at least 98 % of the duty
            ASSERT_GE(c.Qt, 0.98 * duty) << what;
        } else {
            ASSERT_NEAR(c.Qt, duty, std::max(0.005 * duty, 1e-4)) << what;
        }
        ASSERT_LE(c.GetLength(), c.MaxLength + 1e-9) << what;
        ASSERT_GE(c.GetLength(), c.MinLength - 1e-9) << what;
        ASSERT_LE(c.GetHeight(), c.MaxHeight + 2 * c.Tube->GetSy() + 1e-9) << what;
        ASSERT_GE(c.GetHeight(), c.MinHeight - 1e-9) << what;
    }
    std::printf("[ sweep    ] size searches met their duty: face area %d/%d, length %d/%d, "
                "height %d/%d\n",
                met[0], count / 3, met[1], count / 3, met[2], count / 3);
    EXPECT_GT(met[0], count / 3 / 2); // most face-area searches succeed
}

} // namespace
} // namespace velko
