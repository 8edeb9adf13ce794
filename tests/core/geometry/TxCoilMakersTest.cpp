#include "geometry/TxCoilMakers.h"

#include "CatalogueFixture.h"
#include "files/TxXMLFile.h"
#include "geometry/TxFinAndTube.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

// Two makers: maker-level defaults with overrides per model, and a maker without models.
const char* const TwoMakers = R"(<?xml version="1.0"?>
<catalog kind="coil" version="1.0.0.0" developer="orvantis">
  <item>
    <maker>Alpha</maker>
    <range>fin and tube coil</range>
    <fin t="0.12" mt="Ale" f="1.2"/>
    <tube id="8.8" od="9.525" mt="Cu" f="1.5"/>
    <pat sx="22" sy="25.4" kind="in-line"/>
    <circ basis="depth"/>
    <model name="3/8 plain" d="3"/>
    <model name="1/2 std" d="4">
      <fin t="0.15" f="x"/>
      <tube id="12.5222" od="13.335" mt="Br"/>
      <pat sx="33" sy="38.1" kind="Staggered"/>
      <circ basis="height"/>
    </model>
    <model name="odd" d="abc">
      <pat kind="diagonal"/>
      <circ basis="sideways"/>
    </model>
    <model d="104"/>
  </item>
  <item>
    <maker>Empty</maker>
  </item>
</catalog>
)";

TEST_F(CatalogueTest, LoadMakerOverlaysModelsOnMakerDefaults) {
    WriteCatalogue(TwoMakers);
    EXPECT_EQ(CoilMakers().MakerList(), (std::vector<std::string>{"Alpha", "Empty"}));

    CoilMakers().LoadMaker("ALPHA");
    const TMnfRecVec& e = CoilMakers().Entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].maker, "Alpha");
    EXPECT_EQ(e[0].name, "3/8 plain");
    EXPECT_EQ(e[0].d, 3);
    EXPECT_DOUBLE_EQ(e[0].t, 0.12 / 1000);
    EXPECT_EQ(e[0].finmat, "Ale");
    EXPECT_DOUBLE_EQ(e[0].finf, 1.2);
    EXPECT_DOUBLE_EQ(e[0].id, 8.8 / 1000);
    EXPECT_DOUBLE_EQ(e[0].tubef, 1.5);
    EXPECT_EQ(e[0].kind, 1);
    EXPECT_EQ(e[0].basis, 1);

    EXPECT_DOUBLE_EQ(e[1].t, 0.15 / 1000);
    EXPECT_DOUBLE_EQ(e[1].finf, 1.2); // "x" does not parse: the maker's value stays
    EXPECT_EQ(e[1].tubemat, "Br");
    EXPECT_EQ(e[1].kind, 0);
    EXPECT_EQ(e[1].basis, 0);

    EXPECT_EQ(e[2].d, 0);    // a "d" that does not parse becomes 0
    EXPECT_EQ(e[2].kind, 1); // unknown pattern and basis texts keep the maker's
    EXPECT_EQ(e[2].basis, 1);
    // A model without a name takes the maker level's, which is the built-in entry's.
    EXPECT_EQ(e[3].name, "1/2 inch");

    // A maker the file lacks, loaded after another one: an empty list.
    CoilMakers().LoadMaker("Nobody");
    EXPECT_TRUE(CoilMakers().Entries().empty());
    EXPECT_EQ(CoilMakers().LoadedMaker(), "Nobody");
}

TEST_F(CatalogueTest, MissingOrBrokenFileGivesNoMakers) {
    EXPECT_TRUE(CoilMakers().MakerList().empty());
    WriteCatalogue("<catalog><item><maker>A</maker>");
    EXPECT_TRUE(CoilMakers().MakerList().empty());
    CoilMakers().LoadMaker("A");
    EXPECT_TRUE(CoilMakers().Entries().empty());
}

TEST_F(CatalogueTest, LookupTubeByCode) {
    WriteCatalogue(TwoMakers);
    EXPECT_EQ(CoilMakers().LookupTube("Alpha", 4).name, "1/2 std");
    EXPECT_EQ(CoilMakers().LookupTube("Alpha", 104).name, "1/2 inch"); // the d = 104 model
    EXPECT_EQ(CoilMakers().LookupTube("Alpha", 104).d, 104);
    EXPECT_EQ(CoilMakers().LookupTube("Alpha", 103).name, "3/8 plain"); // 103 - 100 = 3
    EXPECT_EQ(CoilMakers().LookupTube("Alpha", 99).name, "3/8 plain");  // the first entry
    EXPECT_EQ(CoilMakers().LookupTube("alpha", 0).name, "odd");
    EXPECT_TRUE(prompt_.Shown().empty());
}

