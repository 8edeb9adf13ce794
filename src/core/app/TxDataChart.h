#pragma once
// What the data chart plots: up to five rows of a matrix as line series against the column index,
// with the captions and value labels its caller sets. The chart panel holds the series and draws
// them; the window shows the panel and the side labels, and Draw renders both for a file.
//
//     TDataChart& c = design.Chart();        // filled by the step-by-step command
//     c.FormActivate();                      // series from the switched-on rows, AutoRange
//     TSvgPainter svg(c.WindowWidth(), c.Panel.Height);
//     c.Draw(svg);

#include "app/TxChartPanel.h"
#include "model/TxHeatX.h"

#include <array>
#include <initializer_list>
#include <string>

namespace velko {

class TDataChart {
public:
    TDataChart();

    // Width of the side panel with the series captions and value labels.
    static constexpr int SidePanelWidth = 110;
    // Series colours of rows 0..4 (row 4 has no caption label and takes black).
    static constexpr std::array<TColor, 5> RowColors = {clRed, clGreen, clNavy, clOlive, clBlack};

    std::string Caption = "Data Chart";
    std::string Title = "Temperature Profile";
    bool ShowXScale = true;
    int LineWidth = 0;
    TFloatMat Data;
    std::array<bool, 5> RowOn{false, false, false, false, false};
    int FirstIndex = 0;
    int LastIndex = 0;
    std::array<std::string, 4> SeriesLabels{"Data 0", "Data 1", "Data 2", "Data 3"};
    std::string DutyLabel;
    std::string FluidLabel;
    std::string AirLabel;

    // The chart panel ("gPanel") with its settings.
    TChartPanel Panel;

    // Switches the listed rows on.
    void ShowRows(std::initializer_list<int> rows);
    // The window became active: a series per switched-on row, AutoRange. Without a matrix the
    // panel keeps what it had.
    void FormActivate();
    // y: the values of the switched-on rows (whole rows) with a 5 % margin; x: first index to
    // last index + 1.
    void AutoRange();
    // Whether the caption label of row i (0..3) shows.
    bool LabelVisible(int row) const;

    // The window's client width for the current panel width.
    int WindowWidth() const { return Panel.Width + SidePanelWidth; }
    // The panel and, right of it, the side panel's labels, as the window shows them.
    void Draw(IChartPainter& painter) const;

private:
    bool HasMatrix() const { return Data.RowCount() > 0 && Data.ColCount() > 0; }
};

} // namespace velko
