#include "DesignFixture.h"

#include "app/TxChartPanel.h"
#include "app/TxDataChart.h"
#include "files/TxFormat.h"
#include "report/TxSvgPainter.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velko {
namespace {

// Records what the chart draws, with fixed text measures (6 px a character, 11 px high).
class RecordingPainter : public IChartPainter {
public:
    struct TextItem {
        int x, y;
        std::string text;
        TColor color;
        int degrees;
    };
    std::vector<TextItem> texts;
    std::vector<std::vector<TChartPoint>> polylines;
    std::vector<TColor> polylineColors;
    std::vector<TChartRect> fills;
    int lines = 0;
    bool clipped = false;
    std::vector<std::string> groups;

    void SetPen(TColor c, int, TPenStyle) override { pen = c; }
    void SetBrush(TColor) override {}
    void SetFont(const TChartFont& f) override { font = f; }
    void FillRect(const TChartRect& r) override { fills.push_back(r); }
    void Line(int, int, int, int) override { ++lines; }
    void Polyline(const std::vector<TChartPoint>& p) override {
        EXPECT_TRUE(clipped) << "series are drawn inside the plot area";
        polylines.push_back(p);
        polylineColors.push_back(pen);
    }
    void Polygon(const std::vector<TChartPoint>&) override {}
    void Text(int x, int y, const std::string& t) override { texts.push_back({x, y, t, font.Color, 0}); }
    void RotatedText(int x, int y, const std::string& t, int d) override {
        texts.push_back({x, y, t, font.Color, d});
    }
    int TextWidth(const std::string& t) override { return 6 * static_cast<int>(t.size()); }
    int TextHeight(const std::string&) override { return 11; }
    void SetClip(const TChartRect&) override { clipped = true; }
    void ClearClip() override { clipped = false; }
    void BeginGroup(const std::string& n) override { groups.push_back(n); }

