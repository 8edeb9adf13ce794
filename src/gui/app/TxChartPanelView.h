#pragma once
// The chart panel on screen: paints the core's TChartPanel at the widget's size, feeds it the
// mouse for the cursor read-out and repaints when the read-out changes.

#include "app/TxChartPanel.h"

#include <QImage>
#include <QWidget>

namespace velko::gui {

class TChartPanelView : public QWidget {
    Q_OBJECT
public:
    explicit TChartPanelView(TChartPanel* panel, QWidget* parent = nullptr);

    TChartPanel* Panel() const { return panel_; }
    void SetPanel(TChartPanel* panel);
    // The whole panel as a picture, as the screen shows it.
    QImage Picture();

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void SyncSize();
    TChartPanel* panel_;
};

} // namespace velko::gui
