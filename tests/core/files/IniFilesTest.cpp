#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "IniTestSupport.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"

using namespace velko;
using namespace velko::testing_ini;

namespace {

std::vector<std::string> Lines(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// The reading rules hold for the file-backed and the in-memory class alike, so every read test
// runs against both.
enum class Kind { FileBacked, InMemory };

class IniRead : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<TCustomIniFile> Open(const std::string& text) {
        const std::string path = dir_.File("t.ini");
        WriteBytes(path, text);
        if (GetParam() == Kind::FileBacked) return std::make_unique<TIniFile>(path);
        return std::make_unique<TMemIniFile>(path);
    }
    TempFolder dir_;
};

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::FileBacked ? "TIniFile" : "TMemIniFile";
}

TEST_P(IniRead, NamesIgnoreCaseAndBlanks) {
    auto ini = Open("; comment\nstray=before any section\n[air]\n t = 1 \n  [ Spaced Name ]  \r\n"
                    "  key  =  two words  \r\n");
    EXPECT_EQ(ini->ReadString("AIR", "T", "d"), "1");
    EXPECT_EQ(ini->ReadInteger("Air", "t", 0), 1);
    EXPECT_EQ(ini->ReadString("spaced name", "KEY", "d"), "two words");
    EXPECT_EQ(ini->ReadString("air", "stray", "d"), "d");
    EXPECT_EQ(ini->ReadString("", "t", "d"), "d");
    EXPECT_EQ(ini->ReadString("air", "  ", "d"), "d");
    TStringList sections;
    ini->ReadSections(sections);
    EXPECT_EQ(Lines(sections), (std::vector<std::string>{"air", "Spaced Name"}));
}

TEST_P(IniRead, TypedReadsFallBackToTheDefault) {
    auto ini = Open("[v]\nhex=0x1F\nHEX2=0X1f\nbad=12abc\nbare=0x\nneg=-7\nbig=99999999999\n"
                    "empty=\nf=1.5E-3\ncomma=1,5\nhuge=1e999\nb0=0\nb2=2\nword=yes\n");
    EXPECT_EQ(ini->ReadInteger("v", "hex", -1), 31);
    EXPECT_EQ(ini->ReadInteger("v", "hex2", -1), 31);
    EXPECT_EQ(ini->ReadInteger("v", "bad", -1), -1);
    EXPECT_EQ(ini->ReadInteger("v", "bare", -1), -1);
    EXPECT_EQ(ini->ReadInteger("v", "neg", -1), -7);
    EXPECT_EQ(ini->ReadInteger("v", "big", -1), -1);
    EXPECT_EQ(ini->ReadInteger("v", "missing", 42), 42);

    EXPECT_EQ(ini->ReadString("v", "empty", "d"), "");
    EXPECT_DOUBLE_EQ(ini->ReadFloat("v", "empty", 2.5), 2.5);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("v", "f", 0), 0.0015);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("v", "comma", 9), 9);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("v", "huge", 9), 9);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("v", "hex", 9), 9);

    EXPECT_FALSE(ini->ReadBool("v", "b0", true));
    EXPECT_TRUE(ini->ReadBool("v", "b2", false));
    EXPECT_TRUE(ini->ReadBool("v", "word", true));
    EXPECT_FALSE(ini->ReadBool("v", "word", false));
}

TEST_P(IniRead, SectionsWithoutKeysCountAsMissing) {
    auto ini = Open("[empty]\n; only a comment\n\n[keyless]\njust text\n[full]\nk=v\n");
    EXPECT_FALSE(ini->SectionExists("empty"));
    EXPECT_FALSE(ini->SectionExists("keyless"));
    EXPECT_TRUE(ini->SectionExists("FULL"));
    EXPECT_FALSE(ini->SectionExists("absent"));
    EXPECT_TRUE(ini->ValueExists("full", "K"));
    EXPECT_FALSE(ini->ValueExists("full", "v"));
}

TEST_P(IniRead, SectionListings) {
    auto ini = Open("[s]\nb=2\na=1\nnot a key\n=nameless\nc= 3 = x \n[t]\n");
    TStringList list;
    ini->ReadSection("S", list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"b", "a", "c"}));
    ini->ReadSectionValues("s", list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"b=2", "a=1", "c=3 = x"}));
    ini->ReadSection("missing", list);
    EXPECT_EQ(list.Count(), 0);
}

// Damaged files never throw: whatever can be read is read, the rest gives the defaults.
struct BrokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> sections;
    const char* section;
    const char* key;
    const char* expected; // "<d>" is the default
};

