#include "files/TxXMLFile.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/TxErrors.h"
#include "files/TxUserPrompt.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(VELKO_TEST_DATA) + "/files/";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class XMLFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("velko-xml-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Put(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(XMLFileTest, TypedReadsOfAFile) {
    TXMLFile x(kData + "xml_coil.xml");
    ASSERT_EQ(0, x.ReadStatus) << x.LastError;
    EXPECT_TRUE(x.CheckRoot("COIL", "Velko", "1.0"));
    TXMLNode geo;
    ASSERT_TRUE(x.FindPath(TXMLNode(), {"Coil", "Geometry"}, geo, false));

    EXPECT_EQ(0.5, x.ReadFloat(geo, "Height", 9));
    EXPECT_EQ(0, x.ReadStatus);
    EXPECT_EQ("Height", std::string(x.LastNode.name()));
    EXPECT_EQ(4, x.ReadInteger(geo, "Rows", 9));
    EXPECT_TRUE(x.ReadBool(geo, "Rifle", false));

    std::string text;
    x.ReadText(geo, "Name", text, "?");
    EXPECT_EQ("A & B", text); // CDATA is text
    x.ReadText(geo, "Empty", text, "?");
    EXPECT_EQ("", text);
    EXPECT_EQ(0, x.ReadStatus);

    x.ReadAttr(geo, "caption", text, "");
    EXPECT_EQ("Tube \u00D8", text);
    x.ReadPathAttr(TXMLNode(), {"Coil", "Geometry"}, text, "units", "");
    EXPECT_EQ("mm", text);
    EXPECT_EQ(geo, x.LastNode);
}

// Every failing read gives the caller's default and its own status.
TEST_F(XMLFileTest, FailedReadsGiveDefaultAndStatus) {
    TXMLFile x(kData + "xml_coil.xml");
    TXMLNode geo;
    x.FindPath(TXMLNode(), {"Coil", "Geometry"}, geo, false);
    std::string text;

    // The decimal separator is always ".".
    EXPECT_EQ(7.0, x.ReadFloat(geo, "Comma", 7.0));
    EXPECT_EQ(3, x.ReadStatus);
    EXPECT_EQ(7, x.ReadInteger(geo, "Height", 7)); // "0.5" is no integer
    EXPECT_EQ(3, x.ReadStatus);
    EXPECT_EQ(0.1, x.ReadFloat(geo, "Missing", 0.1)); // the default itself, not its text
    EXPECT_EQ(2, x.ReadStatus);
    EXPECT_FALSE(x.LastNode);
    EXPECT_EQ(2.5, x.ReadExtended(TXMLNode(), "Height", 2.5));
    EXPECT_EQ(4, x.ReadStatus);
    x.ReadText(geo, "Nested", text, "def");
    EXPECT_EQ("def", text);
    EXPECT_EQ(5, x.ReadStatus);
    EXPECT_EQ(1.5, x.ReadFloat(geo, "Empty", 1.5));
    EXPECT_EQ(3, x.ReadStatus);

    x.ReadAttr(geo, "nothing", text, "d");
    EXPECT_EQ("d", text);
    EXPECT_EQ(6, x.ReadStatus);
    EXPECT_EQ(1.25, x.ReadAttrFloat(geo, "caption", 1.25));
    EXPECT_EQ(3, x.ReadStatus);
    EXPECT_EQ(-3, x.ReadAttrInteger(geo, "nothing", -3));
    EXPECT_EQ(3, x.ReadStatus);
    x.ReadPathAttr(TXMLNode(), {"Coil", "Nowhere"}, text, "units", "none");
    EXPECT_EQ("none", text);
    EXPECT_FALSE(x.LastNode);
}

