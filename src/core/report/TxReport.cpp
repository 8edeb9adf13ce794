#include "report/TxReport.h"

#include "files/TxFormat.h"

namespace velko {

std::string TReportLine::Text() const {
    std::string s;
    for (const auto& run : Runs)
        s += run.Text;
    return s;
}

TRichReport::TRichReport() : lines_(1), tabs_(ReportWindowTabs) {}

void TRichReport::Clear() {
    ++revision_;
    lines_.assign(1, TReportLine{});
}

void TRichReport::AddText(std::string_view text, TFontStyles style, int size, TColor color) {
    ++revision_;
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        auto& runs = lines_.back().Runs;
        // Adjacent pieces with the same attributes make one run, so a line written in parts reads
        // back as one run per attribute change.
        if (!runs.empty() && runs.back().Style == style && runs.back().Size == size &&
            runs.back().Color == color)
            runs.back().Text.append(piece);
        else
            runs.push_back(TReportRun{std::string(piece), style, size, color});
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        append(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines_.emplace_back();
        start = i + 1;
    }
    append(text.substr(start));
}

void TRichReport::AddLine(std::string_view text, TFontStyles style, int size, TColor color) {
    AddText(text, style, size, color);
    lines_.emplace_back();
}

int TRichReport::LineCount() const {
    const int finished = static_cast<int>(lines_.size()) - 1;
    return lines_.back().Runs.empty() ? finished : finished + 1;
}

bool TRichReport::IsEmpty() const {
    return lines_.size() == 1 && lines_.back().Runs.empty();
}

std::string TRichReport::PlainText(std::string_view eol) const {
    std::string s;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) s.append(eol);
        s += lines_[i].Text();
    }
    return s;
}

namespace {

std::string Escape(std::string_view text) {
    std::string s;
    for (char c : text) {
        switch (c) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += c;
        }
    }
    return s;
}

std::string RunHtml(const TReportRun& run, std::string_view text) {
    std::string css = Format("font-size:%dpt", run.Size);
    const std::string colour = ColorToHtml(run.Color);
    if (!colour.empty()) css += ";color:" + colour;
    std::string s = "<span style=\"" + css + "\">";
    if (run.Style & fsBold) s += "<b>";
    if (run.Style & fsItalic) s += "<i>";
    if (run.Style & fsUnderline) s += "<u>";
    s += Escape(text);
    if (run.Style & fsUnderline) s += "</u>";
    if (run.Style & fsItalic) s += "</i>";
    if (run.Style & fsBold) s += "</b>";
    return s + "</span>";
}

// The line split at its tab characters, each cell keeping the attributes of its runs.
std::vector<std::string> HtmlCells(const TReportLine& line) {
    std::vector<std::string> cells(1);
    for (const auto& run : line.Runs) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = run.Text.find('\t', start);
            const std::string_view piece = std::string_view(run.Text).substr(
                start, tab == std::string::npos ? tab : tab - start);
            if (!piece.empty()) cells.back() += RunHtml(run, piece);
            if (tab == std::string::npos) break;
            cells.emplace_back();
            start = tab + 1;
        }
    }
    return cells;
}

bool HasTab(const TReportLine& line) {
    for (const auto& run : line.Runs)
        if (run.Text.find('\t') != std::string::npos) return true;
    return false;
}

} // namespace

std::string TRichReport::Html(std::string_view title) const {
    std::string s = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escape(title) +
                    "</title></head>\n<body style=\"font-family:'" + Escape(FontName) +
                    "';font-size:" + Format("%dpt", FontSize) + "\">\n";
    // The open line only counts when it holds text.
    const std::size_t count = lines_.back().Runs.empty() ? lines_.size() - 1 : lines_.size();
    bool inTable = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& line = lines_[i];
        if (HasTab(line)) {
            if (!inTable) s += "<table>\n";
            inTable = true;
            s += "<tr>";
            for (const auto& cell : HtmlCells(line))
                s += "<td>" + cell + "</td>";
            s += "</tr>\n";
            continue;
        }
        if (inTable) s += "</table>\n";
        inTable = false;
        std::string body;
        for (const auto& run : line.Runs)
            body += RunHtml(run, run.Text);
        s += "<p style=\"margin:0\">" + (body.empty() ? std::string("&nbsp;") : body) + "</p>\n";
    }
    if (inTable) s += "</table>\n";
    return s + "</body></html>\n";
}

void AddReportText(TRichReport& rich, std::string_view text, TFontStyles style, int size,
                   TColor color) {
    rich.AddText(text, style, size, color);
}

void AddReportLine(TRichReport& rich, std::string_view text, TFontStyles style, int size,
                   TColor color) {
    rich.AddLine(text, style, size, color);
}

void SetReportTabs(TRichReport& rich, const std::vector<int>& positions) {
    rich.SetTabs(positions);
}

void SetReportTabs(TRichReport& rich, std::initializer_list<int> positions) {
    rich.SetTabs(std::vector<int>(positions));
}

std::string ColorToHtml(TColor color) {
    if (color == clWindowText) return {};
    return Format("#%.2x%.2x%.2x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace velko