TEST_F(CatalogueTest, LookupTubeRepairsAMakerWithoutModels) {
    WriteCatalogue(TwoMakers);
    const TMnfRec r = CoilMakers().LookupTube("Empty", 4);
    ASSERT_EQ(prompt_.Shown().size(), 1u);
    EXPECT_EQ(prompt_.LastText(),
              "There are no matching coils for Empty in the database!\n"
              "You may need to re-install the program to correct the database.");
    EXPECT_EQ(r.maker, "Default");
    EXPECT_EQ(r.name, "1/2 inch");
    EXPECT_EQ(CoilMakers().LoadedMaker(), "Default");
    ASSERT_EQ(CoilMakers().Entries().size(), 1u);

    // The file gained a "Default" maker with the one built-in entry, the others are untouched.
    EXPECT_EQ(CoilMakers().MakerList(), (std::vector<std::string>{"Alpha", "Empty", "Default"}));
    TXMLFile xml(file_);
    TXMLNode root = xml.Document.document_element();
    TXMLNode item;
    ASSERT_TRUE(xml.FindChildWithValue(root, "item", item, false, "Default", "maker"));
    EXPECT_STREQ(item.child("range").text().get(), "fin and tube coil");
    const TXMLNode model = item.child("model");
    ASSERT_TRUE(model);
    EXPECT_FALSE(model.next_sibling("model"));
    EXPECT_STREQ(model.attribute("name").value(), "1/2 inch");
    EXPECT_STREQ(model.attribute("d").value(), "4");
    EXPECT_STREQ(model.child("fin").attribute("t").value(), "0.1500");
    EXPECT_STREQ(model.child("fin").attribute("mt").value(), "Al");
    EXPECT_STREQ(model.child("tube").attribute("id").value(), "12.5222");
    EXPECT_STREQ(model.child("tube").attribute("od").value(), "13.3350");
    EXPECT_STREQ(model.child("pat").attribute("sx").value(), "33.000");
    EXPECT_STREQ(model.child("pat").attribute("sy").value(), "38.100");
    // Staggered and "height" are what a missing maker-level value means: not written.
    EXPECT_FALSE(model.child("pat").attribute("kind"));
    EXPECT_FALSE(model.child("circ").attribute("basis"));

    // What was written reads back as the built-in entry.
    CoilMakers().Reset();
    CoilMakers().LoadMaker("Default");
    ASSERT_EQ(CoilMakers().Entries().size(), 1u);
    const TMnfRec back = CoilMakers().Entries()[0];
    const TMnfRec def = DefaultMnfRec();
    EXPECT_EQ(back.name, def.name);
    EXPECT_EQ(back.d, def.d);
    EXPECT_NEAR(back.id, def.id, 1e-12);
    EXPECT_NEAR(back.t, def.t, 1e-12);
    EXPECT_EQ(back.tubemat, def.tubemat);
    EXPECT_EQ(back.kind, def.kind);
}

// Writing a maker back repeats on each model only what differs from the maker level, and reads
// back to the same entries.
TEST_F(CatalogueTest, SaveMakerItemWritesDifferencesOnly) {
    WriteCatalogue(TwoMakers);
    CoilMakers().LoadMaker("Alpha");
    const TMnfRecVec before = CoilMakers().Entries();
    CoilMakers().SaveMakerItem();

    TXMLFile xml(file_);
    TXMLNode item;
    ASSERT_TRUE(xml.FindChildWithValue(xml.Document.document_element(), "item", item, false,
                                       "Alpha", "maker"));
    const TXMLNode first = item.child("model");
    EXPECT_FALSE(first.child("fin").attribute("t"));
    EXPECT_FALSE(first.child("fin").attribute("mt"));
    EXPECT_FALSE(first.child("tube").attribute("mt"));
    EXPECT_FALSE(first.child("pat").attribute("kind"));
    EXPECT_FALSE(first.child("circ").attribute("basis"));
    EXPECT_STREQ(first.child("tube").attribute("id").value(), "8.8000");
    const TXMLNode second = first.next_sibling("model");
    EXPECT_STREQ(second.child("fin").attribute("t").value(), "0.1500");
    EXPECT_STREQ(second.child("tube").attribute("mt").value(), "Br");
    EXPECT_STREQ(second.child("pat").attribute("kind").value(), "Staggered");
    EXPECT_STREQ(second.child("circ").attribute("basis").value(), "height");
    // The other maker is untouched.
    EXPECT_EQ(CoilMakers().MakerList(), (std::vector<std::string>{"Alpha", "Empty"}));

    CoilMakers().Reset();
    CoilMakers().LoadMaker("Alpha");
    const TMnfRecVec& after = CoilMakers().Entries();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].d, before[i].d);
        EXPECT_NEAR(after[i].id, before[i].id, 1e-12);
        EXPECT_NEAR(after[i].t, before[i].t, 1e-12);
        EXPECT_NEAR(after[i].sx, before[i].sx, 1e-12);
        EXPECT_EQ(after[i].tubemat, before[i].tubemat);
        EXPECT_EQ(after[i].finmat, before[i].finmat);
        EXPECT_DOUBLE_EQ(after[i].finf, before[i].finf);
        EXPECT_DOUBLE_EQ(after[i].tubef, before[i].tubef);
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_EQ(after[i].basis, before[i].basis);
    }
}