TEST_P(IniRead, BrokenFiles) {
    static const char kJunk[] = "\x00\x01[bin]\x02\n\xff=\xfe\n\x80\x81\x82";
    const std::vector<BrokenCase> cases = {
        {"no section", "a=1\nb=2\n", {}, "a", "a", "<d>"},
        {"unterminated bracket", "[abc\nx=1\n", {}, "abc", "x", "<d>"},
        {"bracket inside a section", "[a]\n[b\nx=1\n", {"a"}, "a", "x", "1"},
        {"empty brackets", "[]\nx=1\n[a]\ny=2\n", {"a"}, "a", "y", "2"},
        {"CR-only line ends", "[a]\rx=1\ry=2\r", {"a"}, "a", "y", "2"},
        {"duplicate sections", "[a]\nx=1\n[A]\nx=2\ny=3\n", {"a", "A"}, "a", "y", "<d>"},
        {"duplicate keys", "[a]\nx=1\nX=2\n", {"a"}, "a", "x", "1"},
        {"equals first", "[a]\n=5\n==\nk==v\n", {"a"}, "a", "k", "=v"},
        {"binary junk", std::string(kJunk, sizeof kJunk - 1), {"bin"}, "bin", "\xff", "\xfe"},
        {"no line end at all", "[a]", {"a"}, "a", "x", "<d>"},
        {"byte order mark", "\xEF\xBB\xBF[a]\nx=1\n", {"a"}, "a", "x", "1"},
        {"empty file", "", {}, "a", "x", "<d>"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ini = Open(c.text);
        TStringList sections;
        ini->ReadSections(sections);
        EXPECT_EQ(Lines(sections), c.sections);
        EXPECT_EQ(ini->ReadString(c.section, c.key, "<d>"), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, IniRead, ::testing::Values(Kind::FileBacked, Kind::InMemory),
                         KindName);

// A section read once answers every key as the file-backed reads of the same section do.
TEST(IniSection, AnswersAsTheFileDoes) {
    static const char kJunk[] = "\x00\x01[bin]\x02\n\xff=\xfe\n\x80\x81\x82";
    const std::vector<std::string> files = {
        "; comment\nstray=before\n[air]\n t = 1 \n  [ Spaced Name ]  \r\n  key  =  two words  \r\n",
        "[v]\nhex=0x1F\nbad=12abc\nneg=-7\nempty=\nf=1.5E-3\ncomma=1,5\nhuge=1e999\nnan=nan\n",
        "[a]\nx=1\n[A]\nx=2\ny=3\n[b]\n=5\n==\nk==v\nX=dup\nx=first?\n",
        "[empty]\n; only a comment\n\n[keyless]\njust text\n[full]\nk=v\n",
        "[a]\rx=1\ry=2\r[b]\r\nz= 3 \r\n",
        "\xEF\xBB\xBF[a]\nx=1\n[long]\nv=" + std::string(3000, 'x') + "\n",
        std::string(kJunk, sizeof kJunk - 1),
        "[a]",
        "",
    };
    const std::vector<std::string> sections = {"air", "SPACED NAME", "v", "a", "A", "b", "empty",
                                               "keyless", "full", "long", "bin", "missing", " ", ""};
    const std::vector<std::string> keys = {"t", "KEY", "stray", "hex", "bad", "neg", "empty",
                                           "f", "comma", "huge", "nan", "x", "X", "y", "k", "z",
                                           "v", "\xff", "", " ", "missing"};
    TempFolder dir;
    const std::string path = dir.File("s.ini");
    for (const std::string& text : files) {
        WriteBytes(path, text);
        const TIniFile ini(path);
        for (const std::string& s : sections) {
            const TIniSection once(ini, s);
            SCOPED_TRACE(text.substr(0, 40) + " [" + s + "]");
            EXPECT_EQ(once.Exists(), ini.SectionExists(s));
            for (const std::string& k : keys) {
                EXPECT_EQ(once.ReadString(k, "<d>"), ini.ReadString(s, k, "<d>")) << k;
                const double a = once.ReadFloat(k, -0.25), b = ini.ReadFloat(s, k, -0.25);
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << k;
            }
        }
    }
}

// --- file-backed writes ----------------------------------------------------------------------

TEST(IniFileWrite, EditsInPlaceAndKeepsEveryOtherLine) {
    TempFolder dir;
    const std::string path = dir.File("edit.ini");
    WriteBytes(path, "; header\r\n"
                     "[first]\r\n"
                     "a=1\r\n"
                     "; about b\r\n"
                     "b = 2\r\n"
                     "\r\n"
                     "; about second\r\n"
                     "[second]\r\n"
                     "c=3\r\n");
    TIniFile ini(path);
    ini.WriteString("FIRST", "B", "20");  // replaced where it stands
    ini.WriteString("first", "new", "x"); // after the section's last key, before the blank line
    ini.WriteInteger("third", "k", 7);    // a new section at the end
    EXPECT_EQ(ReadBytes(path), "; header\r\n"
                               "[first]\r\n"
                               "a=1\r\n"
                               "; about b\r\n"
                               "B=20\r\n"
                               "new=x\r\n"
                               "\r\n"
                               "; about second\r\n"
                               "[second]\r\n"
                               "c=3\r\n"
                               "\r\n"
                               "[third]\r\n"
                               "k=7\r\n");
    EXPECT_EQ(ini.ReadString("first", "b", ""), "20");
    EXPECT_EQ(CountEntries(dir.Path()), 1); // no temporary file left behind

    ini.DeleteKey("first", "a");
    ini.EraseSection("SECOND");
    // A comment above a section header belongs to the section before it, so it stays.
    EXPECT_EQ(ReadBytes(path), "; header\r\n"
                               "[first]\r\n"
                               "; about b\r\n"
                               "B=20\r\n"
                               "new=x\r\n"
                               "\r\n"
                               "; about second\r\n"
                               "[third]\r\n"
                               "k=7\r\n");
}

TEST(IniFileWrite, CreatesTheFileAndEndsOpenLines) {
    TempFolder dir;
    const std::string path = dir.File("new.ini");
    TIniFile ini(path);
    ini.WriteString("s", "k", "v");
    ini.WriteFloat("s", "f", 0.0000766);
    ini.WriteBool("s", "b", true);
    EXPECT_EQ(ReadBytes(path), "[s]\nk=v\nf=0.0000766\nb=1\n");

    WriteBytes(path, "[s]\nk=v"); // last line without a break
    ini.WriteString("s", "k2", "w");
    EXPECT_EQ(ReadBytes(path), "[s]\nk=v\nk2=w\n");
}

TEST(IniFileWrite, ErasingRemovesEveryCopyOfTheSection) {
    TempFolder dir;
    const std::string path = dir.File("dup.ini");
    WriteBytes(path, "[a]\nx=1\n[b]\ny=2\n[A]\nx=3\nx=4\n");
    TIniFile ini(path);
    ini.EraseSection("a");
    EXPECT_EQ(ReadBytes(path), "[b]\ny=2\n");
    EXPECT_FALSE(ini.SectionExists("a"));
}

TEST(IniFileWrite, FailedWriteRaisesAndLeavesNoFile) {
    TempFolder dir;
    WriteBytes(dir.File("plain"), "not a folder");
    const std::string path = dir.File("plain/settings.ini"); // parent is a regular file
    TIniFile ini(path);
    try {
        ini.WriteString("s", "k", "v");
        FAIL() << "no exception";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");

    // A folder where the file should be is no file to replace either.
    std::filesystem::create_directory(dir.File("folder.ini"));
    TIniFile onFolder(dir.File("folder.ini"));
    EXPECT_THROW(onFolder.WriteString("s", "k", "v"), EFileError);
}

// Texts that would not read back as written are refused by both classes, and nothing changes.
TEST(IniFileWrite, RefusesTextsThatWouldBreakTheFile) {
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    const Bad bad[] = {
        {"s", "k", "two\nlines"}, {"s", "k", "cr\ronly"}, {"s", "a=b", "v"}, {"s", ";k", "v"},
        {"s", "[k", "v]"},        {"s\n[x]", "k", "v"},   {" ", "k", "v"},   {"s", "", "v"},
    };
    TempFolder dir;
    const std::string path = dir.File("safe.ini");
    WriteBytes(path, "[s]\nk=1\n");
    TIniFile file(path);
    TMemIniFile mem(path);
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.section) + "|" + b.key + "|" + b.value);
        EXPECT_THROW(file.WriteString(b.section, b.key, b.value), EFileError);
        EXPECT_THROW(mem.WriteString(b.section, b.key, b.value), EFileError);
    }
    EXPECT_EQ(ReadBytes(path), "[s]\nk=1\n");
    EXPECT_EQ(mem.ReadString("s", "k", ""), "1");
    EXPECT_THROW(file.WriteFloat("s", "k", std::numeric_limits<double>::infinity()), EMathError);
}

TEST(IniFileRead, ValueAndSectionListLimits) {
    TempFolder dir;
    const std::string path = dir.File("limits.ini");
    std::string text = "[long]\nv=" + std::string(3000, 'x') + "\n";
    for (int i = 0; i < 200; ++i) // 200 names of 100 characters: more than the buffer holds
        text += "[" + std::string(97, 'n') + Format("%.3d", i) + "]\nk=1\n";
    WriteBytes(path, text);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("long", "v", "").size(), TIniFile::kMaxValueLength);
    TStringList sections;
    ini.ReadSections(sections);
    // "long" plus as many 100-character names as fit with their terminators.
    const int fit = static_cast<int>((TIniFile::kSectionNamesBuffer - 1 - 5) / 101);
    ASSERT_EQ(sections.Count(), 1 + fit);
    EXPECT_EQ(sections[fit], std::string(97, 'n') + Format("%.3d", fit - 1));
}

