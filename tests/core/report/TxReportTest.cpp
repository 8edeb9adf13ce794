#include "report/TxReport.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

TEST(RichReport, LinesKeepTabsStylesAndSplitAtLineBreaks) {
    TRichReport r;
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.PlainText(), "");

    AddReportLine(r, "Performance", fsBold);
    AddReportText(r, "Duty\t");
    AddReportText(r, "12.5\t");
    AddReportLine(r, "kW");
    AddReportText(r, "a\r\nb\nc", fsItalic, 10, clRed);

    ASSERT_EQ(r.LineCount(), 5);
    const auto& lines = r.Lines();
    EXPECT_EQ(lines[0].Runs.at(0).Style, fsBold);
    EXPECT_EQ(lines[0].Runs.at(0).Size, ReportBodySize);
    // Pieces with the same attributes join into one run.
    ASSERT_EQ(lines[1].Runs.size(), 1u);
    EXPECT_EQ(lines[1].Runs[0].Text, "Duty\t12.5\tkW");
    EXPECT_EQ(lines[4].Runs.at(0).Color, clRed);
    EXPECT_EQ(lines[4].Runs.at(0).Size, 10);
    EXPECT_EQ(r.PlainText(), "Performance\nDuty\t12.5\tkW\na\nb\nc");
    EXPECT_EQ(r.PlainText("\r\n"), "Performance\r\nDuty\t12.5\tkW\r\na\r\nb\r\nc");

    // A report that ends with a line break keeps it; Clear keeps the tab stops.
    TRichReport s;
    SetReportTabs(s, {110, 170, 0});
    AddReportLine(s, "Not Solved");
    AddReportLine(s, "");
    EXPECT_EQ(s.PlainText(), "Not Solved\n\n");
    EXPECT_EQ(s.LineCount(), 2);
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Tabs(), (std::vector<int>{110, 170, 0}));
    EXPECT_EQ(TRichReport().Tabs(), ReportWindowTabs);
}

TEST(RichReport, HtmlMakesOneTablePerTabBlockAndEscapes) {
    TRichReport r;
    AddReportLine(r, "Dimensions <A&B>", fsBold);
    AddReportLine(r, "Height\t533.4\tmm");
    AddReportLine(r, "Length\t740.0\tmm");
    AddReportLine(r, "");
    AddReportLine(r, "Rows\t4.0\t");
    AddReportText(r, "note", fsItalic, 8, clBlue);

    const std::string html = r.Html("Coil");
    EXPECT_NE(html.find("<title>Coil</title>"), std::string::npos);
    EXPECT_NE(html.find("<b>Dimensions &lt;A&amp;B&gt;</b>"), std::string::npos);
    // Two tab blocks separated by an empty line: two tables.
    std::size_t tables = 0;
    for (std::size_t p = html.find("<table>"); p != std::string::npos;
         p = html.find("<table>", p + 1))
        ++tables;
    EXPECT_EQ(tables, 2u);
    const auto row = html.find("<tr><td>");
    ASSERT_NE(row, std::string::npos);
    EXPECT_NE(html.find("533.4</span></td><td>", row), std::string::npos);
    // The trailing empty column of "Rows\t4.0\t" is kept as an empty cell.
    EXPECT_NE(html.find("4.0</span></td><td></td></tr>"), std::string::npos);
    EXPECT_NE(html.find("color:#0000FF"), std::string::npos);
    EXPECT_NE(html.find("<i>note</i>"), std::string::npos);
}

TEST(RichReport, ColourTexts) {
    EXPECT_EQ(ColorToHtml(clRed), "#FF0000");
    EXPECT_EQ(ColorToHtml(0x123456), "#563412");
    EXPECT_EQ(ColorToHtml(clWindowText), "");
}

} // namespace
} // namespace velko
