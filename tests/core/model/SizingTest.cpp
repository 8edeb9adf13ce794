// The size searches: preamble, secant searches and their outcomes, step and grid searches.

#include "ModelFixture.h"

#include <cmath>
#include <vector>

namespace velko {
namespace {

using test::ModelTest;
using test::TDesign;

class SizingTest : public ModelTest {};

TEST_F(SizingTest, TinyDutyIsADataErrorAndChangesNothing) {
    TDesign d;
    const TModelRec before = d.coil->Tube->Rec();
    const double ma = d.coil->AirMassFlow;
    using Search = std::uint8_t (TCoil::*)(double, double);
    for (Search s : {&TCoil::SizeForFaceArea, &TCoil::SizeForHeight, &TCoil::SizeForLength,
                     &TCoil::SizeForRows, &TCoil::SizeForFinDensity, &TCoil::SizeForRowsFins}) {
        d.coil->Status = 0;
        EXPECT_EQ(((*d.coil).*s)(0, 0.005), 5);
        EXPECT_EQ(d.coil->Status, 5);
    }
    EXPECT_TRUE(d.coil->Tube->Rec() == before);
    EXPECT_DOUBLE_EQ(d.coil->AirMassFlow, ma);
}

struct FaceCase {
    double airVolume, duty;
};

class FaceAreaSearch : public ::testing::TestWithParam<FaceCase> {
protected:
    void SetUp() override { test::ResetProcessObjects(); }
};

TEST_P(FaceAreaSearch, MeetsItsDutyWithinTheBounds) {
    const FaceCase p = GetParam();
    TDesign d;
    TCondCoil& c = *d.coil;
    ASSERT_EQ(c.SizeForFaceArea(p.airVolume, p.duty), 0);
    EXPECT_NEAR(c.Qt, p.duty, 1e-3 * p.duty);
    EXPECT_GE(c.GetHeight(), c.MinHeight);
    EXPECT_LE(c.GetHeight(), c.MaxHeight);
    EXPECT_GE(c.GetLength(), c.MinLength - 1e-12);
    EXPECT_LE(c.GetLength(), c.MaxLength + 1e-12);
    // the height is a whole number of tube pairs
    const double pairs = c.GetHeight() / (2 * c.Tube->GetSy());
    EXPECT_NEAR(pairs, std::round(pairs), 1e-9);
    if (p.airVolume > 0) {
        EXPECT_NEAR(c.AirVolume, p.airVolume, 1e-9);
    } else {
        EXPECT_NEAR(c.FaceVelocity, c.DesignVf, 1e-9);
    }
    EXPECT_GE(c.DutyPerAirVolume, 10);
    EXPECT_LE(c.DutyPerAirVolume, 40);
    EXPECT_NEAR(c.DutyPerAirVolume, std::clamp(c.Qt / c.AirVolume, 10.0, 40.0), 1e-12);
    // the design window solves once more; the result stands
    c.Solve();
    EXPECT_NEAR(c.Qt, p.duty, 1e-3 * p.duty);
}

INSTANTIATE_TEST_SUITE_P(Duties, FaceAreaSearch,
                         ::testing::Values(FaceCase{0, 20}, FaceCase{0, 5}, FaceCase{0, 150},
                                           FaceCase{2.0, 20}, FaceCase{4.0, 60}));

// Records the face area of every rating a search makes.
std::vector<double> g_faceAreas;
double RecordingHo(const TAirSideRec& S, const TAirStateRec& A, THoDetails& D) {
    g_faceAreas.push_back(S.FaceArea);
    return AirSideCoefficient(S, A, D);
}

TEST_F(SizingTest, FirstAttemptFollowsTheLearnedDutyPerAirVolume) {
    TDesign d;
    d.coil->SetHoFn(RecordingHo);
    g_faceAreas.clear();
    ASSERT_EQ(d.coil->SizeForFaceArea(0, 20), 0);
    ASSERT_GE(g_faceAreas.size(), 3u);
    EXPECT_NEAR(g_faceAreas[0], 20 / 11.3 / 2.75, 1e-9);
    EXPECT_NEAR(g_faceAreas[1], 0.98 * g_faceAreas[0], 1e-9);
    EXPECT_LE(g_faceAreas.size(), 53u);
    // the next search starts from what this one learned
    const double learned = d.coil->DutyPerAirVolume;
    g_faceAreas.clear();
    d.coil->SizeForFaceArea(0, 30);
    EXPECT_NEAR(g_faceAreas[0], 30 / learned / 2.75, 1e-9);
}

TEST_F(SizingTest, LengthSearchThatStallsAtTheBoundFails) {
    // 200 kW does not fit 10 m of this coil: the length stops at its bound far below the duty.
    TDesign d;
    EXPECT_EQ(d.coil->SizeForLength(0, 200), 5);
    EXPECT_DOUBLE_EQ(d.coil->GetLength(), d.coil->MaxLength);
    EXPECT_LT(d.coil->Qt, 190);
    EXPECT_GT(d.coil->Qt, 100);
    EXPECT_DOUBLE_EQ(d.coil->DutyPerAirVolume, 11.3); // nothing learned from a failure
}

TEST_F(SizingTest, LengthSearchKeepsTheHeight) {
    TDesign d;
    const double h = d.coil->GetHeight();
    ASSERT_EQ(d.coil->SizeForLength(0, 30), 0);
    EXPECT_DOUBLE_EQ(d.coil->GetHeight(), h);
    EXPECT_NEAR(d.coil->Qt, 30, 0.03);
}

TEST_F(SizingTest, FaceAreaSearchAtTheAreaFloorFails) {
    // A fixed large airflow rejects far more than 0.05 kW even on the smallest coil built.
    TDesign d;
    EXPECT_EQ(d.coil->SizeForFaceArea(5.0, 0.05), 5);
    EXPECT_DOUBLE_EQ(d.coil->GetLength(), d.coil->MinLength);
    EXPECT_GT(d.coil->Qt, 0.05 * 1.005);
}

TEST_F(SizingTest, HeightSearchStepsInTubePairs) {
    TDesign d;
    ASSERT_EQ(d.coil->SizeForHeight(0, 25), 0);
    EXPECT_GE(d.coil->Qt, 0.98 * 25);
    EXPECT_LE(d.coil->Qt, 1.2 * 25);
    const double pairs = d.coil->GetHeight() / (2 * d.coil->Tube->GetSy());
    EXPECT_NEAR(pairs, std::round(pairs), 1e-9);
    EXPECT_DOUBLE_EQ(d.coil->GetLength(), 1.72);

    TDesign tall;
    tall.coil->MaxHeight = 1.0; // 1.72 m long and at most about 1 m high cannot reject 200 kW
    EXPECT_EQ(tall.coil->SizeForHeight(0, 200), 5);
    EXPECT_LT(tall.coil->Qt, 200);
}

TEST_F(SizingTest, HeightSearchThatRunsOutOfHeightFails) {
    // A fixed airflow whose first height estimate lies far above a low MaxHeight, asking for a
    // duty that the coil at that estimate would just about meet: nothing may be accepted above
    // the height range.
    const double V = 5.5, maxH = 0.5;
    TDesign probe;
    const double L = probe.coil->GetLength(), p2 = 2 * probe.coil->Tube->GetSy();
    const double estimate = V / probe.coil->DesignVf / L;
    const double H0 = std::floor(estimate / p2 + 1) * p2;
    ASSERT_GT(H0, maxH + p2);
    probe.coil->Tube->SetHeight(estimate);
    probe.coil->PrepareSizing(0);
    probe.coil->SetHeight(H0);
    probe.coil->SetAirVolume(V);
    probe.coil->Solve();
    TDesign high;
    high.coil->MaxHeight = maxH;
    EXPECT_EQ(high.coil->SizeForHeight(V, probe.coil->Qt / 0.99), 5);
    EXPECT_LE(high.coil->GetHeight(), maxH + p2 + 1e-12);

    // 5 m³/s rejects far more than 1 kW on the lowest coil the search builds.
    TDesign low;
    EXPECT_EQ(low.coil->SizeForHeight(5, 1), 5);
    EXPECT_GT(low.coil->Qt, 1.01);
    EXPECT_LE(low.coil->GetHeight(), low.coil->MinHeight + p2 + 1e-12);
}

TEST_F(SizingTest, FinDensitySearchNeverTriesFourteen) {
    TDesign d;
    d.coil->SizeForFinDensity(0, 500); // far beyond any candidate: the densest one tried wins
    EXPECT_DOUBLE_EQ(d.coil->GetFinsPerInch(), 12);
    TDesign e;
    e.coil->SizeForRowsFins(0, 500);
    EXPECT_DOUBLE_EQ(e.coil->GetFinsPerInch(), 14);
    EXPECT_DOUBLE_EQ(e.coil->GetRows(), 6);
    TDesign r;
    r.coil->SizeForRows(0, 500);
    EXPECT_DOUBLE_EQ(r.coil->GetRows(), 6);
    EXPECT_EQ(r.coil->Status, 0);
}

TEST_F(SizingTest, GridSearchTieKeepsTheFirstCandidate) {
    // Condensing below the air: every candidate rejects nothing, so all tie.
    TDesign d("686 1720 3r 8f 9c", 32, 21, 2.5, 30);
    d.coil->SizeForRowsFins(0, 20);
    EXPECT_DOUBLE_EQ(d.coil->GetRows(), 4);
    EXPECT_DOUBLE_EQ(d.coil->GetFinsPerInch(), 10);
    EXPECT_EQ(d.coil->Qt, 0);
}

TEST_F(SizingTest, GridSearchPicksTheClosest) {
    // Rate the 5-row coil, then ask for that duty: the rows search must come back to 5 rows.
    TDesign probe("686 1720 5r 8f 9c");
    probe.coil->SetFaceVelocity(probe.coil->DesignVf);
    probe.coil->PrepareSizing(0);
    probe.coil->Solve();
    TDesign d;
    EXPECT_EQ(d.coil->SizeForRows(0, probe.coil->Qt), 0);
    EXPECT_DOUBLE_EQ(d.coil->GetRows(), 5);
    EXPECT_NEAR(d.coil->Qt, probe.coil->Qt, 1e-6);
}

TEST_F(SizingTest, TubeWithoutPitchIsADataErrorAndLeavesAFiniteHeight) {
    // A catalogue entry without a tube pitch: the searches cannot step in tube pairs.
    using Search = std::uint8_t (TCoil::*)(double, double);
    for (Search s : {&TCoil::SizeForFaceArea, &TCoil::SizeForHeight, &TCoil::SizeForLength}) {
        TDesign d;
        TModelRec rec = d.coil->Tube->Rec();
        rec.Sy = 0;
        d.coil->SetModelRec(rec);
        EXPECT_EQ(((*d.coil).*s)(0, 20), 5);
        EXPECT_TRUE(std::isfinite(d.coil->GetHeight()));
        EXPECT_TRUE(std::isfinite(d.coil->FaceArea()));
    }
}

TEST_F(SizingTest, ExceptionInsideASecantSearchIsADataError) {
    TDesign d;
    d.coil->DesignVf = 0; // A = volume / 0
    EXPECT_EQ(d.coil->SizeForFaceArea(0, 20), 5);
}

} // namespace
} // namespace velko
