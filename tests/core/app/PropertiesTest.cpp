#include "app/TxPropertiesDlg.h"

#include "files/TxFiler.h"
#include "files/TxSettings.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace velko;

namespace {

class FileProps : public testing::Test {
protected:
    void SetUp() override {
        saved_ = TPropertiesForm::Today;
        TPropertiesForm::Today = [] { return TCivilDate{2026, 12, 24}; };
    }
    void TearDown() override { TPropertiesForm::Today = saved_; }
    std::function<TCivilDate()> saved_;
};

} // namespace

TEST_F(FileProps, DateTextRules) {
    struct Case {
        const char* text;
        bool ok;
        TCivilDate date;
    } cases[] = {
        {"5 3 2012", true, {2012, 3, 5}},   {" 05 03 2012 ", true, {2012, 3, 5}},
        {"29 2 2024", true, {2024, 2, 29}}, {"29 2 2023", false, {}},
        {"March 5", false, {}},             {"5 3", false, {}},
        {"", false, {}},                    {"31 4 2012", false, {}},
        {"5 13 2012", false, {}},           {"5 x 2012", false, {}},
    };
    for (const auto& c : cases) {
        TCivilDate d;
        EXPECT_EQ(ParseDocDate(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.date) << c.text;
        }
    }
    EXPECT_EQ(FormatDocDate({2012, 3, 5}), "05 03 2012");
}

TEST_F(FileProps, SerialDatesMatchTheLegacyCalendar) {
    EXPECT_EQ(DateToSerial({1899, 12, 30}), 0.0);
    EXPECT_EQ(DateToSerial({1900, 1, 1}), 2.0);
    EXPECT_EQ(DateToSerial({2012, 3, 5}), 40973.0);
    EXPECT_EQ(SerialToDate(40973.75), (TCivilDate{2012, 3, 5}));
    EXPECT_EQ(SerialToDate(1e300), TCivilDate{});
}

TEST_F(FileProps, XmlRoundTripKeepsCommentLinesAndFallsBackToToday) {
    TPropertiesForm p;
    p.edProjectName = "Plant room";
    p.edProjectNumber = "P-17";
    p.edDescription = "first line\r\nsecond line";
    p.edAuthor = "A. Engineer";
    p.edCompany = "Consulting";
    p.edDate = {2012, 3, 5};

    TXMLFile xml;
    TXMLNode root;
    xml.NewDocument("datafile", "velko", root, "1.0.0.0");
    p.WriteXML(xml, root);
    TXMLNode props = root.child("fileprops");
    ASSERT_TRUE(props);
    EXPECT_STREQ(props.child("description").text().get(), "first line%13%10second line");
    EXPECT_STREQ(props.child("date").text().get(), "05 03 2012");
    std::vector<std::string> order;
    for (auto n : props.children())
        order.push_back(n.name());
    EXPECT_EQ(order, (std::vector<std::string>{"projectname", "projectnumber", "description",
                                               "author", "company", "date"}));

    TPropertiesForm q;
    q.ReadXML(xml, root);
    EXPECT_EQ(q.edDescription, p.edDescription);
    EXPECT_EQ(q.edDate, p.edDate);
    EXPECT_EQ(q.edCompany, "Consulting");

    props.child("date").text().set("March 5");
    q.ReadXML(xml, root);
    EXPECT_EQ(q.edDate, (TCivilDate{2026, 12, 24}));
}

TEST_F(FileProps, DocumentWithoutPropertiesKeepsThePreviousValues) {
    TPropertiesForm p;
    p.edProjectName = "kept";
    TXMLFile xml;
    TXMLNode root;
    xml.NewDocument("datafile", "velko", root, "1.0.0.0");
    p.ReadXML(xml, root);
    EXPECT_EQ(p.edProjectName, "kept");
}

TEST_F(FileProps, TextBlockCountsCommentLines) {
    TPropertiesForm p;
    p.edProjectName = "Name";
    p.edProjectNumber = "7";
    p.edDescription = "one\r\ntwo\r\nthree";
    p.edAuthor = "me";
    p.edCompany = "";
    p.edDate = {2020, 1, 2};
    std::ostringstream out;
    p.WriteTextBlock(out);
    EXPECT_EQ(out.str(), "'Name'\r\n'7'\r\n3\r\n'one'\r\n'two'\r\n'three'\r\n'me'\r\n''\r\n"
                         "'02 01 2020'\r\n");
}

TEST_F(FileProps, LegacyStreamOrder) {
    TValueWriter w;
    for (const char* s : {"n", "num", "c1\r\nc2", "auth", "comp"})
        w.WriteString(s);
    w.WriteDate(DateToSerial({2001, 2, 3}));
    TValueReader r(w.Data());
    TPropertiesForm p;
    p.ReadStream(r);
    EXPECT_EQ(p.edProjectNumber, "num");
    EXPECT_EQ(p.edDescription, "c1\r\nc2");
    EXPECT_EQ(p.edDate, (TCivilDate{2001, 2, 3}));
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(FileProps, DefaultsComeFromTheStoreThenTheRegisteredOwner) {
    ResetSettings();
    TPropertiesForm p;
    p.LoadDefaults("velko-props-test");
    EXPECT_EQ(p.edAuthor, Settings().RegisteredOwner());
    EXPECT_EQ(p.edCompany, "");
    EXPECT_EQ(p.edDate, (TCivilDate{2026, 12, 24}));
    Settings().WriteString("Software\\Orvantis\\velko-props-test", "File Properties", "Author",
                           "Stored Author");
    p.LoadDefaults("velko-props-test");
    EXPECT_EQ(p.edAuthor, "Stored Author");
    Settings().DeleteValue("Software\\Orvantis\\velko-props-test", "File Properties", "Author");
}