TEST_F(XMLFileTest, ReadBoolWords) {
    struct Case {
        const char* text;
        bool def;
        bool expected;
    };
    const Case cases[] = {{"true", false, true}, {"TRUE", false, true}, {"t", false, true},
                          {"yes", false, true},  {"YeS", false, true},  {"false", true, false},
                          {"f", true, false},    {"NO", true, false},   {"1", false, false},
                          {"1", true, true},     {"y", true, true},     {"", false, false}};
    for (const auto& c : cases) {
        TXMLFile x;
        TXMLNode root, child;
        x.NewDocument("r", "p", root, "1");
        x.WriteText(root, "b", child, true, c.text);
        EXPECT_EQ(c.expected, x.ReadBool(root, "b", c.def)) << '"' << c.text << '"';
    }
}

TEST_F(XMLFileTest, CheckRootComparesOnlyWhatIsGiven) {
    TXMLFile x(kData + "xml_nodecl.xml"); // no declaration, upper-case program
    ASSERT_EQ(0, x.ReadStatus) << x.LastError;
    EXPECT_TRUE(x.CheckRoot("Coil", "velko", "1.0"));
    EXPECT_TRUE(x.CheckRoot("coil", "", ""));
    EXPECT_TRUE(x.CheckRoot("coil", "", "1.0"));
    EXPECT_FALSE(x.CheckRoot("coil", "other", ""));
    EXPECT_FALSE(x.CheckRoot("coil", "", "2.0"));
    EXPECT_FALSE(x.CheckRoot("design", "", ""));
    EXPECT_EQ(0, x.ReadStatus);

    TXMLFile empty;
    EXPECT_FALSE(empty.CheckRoot("coil"));
    EXPECT_EQ(1, empty.ReadStatus);
}

TEST_F(XMLFileTest, WriterStartEmptiesALoadedDocument) {
    TXMLNode root;
    TXMLFile keep(kData + "xml_coil.xml", root, false);
    EXPECT_STREQ("Coil", root.name());
    TXMLFile x(kData + "xml_coil.xml", root, true);
    EXPECT_EQ(0, x.ReadStatus);
    EXPECT_FALSE(root); // no handle into the emptied document
    EXPECT_FALSE(x.Document.first_child());
}

TEST_F(XMLFileTest, BrokenFilesGiveStatusOneAndDefaults) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"not xml", "[Section]\nkey=value\n"},
        {"declaration only", "<?xml version=\"1.0\"?>\n"},
        {"comment only", "<!-- nothing -->"},
        {"truncated", "<Coil program=\"velko\"><Geometry><Height>0.5</Hei"},
        {"mismatched tags", "<a><b></a></b>"},
        {"binary junk", std::string("\x00\xFF\xFE<\x01\x02\x80", 7)},
        {"two roots", "<a/><b/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Put("broken.xml", c.content);
        TXMLNode root;
        TXMLFile x(path, root, false);
        EXPECT_EQ(1, x.ReadStatus);
        EXPECT_FALSE(x.LastError.empty());
        EXPECT_FALSE(root);
        EXPECT_FALSE(x.Document.first_child());
        TXMLNode node;
        EXPECT_FALSE(x.FindPath(TXMLNode(), {"Coil", "Geometry"}, node, false));
        EXPECT_EQ(1.5, x.ReadFloat(node, "Height", 1.5));
    }
    // A missing file is no failure: the document is just empty.
    TXMLFile missing((dir_ / "none.xml").string());
    EXPECT_EQ(0, missing.ReadStatus);
}

TEST_F(XMLFileTest, FindPathCreatesAtTopLevel) {
    TXMLFile x;
    TXMLNode node;
    EXPECT_FALSE(x.FindPath(TXMLNode(), {"Design", "Coil"}, node, false));
    ASSERT_TRUE(x.FindPath(TXMLNode(), {"Design", "Coil"}, node, true));
    EXPECT_EQ(x.Document.document_element(), node.parent());
    EXPECT_STREQ("Design", x.Document.document_element().name());
    // Found again, not added a second time.
    TXMLNode again;
    ASSERT_TRUE(x.FindPath(TXMLNode(), {"Design", "Coil"}, again, true));
    EXPECT_EQ(node, again);
    std::vector<TXMLNode> coils;
    x.ChildNodes(x.Document.document_element(), "Coil", coils);
    EXPECT_EQ(1u, coils.size());
    // From a start node each name is a child step.
    TXMLNode deep;
    ASSERT_TRUE(x.FindPath(node, {"Fin", "Edge"}, deep, true));
    EXPECT_STREQ("Fin", deep.parent().name());
}

