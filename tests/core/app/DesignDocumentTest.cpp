// Design documents: the XML form written and read back, the legacy binary form read, and the
// documents the loader must refuse.

#include "DesignFixture.h"

#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <cmath>
#include <limits>

using namespace velko;
using velko::test::DesignTest;
using velko::test::ReadBytes;
using velko::test::WriteBytes;

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The document with the text of its first element `name` replaced.
std::string WithElement(const std::string& doc, const std::string& name, const std::string& text) {
    const std::string open = "<" + name + ">";
    const std::size_t at = doc.find(open);
    if (at == std::string::npos) return doc;
    const std::size_t end = doc.find("</", at);
    return doc.substr(0, at + open.size()) + text + doc.substr(end);
}

// A design that differs from the defaults in every input a document carries.
void Customise(TVelkoForm& d) {
    ASSERT_TRUE(d.SetRowText(vrModel, "900 2000 4r 10f 12c"));
    ASSERT_TRUE(d.SetRowText(vrBarometer, "95.5"));
    ASSERT_TRUE(d.SetRowText(vrOnCoil, "35/24"));
    ASSERT_TRUE(d.SetRowText(vrAirVelocity, "3.1"));
    ASSERT_TRUE(d.SetRowText(vrCondensing, "52"));
    d.Solve();
    ASSERT_EQ(d.StatusText(1), "Solved...");
    TPropertiesForm& p = FileProperties();
    p.edProjectName = "Roof plant";
    p.edProjectNumber = "P-17";
    p.edDescription = "line one\r\nline two";
    p.edAuthor = "A. Engineer";
    p.edCompany = "Works";
    p.edDate = {2012, 3, 5};
}

std::string WithoutDerivedDrops(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find("<air_dp ") == std::string::npos &&
            line.find("<refrig_dp ") == std::string::npos)
            out += line + "\n";
        start = end + 1;
    }
    return out;
}

} // namespace

TEST_F(DesignTest, SaveLoadSaveGivesTheSameBytes) {
    const std::string a = Path("a.ruz"), b = Path("b.ruz");
    {
        TVelkoForm d(Hermetic());
        Customise(d);
        ASSERT_TRUE(d.SaveToFile(a));
        EXPECT_EQ(d.StatusText(0), "Ready...");
        EXPECT_EQ(d.StatusText(2), "a.ruz");
        EXPECT_TRUE(d.Saved());
    }
    ResetFileProperties();
    TVelkoForm e(Hermetic());
    ASSERT_TRUE(e.LoadFile(a));
    EXPECT_EQ(e.StatusText(1), "Not Solved");
    EXPECT_EQ(e.FileName(), a);
    EXPECT_EQ(e.Coil().GetModel(), "900 x 2000  4r  10f  12c");
    EXPECT_NEAR(e.FPressure, 95.5, 1e-9);
    EXPECT_EQ(e.Grid.Cells(1, vrBarometer), "95.500");
    EXPECT_EQ(e.Grid.Cells(1, vrOnCoil), "35.0/24.0");
    EXPECT_EQ(e.Grid.Cells(1, vrCondensing), "52.0");
    EXPECT_EQ(FileProperties().edDescription, "line one\r\nline two");
    EXPECT_EQ(FileProperties().edDate, (TCivilDate{2012, 3, 5}));
    ASSERT_TRUE(e.SaveToFile(b));
    // The two pressure drops are evaluated when writing, from the air and refrigerant values
    // as the document rounded them; every stored input comes back exactly.
    EXPECT_EQ(WithoutDerivedDrops(ReadBytes(a)), WithoutDerivedDrops(ReadBytes(b)));
    // From the first reload on, the document is a fixed point.
    const std::string c = Path("c.ruz");
    TVelkoForm f(Hermetic());
    ASSERT_TRUE(f.LoadFile(b));
    ASSERT_TRUE(f.SaveToFile(c));
    EXPECT_EQ(ReadBytes(b), ReadBytes(c));
    const std::string text = ReadBytes(a);
    EXPECT_NE(text.find("<datafile program=\"velko\" generator=\"Orvantis Software\" "
                        "version=\"1.0.0.0\">"),
              std::string::npos);
    EXPECT_NE(text.find("<description>line one%13%10line two</description>"), std::string::npos);
}

TEST_F(DesignTest, SavingOverAFileKeepsNothingOfIt) {
    const std::string name = Path("over.ruz");
    WriteBytes(name, "<datafile program=\"velko\"><stale>marker</stale></datafile>");
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SaveToFile(name));
    EXPECT_EQ(ReadBytes(name).find("marker"), std::string::npos);
}

TEST_F(DesignTest, FailedSaveLeavesTheFileAndTheFlags) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCondensing, "50"));
    EXPECT_THROW(d.SaveToFile(Path("no-such-folder/x.ruz")), EFileError);
    EXPECT_FALSE(d.Saved());
    EXPECT_EQ(d.StatusText(0), "Modified");
    EXPECT_EQ(d.FileName(), "");
}