TEST_F(CatalogueTest, LookupTubeCreatesAMissingFile) {
    const TMnfRec r = CoilMakers().LookupTube("Typical", 4);
    EXPECT_EQ(r.maker, "Default");
    EXPECT_EQ(prompt_.Shown().size(), 1u);
    EXPECT_EQ(CoilMakers().MakerList(), std::vector<std::string>{"Default"});
    TXMLFile xml(file_);
    EXPECT_TRUE(xml.CheckRoot("catalog"));
    EXPECT_STREQ(xml.Document.document_element().attribute("developer").value(), "orvantis");
}

// MatchCatalogue: entries a..d share one geometry; e has another.
// MatchCatalogue: a, b and the twins c share one geometry; e has another.
struct MatchCase {
    const char* what;
    TMnfRec probe;
    const char* expectedName;
    int expectedD;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.what; }
};

TMnfRec Geometry(const char* name, double finf, double tubef, const char* tm, const char* fm,
                 int d = 4) {
    TMnfRec r = DefaultMnfRec();
    r.maker = "M";
    r.name = name;
    r.finf = finf;
    r.tubef = tubef;
    r.tubemat = tm;
    r.finmat = fm;
    r.d = d;
    return r;
}

class MatchCatalogueTest : public CatalogueTest, public ::testing::WithParamInterface<MatchCase> {};

const char* const MatchMaker = R"(<catalog>
  <item><maker>M</maker>
    <fin t="0.15" mt="Al"/><tube id="12.5222" od="13.335" mt="Cu"/><pat sx="33" sy="38.1"/>
    <model name="a" d="4"><fin f="1.1"/></model>
    <model name="b" d="4"><fin f="1.1"/></model>
    <model name="c" d="4"/>
    <model name="c" d="6"/>
    <model name="e" d="5"><pat sx="44" sy="50.8"/></model>
  </item>
</catalog>)";

TEST_P(MatchCatalogueTest, Scores) {
    WriteCatalogue(MatchMaker);
    TMnfRec probe = GetParam().probe;
    const std::string tm = probe.tubemat;
    const std::string fm = probe.finmat;
    CoilMakers().MatchCatalogue("M", probe);
    EXPECT_EQ(probe.name, GetParam().expectedName);
    EXPECT_EQ(probe.d, GetParam().expectedD);
    EXPECT_EQ(probe.maker, "M");
    EXPECT_EQ(probe.tubemat, tm); // the caller's materials stay
    EXPECT_EQ(probe.finmat, fm);
    EXPECT_TRUE(prompt_.Shown().empty());
}

TMnfRec Moved(TMnfRec r, double sx, int d) {
    r.sx = sx;
    r.d = d;
    return r;
}

TMnfRec InLine(TMnfRec r) {
    r.kind = 1;
    return r;
}

