#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "files/TxErrors.h"
#include "files/TxXMLFile.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "model/TxRefrigState.h"

using namespace velko;

namespace {

// A condenser refrigerant state wired to its fluid the way the coil connects them, on the
// built-in R22 data.
class RefrigState : public ::testing::Test {
protected:
    void SetUp() override {
        CreateRefrigLib("/nonexistent/velko/RefLib8.rdf");
        fluid = std::make_unique<TCondensingRefrig>("Condensing Refrig", 0, "R22");
        state.Fluid = fluid.get();
        state.CondFluid = fluid.get();
        state.SetCondensingTemp(49);
    }
    void TearDown() override { ResetRefrigLib(); }

    std::unique_ptr<TCondensingRefrig> fluid;
    TCondRefrigState state;
};

TEST_F(RefrigState, Defaults) {
    TCondRefrigState s;
    EXPECT_EQ(s.Vr, 0);
    EXPECT_EQ(s.FPhase, 10);
    EXPECT_EQ(s.RefRatio, 1);
    EXPECT_EQ(s.sh, 7.5);
    EXPECT_EQ(s.sc, 5);
    EXPECT_EQ(s.Ie, 0.7);
    EXPECT_EQ(s.te, 5.5);
    EXPECT_EQ(s.GetEvaporatingTemp(), 5.5);
}

TEST_F(RefrigState, DutyGivesTheMassFlow) {
    const TRefrigLib& lib = RefrigLib();
    // The cycle points the mass flow is built from.
    EXPECT_NEAR(lib.SuperheatEnthalpy(5.5, 13), 412575, 1);
    EXPECT_NEAR(lib.CompressionWork(5.5, 49, 13), 30301, 1);
    EXPECT_NEAR(lib.LiquidEnthalpy(44), 255050, 1);
    state.SetDuty(20);
    EXPECT_NEAR(fluid->EnthalpyChange, 200.81, 0.005);
    EXPECT_NEAR(fluid->m, 0.09960, 0.000005);
    const double m = fluid->m;
    state.SetDuty(-20);
    EXPECT_DOUBLE_EQ(fluid->m, m);
    state.SetDuty(0);
    EXPECT_EQ(fluid->m, 0);
}

// The duty's mass flow is the library's compression work, bit for bit, whatever states and
// refrigerants came before: the suction side is kept only while it is the same.
TEST_F(RefrigState, DutyUsesTheLibrarysCompressionWorkWhateverCameBefore) {
    CreateRefrigLib(std::string(VELKO_SOURCE_DIR) + "/data/common/RefLib8.rdf");
    ASSERT_GT(RefrigLib().RefrigerantNames().size(), 2u);
    auto expected = [this](double Q) {
        const TRefrigLib& lib = RefrigLib();
        const double e = state.te, tc = state.GetCondensingTemp(), Ts = e + state.sh;
        const double h2 = lib.CompressionWork(e, tc, Ts) / state.Ie + lib.SuperheatEnthalpy(e, Ts);
        const double dh = std::fabs(h2 - lib.LiquidEnthalpy(tc - state.sc)) * 0.001;
        return std::fabs(Q / dh);
    };
    int step = 0;
    // the refrigerant changes from call to call, and then the condensing temperature alone
    for (double te : {5.5, -10.0, 5.5})
        for (double sh : {7.5, 12.0})
            for (double tc : {40.0, 49.0, 55.5})
                for (const char* name : {"R22", "R134a", "R404A", "R404A", "R22"}) {
                    fluid->SetRefrigerant(name);
                    state.te = te;
                    state.sh = sh;
                    state.SetCondensingTemp(tc);
                    const double Q = 10 + step++;
                    state.SetDuty(Q);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(fluid->m),
                              std::bit_cast<std::uint64_t>(expected(Q)))
                        << name << " te " << te << " sh " << sh << " tc " << tc;
                }
}

