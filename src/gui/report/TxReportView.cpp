#include "gui/report/TxReportView.h"

#include <QColor>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

namespace velko::gui {

namespace {

QColor ReportColor(TColor c) {
    // 0x00BBGGRR; the "window text" pseudo-colour means the document's own text colour.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

void RenderReport(QTextDocument& doc, const TRichReport& report) {
    doc.clear();
    QFont base(QString::fromStdString(report.FontName));
    base.setPointSize(report.FontSize > 0 ? report.FontSize : 10);
    // A report font the machine does not have falls back to the desktop's sans serif.
    base.setStyleHint(QFont::SansSerif);
    doc.setDefaultFont(base);
    QTextBlockFormat block;
    QList<QTextOption::Tab> tabs;
    // Points at 72 per inch; the document lays out in its own device pixels at 96 per inch.
    for (int pos : report.Tabs())
        if (pos > 0) tabs.append(QTextOption::Tab(pos * 96.0 / 72.0, QTextOption::LeftTab));
    block.setTabPositions(tabs);
    block.setTopMargin(0);
    block.setBottomMargin(0);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    cursor.setBlockFormat(block);
    const auto& lines = report.Lines();
    std::size_t count = lines.size();
    // The open line after a final line break is not shown.
    if (count > 0 && lines.back().Runs.empty()) --count;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) cursor.insertBlock(block);
        for (const TReportRun& run : lines[i].Runs) {
            QTextCharFormat f;
            QFont font = base;
            font.setPointSize(run.Size > 0 ? run.Size : base.pointSize());
            font.setBold(run.Style & fsBold);
            font.setItalic(run.Style & fsItalic);
            font.setUnderline(run.Style & fsUnderline);
            f.setFont(font);
            if (run.Color != clWindowText) f.setForeground(ReportColor(run.Color));
            cursor.insertText(QString::fromStdString(run.Text), f);
        }
    }
    cursor.endEditBlock();
}

} // namespace velko::gui