TEST_F(DesignTest, OlderElementNamesLoadLikeTheCurrentOnes) {
    const std::string current = Path("current.ruz"), older = Path("older.ruz");
    double ma = 0;
    {
        TVelkoForm d(Hermetic());
        Customise(d);
        ASSERT_TRUE(d.SaveToFile(current));
        ma = d.Coil().AirMassFlow;
    }
    std::string text = ReadBytes(current);
    text = Replace(text, "<velko ", "<condcoil ");
    text = Replace(text, "</velko>", "</condcoil>");
    text = Replace(text, "<fat>", "<finandtube>");
    text = Replace(text, "</fat>", "</finandtube>");
    text = Replace(text, "<ma>", "<MassFlow>");
    text = Replace(text, "</ma>", "</MassFlow>");
    ASSERT_EQ(text.find("<ma>"), std::string::npos);
    WriteBytes(older, text);

    TVelkoForm e(Hermetic());
    ASSERT_TRUE(e.LoadFile(older));
    EXPECT_EQ(e.Coil().GetModel(), "900 x 2000  4r  10f  12c");
    EXPECT_NEAR(e.Coil().AirMassFlow, ma, 0.0005);
    EXPECT_EQ(e.Grid.Cells(1, vrCondensing), "52.0");
}

TEST_F(DesignTest, DocumentsTheLoaderRefuses) {
    const std::string good = Path("good.ruz");
    {
        TVelkoForm d(Hermetic());
        ASSERT_TRUE(d.SaveToFile(good));
    }
    const std::string doc = ReadBytes(good);
    TValueWriter legacy;
    legacy.WriteString("Velko 1.1.0.0 DataFile ");
    TValueWriter truncated;
    truncated.WriteString("Velko 1.1.0.0 DataFile");
    truncated.WriteString("project");

    const struct {
        const char* name;
        std::string bytes;
        const char* message; // nullptr: loads
    } cases[] = {
        {"other program", Replace(doc, "program=\"velko\"", "program=\"othercoil\""),
         "Invalid file format..."},
        {"other root",
         Replace(Replace(doc, "<datafile ", "<document "), "</datafile>", "</document>"),
         "Invalid file format..."},
        {"version ignored", Replace(doc, "version=\"1.0.0.0\"", "version=\"9\""), nullptr},
        {"program name in other case", Replace(doc, "program=\"velko\"", "program=\"VELKO\""),
         nullptr},
        {"plain text", "just some text", "Invalid file format..."},
        {"empty file", "", "Invalid file format..."},
        {"legacy header with a trailing blank", legacy.Data(), "Invalid file format..."},
        {"legacy stream cut short", truncated.Data(), "Error reading file..."},
        {"unreadable numbers", Replace(doc, "<fHeight>0.686</fHeight>", "<fHeight>tall</fHeight>"),
         nullptr},
        {"unknown refrigerant", Replace(doc, "<RNum>R22</RNum>", "<RNum>R9999</RNum>"), nullptr},
        // Numbers that read but describe no design.
        {"negative air mass flow", WithElement(doc, "ma", "-1"), "Error reading file..."},
        {"air mass flow out of all proportion", WithElement(doc, "ma", "1e300"),
         "Error reading file..."},
        {"coil kilometres long", WithElement(doc, "fLength", "5000"), "Error reading file..."},
        {"coil with no rows", WithElement(doc, "Rows", "0"), "Error reading file..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = Path("case.ruz");
        WriteBytes(name, c.bytes);
        TVelkoForm d(Hermetic());
        ASSERT_TRUE(d.SetRowText(vrCondensing, "50"));
        const std::string modelBefore = d.Coil().GetModel();
        const double lengthBefore = d.Coil().GetLength();
        prompt_.Clear();
        const bool loaded = d.LoadFile(name);
        if (c.message) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(prompt_.LastText(), c.message);
            // Flags and file name stay as they were, and so does the design: nothing of the
            // refused document is left in it, so it still solves.
            EXPECT_EQ(d.StatusText(0), "Modified");
            EXPECT_EQ(d.FileName(), "");
            EXPECT_EQ(d.Coil().GetModel(), modelBefore);
            EXPECT_DOUBLE_EQ(d.Coil().GetLength(), lengthBefore);
            EXPECT_DOUBLE_EQ(d.Coil().CondState->GetCondensingTemp(), 50.0);
            d.Solve();
            EXPECT_EQ(d.StatusText(1), "Solved...");
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(prompt_.Shown().empty());
            EXPECT_EQ(d.FileName(), name);
            EXPECT_NEAR(d.Coil().GetHeight(), 0.686, 1e-9);
        }
    }
}

