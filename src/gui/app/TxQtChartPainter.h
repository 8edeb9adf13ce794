#pragma once
// The core's chart painter on a QPainter: the same chart on screen, on a printer and in an image.

#include "report/TxChartPainter.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace velko::gui {

// A core colour as Qt's; the window text colour takes `windowText`.
QColor ToQColor(TColor color, const QColor& windowText = Qt::black);
// A core chart font as Qt's (pixel height; "Courier" names prefer a fixed-pitch face).
QFont ToQFont(const TChartFont& font);

class TQtChartPainter : public IChartPainter {
public:
    explicit TQtChartPainter(QPainter& painter, QColor windowText = Qt::black);

    void SetPen(TColor color, int width = 1, TPenStyle style = TPenStyle::psSolid) override;
    void SetBrush(TColor color) override;
    void SetFont(const TChartFont& font) override;
    void FillRect(const TChartRect& r) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<TChartPoint>& points) override;
    void Polygon(const std::vector<TChartPoint>& points) override;
    void Text(int x, int y, const std::string& text) override;
    void RotatedText(int x, int y, const std::string& text, int degrees) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void SetClip(const TChartRect& r) override;
    void ClearClip() override;

private:
    QPainter& p_;
    QColor windowText_;
    QColor brush_ = Qt::white;
    QColor textColor_ = Qt::black;
};

} // namespace velko::gui
