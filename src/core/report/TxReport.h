#pragma once
// The rich-text report sink. Model classes and the geometry write their reports into a TRichReport
// line by line (AddReportText / AddReportLine); the report and viewer windows show the same object,
// the clipboard and the command-line tool take its plain text, printing takes its HTML.
//
// A report is a list of lines; each line is a list of runs (text with style, point size, colour).
// Tab characters inside the text separate columns; the tab stops (in points) align them on screen.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

// Font style set: any combination of the flags.
using TFontStyles = std::uint8_t;
constexpr TFontStyles fsNormal = 0;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;

// Colours are 0x00BBGGRR; clWindowText is not an RGB value but "the viewer's text colour".
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWindowText = 0xFF000008;

// The point size the reports are written in.
constexpr int ReportBodySize = 8;

struct TReportRun {
    std::string Text; // UTF-8, may contain tab characters, never a line break
    TFontStyles Style = fsNormal;
    int Size = ReportBodySize;
    TColor Color = clWindowText;
};

struct TReportLine {
    std::vector<TReportRun> Runs;
    // The line's text without attributes.
    std::string Text() const;
};

class TRichReport {
public:
    TRichReport();

    // Empties the text; tab stops, font and read-only flag stay.
    void Clear();
    // Appends text at the end with the given attributes. "\r\n", "\n" or "\r" inside the text start
    // a new line, so a text may span lines.
    void AddText(std::string_view text, TFontStyles style = fsNormal, int size = ReportBodySize,
                 TColor color = clWindowText);
    // The same followed by a line break.
    void AddLine(std::string_view text, TFontStyles style = fsNormal, int size = ReportBodySize,
                 TColor color = clWindowText);

    // Lines written so far. A text ending in a line break leaves an empty open line at the end,
    // which the renderings do not show.
    const std::vector<TReportLine>& Lines() const { return lines_; }
    // Number of finished lines plus the open line when it holds text.
    int LineCount() const;
    bool IsEmpty() const;

    // Tab stops in points, in order.
    void SetTabs(std::vector<int> tabs) { tabs_ = std::move(tabs); }
    const std::vector<int>& Tabs() const { return tabs_; }

    // The text's base font (the report window's font setting).
    std::string FontName = "Arial";
    int FontSize = 10;
    TColor FontColor = clWindowText;
    int FontCharset = 1;
    bool ReadOnly = false;

    // Plain text: lines joined by `eol`, tab characters kept, no trailing line break after the
    // last line unless the text itself ended with one. An empty report gives "".
    std::string PlainText(std::string_view eol = "\n") const;
    // A complete HTML page: each block of consecutive tab-separated lines becomes a table (one cell
    // per column), other lines paragraphs; bold/italic/underline, size and colour are kept, text
    // is escaped.
    std::string Html(std::string_view title = {}) const;

    // Grows with every change of the text, so a view redraws only when there is something new.
    std::uint64_t Revision() const { return revision_; }

private:
    std::vector<TReportLine> lines_; // the last one is the open line
    std::uint64_t revision_ = 0;
    std::vector<int> tabs_;
};

// The text operations the model classes write with.
void AddReportText(TRichReport& rich, std::string_view text, TFontStyles style = fsNormal,
                   int size = ReportBodySize, TColor color = clWindowText);
void AddReportLine(TRichReport& rich, std::string_view text, TFontStyles style = fsNormal,
                   int size = ReportBodySize, TColor color = clWindowText);
void SetReportTabs(TRichReport& rich, const std::vector<int>& positions);
void SetReportTabs(TRichReport& rich, std::initializer_list<int> positions);

// Tab stops the windows start with.
inline const std::vector<int> ReportWindowTabs = {90, 155};
inline const std::vector<int> HeatXReportTabs = {110, 170, 0};
inline const std::vector<int> ViewerTabs = {80, 130};

// "#RRGGBB" of a colour; clWindowText gives "" (the viewer's own colour).
std::string ColorToHtml(TColor color);

} // namespace velko