TEST(IniFileWrite, WriteSectionValuesSplitsAtTheFirstEquals) {
    TempFolder dir;
    TwIniFile ini(dir.File("w.ini"));
    TStringList lines;
    lines.SetText(" a = 1 \nno equals here\nb=2=3\n");
    ini.WriteSectionValues("sec", lines);
    TStringList values;
    ini.ReadSectionValues("sec", values);
    EXPECT_EQ(Lines(values), (std::vector<std::string>{"a=1", "b=2=3"}));
}

// --- in-memory class -------------------------------------------------------------------------

TEST(MemIniFile, SaveDropsCommentsAndEndsSectionsWithOneBlankLine) {
    TempFolder dir;
    const std::string path = dir.File("m.ini");
    WriteBytes(path, "top=ignored\r\n; comment\r\n[One]\r\n\r\n\r\n  a  =  1  \r\n; c\r\n"
                     "loose text\r\n[Two]\r\nb=2\r\n[one]\r\nz=9\r\n");
    TMemIniFile ini(path);
    ini.WriteString("two", "c", "3");
    ini.WriteString("Three", "d", "4");
    EXPECT_EQ(ReadBytes(path).substr(0, 11), "top=ignored"); // nothing written yet
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[One]\na=1\nloose text\n\n"
                               "[Two]\nb=2\nc=3\n\n"
                               "[one]\nz=9\n\n"
                               "[Three]\nd=4\n\n");
    TMemIniFile reloaded(path);
    EXPECT_EQ(reloaded.ReadString("ONE", "A", ""), "1");
    EXPECT_EQ(reloaded.ReadString("one", "z", "d"), "d"); // the repeated section stays unreachable
}

