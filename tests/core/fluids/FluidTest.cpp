#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FluidsFixture.h"
#include "TestRandom.h"
#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "files/TxXMLFile.h"
#include "fluids/TxFluid.h"

using namespace velko;
using velko::test::LibraryTest;

namespace {

class CondensingRefrig : public LibraryTest {
protected:
    void SetUp() override { UseNoFile(); }
};

TEST_F(CondensingRefrig, ConstructionPassesThroughFivePascal) {
    TCondensingRefrig f("Condensing Refrig", 40, "R22");
    // The temperature argument does not survive construction.
    EXPECT_NEAR(f.t, RefrigLib().SatTemperature(5.0), 1e-12);
    EXPECT_NEAR(f.t, -147.8, 0.05);
    EXPECT_EQ(f.tfi, f.t);
    EXPECT_EQ(f.tfo, f.t);
    EXPECT_DOUBLE_EQ(f.Pf, 5.0);
    EXPECT_EQ(f.Caption, "Condensing Refrig");
    EXPECT_DOUBLE_EQ(f.m, 0);
    EXPECT_DOUBLE_EQ(f.Flux, 10);
    EXPECT_DOUBLE_EQ(f.CondRate, 0);
    EXPECT_FALSE(f.UserProps);
    EXPECT_DOUBLE_EQ(f.UserRo, 983.3);
    // Properties are those of the lower clamp.
    EXPECT_DOUBLE_EQ(f.Cp, RefrigLib().LiquidCp(-60) * 0.001);
}

TEST_F(CondensingRefrig, PropertiesAtFortyDegrees) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.SetTemperature(40);
    EXPECT_EQ(f.t, 40);
    EXPECT_EQ(f.tfi, 40);
    EXPECT_EQ(f.tfo, 40);
    EXPECT_NEAR(f.Cp, 1.3388, 1e-4);
    EXPECT_NEAR(f.ro, 1127.9, 0.05);
    EXPECT_NEAR(f.mu, 138.8e-6, 0.05e-6);
    EXPECT_NEAR(f.Ko, 76.6e-6, 0.05e-6);
    EXPECT_NEAR(f.hfg, 166.5, 0.05);
    EXPECT_NEAR(f.vv, 0.015103, 1e-6);
    EXPECT_NEAR(f.mug, RefrigLib().VapourViscosity(40), 1e-15);
    EXPECT_NEAR(f.Pr, f.Cp * f.mu / f.Ko, 1e-12);
    EXPECT_NEAR(f.GetPressure(), 1540346, 1);
    EXPECT_EQ(f.GetDescription(), "Condensing R22");
    EXPECT_EQ(f.GetDisplayName(), "Condensing R22");
    EXPECT_EQ(f.GetNote(), "");
}

TEST_F(CondensingRefrig, ClampingKeepsTheFluidTemperature) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    const TRefrigLib& lib = RefrigLib();
    struct Case {
        double t, evaluatedAt;
    };
    for (const Case c : {Case{100, 88.88}, Case{-80, -60}, Case{90, 88.88}}) {
        f.SetTemperature(c.t);
        EXPECT_EQ(f.t, c.t);
        EXPECT_DOUBLE_EQ(
            f.hfg, (lib.VapourEnthalpy(c.evaluatedAt) - lib.LiquidEnthalpy(c.evaluatedAt)) * 0.001)
            << c.t;
        EXPECT_DOUBLE_EQ(f.ro, 1 / lib.LiquidVolume(c.evaluatedAt)) << c.t;
    }
    // Outside (TMin, TCrit) the pressure is that of 20 °C.
    f.SetTemperature(100);
    EXPECT_DOUBLE_EQ(f.GetPressure(), lib.SatPressure(20));
    f.SetTemperature(-80);
    EXPECT_DOUBLE_EQ(f.GetPressure(), lib.SatPressure(20));
    f.SetTemperature(-60); // the lower bound itself is outside too
    EXPECT_DOUBLE_EQ(f.GetPressure(), lib.SatPressure(20));
    f.SetTemperature(90); // clamped for the properties, but below TCrit
    EXPECT_DOUBLE_EQ(f.GetPressure(), lib.SatPressure(90));
}

