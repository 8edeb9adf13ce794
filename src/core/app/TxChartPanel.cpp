#include "app/TxChartPanel.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velko {

namespace {

// Pixel coordinates of points far outside the plot area are held within this bound, so a wild
// value cannot overflow an integer; the clip keeps them out of sight anyway.
constexpr double kPixelLimit = 1.0e6;

int ToPixel(double v) {
    if (!std::isfinite(v)) return v < 0 ? -static_cast<int>(kPixelLimit) : static_cast<int>(kPixelLimit);
    return static_cast<int>(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

constexpr std::array<double, 25> kNiceSteps = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01,
                                               0.02,   0.05,   0.1,    0.2,   0.5,   1,     2,
                                               5,      10,     20,     25,    50,    100,   150,
                                               200,    250,    300,    500};
constexpr std::array<double, 25> kNiceLimits = {
    0.00011, 0.00021, 0.00051, 0.0011, 0.0021, 0.0051, 0.011, 0.021, 0.051,
    0.11,    0.21,    0.51,    1.1,    2.1,    5.1,    10.1,  20.1,  25.1,
    50.1,    100.1,   150.1,   200.1,  250.1,  300.1,  500.1};

// A tick count beyond any screen's resolution means a degenerate step; stop there.
constexpr int kMaxTicks = 1000;

} // namespace

TChartPanel::TChartPanel() {
    FontLabels = TChartFont{};
    FontXYPos = TChartFont{};
    ScaleXFont = TChartFont{};
    ScaleYFont = TChartFont{};
}

TChartSeries& TChartPanel::AddSeries(TColor color, TPenStyle style, std::vector<TChartValue> marker,
                                     int markerSize) {
    TChartSeries& s = FSeries.emplace_back();
    s.Color = color;
    s.PenStyle = style;
    s.Marker = std::move(marker);
    s.MarkerSize = markerSize;
    return s;
}

void TChartPanel::NormaliseRange(double& min, double& max) {
    if (min > max) std::swap(min, max);
    if (min == max) {
        const double v = min;
        if (v == 0) {
            min = 0;
            max = 1;
        } else {
            min = std::min(0.5 * v, 1.5 * v);
            max = std::max(0.5 * v, 1.5 * v);
        }
    }
}

void TChartPanel::SetXRange(double max, double min) {
    NormaliseRange(min, max);
    XMin = min;
    XMax = max;
}

void TChartPanel::SetYRange(double max, double min) {
    NormaliseRange(min, max);
    YMin = min;
    YMax = max;
}

void TChartPanel::SetRanges(double xMax, double xMin, double yMax, double yMin) {
    SetXRange(xMax, xMin);
    SetYRange(yMax, yMin);
}

TChartRect TChartPanel::PlotRect() const {
    return TChartRect{LeftMargin, TopMargin, Width - RightMargin, Height - BottomMargin};
}

double TChartPanel::Transform(double v, bool log) {
    if (!log) return v;
    return std::log10(v <= 0 ? 0.01 : v);
}

double TChartPanel::Untransform(double v, bool log) {
    return log ? std::pow(10.0, v) : v;
}

double TChartPanel::XPixelsPerUnit() const {
    double span = Transform(XMax, XIsLog()) - Transform(XMin, XIsLog());
    if (span == 0 || !std::isfinite(span)) span = 1;
    return PlotRect().Width() / span;
}

double TChartPanel::YPixelsPerUnit() const {
    double span = Transform(YMax, YIsLog()) - Transform(YMin, YIsLog());
    if (span == 0 || !std::isfinite(span)) span = 1;
    return PlotRect().Height() / span;
}

TChartPoint TChartPanel::DataToPixel(double x, double y) const {
    const TChartRect r = PlotRect();
    const double X = Transform(x, XIsLog()) - Transform(XMin, XIsLog());
    const double Y = Transform(y, YIsLog()) - Transform(YMin, YIsLog());
    return TChartPoint{r.Left + ToPixel(X * XPixelsPerUnit()), r.Bottom - ToPixel(Y * YPixelsPerUnit())};
}

TChartValue TChartPanel::PixelToData(int px, int py) const {
    const TChartRect r = PlotRect();
    const double X = Transform(XMin, XIsLog()) + (px - r.Left) / XPixelsPerUnit();
    const double Y = Transform(YMin, YIsLog()) + (r.Bottom - py) / YPixelsPerUnit();
    return TChartValue{Untransform(X, XIsLog()), Untransform(Y, YIsLog())};
}

int TChartPanel::AxisPixel(double value, bool vertical) const {
    const TChartPoint p = vertical ? DataToPixel(XMin, value) : DataToPixel(value, YMin);
    return vertical ? p.Y : p.X;
}

double TChartPanel::NiceStep(double rawStep) {
    for (std::size_t i = 0; i < kNiceLimits.size(); ++i)
        if (kNiceLimits[i] >= rawStep) return kNiceSteps[i];
    return std::ceil(rawStep / 500.0) * 500.0;
}

std::string TChartPanel::AutoFormat(double value) {
    if (value > 9999) return "%4.2g";
    const double a = std::trunc(std::fabs(value));
    if (a >= 75 || value == 0) return "%0.0f";
    if (a >= 1) return "%0.1f";
    if (value > 0.1) return "%0.2f";
    if (value <= 0.01) return "%0.4f";
    return "%0.3f";
}

std::string TChartPanel::TickLabelText(double value) {
    std::string s = Trim(Format(AutoFormat(value), value));
    const std::size_t e = s.find_first_of("Ee");
    if (e == std::string::npos) {
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    } else {
        std::size_t z = e + 1;
        while (z < s.size() && s[z] == '0')
            ++z;
        s.erase(e + 1, z - e - 1);
    }
    if (s == "-0") s = "0";
    return s;
}

std::vector<TChartTick> TChartPanel::LinearTicks(double min, double max, int ticks,
                                                 bool vertical) const {
    std::vector<TChartTick> out;
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span)) return out;
    const double step = NiceStep(span / (std::max(ticks, 2) - 1));
    const int n = static_cast<int>(std::min<double>(std::trunc(span * 1.02 / step), kMaxTicks));
    for (int i = 0; i <= n; ++i) {
        const double v = min + i * step;
        out.push_back(TChartTick{v, AxisPixel(v, vertical), TickLabelText(v)});
    }
    return out;
}