TEST(MemIniFile, EditsStayInMemoryUntilUpdateFile) {
    TempFolder dir;
    const std::string path = dir.File("missing.ini");
    TPowerIniFile ini(path);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    ini.WriteString("s", "k", "1");
    ini.WriteString("S", "K", "2"); // replaces, ignoring case
    ini.WriteString("s", "other", "x");
    ini.DeleteKey("s", "other");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "2");
    EXPECT_FALSE(std::filesystem::exists(path));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[s]\nK=2\n\n");
    ini.EraseSection("S");
    EXPECT_FALSE(ini.SectionExists("s"));

    TMemIniFile nowhere(dir.File("no/such/folder.ini"));
    nowhere.WriteString("a", "b", "c");
    try {
        nowhere.UpdateFile();
        FAIL() << "no exception";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir.File("no/such/folder.ini"));
    }
}

TEST(MemIniFile, StringsRoundTrip) {
    TMemIniFile ini("");
    TStringList in;
    in.SetText("[a]\nx = 1\n;c\n[b]\n");
    ini.SetStrings(in);
    TStringList out;
    ini.GetStrings(out);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"[a]", "x=1", "", "[b]", ""}));
}

TEST(IniFileTypes, OtherValueKindsRoundTrip) {
    TMemIniFile ini("");
    const std::vector<std::uint8_t> bytes = {0x00, 0x7F, 0xAB, 0xFF};
    ini.WriteBinaryStream("s", "bin", bytes);
    EXPECT_EQ(ini.ReadString("s", "bin", ""), "007FABFF");
    std::vector<std::uint8_t> back;
    EXPECT_EQ(ini.ReadBinaryStream("s", "bin", back), 4u);
    EXPECT_EQ(back, bytes);
    ini.WriteString("s", "odd", "ABC");
    EXPECT_EQ(ini.ReadBinaryStream("s", "odd", back), 0u);

    const TDateTime when = 45000.75; // 15 Mar 2023, 18:00
    ini.WriteDateTime("s", "dt", when);
    EXPECT_EQ(ini.ReadString("s", "dt", ""), "2023-03-15 18:00:00");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("s", "dt", 0), when);
    ini.WriteDate("s", "d", when);
    EXPECT_DOUBLE_EQ(ini.ReadDate("s", "d", 0), 45000);
    ini.WriteTime("s", "t", when);
    EXPECT_DOUBLE_EQ(ini.ReadTime("s", "t", 0), 0.75);
    ini.WriteString("s", "bad", "2023-02-30");
    EXPECT_DOUBLE_EQ(ini.ReadDate("s", "bad", -1), -1);
}