TEST_F(CondensingRefrig, FluxLimits) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    struct Case {
        double in, out;
    };
    for (const Case c : {Case{0, 10}, Case{-5, 10}, Case{NAN, 10}, Case{2e6, 100}, Case{1e6, 1e6},
                         Case{250, 250}}) {
        f.Flux = c.in;
        f.UpdateProperties();
        EXPECT_EQ(f.Flux, c.out) << c.in;
    }
}

TEST_F(CondensingRefrig, SetPressureFollowsTheSaturationLine) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.SetPressure(RefrigLib().SatPressure(35));
    EXPECT_NEAR(f.t, 35, 1e-9);
    EXPECT_EQ(f.tfi, f.t);
    EXPECT_THROW(f.SetPressure(0), EMathError);
}

TEST_F(CondensingRefrig, AbstractLevels) {
    TRefrigFluid r("plain", 0, "R22");
    EXPECT_THROW(r.GetDescription(), EAbstractError);
    EXPECT_THROW(r.GetDisplayName(), EAbstractError);
}

TEST_F(CondensingRefrig, BaseSetTemperatureMovesTheOutlet) {
    // The base rule keeps the mean: tfo = 2·T - tfi. Seen through a refrigerant fluid that
    // calls the base version explicitly.
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.tfi = 30;
    f.TFluid::SetTemperature(40);
    EXPECT_EQ(f.t, 40);
    EXPECT_EQ(f.tfi, 30);
    EXPECT_EQ(f.tfo, 50);
}

// ---------------------------------------------------------------------------------------------
// Selection through the fluid and persistence (on the shipped library)

class FluidWithLibrary : public LibraryTest {
protected:
    void SetUp() override { CreateRefrigLib(velko::test::ShippedLibraryFile()); }
};

TEST_F(FluidWithLibrary, SettersSelectAndSetTheCaption) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.SetRefrigerant("r134a");
    EXPECT_EQ(f.Caption, "R134a");
    EXPECT_EQ(f.GetRefrigerant(), "R134a");
    EXPECT_EQ(f.RefrigerantIndex(), RefrigLib().GetRefIndex());
    f.SetRefrigerantIndex(0);
    EXPECT_EQ(f.Caption, RefrigLib().RefrigerantNames()[0]);
    f.SetRefrigerant("no such fluid");
    EXPECT_EQ(f.Caption, "R22");
    EXPECT_EQ(f.RefrigerantIndex(), -1);
    EXPECT_THROW(f.SetRefrigerantIndex(1000), EListError);
}

// The properties are those of the refrigerant held and the temperature at the time of the
// update, whatever was updated before.
TEST_F(FluidWithLibrary, PropertiesFollowTheHeldRefrigerant) {
    auto properties = [](const TCondensingRefrig& f) {
        return std::vector<double>{f.Cp, f.ro, f.Ko, f.mu, f.mug, f.vv, f.hfg, f.Pr};
    };
    auto fresh = [&](const std::string& name, double t) {
        TCondensingRefrig other("Condensing Refrig", 0, name);
        other.SetTemperature(t);
        return properties(other);
    };
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.SetTemperature(40);
    const std::vector<double> r22 = properties(f);
    f.SetRefrigerant("R134a");
    f.UpdateProperties();
    EXPECT_EQ(properties(f), fresh("R134a", 40));
    EXPECT_NE(properties(f), r22);
    f.SetRefrigerant("R22");
    f.ro = 0; // changed from outside: the update gives it back
    f.UpdateProperties();
    EXPECT_EQ(properties(f), r22);
    f.SetTemperature(45);
    EXPECT_EQ(properties(f), fresh("R22", 45));
    CreateRefrigLib(velko::test::ShippedLibraryFile()); // another library, the same record
    f.SetRefrigerant("R22");
    f.SetTemperature(45);
    EXPECT_EQ(properties(f), fresh("R22", 45));
}