TEST_F(XMLFileTest, FindChildInsertPosition) {
    TXMLFile x;
    TXMLNode root, c;
    x.NewDocument("r", "p", root, "1");
    x.AddChildNode(root, "a", c);
    x.AddChildNode(root, "c", c);
    x.FindChild(root, "b", c, 1, true);
    x.FindChild(root, "first", c, 0, true);
    x.FindChild(root, "last", c, 99, true);
    std::string order;
    for (TXMLNode n = root.first_child(); n; n = n.next_sibling())
        order += std::string(n.name()) + " ";
    EXPECT_EQ("first a b c last ", order);
}

TEST_F(XMLFileTest, WriteTextReuseOverwrites) {
    TXMLFile x;
    TXMLNode root, child, second;
    x.NewDocument("r", "p", root, "1");
    x.WriteFloat(root, "Height", child, true, "%0.3f", 0.5);
    x.WriteFloat(root, "Height", second, true, "%0.3f", 0.75);
    EXPECT_EQ(child, second);
    std::vector<TXMLNode> all;
    x.ChildNodes(root, "Height", all);
    ASSERT_EQ(1u, all.size());
    EXPECT_STREQ("0.750", all[0].child_value());

    x.WriteInteger(root, "Height", second, false, 3); // without reuse: appended
    x.ChildNodes(root, "Height", all);
    EXPECT_EQ(2u, all.size());

    // An element with child elements keeps them; the write reports failure.
    TXMLNode parent, inner;
    x.WriteText(root, "Group", parent, true, "");
    x.AddChildNode(parent, "Inner", inner);
    x.WriteBool(root, "Group", parent, true, true);
    EXPECT_EQ(1, x.WriteStatus);
    EXPECT_TRUE(parent.child("Inner"));

    x.WriteText(TXMLNode(), "x", child, true, "y");
    EXPECT_EQ(2, x.WriteStatus);
    EXPECT_FALSE(child);
}

TEST_F(XMLFileTest, NewDocumentAttributesAndSetAttr) {
    TXMLFile x;
    TXMLNode root;
    x.NewDocument("Design", "velko", root, "2.1");
    std::string names;
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        names += std::string(a.name()) + "=" + a.value() + ";";
    EXPECT_EQ("program=velko;generator=Orvantis Software;version=2.1;", names);
    x.SetAttr(root, "version", "2.2");
    x.SetAttr(root, "units", "SI");
    std::string v;
    x.ReadAttr(root, "version", v, "");
    EXPECT_EQ("2.2", v);
    x.ReadAttr(root, "units", v, "");
    EXPECT_EQ("SI", v);
    x.SetAttr(TXMLNode(), "units", "SI"); // ignored
}

TEST_F(XMLFileTest, ChildWithValueAndTextList) {
    TXMLFile x(kData + "xml_coil.xml");
    TXMLNode root = x.Document.document_element(), maker;
    ASSERT_TRUE(x.FindChildWithValue(root, "Maker", maker, false, "BOREALIS", "Name"));
    EXPECT_STREQ("B7", maker.child_value("Model"));
    EXPECT_FALSE(x.FindChildWithValue(root, "Maker", maker, false, "Orion", "Name"));
    ASSERT_TRUE(x.FindChildWithValue(root, "Maker", maker, true, "Orion", "Name"));
    EXPECT_STREQ("Orion", maker.child_value("Name"));

    std::vector<std::string> list = {"stale"};
    x.ReadTextList(root, "Maker", list, "Name");
    EXPECT_EQ(0, x.ReadStatus);
    EXPECT_EQ((std::vector<std::string>{"Zenith", "Borealis", "Orion"}), list);
    x.ReadTextList(root, "Nobody", list, "Name");
    EXPECT_EQ(2, x.ReadStatus);
    EXPECT_TRUE(list.empty());
}

