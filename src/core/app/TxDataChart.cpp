#include "app/TxDataChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velko {

TDataChart::TDataChart() {
    TChartPanel& p = Panel;
    p.Width = 480;
    p.Height = 360;
    p.Title = Title;
    p.TitleAlignment = taCenter;
    p.LeftMargin = 50;
    p.RightMargin = 20;
    p.TopMargin = 25;
    p.BottomMargin = 50;
    p.Color = clBtnFace;
    p.GridColor = clWhite;
    p.AxesColor = clWindowText;
    p.SetRanges(100, 1, 100, 1);
    p.ShowXScale = false;
    p.ScaleXTicks = 6;
    p.ScaleXLabel = "Position";
    p.ShowYScale = true;
    p.ScaleYTicks = 6;
    p.ScaleYLabel = "Temperature";
    p.AxisType = xtQuad1;
    p.ScaleType = stXY;
    p.ShowXYPos = true;
    p.ShowXYPosPlace = ppBottomLeft;
    p.ShowXPosFmt = "%0.1f";
    p.ShowYPosFmt = "%0.1f";
    const TChartFont courier{"Courier New", 11, clBlack, fsNormal};
    p.FontLabels = courier;
    p.FontXYPos = courier;
    p.ScaleXFont = courier;
    p.ScaleYFont = courier;
}

void TDataChart::ShowRows(std::initializer_list<int> rows) {
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(RowOn.size())) RowOn[static_cast<std::size_t>(r)] = true;
}

bool TDataChart::LabelVisible(int row) const {
    return row >= 0 && row < 4 && HasMatrix() && RowOn[static_cast<std::size_t>(row)] &&
           row < Data.RowCount();
}

void TDataChart::FormActivate() {
    if (!HasMatrix()) return;
    Panel.Title = Title;
    Panel.ShowXScale = ShowXScale;
    Panel.ClearSeries();
    const int first = std::max(FirstIndex, 0);
    const int last = std::min(LastIndex, Data.ColCount() - 1);
    for (int i = 0; i < static_cast<int>(RowOn.size()) && i < Data.RowCount(); ++i) {
        if (!RowOn[static_cast<std::size_t>(i)]) continue;
        TChartSeries& s = Panel.AddSeries(RowColors[static_cast<std::size_t>(i)]);
        s.PenWidth = LineWidth;
        const auto row = Data[i];
        for (int j = first; j <= last; ++j)
            s.AddPoint(j, row[static_cast<std::size_t>(j)]);
    }
    AutoRange();
}

void TDataChart::AutoRange() {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < static_cast<int>(RowOn.size()) && i < Data.RowCount(); ++i) {
        if (!RowOn[static_cast<std::size_t>(i)]) continue;
        for (double v : Data[i]) {
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (lo > hi) lo = hi = 0; // nothing plotted: the range rule gives [0, 1]
    const double margin = 0.05 * (hi - lo);
    Panel.SetYRange(hi + margin, lo - margin);
    Panel.SetXRange(LastIndex + 1, FirstIndex);
}

void TDataChart::Draw(IChartPainter& painter) const {
    Panel.Draw(painter);
    painter.BeginGroup("labels");
    painter.SetBrush(Panel.Color);
    painter.FillRect(TChartRect{Panel.Width, 0, WindowWidth(), Panel.Height});
    const int x = Panel.Width + 8;
    int y = Panel.TopMargin;
    TChartFont font = Panel.FontLabels;
    const int step = font.Height + 8;
    for (int i = 0; i < 4; ++i) {
        if (!LabelVisible(i)) continue;
        font.Color = RowColors[static_cast<std::size_t>(i)];
        painter.SetFont(font);
        painter.Text(x, y, SeriesLabels[static_cast<std::size_t>(i)]);
        y += step;
    }
    y += step;
    font.Color = clBlack;
    painter.SetFont(font);
    for (const std::string* text : {&DutyLabel, &FluidLabel, &AirLabel}) {
        if (text->empty()) continue;
        painter.Text(x, y, *text);
        y += step;
    }
    painter.EndGroup();
}

} // namespace velko
