// The air coil: construction fallback, air flow and air states, air-side correlations, pressure
// drop, condensate.

#include "ModelFixture.h"

#include "files/TxErrors.h"
#include "files/TxXMLFile.h"
#include "model/TxCoil.h"
#include "model/TxRefrigCoil.h"
#include "report/TxReport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace velko {
namespace {

using test::ModelTest;
using test::TDesign;

class CoilTest : public ModelTest {};

TEST_F(CoilTest, InvalidModelFallsBackAndLaterInvalidTextKeepsGeometry) {
    TCoil coil("Typical", 4, 4, "not a model");
    EXPECT_TRUE(coil.ModelValid);
    EXPECT_DOUBLE_EQ(coil.GetHeight(), 0.544);
    EXPECT_DOUBLE_EQ(coil.GetLength(), 0.72);
    EXPECT_DOUBLE_EQ(coil.GetRows(), 4);
    EXPECT_DOUBLE_EQ(coil.GetFinsPerInch(), 12);
    EXPECT_DOUBLE_EQ(coil.GetCircuits(), 14);
    const std::string before = coil.GetModel();
    const double ao = coil.Ao;

    coil.SetModel("686 1720 3r 40f 9c"); // fin density out of range
    EXPECT_FALSE(coil.ModelValid);
    EXPECT_EQ(coil.GetModel(), before);
    EXPECT_DOUBLE_EQ(coil.Ao, ao);

    coil.SetModel("686 1720 3r 8f 9c");
    EXPECT_TRUE(coil.ModelValid);
    EXPECT_NEAR(coil.FaceArea(), 0.686 * 1.72, 1e-12);
    EXPECT_NE(coil.Ao, ao);
}

TEST_F(CoilTest, AirFlowSettersWorkAtOnCoilDensity) {
    TCoil coil("Typical", 4, 4, "1000 1200 4r 10f 7c");
    coil.AirIn->ro = 1.2;
    coil.AirIn->cp = 1.0;
    coil.SetFaceVelocity(2.5);
    EXPECT_DOUBLE_EQ(coil.AirMassFlow, 3.6);
    EXPECT_DOUBLE_EQ(coil.AirVolume, 3.0);
    EXPECT_DOUBLE_EQ(coil.AirCapacity, 3.6);
    EXPECT_DOUBLE_EQ(coil.AirIn->ma, 3.6);
    EXPECT_DOUBLE_EQ(coil.AirOut->ma, 3.6);
    coil.SetAirVolume(6);
    EXPECT_DOUBLE_EQ(coil.FaceVelocity, 5);
    // No density: the fault reaches the caller instead of a NaN flow.
    coil.AirIn->ro = 0;
    EXPECT_THROW(coil.SetAirMassFlow(1), EMathError);
}

TEST_F(CoilTest, AirStateSettersKeepWhatTheyShould) {
    TDesign d;
    TCondCoil& c = *d.coil;
    const double vf = c.FaceVelocity, ma = c.AirMassFlow;
    const double dbOff = 40, wbOff = 24;
    SetState(d.airOff, 101.325, dbOff, wbOff, pmTB);

    c.SetBarometer(90);
    EXPECT_NEAR(c.GetBarometer(), 90, 1e-12);
    EXPECT_NEAR(d.airOn.db, 32, 1e-9);
    EXPECT_NEAR(d.airOn.wb, 21, 1e-6);
    EXPECT_NEAR(d.airOff.db, dbOff, 1e-9);
    EXPECT_NEAR(d.airOff.wb, wbOff, 1e-6);
    EXPECT_NEAR(c.FaceVelocity, vf, 1e-12);
    EXPECT_LT(c.AirMassFlow, ma); // thinner air
    EXPECT_DOUBLE_EQ(d.airOn.ma, c.AirMassFlow);

    const double wa = d.airOn.wa, ma2 = c.AirMassFlow;
    c.SetOnCoilDryBulb(35);
    EXPECT_NEAR(d.airOn.db, 35, 1e-9);
    EXPECT_NEAR(d.airOn.wa, wa, 1e-12);
    EXPECT_DOUBLE_EQ(c.AirMassFlow, ma2);
    EXPECT_DOUBLE_EQ(d.airOn.ma, ma2);

    const double rh = d.airOn.rh;
    c.SetOnCoilWetBulb(25);
    EXPECT_NEAR(d.airOn.wb, 25, 1e-6);
    EXPECT_NEAR(d.airOn.rh, rh, 1e-6);
    EXPECT_DOUBLE_EQ(d.airOn.ma, ma2);

    c.SetOnCoilText("30/20");
    EXPECT_NEAR(d.airOn.db, 30, 1e-9);
    EXPECT_NEAR(c.FaceVelocity, vf, 1e-12); // the mass flow follows the new density
    EXPECT_DOUBLE_EQ(d.airOn.ma, c.AirMassFlow);
    d.airOff.db = 35.44;
    d.airOff.wb = 22.06;
    EXPECT_EQ(c.GetOffCoilText(), "35.4/22.1");
}

TEST_F(CoilTest, PressureDropWithoutAirflowIsFivePascalPerRow) {
    TDesign d("686 1720 2.5r 8f 9c");
    d.coil->SetFaceVelocity(0);
    EXPECT_DOUBLE_EQ(d.coil->AirPressureDrop(), 15);
    d.coil->SetAirDPFactor(2); // not applied to the stand-in value
    EXPECT_DOUBLE_EQ(d.coil->AirPressureDrop(), 15);
}

TEST(CorePressureDrop, LossCoefficientsAndFriction) {
    EXPECT_NEAR(ContractionCoefficient(0.5), 0.3995, 5e-5);
    EXPECT_NEAR(ExpansionCoefficient(0.5), 0.2040, 5e-5);
    EXPECT_NEAR(CoreFrictionFactor(1000), 0.03792, 5e-6);
    EXPECT_THROW(CoreFrictionFactor(0), EMathError);
}

TEST_F(CoilTest, PressureDropGrowsWithVelocityRowsAndFactor) {
    TDesign slow("686 1720 3r 8f 9c", 32, 21, 2.0), fast("686 1720 3r 8f 9c", 32, 21, 3.0),
        deep("686 1720 4r 8f 9c", 32, 21, 2.0);
    const double p = slow.coil->AirPressureDrop();
    EXPECT_GT(p, 10);
    EXPECT_LT(p, 250);
    EXPECT_GT(fast.coil->AirPressureDrop(), p * 1.5);
    EXPECT_GT(deep.coil->AirPressureDrop(), p);
    slow.coil->SetAirDPFactor(1.5);
    EXPECT_NEAR(slow.coil->AirPressureDrop(), 1.5 * p, 1e-9);
}

TEST_F(CoilTest, WetSurfaceRaisesPressureDrop) {
    TDesign d("686 1720 3r 8f 9c", 32, 28);
    const double dry = d.coil->AirPressureDrop(); // fluid at 49 °C, far above the dew point
    d.fluid->tfi = d.airOn.td - 10;               // a surface 10 K below the dew point
    const double t = 18, w = 1.2 - std::exp((6.29 - t) / 25.2);
    const double F = w * (0.10746 * 8 - 0.03282) + 0.915677;
    EXPECT_NEAR(d.coil->AirPressureDrop() / dry, F, 1e-9);
    d.fluid->tfi = d.airOn.td - 1.5; // within 1.6 K: dry
    EXPECT_DOUBLE_EQ(d.coil->AirPressureDrop(), dry);
}

TEST_F(CoilTest, CondensateAndIceRates) {
    TDesign d;
    TCondCoil& c = *d.coil;
    d.airOff.wa = d.airOn.wa;
    c.DewPointIn = -5;
    EXPECT_DOUBLE_EQ(c.CondensateRate(), 0);
    EXPECT_DOUBLE_EQ(c.IceRate, 0);
    d.airOff.wa = d.airOn.wa - 0.001;
    c.DewPointIn = 5;
    EXPECT_NEAR(c.CondensateRate(), 0.001 * c.AirMassFlow, 1e-12);
    EXPECT_DOUBLE_EQ(c.IceRate, 0);
    c.DewPointIn = -5;
    EXPECT_NEAR(c.CondensateRate(), 0.001 * c.AirMassFlow, 1e-12);
    EXPECT_NEAR(c.IceRate, 0.001 * c.AirMassFlow / 920 / c.Ao, 1e-15);
}

TEST_F(CoilTest, TubeBankRowCorrection) {
    TDesign d("686 1720 4r 8f 9c");
    TAirSideRec s = d.coil->SurfaceData;
    for (auto [tp, k] : {std::pair<int, double>{0, 0.8880}, {1, 0.8987}}) {
        s.tp = static_cast<std::uint8_t>(tp);
        s.Rows = 4;
        const double h4 = TubeBankCoefficient(s, d.airOn);
        s.Rows = 1e9; // the correction tends to 1 for deep banks
        EXPECT_NEAR(h4 / TubeBankCoefficient(s, d.airOn), k, 5e-5) << "pattern " << tp;
    }
}

TEST_F(CoilTest, InLineCoefficientIsScaledDetailsAreNot) {
    TDesign d;
    TAirSideRec s = d.coil->SurfaceData;
    THoDetails staggered, inLine;
    s.tp = 0;
    const double hs = AirSideCoefficient(s, d.airOn, staggered);
    const double bankS = TubeBankCoefficient(s, d.airOn);
    s.tp = 1;
    const double hl = AirSideCoefficient(s, d.airOn, inLine);
    const double bankL = TubeBankCoefficient(s, d.airOn);
    EXPECT_NEAR(hl, hs * bankL / bankS, 1e-12);
    EXPECT_LT(hl, hs);
    EXPECT_DOUBLE_EQ(inLine.ho, hs);
    EXPECT_DOUBLE_EQ(staggered.ho, hs);
    // plausible finned-coil magnitudes: 30..120 W/(m²·K)
    EXPECT_GT(hs, 0.03);
    EXPECT_LT(hs, 0.12);
    EXPECT_NEAR(staggered.Nu, hs * staggered.Dh / d.airOn.k, 1e-12);
}

TEST_F(CoilTest, RefrigerantCoilWithoutStateOrFluidRefusesToCompute) {
    TRefrigCoil bare("Typical", 4, 4, test::DefaultDesignModel); // no refrigerant state at all
    EXPECT_EQ(bare.Caption, "Refrigerant Coil");
    EXPECT_DOUBLE_EQ(bare.FluidDPLimit, 80);
    EXPECT_EQ(bare.ConnectionSize(), -1);
    EXPECT_THROW(bare.FluidPressureDrop(), EVelkoError);
    TXMLFile doc;
    TXMLNode root = doc.Document.append_child("datafile");
    EXPECT_THROW(bare.WriteToXML(doc, root), EVelkoError);

    TCondCoil unconnected("Typical", 4, test::DefaultDesignModel, 5); // state without a fluid
    EXPECT_THROW(unconnected.FluidPressureDrop(), EVelkoError);
    EXPECT_THROW(unconnected.GetCSVRows(), EVelkoError);
    TRichReport report, diagnostics;
    EXPECT_THROW(unconnected.WriteReport(report), EVelkoError);
    EXPECT_THROW(unconnected.WriteDiagnostics(diagnostics), EVelkoError);
}

// The plate-fin correlation as one expression, every power taken each time: what the air-side
// coefficient gives for a staggered bank, whatever geometries it rated before.
double PlainAirSideCoefficient(const TAirSideRec& S, const TAirStateRec& A) {
    const double Gmax = fp::Div(fp::Div(A.ma, S.Sigma), S.FaceArea);
    const double Re = fp::Div(Gmax * S.Dh, A.mu);
    const double Pr = fp::Div(A.mu * A.cp, A.k);
    const double tfhf = fp::Div(S.tf, S.FinHeight);
    const double C1 = 0.159 * fp::Power(tfhf, 0.141) * fp::Power(fp::Div(S.Dh, S.tf), 0.065);
    const double C2 = -0.323 * fp::Power(tfhf, 0.049) * fp::Power(fp::Div(S.FinGap, S.tf), 0.077);
    return 0.85 * Gmax * A.cp * (C1 * fp::Power(Re, C2)) * fp::Power(Pr, -0.667);
}

TEST_F(CoilTest, AirSideCoefficientIsTheCorrelationWhateverCameBefore) {
    // More fin geometries than any small store of them holds, sharing thicknesses, heights and
    // gaps in every combination.
    std::vector<std::pair<TAirSideRec, TAirStateRec>> cases;
    for (const char* model : {"686 1720 3r 8f 9c", "1000 2000 5r 14f 13c"}) {
        TDesign d(model);
        for (double tf : {1.0, 1.25, 1.5, 2.0, 3.0})
            for (double hf : {1.0, 0.8, 0.5, 1.3, 2.0})
                for (double gap : {1.0, 0.7, 1.4, 0.9, 1.1}) {
                    TAirSideRec s = d.coil->SurfaceData;
                    s.tp = 0;
                    s.tf *= tf;
                    s.FinHeight *= hf;
                    s.FinGap *= gap;
                    cases.push_back({s, d.airOn});
                }
    }
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // forwards, backwards, then in strides
            const std::size_t k = pass == 0 ? i : pass == 1 ? cases.size() - 1 - i
                                                            : (7 * i) % cases.size();
            THoDetails details;
            const double h = AirSideCoefficient(cases[k].first, cases[k].second, details);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(h),
                      std::bit_cast<std::uint64_t>(
                          PlainAirSideCoefficient(cases[k].first, cases[k].second)))
                << "case " << k << " pass " << pass;
        }
}

TEST_F(CoilTest, AirSideCoefficientFaultsWithoutAirflow) {
    TDesign d;
    TAirStateRec still = d.airOn;
    still.ma = 0;
    THoDetails details;
    EXPECT_THROW(AirSideCoefficient(d.coil->SurfaceData, still, details), EMathError);
}

} // namespace
} // namespace velko
