#pragma once
// A chart painter that writes an SVG 1.1 document. Text sizes are estimated (EstimateTextWidth),
// so labels are placed as a screen would place them within a few pixels.
//
//     TSvgPainter svg(600, 400);
//     panel.Draw(svg);                 // or any drawing through IChartPainter
//     svg.SaveToFile("chart.svg");     // or svg.Document()

#include "report/TxChartPainter.h"

#include <sstream>
#include <string>

namespace velko {

class TSvgPainter : public IChartPainter {
public:
    TSvgPainter(int width, int height);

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
    void BeginGroup(const std::string& name) override;
    void EndGroup() override;

    // The complete document (UTF-8).
    std::string Document() const;
    // Writes Document(); throws FileError when the file cannot be written.
    void SaveToFile(const std::string& fileName) const;

private:
    std::string StrokeAttributes() const;
    std::string ClipAttribute() const;
    std::string TextElement(int x, int y, const std::string& text, const std::string& extra) const;

    int width_, height_;
    TColor pen_ = clBlack;
    int penWidth_ = 1;
    TPenStyle penStyle_ = TPenStyle::psSolid;
    TColor brush_ = clWhite;
    TChartFont font_;
    int clipCount_ = 0;
    bool clipped_ = false;
    bool inGroup_ = false;
    std::ostringstream defs_;
    std::ostringstream body_;
};

// "&", "<", ">", '"' escaped for XML text and attributes.
std::string XmlEscape(const std::string& text);

} // namespace velko