// Scores: name 3, fin factor 2, tube factor 2, tube material 1, fin material 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchCatalogueTest,
    ::testing::Values(
        // a and b 6 each: the later
        MatchCase{"equal sixes, later wins", Geometry("", 1.1, 1, "Cu", "Al"), "b", 4},
        // the twins 7 each (name, both factors; brass and steel match nothing): the later
        MatchCase{"equal sevens, later wins", Geometry("c", 1, 1, "Br", "St"), "c", 6},
        // a scores 9 and is taken although b, later, scores 6
        MatchCase{"nine taken at once", Geometry("A", 1.1, 1, "Cu", "Al"), "a", 4},
        // both twins score 9: the first
        MatchCase{"first of two nines", Geometry("c", 1, 1, "Cu", "Al"), "c", 4},
        // a 2, b 5, twins 4
        MatchCase{"name decides", Geometry("b", 1, 1, "Br", "St"), "b", 4},
        // a 4, b 4, twins 6
        MatchCase{"factors outweigh", Geometry("", 1, 1, "Cu", "Al"), "c", 6},
        // no geometry match: the entry with the probe's d, else the first entry
        MatchCase{"no candidate, by d", Moved(Geometry("", 1, 1, "Cu", "Al"), 0.05, 5), "e", 5},
        MatchCase{"no candidate, first", Moved(Geometry("", 1, 1, "Cu", "Al"), 0.05, 9), "a", 4},
        MatchCase{"pattern must agree", InLine(Geometry("c", 1, 1, "Cu", "Al", 6)), "c", 6}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(CatalogueTest, MatchWithoutEntriesFallsBackSilently) {
    TMnfRec probe = Geometry("x", 1, 1, "Br", "Al");
    CoilMakers().MatchCatalogue("Nobody", probe);
    EXPECT_EQ(probe.maker, "Default");
    EXPECT_EQ(probe.name, "1/2 inch");
    EXPECT_EQ(probe.tubemat, "Br");
    EXPECT_TRUE(prompt_.Shown().empty());
}

TEST_F(CatalogueTest, EntryLineRoundTrip) {
    const TMnfRec def = DefaultMnfRec();
    const std::string line = EntryLine(def);
    EXPECT_EQ(line, "1/2 inch, 12.5222, 13.3350, 33.0000, 38.1000, 0.1500, Staggered, Cu, Al, "
                    "1.0000, 1.0000, 0");
    TMnfRec back = ParseEntryLine("Typical", line);
    EXPECT_EQ(back.maker, "Typical");
    EXPECT_EQ(back.d, 0);
    EXPECT_EQ(back.name, def.name);
    EXPECT_NEAR(back.id, def.id, 1e-15);
    EXPECT_NEAR(back.od, def.od, 1e-15);
    EXPECT_NEAR(back.sx, def.sx, 1e-15);
    EXPECT_NEAR(back.sy, def.sy, 1e-15);
    EXPECT_NEAR(back.t, def.t, 1e-15);
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.tubemat, "Cu");
    EXPECT_EQ(back.finmat, "Al");
    EXPECT_EQ(back.basis, 0);

    TMnfRec inl = def;
    inl.kind = 1;
    inl.basis = 1;
    inl.tubef = 1.75;
    back = ParseEntryLine("Typical", EntryLine(inl));
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.basis, 1);
    EXPECT_DOUBLE_EQ(back.tubef, 1.75);
    EXPECT_TRUE(prompt_.Shown().empty());
}

TEST_F(CatalogueTest, ParseEntryLineOlderLayoutAndFailures) {
    WriteCatalogue(TwoMakers);
    TMnfRec r = ParseEntryLine("Alpha", "4i, 12.5222, 13.335, 33, 38.1, 0.15, Cu, Al, 1.2, 1");
    EXPECT_EQ(r.maker, "Alpha");
    EXPECT_EQ(r.d, 4);
    EXPECT_EQ(r.kind, 1);
    EXPECT_TRUE(r.name.empty());
    EXPECT_DOUBLE_EQ(r.sy, 38.1 / 1000);
    EXPECT_EQ(r.tubemat, "Cu");
    EXPECT_DOUBLE_EQ(r.finf, 1.2);
    EXPECT_DOUBLE_EQ(r.tubef, 1);
    EXPECT_EQ(r.basis, 1);

    r = ParseEntryLine("Alpha", "3, 8.8, 9.525, 22, 25.4, 0.12");
    EXPECT_EQ(r.d, 3); // missing fields read as "0"
    EXPECT_EQ(r.kind, 0);
    EXPECT_DOUBLE_EQ(r.finf, 0);

    // Conversion failures end in a lookup with the tube code read so far.
    EXPECT_EQ(ParseEntryLine("Alpha", "4, 12.5, oops, 33, 38.1, 0.15, Cu, Al, 1, 0").name,
              "1/2 std");
    EXPECT_EQ(ParseEntryLine("Alpha", "x, 1, 2, 3, 4, five, 6, 7, 8, 9, 10, 11").name, "odd");
    EXPECT_EQ(ParseEntryLine("Alpha", "n, 1, 2, 3, 4, 5, Staggered, Cu, Al, 1, 1, basis").name,
              "odd");
    EXPECT_TRUE(prompt_.Shown().empty());
}

