#include "gui/app/TxQtChartPainter.h"

#include <QFontMetrics>
#include <QPolygon>

namespace velko::gui {

QColor ToQColor(TColor color, const QColor& windowText) {
    if (color == clWindowText) return windowText;
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const TChartFont& font) {
    QFont f(QString::fromStdString(font.Name));
    if (QString::fromStdString(font.Name).contains(QLatin1String("courier"), Qt::CaseInsensitive))
        f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(std::max(font.Height, 1));
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    return f;
}

TQtChartPainter::TQtChartPainter(QPainter& painter, QColor windowText)
    : p_(painter), windowText_(windowText) {}

void TQtChartPainter::SetPen(TColor color, int width, TPenStyle style) {
    Qt::PenStyle s = Qt::SolidLine;
    switch (style) {
    case TPenStyle::psDash: s = Qt::DashLine; break;
    case TPenStyle::psDot: s = Qt::DotLine; break;
    case TPenStyle::psDashDot: s = Qt::DashDotLine; break;
    case TPenStyle::psClear: s = Qt::NoPen; break;
    case TPenStyle::psSolid: break;
    }
    QPen pen(ToQColor(color, windowText_), std::max(width, 1), s, Qt::RoundCap, Qt::RoundJoin);
    p_.setPen(pen);
}

void TQtChartPainter::SetBrush(TColor color) {
    brush_ = ToQColor(color, windowText_);
}

void TQtChartPainter::SetFont(const TChartFont& font) {
    p_.setFont(ToQFont(font));
    textColor_ = ToQColor(font.Color, windowText_);
}

void TQtChartPainter::FillRect(const TChartRect& r) {
    p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), brush_);
}

void TQtChartPainter::Line(int x1, int y1, int x2, int y2) {
    p_.drawLine(x1, y1, x2, y2);
}

namespace {
QPolygon ToPolygon(const std::vector<TChartPoint>& points) {
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const auto& pt : points)
        poly << QPoint(pt.X, pt.Y);
    return poly;
}
} // namespace

void TQtChartPainter::Polyline(const std::vector<TChartPoint>& points) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.drawPolyline(ToPolygon(points));
    p_.restore();
}

void TQtChartPainter::Polygon(const std::vector<TChartPoint>& points) {
    p_.save();
    p_.setBrush(brush_);
    p_.drawPolygon(ToPolygon(points));
    p_.restore();
}

void TQtChartPainter::Text(int x, int y, const std::string& text) {
    p_.save();
    p_.setPen(textColor_);
    p_.drawText(x, y + QFontMetrics(p_.font(), p_.device()).ascent(), QString::fromStdString(text));
    p_.restore();
}

void TQtChartPainter::RotatedText(int x, int y, const std::string& text, int degrees) {
    p_.save();
    p_.setPen(textColor_);
    p_.translate(x, y);
    p_.rotate(-degrees);
    p_.drawText(0, QFontMetrics(p_.font(), p_.device()).ascent(), QString::fromStdString(text));
    p_.restore();
}

int TQtChartPainter::TextWidth(const std::string& text) {
    return QFontMetrics(p_.font(), p_.device()).horizontalAdvance(QString::fromStdString(text));
}

int TQtChartPainter::TextHeight(const std::string&) {
    return QFontMetrics(p_.font(), p_.device()).height();
}

void TQtChartPainter::SetClip(const TChartRect& r) {
    p_.setClipRect(QRect(r.Left, r.Top, r.Width() + 1, r.Height() + 1));
}

void TQtChartPainter::ClearClip() {
    p_.setClipping(false);
}

} // namespace velko::gui
