// The coil in the design document and in the legacy value stream.

#include "ModelFixture.h"

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "files/TxXMLFile.h"

#include <cstring>
#include <limits>

namespace velko {
namespace {

using test::ModelTest;
using test::TDesign;

class PersistenceTest : public ModelTest {};

TEST_F(PersistenceTest, DocumentRoundTripInElementOrder) {
    TDesign a("1000 2000 4r 12f 13c", 35, 24, 2.2, 52);
    a.coil->SetBarometer(95);
    a.coil->Solve();
    TXMLFile doc;
    TXMLNode root = doc.Document.append_child("datafile");
    a.coil->WriteToXML(doc, root);

    TXMLNode coil = root.child("velko");
    ASSERT_TRUE(coil);
    EXPECT_EQ(std::string(coil.attribute("caption").value()),
              "Typical, 4, " + a.coil->Tube->ModelString());
    std::vector<std::string> names;
    for (TXMLNode n : coil.children())
        names.push_back(n.name());
    const std::vector<std::string> expected = {"Qt",  "Qs",  "e",        "Ntu",      "Cr",
                                               "fat", "air", "refstate", "refrig_dp"};
    EXPECT_EQ(names, expected);
    names.clear();
    for (TXMLNode n : coil.child("air").children())
        names.push_back(n.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Pa", "dbi", "wbi", "dbo", "wbo", "ma", "air_dp"}));
    EXPECT_STREQ(coil.child("air").child("air_dp").attribute("units").value(), "Pa");
    EXPECT_STREQ(coil.child("refrig_dp").attribute("units").value(), "kPa");
    EXPECT_STREQ(coil.child("Qt").text().get(), Format("%0.3f", a.coil->Qt).c_str());

    TDesign b;
    b.coil->ReadFromXML(doc, root);
    EXPECT_NEAR(b.coil->Qt, a.coil->Qt, 5e-4);
    EXPECT_EQ(b.coil->GetModel(), a.coil->GetModel());
    EXPECT_NEAR(b.coil->FaceArea(), 2.0, 1e-9);
    EXPECT_NEAR(b.coil->GetBarometer(), 95, 1e-9);
    EXPECT_NEAR(b.airOn.db, 35, 1e-9);
    EXPECT_NEAR(b.airOn.wb, 24, 1e-3);
    EXPECT_NEAR(b.coil->AirMassFlow, a.coil->AirMassFlow, 5e-4);
    EXPECT_NEAR(b.coil->CondState->GetCondensingTemp(), 52, 1e-9);
    // rating the document's coil gives the stored duty again
    b.coil->Solve();
    EXPECT_NEAR(b.coil->Qt, a.coil->Qt, 1e-3 * a.coil->Qt);
}

TEST_F(PersistenceTest, OldElementNamesAndMassFlowFallback) {
    TDesign a("457 914 2r 10f 6c");
    a.coil->Solve();
    TXMLFile doc;
    TXMLNode root = doc.Document.append_child("datafile");
    a.coil->WriteToXML(doc, root);
    TXMLNode coil = root.child("velko");
    coil.set_name("condcoil");
    coil.child("fat").set_name("finandtube");
    TXMLNode ma = coil.child("air").child("ma");
    ma.set_name("MassFlow");
    ma.text().set("1.234");

    TDesign b;
    b.coil->ReadFromXML(doc, root);
    EXPECT_EQ(b.coil->GetModel(), a.coil->GetModel());
    EXPECT_NEAR(b.coil->AirMassFlow, 1.234, 1e-12);
}

TEST_F(PersistenceTest, DocumentWithoutCoilChangesNothing) {
    TDesign b;
    b.coil->Solve();
    const double qt = b.coil->Qt;
    TXMLFile doc;
    TXMLNode root = doc.Document.append_child("datafile");
    root.append_child("fileprops");
    b.coil->ReadFromXML(doc, root);
    EXPECT_EQ(b.coil->Qt, qt);
    EXPECT_EQ(b.coil->GetModel(), test::TDesign().coil->GetModel());
}

TEST_F(PersistenceTest, LegacyStreamItems) {
    TDesign a("1000 2000 4r 12f 13c", 35, 24, 2.2, 52);
    a.coil->Solve();
    std::string bytes;
    TValueWriter w(bytes);
    w.WriteFloat(a.coil->Qt);
    w.WriteFloat(a.coil->Qs);
    a.coil->Tube->WriteStream(w);
    w.WriteRaw(&a.airOn, sizeof(TAirStateRec));
    w.WriteRaw(&a.airOff, sizeof(TAirStateRec));
    w.WriteFloat(a.coil->AirMassFlow);
    a.fluid->WriteStream(w);
    w.WriteFloat(7.5); // sub-cooling

    TDesign b;
    TValueReader r(bytes);
    b.coil->ReadFromStream(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_DOUBLE_EQ(b.coil->Qt, a.coil->Qt);
    EXPECT_EQ(b.coil->GetModel(), a.coil->GetModel());
    EXPECT_DOUBLE_EQ(b.airOn.db, 35);
    EXPECT_DOUBLE_EQ(b.airOff.db, a.airOff.db);
    EXPECT_DOUBLE_EQ(b.coil->AirMassFlow, a.coil->AirMassFlow);
    EXPECT_DOUBLE_EQ(b.coil->CondState->sc, 7.5);
    EXPECT_DOUBLE_EQ(b.coil->CondState->GetCondensingTemp(), 52);

    // a record with a NaN in it is refused, and the coil's records stay as they were
    std::string bad = bytes;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::size_t at =
        bad.find(std::string(reinterpret_cast<const char*>(&a.airOn), sizeof(TAirStateRec)));
    ASSERT_NE(at, std::string::npos);
    std::memcpy(bad.data() + at + 8, &nan, sizeof nan);
    TDesign c;
    const double db = c.airOn.db;
    TValueReader r2(bad);
    EXPECT_THROW(c.coil->ReadFromStream(r2), EReadError);
    EXPECT_DOUBLE_EQ(c.airOn.db, db);
}

} // namespace
} // namespace velko