// With the sections kept, the same refrigerant records come back: the duty follows every input
// it depends on (te, superheat, tc, sub-cooling, efficiency) in any order, faults included.
TEST_F(RefrigState, DutyFollowsEveryInputWithSectionsKept) {
    CreateRefrigLib(std::string(VELKO_SOURCE_DIR) + "/data/common/RefLib8.rdf");
    RefrigLib().KeepSections(true);
    auto expected = [this](double Q) {
        const TRefrigLib& lib = RefrigLib();
        const double e = state.te, tc = state.GetCondensingTemp(), Ts = e + state.sh;
        const double h2 = fp::Div(lib.CompressionWork(e, tc, Ts), state.Ie) +
                          lib.SuperheatEnthalpy(e, Ts);
        const double dh = std::fabs(h2 - lib.LiquidEnthalpy(tc - state.sc)) * 0.001;
        return std::fabs(fp::Div(Q, dh));
    };
    const char* names[] = {"R22", "R134a", "R404A"};
    std::uint64_t r = 88172645463325252u;
    auto next = [&r](std::size_t n) {
        r ^= r << 13;
        r ^= r >> 7;
        r ^= r << 17;
        return static_cast<std::size_t>(r % n);
    };
    int faults = 0;
    for (int i = 0; i < 2000; ++i) {
        fluid->SetRefrigerant(names[next(3)]);
        state.te = next(2) ? 5.5 : -10.0;
        state.sh = next(2) ? 7.5 : 12.0;
        state.sc = next(3) == 0 ? 0.0 : 5.0;
        state.Ie = next(10) == 0 ? 0.0 : next(2) ? 0.7 : 0.55;
        state.SetCondensingTemp(next(2) ? 40.0 : 49.0 + next(3));
        const double Q = next(5) == 0 ? 0.0 : 10.0 + i;
        std::string want, got;
        double m = -1;
        try {
            m = expected(Q);
        } catch (const std::exception& e) {
            want = e.what();
        }
        try {
            state.SetDuty(Q);
        } catch (const std::exception& e) {
            got = e.what();
        }
        ASSERT_EQ(got, want) << i;
        if (want.empty())
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fluid->m), std::bit_cast<std::uint64_t>(m)) << i;
        else
            ++faults;
    }
    EXPECT_GT(faults, 50);
}

TEST_F(RefrigState, FaultsAreMathErrors) {
    state.Ie = 0;
    EXPECT_THROW(state.SetDuty(20), EMathError);
}

TEST_F(RefrigState, CondensingTemperatureIsTheFluids) {
    state.SetCondensingTemp(45);
    EXPECT_EQ(fluid->t, 45);
    EXPECT_EQ(fluid->tfi, 45);
    EXPECT_EQ(fluid->tfo, 45);
    EXPECT_DOUBLE_EQ(fluid->ro, 1 / RefrigLib().LiquidVolume(45));
    EXPECT_EQ(state.GetCondensingTemp(), 45);
    state.SetEvaporatingTemp(-2);
    EXPECT_EQ(state.te, -2);
}

TEST_F(RefrigState, AbstractBase) {
    TRefrigState base;
    EXPECT_THROW(base.GetCondensingTemp(), EAbstractError);
    EXPECT_THROW(base.SetDuty(1), EAbstractError);
}

TEST_F(RefrigState, XmlElementsAndRoundTrip) {
    state.te = -3.25;
    state.Vr = 1.5;
    state.FPhase = 5;
    state.RefRatio = 1.2;
    state.sh = 6;
    state.sc = 4;
    state.Ie = 0.65;
    TXMLFile doc;
    TXMLNode root;
    doc.NewDocument("datafile", "test", root, "1");
    state.WriteToXML(doc, root);
    TXMLNode own = root.child("refstate");
    ASSERT_TRUE(own);
    std::vector<std::string> names;
    for (auto c : own.children())
        names.push_back(c.name());
    const std::vector<std::string> expected{"condrefrig", "te", "tc", "Vr", "FPhase",
                                            "RefRatio",   "sh", "sc", "Ie"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(own.child("te").text().get(), "-3.250");
    EXPECT_STREQ(own.child("tc").text().get(), "49.000");
    EXPECT_STREQ(own.child("Ie").text().get(), "0.650");

    auto otherFluid = std::make_unique<TCondensingRefrig>("x", 0, "R22");
    TCondRefrigState other;
    other.Fluid = otherFluid.get();
    other.CondFluid = otherFluid.get();
    other.SetCondensingTemp(30);
    other.ReadFromXML(doc, root);
    EXPECT_EQ(other.te, -3.25);
    EXPECT_EQ(other.GetCondensingTemp(), 49);
    EXPECT_EQ(otherFluid->tfi, 49);
    EXPECT_EQ(other.Vr, 1.5);
    EXPECT_EQ(other.FPhase, 5);
    EXPECT_EQ(other.RefRatio, 1.2);
    EXPECT_EQ(other.sh, 6);
    EXPECT_EQ(other.sc, 4);
    EXPECT_EQ(other.Ie, 0.65);
    EXPECT_EQ(otherFluid->Caption, "Condensing Refrig");
}

TEST_F(RefrigState, MissingElementsKeepTheirValues) {
    TXMLFile doc;
    TXMLNode root;
    doc.NewDocument("datafile", "test", root, "1");
    // No "refstate": nothing changes.
    state.sh = 9;
    state.ReadFromXML(doc, root);
    EXPECT_EQ(state.sh, 9);
    EXPECT_EQ(state.GetCondensingTemp(), 49);

    // A "refstate" with only "Ie": every other value keeps its current value.
    TXMLNode own, child;
    doc.FindPath(root, {"refstate"}, own, true);
    doc.WriteText(own, "Ie", child, true, "0.5");
    state.ReadFromXML(doc, root);
    EXPECT_EQ(state.Ie, 0.5);
    EXPECT_EQ(state.sh, 9);
    EXPECT_EQ(state.te, 5.5);
    EXPECT_EQ(state.GetCondensingTemp(), 49);
}

} // namespace
