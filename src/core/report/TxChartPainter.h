#pragma once
// The drawing surface of the charts. The chart logic computes every coordinate, text and colour
// and draws through this small interface, so the same chart appears on screen and paper (the Qt
// painter of the desktop program) and in a file (the SVG painter of the core).
//
// Coordinates are integer pixels, origin at the top left, y downwards. Colours are 0x00BBGGRR
// (TColor of the report sink).

#include "report/TxReport.h"

#include <string>
#include <vector>

namespace velko {

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clOlive = 0x008080;
constexpr TColor clSilver = 0xC0C0C0;
// The desktop's window background and frame colours as the core knows them; a view that knows
// the real palette sets the chart's colours from it.
constexpr TColor clBtnFace = 0xF0F0F0;
constexpr TColor clWindowFrame = 0x000000;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };

struct TChartFont {
    std::string Name = "Courier New";
    int Height = 11; // pixels, ascent plus descent
    TColor Color = clBlack;
    TFontStyles Style = fsNormal;
};

struct TChartPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TChartPoint&) const = default;
};

struct TChartRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
    bool operator==(const TChartRect&) const = default;
};

class IChartPainter {
public:
    virtual ~IChartPainter() = default;

    // Pen for lines, polylines and polygon outlines.
    virtual void SetPen(TColor color, int width = 1, TPenStyle style = TPenStyle::psSolid) = 0;
    // Fill colour of FillRect and Polygon.
    virtual void SetBrush(TColor color) = 0;
    virtual void SetFont(const TChartFont& font) = 0;

    virtual void FillRect(const TChartRect& r) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Polyline(const std::vector<TChartPoint>& points) = 0;
    // A closed, filled polygon (series markers).
    virtual void Polygon(const std::vector<TChartPoint>& points) = 0;
    // Text in the current font; (x, y) is the top left of its box.
    virtual void Text(int x, int y, const std::string& text) = 0;
    // Text turned by `degrees` counter-clockwise about (x, y), which is the top left of the text's
    // box before the turn: at 90 the text reads upwards and its box lies right of and above (x, y).
    virtual void RotatedText(int x, int y, const std::string& text, int degrees) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;

    // Everything drawn after SetClip stays inside r, until ClearClip.
    virtual void SetClip(const TChartRect& r) = 0;
    virtual void ClearClip() = 0;

    // Names a group of what follows (a series, the scales); a file painter keeps it so the parts
    // of a chart can be found again. Groups do not nest.
    virtual void BeginGroup(const std::string& /*name*/) {}
    virtual void EndGroup() {}
};

// Text measures for a painter without a font engine: Courier-like fonts advance 0.6 of the height
// per character, others about 0.55; good enough to place and separate labels.
int EstimateTextWidth(const TChartFont& font, const std::string& text);

} // namespace velko