TEST_F(XMLFileTest, SaveAndLoadAgain) {
    const std::string path = (dir_ / "out.xml").string();
    {
        TXMLNode root;
        TXMLFile x(path, root, true);
        x.NewDocument("Design", "velko", root, "1");
        TXMLNode c;
        x.WriteText(root, "Note", c, true, "\u00B0C <&> \"q\"");
        x.SaveDocument();
    }
    const std::string saved = Slurp(path);
    EXPECT_EQ(0u, saved.find("<?xml"));
    EXPECT_NE(std::string::npos, saved.find("\n  <Note>")); // indented
    EXPECT_NE(std::string::npos, saved.find("\u00B0C"));    // UTF-8
    TXMLFile y(path);
    ASSERT_EQ(0, y.ReadStatus);
    std::string note;
    y.ReadText(y.Document.document_element(), "Note", note, "");
    EXPECT_EQ("\u00B0C <&> \"q\"", note);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

TEST_F(XMLFileTest, SaveWithoutNameShowsMessage) {
    TScriptedPrompt prompt;
    IUserPrompt* old = SetUserPrompt(&prompt);
    TXMLFile x;
    TXMLNode root;
    x.NewDocument("Design", "velko", root, "1");
    x.SaveDocument();
    SetUserPrompt(old);
    ASSERT_EQ(1u, prompt.Shown().size());
    EXPECT_EQ("File name not known", prompt.LastText());
    EXPECT_EQ(0, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

TEST_F(XMLFileTest, FailedSaveRaisesAndLeavesTargetUntouched) {
    // The folder cannot be written: its "parent" is a regular file.
    const std::string blocker = Put("plain", "x");
    TXMLFile x(blocker + "/out.xml");
    TXMLNode root;
    x.NewDocument("Design", "velko", root, "1");
    EXPECT_THROW(x.SaveDocument(), EFileError);

    // The target itself is a folder: the rename fails, the old content and no debris remain.
    const fs::path target = dir_ / "target.xml";
    fs::create_directories(target / "keep");
    TXMLFile y(target.string());
    EXPECT_EQ(1, y.ReadStatus);
    y.NewDocument("Design", "velko", root, "1");
    EXPECT_THROW(y.SaveDocument(), EFileError);
    EXPECT_TRUE(fs::is_directory(target / "keep"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

TEST_F(XMLFileTest, SaveWritesThroughLinksAndRefusesSpecialFiles) {
    // A link to a document stays a link; the document it points to gets the new content.
    const std::string real = Put("real.xml", "<Design>old</Design>");
    const fs::path link = dir_ / "link.xml";
    fs::create_symlink(real, link);
    TXMLFile x(link.string());
    TXMLNode root;
    x.NewDocument("Design", "velko", root, "2");
    x.SaveDocument();
    EXPECT_TRUE(fs::is_symlink(link));
    TXMLFile back(real);
    EXPECT_TRUE(back.CheckRoot("Design", "velko", "2"));

    // A pipe (or a device) is not a document: nothing is renamed over it.
    const fs::path pipe = dir_ / "pipe.xml";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    TXMLFile y(pipe.string());
    y.NewDocument("Design", "velko", root, "1");
    EXPECT_THROW(y.SaveDocument(), EFileError);
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(XMLFileTest, WriteFailureKeepsTheOldFile) {
    const std::string path = Put("design.xml", "<Design>old</Design>");
    TXMLFile x(path);
    TXMLNode root, c;
    x.NewDocument("Design", "velko", root, "1");
    x.WriteText(root, "Note", c, false, std::string(100000, 'n'));

    // Limit the size of files this process may write, so the save fails half-way.
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    bool raised = false;
    try {
        x.SaveDocument();
    } catch (const EFileError&) {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ("<Design>old</Design>", Slurp(path));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

} // namespace
} // namespace velko