// What the last update evaluated is offered for that record and temperature only, as the
// library gives it.
TEST_F(FluidWithLibrary, LastSaturatedPropertiesAreTheLibrarysAtThatState) {
    TCondensingRefrig f("Condensing Refrig", 0, "R22");
    f.SetTemperature(40);
    const TRefrigLib& lib = RefrigLib();
    const TSaturatedProperties* p = LastSaturatedProperties(lib, 40);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->LiquidVolume, lib.LiquidVolume(40));
    EXPECT_EQ(p->LiquidViscosity, lib.LiquidViscosity(40));
    EXPECT_EQ(p->LiquidConductivity, lib.LiquidConductivity(40));
    EXPECT_EQ(p->VapourEnthalpy, lib.VapourEnthalpy(40));
    EXPECT_EQ(p->LiquidEnthalpy, lib.LiquidEnthalpy(40));
    EXPECT_EQ(p->VapourVolume, lib.VapourVolume(40));
    EXPECT_EQ(LastSaturatedProperties(lib, 40.5), nullptr);
    f.SetRefrigerant("R134a"); // another record, not yet updated
    EXPECT_EQ(LastSaturatedProperties(RefrigLib(), 40), nullptr);
    f.UpdateProperties();
    ASSERT_NE(LastSaturatedProperties(RefrigLib(), 40), nullptr);
    EXPECT_EQ(LastSaturatedProperties(RefrigLib(), 40)->VapourVolume, RefrigLib().VapourVolume(40));
}

// The update as it was before its results were kept: the library's values at the temperature
// clamped to the property range.
std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (double v : values)
        bits.push_back(std::bit_cast<std::uint64_t>(v));
    return bits;
}

std::vector<double> UpdatedProperties(const TRefrigLib& lib, double t) {
    double T = t;
    if (T < lib.MinPropertyTemperature()) T = lib.MinPropertyTemperature();
    if (T > lib.MaxPropertyTemperature()) T = lib.MaxPropertyTemperature();
    const double Cp = lib.LiquidCp(T) * 0.001;
    const double ro = fp::Div(1, lib.LiquidVolume(T));
    const double Ko = lib.LiquidConductivity(T) * 0.001;
    const double mu = lib.LiquidViscosity(T);
    const double hfg = (lib.VapourEnthalpy(T) - lib.LiquidEnthalpy(T)) * 0.001;
    return {Cp, ro, Ko, mu, lib.VapourViscosity(T), lib.VapourVolume(T), hfg, fp::Div(Cp * mu, Ko)};
}

// A property that faults stops the update there: what came before it is set, the rest is as it
// was, and nothing is kept for the state.
class FaultingFluids : public LibraryTest {};

TEST_F(FaultingFluids, StopAtTheFaultingProperty) {
    UseFile("faults.rdf", "[R22]\n"
                          "[NoVolume]\nRNumber=NV\nlv=0.0, 0, 0, 0\n"
                          "[HugeVapour]\nRNumber=HV\nvv=1000, 0, 1, 0, 0, 0\n"
                          "[NoConductivity]\nRNumber=NK\nkl=1e-322, 0, 0, 0\n");
    struct Case {
        const char* name;
        int set; // properties set before the fault, in the update's order
    };
    // The update's order: Cp, ro, Ko, mu, mug, vv, hfg, Pr.
    const Case cases[] = {{"NoVolume", 1}, {"HugeVapour", 5}, {"NoConductivity", 7}};
    for (const Case& c : cases) {
        RefrigLib().SelectRefrigerant("R22"); // the fluid starts by an update of what is held
        TCondensingRefrig f("Condensing Refrig", 0, "R22");
        f.SetRefrigerant(c.name);
        double* props[] = {&f.Cp, &f.ro, &f.Ko, &f.mu, &f.mug, &f.vv, &f.hfg, &f.Pr};
        for (double* p : props)
            *p = -1;
        EXPECT_THROW(f.SetTemperature(40), EMathError) << c.name;
        const TRefrigLib& lib = RefrigLib();
        const double want[] = {lib.LiquidCp(40) * 0.001,
                               c.set > 1 ? 1 / lib.LiquidVolume(40) : -1,
                               lib.LiquidConductivity(40) * 0.001,
                               lib.LiquidViscosity(40),
                               lib.VapourViscosity(40),
                               c.set > 5 ? lib.VapourVolume(40) : -1,
                               c.set > 5 ? (lib.VapourEnthalpy(40) - lib.LiquidEnthalpy(40)) * 0.001
                                         : -1,
                               -1};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(*props[k], k < c.set ? want[k] : -1) << c.name << " property " << k;
        // Asked again, the update faults again.
        for (double* p : props)
            *p = -1;
        EXPECT_THROW(f.UpdateProperties(), EMathError) << c.name;
        EXPECT_EQ(f.Cp, want[0]) << c.name;
        EXPECT_EQ(LastSaturatedProperties(lib, 40), nullptr) << c.name;
    }
}

