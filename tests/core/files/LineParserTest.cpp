#include <gtest/gtest.h>

#include <vector>

#include "files/TxIniFiles.h"

using namespace velko;

namespace {

struct Token {
    std::string text;
    TTokenKind kind;
    int status;
};

std::vector<Token> AllTokens(std::string_view line, std::string_view separators = ",") {
    TLineParser parser;
    parser.SetSeparators(separators);
    parser.SetLine(line);
    std::vector<Token> tokens;
    for (int guard = 0; guard < 100; ++guard) {
        std::string text = parser.ReadToken();
        tokens.push_back({text, parser.TokenKind(), parser.GetStatus()});
        if (parser.GetStatus() == TLineParser::psEndOfLine) break;
    }
    return tokens;
}

TEST(LineParser, NumberWordAndQuotedText) {
    auto t = AllTokens("12.5, abc, \"x y\"");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].text, "12.5");
    EXPECT_EQ(t[0].kind, TTokenKind::tkNumber);
    EXPECT_EQ(t[1].text, "abc");
    EXPECT_EQ(t[1].kind, TTokenKind::tkWord);
    EXPECT_EQ(t[2].text, "x y");
    EXPECT_EQ(t[2].kind, TTokenKind::tkText);
    EXPECT_EQ(t[2].status, TLineParser::psRunning);
    EXPECT_EQ(t[3].text, "");
    EXPECT_EQ(t[3].status, TLineParser::psEndOfLine);
}

TEST(LineParser, EndOfLineAndComments) {
    for (const char* line : {"", "   ", ",,,", "; all comment", "\x01\x02\xff"}) {
        auto t = AllTokens(line);
        ASSERT_EQ(t.size(), 1u) << "[" << line << "]";
        EXPECT_EQ(t[0].text, "");
        EXPECT_EQ(t[0].kind, TTokenKind::tkNone);
        EXPECT_EQ(t[0].status, TLineParser::psEndOfLine);
    }
    auto t = AllTokens("a1, ; rest, ignored");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "a1");
    t = AllTokens("a1 ; b");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "a1 ; b"); // inside a token ";" is an ordinary character
}

TEST(LineParser, TokensRunToTheNextSeparator) {
    struct Case {
        const char* line;
        const char* separators;
        std::vector<std::string> texts;
        std::vector<TTokenKind> kinds;
    };
    using K = TTokenKind;
    const Case cases[] = {
        {"Fin Pitch,-1.5e-3x,+7",
         ",",
         {"Fin Pitch", "-1.5e-3x", "+7"},
         {K::tkWord, K::tkNumber, K::tkNumber}},
        {"a|b c\td", "|", {"a", "b c", "d"}, {K::tkWord, K::tkWord, K::tkWord}}, // tab ends a token
        {"'say \"hi\"',\"it's\"", ",", {"say \"hi\"", "it's"}, {K::tkText, K::tkText}},
        {"#tag, x", ",", {"#tag, x"}, {K::tkText}}, // unquoted text runs to a quote or the end
        {"\"open quote, x", ",", {"open quote, x"}, {K::tkText}},
        {"\xe9t\xe9,b", ",", {"\xe9t\xe9,b"}, {K::tkText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto t = AllTokens(c.line, c.separators);
        ASSERT_EQ(t.size(), c.texts.size() + 1);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(t[i].text, c.texts[i]);
            EXPECT_EQ(t[i].kind, c.kinds[i]);
        }
    }
}

TEST(LineParser, FormatSpecifications) {
    struct Case {
        const char* line;
        const char* token;
        int status;
    };
    const Case cases[] = {
        {"%0.3f", "%0.3f", TLineParser::psRunning},
        {"%1:-8.2E", "%1:-8.2E", TLineParser::psRunning},
        {"%s", "%s", TLineParser::psRunning},
        {"%12x,rest", "%12x", TLineParser::psRunning},
        {"%5.2", "%5.2", TLineParser::psMalformed},
        {"%q", "%", TLineParser::psMalformed},
        {"%", "%", TLineParser::psMalformed},
    };
    for (const Case& c : cases) {
        TLineParser parser(c.line);
        EXPECT_EQ(parser.ReadToken(), c.token) << c.line;
        EXPECT_EQ(parser.TokenKind(), TTokenKind::tkFormat) << c.line;
        EXPECT_EQ(parser.GetStatus(), c.status) << c.line;
    }
}

TEST(LineParser, ReadFloatAndReadFields) {
    TLineParser parser("1.5E3, 12abc, word");
    EXPECT_DOUBLE_EQ(parser.ReadFloat(), 1500.0);
    EXPECT_EQ(parser.GetStatus(), TLineParser::psRunning);
    EXPECT_DOUBLE_EQ(parser.ReadFloat(), 0.0);
    EXPECT_EQ(parser.GetStatus(), TLineParser::psNumberExpected);

    std::vector<std::string> fields = {"stale"};
    parser.ReadFields("Coil, 2.5 ,%d", 5, fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"Coil", "2.5 ", "%d", "0", "0"}));
    parser.ReadFields("", 2, fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(parser.GetStatus(), TLineParser::psEndOfLine);
}

} // namespace