    const TextItem* Find(const std::string& t) const {
        for (const auto& i : texts)
            if (i.text == t) return &i;
        return nullptr;
    }

private:
    TColor pen = clBlack;
    TChartFont font;
};

std::vector<std::string> Labels(const std::vector<TChartTick>& ticks) {
    std::vector<std::string> out;
    for (const auto& t : ticks)
        out.push_back(t.Label);
    return out;
}

TEST(ChartPanel, RangeRuleWidensEqualBoundsAndOrdersReversedOnes) {
    struct Case {
        double max, min, wantMin, wantMax;
    } cases[] = {
        {20, 20, 10, 30}, {0, 0, 0, 1}, {-20, -20, -30, -10}, {5, 10, 5, 10}, {100, 1, 1, 100},
    };
    for (const Case& c : cases) {
        TChartPanel p;
        p.SetYRange(c.max, c.min);
        EXPECT_DOUBLE_EQ(p.YMin, c.wantMin) << c.max << " " << c.min;
        EXPECT_DOUBLE_EQ(p.YMax, c.wantMax) << c.max << " " << c.min;
        p.SetXRange(c.max, c.min);
        EXPECT_DOUBLE_EQ(p.XMin, c.wantMin);
        EXPECT_DOUBLE_EQ(p.XMax, c.wantMax);
    }
}

TEST(ChartPanel, DataAndPixelsMapBothWaysOnLinearAndLogAxes) {
    TChartPanel p;
    p.Width = 250;
    p.Height = 200; // plot area 40..230 x 25..160
    p.SetRanges(10, 0, 100, 0);
    EXPECT_EQ(p.PlotRect(), (TChartRect{40, 25, 230, 160}));
    EXPECT_DOUBLE_EQ(p.XPixelsPerUnit(), 19.0);
    EXPECT_DOUBLE_EQ(p.YPixelsPerUnit(), 1.35);
    EXPECT_EQ(p.DataToPixel(0, 0), (TChartPoint{40, 160}));
    EXPECT_EQ(p.DataToPixel(10, 100), (TChartPoint{230, 25}));
    // Truncation, not rounding: 5.99 units x 19 px = 113.81 px.
    EXPECT_EQ(p.DataToPixel(5.99, 50).X, 40 + 113);
    const TChartValue v = p.PixelToData(135, 92);
    EXPECT_NEAR(v.X, 5.0, 1e-12);
    EXPECT_NEAR(v.Y, 68 / 1.35, 1e-12);

    p.ScaleType = stlnXlnY;
    p.SetRanges(1000, 1, 1000, 1);
    EXPECT_EQ(p.DataToPixel(10, 10), (TChartPoint{40 + 63, 160 - 45}));
    const TChartValue w = p.PixelToData(40 + 95, 160 - 45);
    EXPECT_NEAR(w.X, std::pow(10.0, 1.5), 1e-9);
    // Zero and negative values sit at 0.01 on a logarithmic axis.
    EXPECT_EQ(p.DataToPixel(0, -5), p.DataToPixel(0.01, 0.01));
    EXPECT_DOUBLE_EQ(TChartPanel::Transform(-3, true), -2.0);

    // An empty range counts as one unit; a wild value stays a finite pixel.
    p.ScaleType = stXY;
    p.XMin = p.XMax = 3;
    EXPECT_DOUBLE_EQ(p.XPixelsPerUnit(), 190.0);
    EXPECT_LT(p.DataToPixel(1e300, 0).X, 2000000);
}

TEST(ChartPanel, NiceStepsFollowTheTable) {
    struct Case {
        double raw, step;
    } cases[] = {{20, 20},   {0.00005, 0.0001}, {0.00011, 0.0001}, {0.000111, 0.0002},
                 {1.05, 1},  {1.2, 2},          {22, 25},          {120, 150},
                 {500.1, 500}, {501, 1000},     {1234, 1500},      {3.4, 5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TChartPanel::NiceStep(c.raw), c.step) << c.raw;
}

TEST(ChartPanel, TickLabelTextsUseTheAutomaticFormatAndTrimZeros) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {12345, "%4.2g", "1.2E4"}, {80, "%0.0f", "80"},     {50, "%0.1f", "50"},
        {0.5, "%0.2f", "0.5"},     {-0.5, "%0.4f", "-0.5"}, {0, "%0.0f", "0"},
        {2.25, "%0.1f", "2.3"},    {0.05, "%0.3f", "0.05"}, {0.005, "%0.4f", "0.005"},
        {10000, "%4.2g", "1E4"},   {-120, "%0.0f", "-120"}, {74.5, "%0.1f", "74.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TChartPanel::AutoFormat(c.value), c.format) << c.value;
        EXPECT_EQ(TChartPanel::TickLabelText(c.value), c.text) << c.value;
    }
}

TEST(ChartPanel, LinearTicksFromZeroToHundred) {
    TChartPanel p;
    p.Width = 250;
    p.Height = 200;
    p.SetRanges(100, 0, 45, 20);
    RecordingPainter r;
    const auto x = p.XTicks(r);
    EXPECT_EQ(Labels(x), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(x[1].Pixel, 40 + 38); // 20 units of 1.9 px
    // y: raw step 5, nice 5; n = Trunc(25 * 1.02 / 5) = 5; counted from the bottom.
    const auto y = p.YTicks(r);
    EXPECT_EQ(Labels(y), (std::vector<std::string>{"20", "25", "30", "35", "40", "45"}));
    EXPECT_EQ(y[0].Pixel, 160);
    EXPECT_EQ(y[1].Pixel, 160 - 27);
    // A range the steps do not fill leaves the rest of the axis without a tick.
    p.SetYRange(45.4, 20);
    EXPECT_EQ(p.YTicks(r).back().Label, "45");
}

TEST(ChartPanel, LogTicksLabelDecadesMidpointsAndSkipOverlaps) {
    TChartPanel p;
    p.Width = 600;
    p.Height = 200;
    p.ScaleType = stlnXY;
    p.SetXRange(1000, 1);
    RecordingPainter r;
    // Decades 1, 10, 100, 1000; midpoints 5.5, 55, 550; the maximum is a decade.
    EXPECT_EQ(Labels(p.XTicks(r)),
              (std::vector<std::string>{"1", "5.5", "10", "55", "100", "550", "1000"}));

    // On a narrow axis the midpoint labels run into the decades and are skipped; the decades stay.
    p.Width = 40 + 20 + 60;
    EXPECT_EQ(Labels(p.XTicks(r)), (std::vector<std::string>{"1", "10", "100", "1000"}));

    // Less than two decades inside: a quarter and a half of the range, and the maximum.
    p.Width = 600;
    p.SetXRange(90, 20);
    EXPECT_EQ(Labels(p.XTicks(r)), (std::vector<std::string>{"37.5", "55", "90"}));
    p.SetXRange(50, 5);
    EXPECT_EQ(Labels(p.XTicks(r)), (std::vector<std::string>{"10", "16.3", "27.5", "50"}));
}

TEST(ChartPanel, CursorReadOutInsideTheRangesOnly) {
    TChartPanel p;
    p.Width = 250;
    p.Height = 200;
    p.SetRanges(10, 0, 100, 0);
    p.ShowXPosFmt = "%0.1f";
    p.ShowYPosFmt = "%0.1f";
    EXPECT_TRUE(p.MouseMove(135, 92));
    EXPECT_EQ(p.XYPosText(), "[5.0, 50.4]");
    EXPECT_FALSE(p.MouseMove(135, 92)); // unchanged
    EXPECT_TRUE(p.MouseMove(5, 5));     // outside the plot area
    EXPECT_EQ(p.XYPosText(), "");
    // Automatic formats when none is set.
    p.ShowXPosFmt.clear();
    p.ShowYPosFmt.clear();
    EXPECT_EQ(p.XYPosTextAt(80, 0.5), "[80, 0.50]");
    // An unusable format does not break the read-out.
    p.ShowXPosFmt = "%s";
    EXPECT_EQ(p.XYPosTextAt(5, 50), "[5.0, 50.0]");
    p.ShowXYPos = false;
    p.MouseMove(135, 92);
    EXPECT_EQ(p.XYPosText(), "");
}

TEST(ChartPanel, DrawPutsTitleScalesCaptionsSeriesAndReadOut) {
    TChartPanel p;
    p.Width = 300;
    p.Height = 200;
    p.Title = "Profile";
    p.ScaleXLabel = "Position";
    p.ScaleYLabel = "Temperature";
    p.ShowXScale = false;
    auto& s = p.AddSeries(clRed);
    s.PenWidth = 2;
    for (int j = 0; j < 5; ++j)
        s.AddPoint(j, 20 + j);
    p.AddSeries(clGreen).AddPoint(0, 21);
    p.SetRanges(5, 0, 25, 20);
    p.MouseMove(100, 100);
    RecordingPainter r;
    p.Draw(r);
    ASSERT_NE(r.Find("Profile"), nullptr);
    EXPECT_EQ(r.Find("Profile")->x, (300 - 42) / 2);
    EXPECT_EQ(r.Find("Profile")->y, 5);
    ASSERT_NE(r.Find("Temperature"), nullptr);
    EXPECT_EQ(r.Find("Temperature")->degrees, 90);
    EXPECT_NE(r.Find("Position"), nullptr);
    EXPECT_NE(r.Find("25"), nullptr);      // y scale shown
    EXPECT_EQ(r.Find("2"), nullptr);       // x scale hidden
    ASSERT_EQ(r.polylines.size(), 1u);     // one point makes no line
    EXPECT_EQ(r.polylineColors[0], clRed);
    EXPECT_EQ(r.polylines[0].front(), p.DataToPixel(0, 20));
    ASSERT_FALSE(p.XYPosText().empty());
    EXPECT_NE(r.Find(p.XYPosText()), nullptr);
    EXPECT_EQ(r.groups, (std::vector<std::string>{"background", "scales", "series-0", "series-1",
                                                  "readout"}));
}

class DataChartTest : public test::DesignTest {};

TEST_F(DataChartTest, AutoRangeOverWholeRowsWithFivePercentMargin) {
    TDataChart c;
    c.Data.Resize(5, 10);
    for (int j = 0; j < 10; ++j) {
        c.Data[0][j] = 40 + j;   // 40..49
        c.Data[1][j] = 20;       // flat
        c.Data[4][j] = 1000;     // not switched on
    }
    c.ShowRows({0, 1});
    c.FirstIndex = 2;
    c.LastIndex = 5;
    c.LineWidth = 2;
    c.FormActivate();
    ASSERT_EQ(c.Panel.Series().size(), 2u);
    EXPECT_EQ(c.Panel.Series()[0].Color, clRed);
    EXPECT_EQ(c.Panel.Series()[1].Color, clGreen);
    EXPECT_EQ(c.Panel.Series()[0].PenWidth, 2);
    ASSERT_EQ(c.Panel.Series()[0].Points.size(), 4u);
    EXPECT_DOUBLE_EQ(c.Panel.Series()[0].Points[0].X, 2);
    EXPECT_DOUBLE_EQ(c.Panel.Series()[0].Points[0].Y, 42);
    // Whole rows: 20..49, margin 1.45.
    EXPECT_DOUBLE_EQ(c.Panel.YMin, 20 - 1.45);
    EXPECT_DOUBLE_EQ(c.Panel.YMax, 49 + 1.45);
    EXPECT_DOUBLE_EQ(c.Panel.XMin, 2);
    EXPECT_DOUBLE_EQ(c.Panel.XMax, 6);
    EXPECT_TRUE(c.LabelVisible(0));
    EXPECT_FALSE(c.LabelVisible(2));

    // All plotted values equal: no margin, the range rule makes [10, 30].
    c.RowOn = {false, true, false, false, false};
    c.FormActivate();
    EXPECT_DOUBLE_EQ(c.Panel.YMin, 10);
    EXPECT_DOUBLE_EQ(c.Panel.YMax, 30);
}

TEST_F(DataChartTest, StepByStepChartWritesAnSvgWithItsSeriesAndLabels) {
    TVelkoForm d(Hermetic());
    d.Stepbystepsimulation1Click();
    TDataChart& c = d.Chart();
    c.FormActivate();
    ASSERT_EQ(c.Panel.Series().size(), 4u);
    TSvgPainter svg(c.WindowWidth(), c.Panel.Height);
    c.Draw(svg);
    const std::string doc = svg.Document();
    pugi::xml_document x;
    ASSERT_TRUE(x.load_string(doc.c_str())) << doc.substr(0, 400);
    pugi::xml_node root = x.child("svg");
    EXPECT_EQ(std::string(root.attribute("width").value()), IntToStr(c.WindowWidth()));
    std::map<std::string, std::size_t> strokes; // colour -> points of the series' polyline
    std::vector<std::string> texts;
    for (pugi::xpath_node n : x.select_nodes("//polyline")) {
        const std::string points = n.node().attribute("points").value();
        strokes[n.node().attribute("stroke").value()] =
            static_cast<std::size_t>(std::count(points.begin(), points.end(), ','));
    }
    for (pugi::xpath_node n : x.select_nodes("//text"))
        texts.push_back(n.node().text().get());
    const std::size_t n = static_cast<std::size_t>(c.LastIndex + 1);
    EXPECT_EQ(strokes["#FF0000"], n);
    EXPECT_EQ(strokes["#008000"], n);
    EXPECT_EQ(strokes["#000080"], n);
    EXPECT_EQ(strokes["#808000"], n);
    for (const std::string& want : {std::string("Temperature Profile"), c.DutyLabel, c.FluidLabel,
                                    c.AirLabel, std::string("Fluid"), std::string("Dew Point")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    EXPECT_EQ(x.select_nodes("//g[starts-with(@id,'series-')]").size(), 4u);
}

} // namespace
} // namespace velko