// --- helpers -----------------------------------------------------------------------------------

TEST(IniHelpers, SplitNameValue) {
    struct Case {
        const char* line;
        bool found;
        const char* name;
        const char* value;
    };
    const Case cases[] = {{" a = b ", true, "a", "b"},
                          {"a==b", true, "a", "=b"},
                          {"=v", true, "", "v"},
                          {"k=", true, "k", ""},
                          {"no pair", false, "", ""}};
    for (const Case& c : cases) {
        std::string name = "x", value = "y";
        EXPECT_EQ(SplitNameValue(c.line, name, value), c.found) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(IniHelpers, ProgramPaths) {
    EXPECT_EQ(ChangeFileExtToIni("/opt/Orvantis/Coils/Velko/velko"),
              "/opt/Orvantis/Coils/Velko/velko.ini");
    EXPECT_EQ(ChangeFileExtToIni("/a.b/tool.bin"), "/a.b/tool.ini");
    EXPECT_EQ(ExeBaseName("/a.b/Tool.exe"), "Tool");
    EXPECT_EQ(ExeBaseName("/a.b/velko"), "velko");
    EXPECT_EQ(ExeBaseName("archive.tar.gz"), "archive.tar");
    const std::string own = ExeIniPath();
    EXPECT_EQ(own.substr(own.rfind('/') + 1), "test_files.ini");
}

TEST(WindowPlacement, LoadClampsOntoTheScreen) {
    struct Case {
        TWindowRect stored;
        TWindowRect expected;
    };
    const TScreenSize screen{1920, 1080};
    const Case cases[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
        {{-5, -50, 300, 200}, {0, 0, 300, 200}},
        {{1821, 981, 300, 200}, {1720, 880, 300, 200}}, // beyond width - 100: width - 200
        {{1820, 980, 300, 200}, {1820, 980, 300, 200}}, // at the limit: kept
    };
    for (const Case& c : cases) {
        TMemIniFile ini("");
        SaveWindowPlacement(ini, "MainForm", c.stored);
        TWindowRect rect{1, 2, 3, 4};
        LoadWindowPlacement(ini, "mainform", rect, screen);
        EXPECT_EQ(rect.Left, c.expected.Left);
        EXPECT_EQ(rect.Top, c.expected.Top);
        EXPECT_EQ(rect.Width, c.expected.Width);
        EXPECT_EQ(rect.Height, c.expected.Height);
    }

    // Missing keys keep the current values (and still clamp them).
    TMemIniFile partial("");
    partial.WriteInteger("Other", "Width", 640);
    TWindowRect rect{-10, 30, 100, 50};
    LoadWindowPlacement(partial, "Other", rect, screen);
    EXPECT_EQ(rect.Left, 0);
    EXPECT_EQ(rect.Top, 30);
    EXPECT_EQ(rect.Width, 640);
    EXPECT_EQ(rect.Height, 50);
}

TEST(WindowPlacement, ProgramIniVariant) {
    const std::string path = ExeIniPath();
    std::filesystem::remove(path);
    ASSERT_TRUE(SaveWindowPlacement("CoilMakerForm", TWindowRect{5, 6, 700, 500}));
    TWindowRect rect;
    LoadWindowPlacement("CoilMakerForm", rect, TScreenSize{1024, 768});
    EXPECT_EQ(rect.Left, 5);
    EXPECT_EQ(rect.Height, 500);
    EXPECT_EQ(TIniFile(path).ReadInteger("CoilMakerForm", "Width", 0), 700);
    std::filesystem::remove(path);
}

} // namespace