// With the sections kept, a batch comes back to refrigerants and temperatures it has had:
// whatever came before, on any of two fluids, the update gives the library's values, and what it
// leaves for the next reader of the saturated values is the library's.
TEST_F(FluidWithLibrary, PropertiesAreTheLibrarysWhateverCameBefore) {
    RefrigLib().KeepSections(true);
    TCondensingRefrig a("Condensing Refrig", 0, "R22"), b("Condensing Refrig", 0, "R22");
    auto properties = [](const TCondensingRefrig& f) {
        return std::vector<double>{f.Cp, f.ro, f.Ko, f.mu, f.mug, f.vv, f.hfg, f.Pr};
    };
    const char* names[] = {"R22", "R134a", "R410A", "R717", "R290"};
    const double temperatures[] = {-300, -40, 0, 25.5, 40, 40.1, 49, 55.5, 70, 200};
    test::XorShift64 random(2026);
    int offered = 0;
    for (int i = 0; i < 3000; ++i) {
        TCondensingRefrig& f = random() % 3 == 0 ? b : a;
        f.SetRefrigerant(names[random() % std::size(names)]);
        const double t = temperatures[random() % std::size(temperatures)];
        if (random() % 4 == 0) {
            f.t = t;
            f.UpdateProperties();
        } else
            f.SetTemperature(t);
        const TRefrigLib& lib = RefrigLib();
        ASSERT_EQ(Bits(properties(f)), Bits(UpdatedProperties(lib, t)))
            << i << " " << f.Caption << " " << t;
        const double T = std::clamp(t, lib.MinPropertyTemperature(), lib.MaxPropertyTemperature());
        // Offered unless the fluid's own last update was this state, when another fluid may
        // have updated since.
        const TSaturatedProperties* p = LastSaturatedProperties(lib, T);
        if (p == nullptr) continue;
        ++offered;
        EXPECT_EQ(p->LiquidVolume, lib.LiquidVolume(T));
        EXPECT_EQ(p->LiquidViscosity, lib.LiquidViscosity(T));
        EXPECT_EQ(p->LiquidConductivity, lib.LiquidConductivity(T));
        EXPECT_EQ(p->VapourEnthalpy, lib.VapourEnthalpy(T));
        EXPECT_EQ(p->LiquidEnthalpy, lib.LiquidEnthalpy(T));
        EXPECT_EQ(p->VapourVolume, lib.VapourVolume(T));
    }
    EXPECT_GT(offered, 2000);
}

TEST_F(FluidWithLibrary, StreamRoundTripSelectsByInternalNumber) {
    TCondensingRefrig a("Condensing Refrig", 0, "R410A");
    a.SetTemperature(45);
    a.m = 0.25;
    a.CondRate = 0.125;
    a.Flux = 1234.5;
    TValueWriter w;
    a.WriteStream(w);

    RefrigLib().SelectRefrigerant("R22");
    TCondensingRefrig b("other", 0, "R22");
    TValueReader r(w.Data());
    b.ReadStream(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(RefrigLib().GetRNumber(), "R410A");
    EXPECT_EQ(b.Caption, "Condensing Refrig");
    EXPECT_EQ(b.t, 45);
    EXPECT_EQ(b.tfi, 45);
    EXPECT_EQ(b.m, 0.25);
    EXPECT_EQ(b.Cp, a.Cp);
    EXPECT_EQ(b.ro, a.ro);
    EXPECT_EQ(b.Ko, a.Ko);
    EXPECT_EQ(b.mu, a.mu);
    EXPECT_EQ(b.Pr, a.Pr);
    EXPECT_EQ(b.Flux, 1234.5);
    EXPECT_EQ(b.hfg, a.hfg);
    EXPECT_EQ(b.vv, a.vv);
    EXPECT_EQ(b.CondRate, 0.125);
    EXPECT_EQ(b.UserMu, a.UserMu);
}

TEST_F(FluidWithLibrary, StreamOfUnknownNumberKeepsTheRefrigerant) {
    TCondensingRefrig a("x", 0, "R134a");
    TValueWriter w;
    a.WriteStream(w);
    std::string bytes = w.Data();
    // The internal number is the small integer before the final float (tag + 10 bytes).
    const std::size_t pos = bytes.size() - 11 - 2;
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[pos]), 2u);
    bytes[pos + 1] = 99;
    RefrigLib().SelectRefrigerant("R32");
    TValueReader r(bytes);
    a.ReadStream(r);
    EXPECT_EQ(RefrigLib().GetRNumber(), "R32");
}

