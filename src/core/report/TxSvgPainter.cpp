#include "report/TxSvgPainter.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"

#include <fstream>

namespace velko {

namespace {

// UTF-8 code points, so "°C" counts as two characters.
int CodePoints(const std::string& text) {
    int n = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

std::string SvgColor(TColor color) {
    // The window text colour has no RGB value of its own; on paper it is black.
    if (color == clWindowText) return "#000000";
    return ColorToHtml(color);
}

std::string FontFamily(const std::string& name) {
    std::string lower;
    for (char ch : name)
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    const bool mono = lower.find("courier") != std::string::npos ||
                      lower.find("mono") != std::string::npos;
    return XmlEscape(name) + (mono ? ", monospace" : ", sans-serif");
}

} // namespace

int EstimateTextWidth(const TChartFont& font, const std::string& text) {
    std::string lower;
    for (char ch : font.Name)
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    const bool mono = lower.find("courier") != std::string::npos ||
                      lower.find("mono") != std::string::npos;
    const double advance = (mono ? 0.6 : 0.55) * font.Height;
    return static_cast<int>(advance * CodePoints(text) + 0.5);
}

std::string XmlEscape(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        default:
            // Control characters other than tab are not allowed in XML 1.0.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') break;
            s += ch;
        }
    }
    return s;
}

TSvgPainter::TSvgPainter(int width, int height) : width_(width), height_(height) {}

void TSvgPainter::SetPen(TColor color, int width, TPenStyle style) {
    pen_ = color;
    penWidth_ = width < 1 ? 1 : width;
    penStyle_ = style;
}

void TSvgPainter::SetBrush(TColor color) {
    brush_ = color;
}

void TSvgPainter::SetFont(const TChartFont& font) {
    font_ = font;
}

std::string TSvgPainter::StrokeAttributes() const {
    if (penStyle_ == TPenStyle::psClear) return " stroke=\"none\"";
    std::string s = " stroke=\"" + SvgColor(pen_) + "\" stroke-width=\"" + IntToStr(penWidth_) + "\"";
    const int w = penWidth_;
    switch (penStyle_) {
    case TPenStyle::psDash: s += " stroke-dasharray=\"" + IntToStr(6 * w) + "," + IntToStr(3 * w) + "\""; break;
    case TPenStyle::psDot: s += " stroke-dasharray=\"" + IntToStr(w) + "," + IntToStr(2 * w) + "\""; break;
    case TPenStyle::psDashDot:
        s += " stroke-dasharray=\"" + IntToStr(6 * w) + "," + IntToStr(2 * w) + "," + IntToStr(w) +
             "," + IntToStr(2 * w) + "\"";
        break;
    default: break;
    }
    return s;
}

std::string TSvgPainter::ClipAttribute() const {
    return clipped_ ? " clip-path=\"url(#clip" + IntToStr(clipCount_) + ")\"" : std::string();
}

void TSvgPainter::FillRect(const TChartRect& r) {
    body_ << "<rect x=\"" << r.Left << "\" y=\"" << r.Top << "\" width=\"" << r.Width()
          << "\" height=\"" << r.Height() << "\" fill=\"" << SvgColor(brush_) << "\" stroke=\"none\""
          << ClipAttribute() << "/>\n";
}

void TSvgPainter::Line(int x1, int y1, int x2, int y2) {
    body_ << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
          << "\"" << StrokeAttributes() << ClipAttribute() << "/>\n";
}

namespace {
std::string PointList(const std::vector<TChartPoint>& points) {
    std::string s;
    for (const auto& p : points) {
        if (!s.empty()) s += ' ';
        s += IntToStr(p.X) + "," + IntToStr(p.Y);
    }
    return s;
}
} // namespace

void TSvgPainter::Polyline(const std::vector<TChartPoint>& points) {
    if (points.empty()) return;
    body_ << "<polyline points=\"" << PointList(points) << "\" fill=\"none\"" << StrokeAttributes()
          << " stroke-linejoin=\"round\"" << ClipAttribute() << "/>\n";
}

void TSvgPainter::Polygon(const std::vector<TChartPoint>& points) {
    if (points.empty()) return;
    body_ << "<polygon points=\"" << PointList(points) << "\" fill=\"" << SvgColor(brush_) << "\""
          << StrokeAttributes() << ClipAttribute() << "/>\n";
}

std::string TSvgPainter::TextElement(int x, int y, const std::string& text,
                                     const std::string& extra) const {
    // SVG places text on its baseline; the painter's y is the top of the box.
    const int baseline = y + (font_.Height * 4 + 2) / 5;
    std::string s = "<text x=\"" + IntToStr(x) + "\" y=\"" + IntToStr(baseline) +
                    "\" font-family=\"" + FontFamily(font_.Name) + "\" font-size=\"" +
                    IntToStr(font_.Height) + "\" fill=\"" + SvgColor(font_.Color) + "\"";
    if (font_.Style & fsBold) s += " font-weight=\"bold\"";
    if (font_.Style & fsItalic) s += " font-style=\"italic\"";
    if (font_.Style & fsUnderline) s += " text-decoration=\"underline\"";
    s += extra + ClipAttribute() + " xml:space=\"preserve\">" + XmlEscape(text) + "</text>\n";
    return s;
}

void TSvgPainter::Text(int x, int y, const std::string& text) {
    body_ << TextElement(x, y, text, "");
}

void TSvgPainter::RotatedText(int x, int y, const std::string& text, int degrees) {
    body_ << TextElement(x, y, text,
                         " transform=\"rotate(" + IntToStr(-degrees) + " " + IntToStr(x) + " " +
                             IntToStr(y) + ")\"");
}

int TSvgPainter::TextWidth(const std::string& text) {
    return EstimateTextWidth(font_, text);
}

int TSvgPainter::TextHeight(const std::string&) {
    return font_.Height;
}

void TSvgPainter::SetClip(const TChartRect& r) {
    ++clipCount_;
    defs_ << "<clipPath id=\"clip" << clipCount_ << "\"><rect x=\"" << r.Left << "\" y=\"" << r.Top
          << "\" width=\"" << r.Width() << "\" height=\"" << r.Height() << "\"/></clipPath>\n";
    clipped_ = true;
}

void TSvgPainter::ClearClip() {
    clipped_ = false;
}

void TSvgPainter::BeginGroup(const std::string& name) {
    if (inGroup_) EndGroup();
    body_ << "<g id=\"" << XmlEscape(name) << "\">\n";
    inGroup_ = true;
}

void TSvgPainter::EndGroup() {
    if (!inGroup_) return;
    body_ << "</g>\n";
    inGroup_ = false;
}

std::string TSvgPainter::Document() const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width_
        << "\" height=\"" << height_ << "\" viewBox=\"0 0 " << width_ << " " << height_ << "\">\n";
    const std::string defs = defs_.str();
    if (!defs.empty()) out << "<defs>\n" << defs << "</defs>\n";
    out << body_.str();
    if (inGroup_) out << "</g>\n";
    out << "</svg>\n";
    return out.str();
}

void TSvgPainter::SaveToFile(const std::string& fileName) const {
    const std::string doc = Document();
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(doc.data(), static_cast<std::streamsize>(doc.size()));
        out.close();
    }
    if (!out) throw EFileError(Format("Unable to write to %s", fileName));
}

} // namespace velko
