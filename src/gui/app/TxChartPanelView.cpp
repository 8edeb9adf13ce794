#include "gui/app/TxChartPanelView.h"

#include "gui/app/TxQtChartPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace velko::gui {

namespace {
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}
} // namespace

TChartPanelView::TChartPanelView(TChartPanel* panel, QWidget* parent)
    : QWidget(parent), panel_(panel) {
    setObjectName("gPanel");
    setMouseTracking(true);
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Chart");
}

void TChartPanelView::SetPanel(TChartPanel* panel) {
    panel_ = panel;
    update();
}

void TChartPanelView::SyncSize() {
    if (!panel_) return;
    panel_->Width = width();
    panel_->Height = height();
    // The background is the window's; the axes take the window text colour.
    panel_->Color = FromQColor(palette().color(QPalette::Window));
}

void TChartPanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!panel_) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    SyncSize();
    TQtChartPainter painter(p, palette().color(QPalette::WindowText));
    panel_->Draw(painter);
}

QImage TChartPanelView::Picture() {
    return grab().toImage();
}

void TChartPanelView::resizeEvent(QResizeEvent* e) {
    SyncSize();
    QWidget::resizeEvent(e);
}

void TChartPanelView::mouseMoveEvent(QMouseEvent* e) {
    SyncSize();
    const QPoint pos = e->position().toPoint();
    if (panel_ && panel_->MouseMove(pos.x(), pos.y())) update();
    QWidget::mouseMoveEvent(e);
}

void TChartPanelView::leaveEvent(QEvent* e) {
    // The read-out keeps the last position inside, as a pointer that left leaves no new value.
    QWidget::leaveEvent(e);
}

void TChartPanelView::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(e);
}

} // namespace velko::gui