struct ModelNameCase {
    const char* maker;
    int tube;
    const char* expected;
    friend void PrintTo(const ModelNameCase& c, std::ostream* os) {
        *os << c.maker << " " << c.tube;
    }
};

class MakerModelNames : public ::testing::TestWithParam<ModelNameCase> {};

TEST_P(MakerModelNames, Format) {
    TModelRec rec;
    rec.Mnf = GetParam().maker;
    rec.Tube = static_cast<std::uint8_t>(GetParam().tube);
    rec.Code = 4;
    rec.fHeight = 0.686;
    rec.fLength = 1.72;
    rec.Rows = 3;
    rec.fpi = 8;
    rec.Circ = 9;
    EXPECT_EQ(MakerModelName(rec), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Makers, MakerModelNames,
    ::testing::Values(ModelNameCase{"GEA", 4, "18T 3.0NR 1720A 3P 9NC"},
                      ModelNameCase{"gea", 4, "18T 3.0NR 1720A 3P 9NC"},
                      ModelNameCase{"BAC", 4, "18 - 172 - 3.0 / 3.175 - 9c"},
                      ModelNameCase{"Enviroware", 4, "ENV4  27\" x 1720mm x 3.0r x 8.00f - 9c"},
                      ModelNameCase{"Enviroware", 107, "ENV7  27\" x 1720mm x 3.0r x 8.00f - 9c"},
                      ModelNameCase{"HC", 4, "4 ACC 27 x 1720 x 3.0r x 8.00f - 9c (Cu/Al/GI)"},
                      // tube number: 4 x 254 / 8 = 127; 3 x 254 / 8 = 95.25 -> 95; 107 -> 70;
                      // 10 x 254 / 8 = 317.5 -> 318 (tie to even), kept to one byte: 62.
                      ModelNameCase{"Recoil", 4, "CD  12733 / 18 / 3.0 / 8.00 / 1720 Al/GI (9)"},
                      ModelNameCase{"Recoil", 3, "CD  09533 / 18 / 3.0 / 8.00 / 1720 Al/GI (9)"},
                      ModelNameCase{"Recoil", 107, "CD  07033 / 18 / 3.0 / 8.00 / 1720 Al/GI (9)"},
                      ModelNameCase{"Recoil", 10, "CD  06233 / 18 / 3.0 / 8.00 / 1720 Al/GI (9)"},
                      ModelNameCase{"Typical", 4, ""}, ModelNameCase{"", 4, ""}));

TEST_F(CatalogueTest, ShippedCatalogueStartsWithTheDefaultTube) {
    UseShippedCatalogue();
    const auto makers = CoilMakers().MakerList();
    ASSERT_FALSE(makers.empty());
    EXPECT_EQ(makers.front(), "Typical");
    CoilMakers().LoadMaker("Typical");
    const TMnfRecVec& e = CoilMakers().Entries();
    ASSERT_GE(e.size(), 8u);
    const TMnfRec def = DefaultMnfRec();
    EXPECT_EQ(e[0].name, def.name);
    EXPECT_EQ(e[0].d, def.d);
    EXPECT_NEAR(e[0].id, def.id, 1e-12);
    EXPECT_NEAR(e[0].od, def.od, 1e-12);
    EXPECT_NEAR(e[0].sx, def.sx, 1e-12);
    EXPECT_NEAR(e[0].sy, def.sy, 1e-12);
    EXPECT_NEAR(e[0].t, def.t, 1e-12);
    EXPECT_EQ(e[0].tubemat, "Cu");
    EXPECT_EQ(e[0].finmat, "Al");
    // Every entry is a sound tube: wall, fin collar inside the pitch, a known tube code.
    for (const auto& x : e) {
        SCOPED_TRACE(x.name);
        EXPECT_GT(x.od, x.id);
        EXPECT_GT(x.id, 0.004);
        EXPECT_GT(x.sy, x.od + 2 * x.t);
        EXPECT_GT(x.sx, x.od);
        EXPECT_GT(x.t, 0);
        EXPECT_TRUE(x.d < 100 ? x.d >= 2 && x.d <= 8 : x.d <= 120);
    }
    // The default design resolves to the default tube on a first run.
    TFinAndTube fat("Typical", 4, 4, "533.4 x 740 4r 10f 7c");
    EXPECT_EQ(fat.Rec().Model, "1/2 inch");
    EXPECT_EQ(fat.TubesHigh(), 14);
    EXPECT_TRUE(prompt_.Shown().empty());
}

} // namespace
} // namespace velko