TEST_F(DesignTest, RenamedProgramRejectsItsOldDocuments) {
    const std::string name = Path("old.ruz");
    {
        TVelkoForm d(Hermetic());
        ASSERT_TRUE(d.SaveToFile(name));
    }
    TDesignOptions o = Hermetic();
    o.ProgramBaseName = "velko-renamed";
    TVelkoForm renamed(o);
    EXPECT_FALSE(renamed.LoadFile(name));
    EXPECT_EQ(prompt_.LastText(), "Invalid file format...");
    ASSERT_TRUE(renamed.SaveToFile(Path("new.ruz")));
    EXPECT_NE(ReadBytes(Path("new.ruz")).find("program=\"velko-renamed\""), std::string::npos);
}

TEST_F(DesignTest, DocumentWithoutCoilOrPropertiesKeepsWhatIsThere) {
    const std::string name = Path("bare.ruz");
    WriteBytes(name, "<?xml version=\"1.0\"?><datafile program=\"velko\"/>");
    FileProperties().edProjectName = "kept";
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCondensing, "50"));
    ASSERT_TRUE(d.LoadFile(name));
    EXPECT_EQ(FileProperties().edProjectName, "kept");
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "50.0");
    EXPECT_EQ(d.StatusText(0), "Ready...");
}

// Writes a legacy binary document the way the older release did.
static std::string LegacyDocument(TVelkoForm& source) {
    TValueWriter w;
    w.WriteString("Velko 1.1.0.0 DataFile");
    for (const char* s : {"Old plant", "L-1", "first\r\nsecond", "Old Author", "Old Co"})
        w.WriteString(s);
    w.WriteDate(DateToSerial({2003, 7, 14}));
    TCondCoil& coil = source.Coil();
    w.WriteFloat(coil.Qt);
    w.WriteFloat(coil.Qs);
    coil.Tube->WriteStream(w);
    w.WriteRaw(&source.FAirOn, sizeof(TAirStateRec));
    w.WriteRaw(&source.FAirOff, sizeof(TAirStateRec));
    w.WriteFloat(coil.AirMassFlow);
    source.Refrig().WriteStream(w);
    w.WriteFloat(coil.CondState->sc);
    return w.Data();
}

TEST_F(DesignTest, LegacyDocumentLoads) {
    std::string bytes;
    double qt = 0, ma = 0, db = 0;
    {
        TVelkoForm d(Hermetic());
        Customise(d);
        d.Coil().CondState->sc = 7.5;
        bytes = LegacyDocument(d);
        qt = d.Coil().Qt;
        ma = d.Coil().AirMassFlow;
        db = d.FAirOn.db;
    }
    const std::string name = Path("legacy.ruz");
    WriteBytes(name, bytes);
    ResetFileProperties();
    TVelkoForm e(Hermetic());
    ASSERT_TRUE(e.LoadFile(name));
    EXPECT_TRUE(prompt_.Shown().empty());
    EXPECT_EQ(e.Coil().GetModel(), "900 x 2000  4r  10f  12c");
    EXPECT_DOUBLE_EQ(e.Coil().Qt, qt);
    EXPECT_DOUBLE_EQ(e.Coil().AirMassFlow, ma);
    EXPECT_DOUBLE_EQ(e.FAirOn.db, db);
    EXPECT_NEAR(e.FPressure, 95.5, 1e-9);
    EXPECT_DOUBLE_EQ(e.Coil().CondState->sc, 7.5);
    EXPECT_NEAR(e.Coil().CondState->GetCondensingTemp(), 52, 1e-9);
    EXPECT_EQ(FileProperties().edProjectName, "Old plant");
    EXPECT_EQ(FileProperties().edDate, (TCivilDate{2003, 7, 14}));
    EXPECT_EQ(e.StatusText(2), "legacy.ruz");

    // Cut anywhere inside the coil part, the stream reports a read error and never more.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{200}}) {
        WriteBytes(name, bytes.substr(0, cut));
        prompt_.Clear();
        TVelkoForm f(Hermetic());
        EXPECT_FALSE(f.LoadFile(name)) << cut;
        EXPECT_EQ(prompt_.LastText(), "Error reading file...") << cut;
    }
}

TEST_F(DesignTest, LegacyAirRecordsMustBeFinite) {
    std::string bytes;
    {
        TVelkoForm d(Hermetic());
        d.FAirOn.ro = std::numeric_limits<double>::infinity();
        bytes = LegacyDocument(d);
    }
    WriteBytes(Path("inf.ruz"), bytes);
    TVelkoForm e(Hermetic());
    EXPECT_FALSE(e.LoadFile(Path("inf.ruz")));
    EXPECT_EQ(prompt_.LastText(), "Error reading file...");
    EXPECT_TRUE(std::isfinite(e.FAirOn.ro));
}

TEST_F(DesignTest, MissingOrUnnamedFileLoadsNothing) {
    TVelkoForm d(Hermetic());
    EXPECT_FALSE(d.LoadFile(""));
    EXPECT_FALSE(d.LoadFile(Path("missing.ruz")));
    EXPECT_FALSE(d.LoadFile(root_)); // a folder
    EXPECT_TRUE(prompt_.Shown().empty());
}
