#pragma once
// The data chart window ("Data Chart"; the step-by-step command titles it "Step-by-Step
// Simulation"): the chart panel and a 110-pixel side panel with the series captions in the
// series colours and the caller's value labels. Double click copies the chart as a picture.

#include "app/TxDataChart.h"

#include <QDialog>
#include <QLabel>

#include <array>

namespace velko {
class IClipboard;
}

namespace velko::gui {

class TChartPanelView;

class TDataChartWindow : public QDialog {
    Q_OBJECT
public:
    explicit TDataChartWindow(QWidget* parent = nullptr);

    // Shows the chart modally (the step-by-step command).
    int ShowChart(TDataChart& chart);
    // Fills the window from the chart without showing it (screenshots, tests).
    void Prepare(TDataChart& chart);

    // Where a double click puts the picture; without one, the desktop's clipboard.
    IClipboard* Clipboard = nullptr;
    void CopyToClipboard();

    TChartPanelView* PanelView() const { return view_; }
    QLabel* SeriesLabel(int i) const { return labels_.at(static_cast<std::size_t>(i)); }
    QLabel* DutyLabel() const { return duty_; }
    QLabel* FluidLabel() const { return fluid_; }
    QLabel* AirLabel() const { return air_; }

protected:
    void done(int r) override;

private:
    TDataChart fallback_;
    TDataChart* chart_ = &fallback_;
    TChartPanelView* view_ = nullptr;
    std::array<QLabel*, 4> labels_{};
    QLabel* duty_ = nullptr;
    QLabel* fluid_ = nullptr;
    QLabel* air_ = nullptr;
    QWidget* side_ = nullptr;
};

} // namespace velko::gui