std::vector<TChartTick> TChartPanel::LogTicks(double min, double max, bool vertical,
                                              IChartPainter& painter,
                                              const TChartFont& font) const {
    // The range in data values as the transform sees it (non-positive bounds count as 0.01).
    const double lo = Untransform(Transform(min, true), true);
    const double hi = Untransform(Transform(max, true), true);
    std::vector<double> marks;
    for (int k = -3; k <= 7; ++k) {
        const double m = std::pow(10.0, k);
        if (m >= lo * (1 - 1e-12) && m <= hi * (1 + 1e-12)) marks.push_back(m);
    }
    std::vector<double> labels;
    if (marks.size() >= 2) {
        for (std::size_t i = 0; i + 1 < marks.size(); ++i)
            labels.push_back((marks[i] + marks[i + 1]) / 2);
    } else {
        labels.push_back(lo + (hi - lo) / 4);
        labels.push_back(lo + (hi - lo) / 2);
    }
    const bool maxIsMark = std::any_of(marks.begin(), marks.end(), [&](double m) {
        return std::fabs(m - hi) <= 1e-12 * hi;
    });
    if (!maxIsMark) labels.push_back(hi);
    std::sort(labels.begin(), labels.end());

    painter.SetFont(font);
    struct Extent {
        int a, b;
    };
    std::vector<Extent> taken;
    auto extentOf = [&](const TChartTick& t) {
        const int size = vertical ? painter.TextHeight(t.Label) : painter.TextWidth(t.Label);
        return Extent{t.Pixel - size / 2 - 1, t.Pixel + (size + 1) / 2 + 1};
    };
    std::vector<TChartTick> out;
    // Decade labels are always drawn, so they claim their room first.
    for (double m : marks) {
        TChartTick t{m, AxisPixel(m, vertical), TickLabelText(m)};
        taken.push_back(extentOf(t));
        out.push_back(t);
    }
    for (double v : labels) {
        TChartTick t{v, AxisPixel(v, vertical), TickLabelText(v)};
        const Extent e = extentOf(t);
        const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                          [&](const Extent& o) { return e.a < o.b && o.a < e.b; });
        if (overlaps) continue;
        taken.push_back(e);
        out.push_back(t);
    }
    std::sort(out.begin(), out.end(),
              [](const TChartTick& a, const TChartTick& b) { return a.Value < b.Value; });
    return out;
}

