#pragma once
// The chart control: a titled x-y chart with scales, grid lines, line series with point markers
// and a live cursor read-out. All of its arithmetic lives here (ranges, the data <-> pixel and
// logarithmic transforms, tick positions and label texts, the read-out) and it draws through
// IChartPainter, so a Qt painter shows it and the SVG painter writes it.
//
//     TChartPanel chart;
//     chart.Width = 600; chart.Height = 400;
//     chart.Title = "Temperature Profile";
//     TChartSeries& s = chart.AddSeries(clRed);
//     s.PenWidth = 2;
//     for (int j = 0; j < n; ++j) s.AddPoint(j, t[j]);
//     chart.SetRanges(n, 0, tMax, tMin);
//     TSvgPainter svg(chart.Width, chart.Height);
//     chart.Draw(svg);
//     svg.SaveToFile("profile.svg");

#include "report/TxChartPainter.h"

#include <optional>
#include <string>
#include <vector>

namespace velko {

enum TAxisType { xtNone, xtCent0, xtQuad1, xtQuad2 };
enum TScaleType { stXY, stlnXY, stXlnY, stlnXlnY };
enum TXYPosPlace { ppTopRight, ppBottomLeft };
enum TTitleAlignment { taLeftJustify, taRightJustify, taCenter };

struct TChartValue {
    double X = 0;
    double Y = 0;
};

class TChartSeries {
public:
    TColor Color = clBlack;
    TPenStyle PenStyle = TPenStyle::psSolid;
    int PenWidth = 1;
    // Marker polygon: offsets in units of MarkerSize / 2 around each point (a square is
    // {-1,-1}, {1,-1}, {1,1}, {-1,1}); empty for no marker.
    std::vector<TChartValue> Marker;
    int MarkerSize = 0;
    // Shown next to the last point when not empty.
    std::string Label;
    std::vector<TChartValue> Points;

    TChartValue& AddPoint(double x, double y) { return Points.emplace_back(TChartValue{x, y}); }
};

// One tick of a scale: where its grid line lies (pixels along the axis), the value and its
// label ("" for a tick without a label).
struct TChartTick {
    double Value = 0;
    int Pixel = 0;
    std::string Label;
    bool operator==(const TChartTick&) const = default;
};

class TChartPanel {
public:
    TChartPanel();

    int Height = 200;
    int Width = 250;
    TColor Color = clBtnFace; // panel background
    TColor AxesColor = clWindowFrame;
    TColor GridColor = clWhite;
    TColor GridLineColor = clSilver;
    int LeftMargin = 40, RightMargin = 20, TopMargin = 25, BottomMargin = 40;
    double XMin = 1, XMax = 10, YMin = 1, YMax = 10;
    std::string Title;
    TTitleAlignment TitleAlignment = taCenter;
    bool ShowXYPos = true;
    TXYPosPlace ShowXYPosPlace = ppBottomLeft;
    std::string ShowXPosFmt, ShowYPosFmt;
    bool ShowXScale = true, ShowYScale = true;
    TChartFont Font{"Sans Serif", 12, clBlack, fsBold}; // the title
    TChartFont FontLabels, FontXYPos, ScaleXFont, ScaleYFont;
    int ScaleXTicks = 6, ScaleYTicks = 6;
    std::string ScaleXLabel, ScaleYLabel;
    TAxisType AxisType = xtQuad1;
    TScaleType ScaleType = stXY;

    // --- series
    void ClearSeries() { FSeries.clear(); }
    TChartSeries& AddSeries(TColor color, TPenStyle style = TPenStyle::psSolid,
                            std::vector<TChartValue> marker = {}, int markerSize = 0);
    std::vector<TChartSeries>& Series() { return FSeries; }
    const std::vector<TChartSeries>& Series() const { return FSeries; }

    // --- ranges: equal bounds are widened ([0.5 v, 1.5 v], or [0, 1] for zero); reversed
    // bounds are put in order.
    void SetXRange(double max, double min);
    void SetYRange(double max, double min);
    void SetRanges(double xMax, double xMin, double yMax, double yMin);
    // The range rule on its own: answers the [min, max] actually used.
    static void NormaliseRange(double& min, double& max);

    // --- layout and transforms
    TChartRect PlotRect() const;
    bool XIsLog() const { return ScaleType == stlnXY || ScaleType == stlnXlnY; }
    bool YIsLog() const { return ScaleType == stXlnY || ScaleType == stlnXlnY; }
    // The scale transform: the decimal logarithm on a logarithmic axis (values <= 0 count as
    // 0.01), the value itself otherwise.
    static double Transform(double v, bool log);
    static double Untransform(double v, bool log);
    // Pixels per transformed unit; an empty range counts as 1.
    double XPixelsPerUnit() const;
    double YPixelsPerUnit() const;
    TChartPoint DataToPixel(double x, double y) const;
    TChartValue PixelToData(int px, int py) const;

    // --- scales
    // The nice step for a raw step (the 25-step table, multiples of 500 above it).
    static double NiceStep(double rawStep);
    // The automatic number format of tick labels and the read-out ("%0.1f", "%4.2g", ...).
    static std::string AutoFormat(double value);
    // A tick label: the automatic format, trailing zeros (and a bare point) and zeros right after
    // the exponent letter removed.
    static std::string TickLabelText(double value);
    // Ticks of the x and y scales, with pixels along the axis (x: columns, y: rows). On a
    // logarithmic axis the label overlap is judged with the painter's text measures.
    std::vector<TChartTick> XTicks(IChartPainter& painter) const;
    std::vector<TChartTick> YTicks(IChartPainter& painter) const;

    // --- cursor read-out
    // The mouse moved to (px, py): answers true when the read-out text changed.
    bool MouseMove(int px, int py);
    // The mouse left the panel.
    bool MouseLeave();
    // "[x, y]" at the last mouse position, or "" when it lies outside the ranges or the read-out
    // is off.
    const std::string& XYPosText() const { return FXYPosText; }
    // The read-out text for a data position, whatever the mouse does.
    std::string XYPosTextAt(double x, double y) const;
    // Where the read-out is drawn (top left of its text).
    TChartPoint XYPosOrigin(IChartPainter& painter) const;

    // --- drawing: background, plot area, scales, axes, title, series, read-out
    void Draw(IChartPainter& painter) const;

private:
    std::vector<TChartTick> LinearTicks(double min, double max, int ticks, bool vertical) const;
    std::vector<TChartTick> LogTicks(double min, double max, bool vertical,
                                     IChartPainter& painter, const TChartFont& font) const;
    int AxisPixel(double value, bool vertical) const;
    void DrawXScale(IChartPainter& painter) const;
    void DrawYScale(IChartPainter& painter) const;
    void DrawCaptions(IChartPainter& painter) const;
    void DrawAxes(IChartPainter& painter) const;
    void DrawTitle(IChartPainter& painter) const;
    void DrawSeries(IChartPainter& painter) const;

    std::vector<TChartSeries> FSeries;
    std::string FXYPosText;
};

} // namespace velko
