#include "files/TxSettings.h"
#include "report/TxViewForm.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velko {
namespace {

TEST(ReportFont, KeptInTheReportFormSectionAndReadBack) {
    TSettingsStore store(std::string(std::getenv("HOME")) + "/font-store");
    const std::string key = "Software\\Orvantis\\velko";
    TRichReport fresh;
    LoadReportFont(store, key, fresh); // nothing stored: the defaults stay
    EXPECT_EQ(fresh.FontName, "Arial");
    EXPECT_EQ(fresh.FontSize, 10);

    TRichReport r;
    r.FontName = "DejaVu Serif";
    r.FontSize = 12;
    r.FontColor = clWindowText; // a system colour survives the signed value
    r.FontCharset = 0;
    SaveReportFont(store, key, r);
    EXPECT_EQ(store.ReadString(key, "ReportForm", "FontName", ""), "DejaVu Serif");
    // Written as "FontCharSet", read as "FontCharset": the names compare without case.
    EXPECT_TRUE(store.ValueExists(key, "ReportForm", "FontCharSet"));
    TRichReport back;
    LoadReportFont(store, key, back);
    EXPECT_EQ(back.FontName, "DejaVu Serif");
    EXPECT_EQ(back.FontSize, 12);
    EXPECT_EQ(back.FontColor, clWindowText);
    EXPECT_EQ(back.FontCharset, 0);

    // A size no font has is not taken.
    store.WriteInteger(key, "ReportForm", "FontSize", 0);
    LoadReportFont(store, key, back);
    EXPECT_EQ(back.FontSize, 10);
}

TEST(ReportPrint, PageRectangleFromTheMarginTexts) {
    EXPECT_EQ(ReportPrintRect(4960, 7016, 600, 100), (TPrintRect{600, 600, 4960, 7016}));
    // A page smaller than its margins still has room for a line.
    EXPECT_EQ(ReportPrintRect(100, 100, 600, 100), (TPrintRect{600, 600, 601, 601}));
}

TEST(ReportMail, SubjectAndBodyAreSeparateArguments) {
    const auto args = MailArguments("Velko", "Line 1\n\"quoted\"; $(rm -rf ~)");
    EXPECT_EQ(args, (std::vector<std::string>{"--utf8", "--subject", "Velko", "--body",
                                              "Line 1\n\"quoted\"; $(rm -rf ~)"}));
}

TEST(Viewer, CaptionIsTheTextsTitle) {
    TRichReport r;
    EXPECT_EQ(ViewerCaption(r), "Viewer");
    AddReportLine(r, "");
    AddReportLine(r, "  Condenser Coil Diagnostics\t", fsBold);
    AddReportLine(r, "Air side");
    EXPECT_EQ(ViewerCaption(r), "Condenser Coil Diagnostics");
}

} // namespace
} // namespace velko