std::vector<TChartTick> TChartPanel::XTicks(IChartPainter& painter) const {
    if (XIsLog()) return LogTicks(XMin, XMax, false, painter, ScaleXFont);
    return LinearTicks(XMin, XMax, ScaleXTicks, false);
}

std::vector<TChartTick> TChartPanel::YTicks(IChartPainter& painter) const {
    if (YIsLog()) return LogTicks(YMin, YMax, true, painter, ScaleYFont);
    return LinearTicks(YMin, YMax, ScaleYTicks, true);
}

std::string TChartPanel::XYPosTextAt(double x, double y) const {
    const std::string xf = ShowXPosFmt.empty() ? AutoFormat(x) : ShowXPosFmt;
    const std::string yf = ShowYPosFmt.empty() ? AutoFormat(y) : ShowYPosFmt;
    try {
        return "[" + Format(xf + ", " + yf, x, y) + "]";
    } catch (const EConvertError&) {
        // A format the user set that does not take a number: fall back to the automatic one.
        return "[" + Format(AutoFormat(x) + ", " + AutoFormat(y), x, y) + "]";
    }
}

bool TChartPanel::MouseMove(int px, int py) {
    std::string text;
    if (ShowXYPos) {
        const TChartValue v = PixelToData(px, py);
        if (v.X >= XMin && v.X <= XMax && v.Y >= YMin && v.Y <= YMax) text = XYPosTextAt(v.X, v.Y);
    }
    if (text == FXYPosText) return false;
    FXYPosText = std::move(text);
    return true;
}

bool TChartPanel::MouseLeave() {
    if (FXYPosText.empty()) return false;
    FXYPosText.clear();
    return true;
}

TChartPoint TChartPanel::XYPosOrigin(IChartPainter& painter) const {
    painter.SetFont(FontXYPos);
    const int h = painter.TextHeight(FXYPosText);
    if (ShowXYPosPlace == ppTopRight)
        return TChartPoint{Width - painter.TextWidth(FXYPosText) - 5, 5};
    return TChartPoint{5, Height - h - 5};
}

// --- drawing -----------------------------------------------------------------------------------

void TChartPanel::DrawXScale(IChartPainter& painter) const {
    const TChartRect r = PlotRect();
    const std::vector<TChartTick> ticks = XTicks(painter);
    painter.SetFont(ScaleXFont);
    for (const TChartTick& t : ticks) {
        if (t.Pixel < r.Left || t.Pixel > r.Right) continue;
        painter.SetPen(GridLineColor, 1, TPenStyle::psSolid);
        painter.Line(t.Pixel, r.Top, t.Pixel, r.Bottom);
        if (t.Label.empty()) continue;
        const int w = painter.TextWidth(t.Label);
        const int h = painter.TextHeight(t.Label);
        painter.Text(t.Pixel - w / 2, r.Bottom + h / 2, t.Label);
    }
}

void TChartPanel::DrawYScale(IChartPainter& painter) const {
    const TChartRect r = PlotRect();
    const std::vector<TChartTick> ticks = YTicks(painter);
    painter.SetFont(ScaleYFont);
    for (const TChartTick& t : ticks) {
        if (t.Pixel < r.Top || t.Pixel > r.Bottom) continue;
        painter.SetPen(GridLineColor, 1, TPenStyle::psSolid);
        painter.Line(r.Left, t.Pixel, r.Right, t.Pixel);
        if (t.Label.empty()) continue;
        const int w = painter.TextWidth(t.Label);
        const int h = painter.TextHeight(t.Label);
        int x = r.Left - 5 - w;
        if (AxisType == xtCent0) x = (r.Left + r.Right) / 2 - w / 2;
        if (AxisType == xtQuad2) x = r.Right + 5;
        painter.Text(x, t.Pixel - h / 2, t.Label);
    }
}

