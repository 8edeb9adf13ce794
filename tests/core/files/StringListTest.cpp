#include <gtest/gtest.h>

#include <vector>

#include "files/TxErrors.h"
#include "files/TxIniFiles.h"
#include "files/TxStringList.h"

using namespace velko;

namespace {

std::vector<std::string> Lines(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

struct CommaCase {
    const char* text;
    std::vector<std::string> items;
};

class StringListCommaSplit : public ::testing::TestWithParam<CommaCase> {};

TEST_P(StringListCommaSplit, SplitsLikeTheClassicCommaText) {
    TStringList list;
    list.SetCommaText(GetParam().text);
    EXPECT_EQ(Lines(list), GetParam().items) << "input: [" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StringListCommaSplit,
    ::testing::Values(CommaCase{"a,b,c", {"a", "b", "c"}},
                      CommaCase{"a b\tc", {"a", "b", "c"}},       // blanks split too
                      CommaCase{"  a , b ,c  ", {"a", "b", "c"}}, // blanks around commas vanish
                      CommaCase{"a,,b", {"a", "", "b"}},          // an empty item between commas
                      CommaCase{"a,", {"a", ""}},                 // a comma at the very end
                      CommaCase{"a, ", {"a"}},                    // ...but not before a blank
                      CommaCase{"\"a b\",c", {"a b", "c"}},       // quotes keep blanks
                      CommaCase{"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}}, // doubled quotes
                      CommaCase{"\"a,b\"", {"a,b"}},
                      CommaCase{"\"open", {"open"}},   // unterminated quote: the rest
                      CommaCase{"\"a\"b", {"a", "b"}}, // text after a closing quote
                      CommaCase{"\"\"", {""}}, CommaCase{"", {}}, CommaCase{"   ", {}},
                      CommaCase{"-1.5E-3, 2.25,3",
                                {"-1.5E-3", "2.25", "3"}})); // a coefficient list

TEST(StringList, CommaTextQuotesOnlyWhatNeedsIt) {
    TStringList list;
    for (const char* s : {"plain", "two words", "say \"hi\"", "", "a,b", "tab\there"})
        list.Add(s);
    const std::string text = list.CommaText();
    EXPECT_EQ(text, "plain,\"two words\",\"say \"\"hi\"\"\",,\"a,b\",\"tab\there\"");
    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(Lines(back), Lines(list));

    TStringList single;
    single.Add("");
    EXPECT_EQ(single.CommaText(), "\"\"");
    back.SetCommaText(single.CommaText());
    EXPECT_EQ(Lines(back), std::vector<std::string>{""});
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndStrictMode) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c;d", "e"}));
    list.SetStrictDelimiter(true);
    list.SetDelimitedText("a b; c;");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a b", " c", ""}));
    EXPECT_EQ(list.DelimitedText(), "a b; c;");
    // CommaText always uses its own rules whatever the delimiter settings.
    list.SetCommaText("x y,z");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StringList, TextAcceptsEveryLineEnd) {
    TStringList list;
    list.SetText("a\r\nb\nc\rd\n\ne\r\n");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(list.Text(), "a\nb\nc\nd\n\ne\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    list.SetText("Alpha=1\nno pair\nbeta==2\nALPHA=shadowed\n");
    EXPECT_EQ(list.Names(0), "Alpha");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    EXPECT_EQ(list.ValueFromIndex(2), "=2");
    EXPECT_EQ(list.Values("alpha"), "1"); // first match, ignoring case
    EXPECT_EQ(list.IndexOfName("BETA"), 2);
    EXPECT_EQ(list.IndexOfName("no pair"), -1);

    list.SetValues("beta", "3");
    EXPECT_EQ(list[2], "beta=3");
    list.SetValues("gamma", "4");
    EXPECT_EQ(list[4], "gamma=4");
    list.SetValues("alpha", ""); // an empty value removes the line
    EXPECT_EQ(list.Values("alpha"), "shadowed");

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOfName("ALPHA"), 2);
    EXPECT_EQ(list.IndexOfName("alpha"), -1);
    EXPECT_EQ(list.IndexOf("BETA=3"), -1);
}

TEST(StringList, SortedListsAndDuplicates) {
    TStringList list;
    list.SetSorted(true);
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("C"), 1);
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("B"), 1); // ignored duplicate: the index of the one present
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(list.IndexOf("c"), 2);
    EXPECT_THROW(list.Insert(0, "x"), EListError);

    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("A"), EListError);
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("A");
    EXPECT_EQ(list.Count(), 4);

    TStringList unsorted;
    unsorted.SetText("b2\nA\na\nB1\n");
    unsorted.Sort();
    EXPECT_EQ(Lines(unsorted), (std::vector<std::string>{"A", "a", "B1", "b2"}));
}

TEST(StringList, IndexErrorsNameTheIndex) {
    TStringList list;
    list.Add("x");
    try {
        (void)list[5];
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_NO_THROW(list.Insert(1, "end"));
}

TEST(HashedStringList, LookupsFollowEveryChange) {
    THashedStringList list;
    list.SetText("one=1\nTwo=2\none=again\n");
    EXPECT_EQ(list.IndexOfName("ONE"), 0); // the first of two
    EXPECT_EQ(list.IndexOf("two=2"), 1);

    list.Delete(0);
    EXPECT_EQ(list.IndexOfName("one"), 1);
    EXPECT_EQ(list.IndexOf("two=2"), 0);
    list.Insert(0, "zero=0");
    EXPECT_EQ(list.IndexOf("Two=2"), 1);
    list.SetStrings(1, "three=3");
    EXPECT_EQ(list.IndexOfName("two"), -1);
    EXPECT_EQ(list.IndexOfName("three"), 1);
    list.Clear();
    EXPECT_EQ(list.IndexOf("zero=0"), -1);

    // Enough lines to fill every bucket several times over.
    for (int i = 0; i < 2000; ++i)
        list.Add("key" + std::to_string(i) + "=" + std::to_string(i));
    EXPECT_EQ(list.IndexOfName("KEY1234"), 1234);
    EXPECT_EQ(list.IndexOf("key1999=1999"), 1999);
    EXPECT_EQ(list.IndexOfName("key2000"), -1);
}

} // namespace