TEST_F(FluidWithLibrary, XmlElementsInOrder) {
    TCondensingRefrig a("Condensing Refrig", 0, "R134a");
    a.SetTemperature(40);
    a.m = 0.0996;
    a.CondRate = 0.00012345;
    TXMLFile doc;
    TXMLNode root;
    doc.NewDocument("datafile", "test", root, "1");
    a.WriteXml(doc, root);
    TXMLNode own = root.child("condrefrig");
    ASSERT_TRUE(own);
    std::vector<std::string> names;
    for (auto c : own.children())
        names.push_back(c.name());
    const std::vector<std::string> expected{
        "Caption", "t",   "tfi", "tfo",       "Pf",     "m",       "Cp",     "ro",
        "Ko",      "mu",  "Pr",  "UserProps", "UserRo", "UserCp",  "UserMu", "UserKo",
        "Flux",    "hfg", "vv",  "mug",       "RNum",   "CondRate"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(own.child("t").text().get(), "40.000");
    EXPECT_STREQ(own.child("m").text().get(), "0.100");
    EXPECT_STREQ(own.child("UserProps").text().get(), "false");
    EXPECT_STREQ(own.child("UserMu").text().get(), "0.000463");
    EXPECT_STREQ(own.child("RNum").text().get(), "R134a");
    EXPECT_STREQ(own.child("CondRate").text().get(), "0.00012345");
    EXPECT_STREQ(own.child("Pf").text().get(),
                 Format("%0.3f", RefrigLib().SatPressure(40)).c_str());
    // Writing again reuses the elements.
    a.WriteXml(doc, root);
    EXPECT_EQ(std::distance(own.children().begin(), own.children().end()), 22);
}

TEST_F(FluidWithLibrary, XmlRoundTripAndMissingElement) {
    TCondensingRefrig a("Condensing Refrig", 0, "R407C");
    a.SetTemperature(42);
    a.CondRate = 0.5;
    a.UserProps = true;
    TXMLFile doc;
    TXMLNode root;
    doc.NewDocument("datafile", "test", root, "1");
    a.WriteXml(doc, root);

    RefrigLib().SelectRefrigerant("R22");
    TCondensingRefrig b("b", 0, "R22");
    b.SetTemperature(30);
    b.ReadXml(doc, root);
    EXPECT_EQ(RefrigLib().GetRNumber(), "R407C");
    EXPECT_EQ(b.Caption, "Condensing Refrig");
    // "Pf" set the temperature through the R22 saturation line; the stored values read after
    // it replace what that update computed.
    EXPECT_NEAR(b.ro, a.ro, a.ro * 1e-5);
    EXPECT_NEAR(b.hfg, a.hfg, 1e-3);
    EXPECT_EQ(b.CondRate, 0.5);
    EXPECT_TRUE(b.UserProps);

    // No "condrefrig" below the node: nothing changes.
    TXMLNode empty;
    doc.FindPath(root, {"elsewhere"}, empty, true);
    const double t = b.t, ro = b.ro;
    RefrigLib().SelectRefrigerant("R32");
    b.ReadXml(doc, empty);
    EXPECT_EQ(b.t, t);
    EXPECT_EQ(b.ro, ro);
    EXPECT_EQ(RefrigLib().GetRNumber(), "R32");

    // A document without "UserProps" reads it as false.
    TXMLNode own = root.child("condrefrig");
    own.remove_child("UserProps");
    ASSERT_TRUE(b.UserProps);
    b.ReadXml(doc, root);
    EXPECT_FALSE(b.UserProps);
}

} // namespace