void TChartPanel::DrawCaptions(IChartPainter& painter) const {
    painter.SetFont(FontLabels);
    if (!ScaleXLabel.empty()) {
        const int w = painter.TextWidth(ScaleXLabel);
        const int h = painter.TextHeight(ScaleXLabel);
        painter.Text((Width - w) / 2, Height - h - 4, ScaleXLabel);
    }
    if (!ScaleYLabel.empty()) {
        const int w = painter.TextWidth(ScaleYLabel);
        const int h = painter.TextHeight(ScaleYLabel);
        const int x = AxisType == xtQuad2 ? Width - h - 3 : 3;
        painter.RotatedText(x, (Height + w) / 2, ScaleYLabel, 90);
    }
}

void TChartPanel::DrawAxes(IChartPainter& painter) const {
    const TChartRect r = PlotRect();
    painter.SetPen(AxesColor, 1, TPenStyle::psSolid);
    switch (AxisType) {
    case xtCent0: {
        const int cx = (r.Left + r.Right) / 2;
        const int cy = (r.Top + r.Bottom) / 2;
        painter.Line(cx, r.Top, cx, r.Bottom);
        painter.Line(r.Left, cy, r.Right, cy);
        break;
    }
    case xtQuad1:
        painter.Line(r.Left, r.Top, r.Left, r.Bottom);
        painter.Line(r.Left, r.Bottom, r.Right, r.Bottom);
        break;
    case xtQuad2:
        painter.Line(r.Right, r.Top, r.Right, r.Bottom);
        painter.Line(r.Left, r.Bottom, r.Right, r.Bottom);
        break;
    case xtNone: break;
    }
}

void TChartPanel::DrawTitle(IChartPainter& painter) const {
    if (Title.empty()) return;
    painter.SetFont(Font);
    const int w = painter.TextWidth(Title);
    int x = (Width - w) / 2;
    if (TitleAlignment == taLeftJustify) x = 5;
    if (TitleAlignment == taRightJustify) x = Width - w - 5;
    painter.Text(x, 5, Title);
}

void TChartPanel::DrawSeries(IChartPainter& painter) const {
    const TChartRect r = PlotRect();
    for (std::size_t i = 0; i < FSeries.size(); ++i) {
        const TChartSeries& s = FSeries[i];
        painter.BeginGroup("series-" + IntToStr(static_cast<std::int64_t>(i)));
        painter.SetClip(r);
        std::vector<TChartPoint> pts;
        pts.reserve(s.Points.size());
        for (const TChartValue& v : s.Points)
            pts.push_back(DataToPixel(v.X, v.Y));
        painter.SetPen(s.Color, std::max(s.PenWidth, 1), s.PenStyle);
        if (pts.size() >= 2 && s.PenStyle != TPenStyle::psClear) painter.Polyline(pts);
        if (!s.Marker.empty() && s.MarkerSize > 0) {
            painter.SetPen(s.Color, 1, TPenStyle::psSolid);
            painter.SetBrush(s.Color);
            const double half = s.MarkerSize / 2.0;
            for (const TChartPoint& p : pts) {
                std::vector<TChartPoint> poly;
                for (const TChartValue& m : s.Marker)
                    poly.push_back(TChartPoint{p.X + ToPixel(std::round(m.X * half)),
                                               p.Y + ToPixel(std::round(m.Y * half))});
                painter.Polygon(poly);
            }
        }
        painter.ClearClip();
        if (!s.Label.empty() && !pts.empty()) {
            TChartFont f = FontLabels;
            f.Color = s.Color;
            painter.SetFont(f);
            painter.Text(pts.back().X + 4, pts.back().Y - painter.TextHeight(s.Label) / 2, s.Label);
        }
        painter.EndGroup();
    }
}

void TChartPanel::Draw(IChartPainter& painter) const {
    painter.BeginGroup("background");
    painter.SetBrush(Color);
    painter.FillRect(TChartRect{0, 0, Width, Height});
    painter.SetBrush(GridColor);
    painter.FillRect(PlotRect());
    painter.EndGroup();
    painter.BeginGroup("scales");
    if (ShowXScale) DrawXScale(painter);
    if (ShowYScale) DrawYScale(painter);
    DrawCaptions(painter);
    DrawAxes(painter);
    DrawTitle(painter);
    painter.EndGroup();
    DrawSeries(painter);
    if (ShowXYPos && !FXYPosText.empty()) {
        painter.BeginGroup("readout");
        const TChartPoint o = XYPosOrigin(painter);
        painter.SetFont(FontXYPos);
        painter.Text(o.X, o.Y, FXYPosText);
        painter.EndGroup();
    }
}

} // namespace velko
