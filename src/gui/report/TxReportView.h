#pragma once
// Rich report text on screen: the core's TRichReport (lines of styled runs with tab stops in
// points) drawn into a QTextDocument, and the two windows that show it: the report window next
// to the design and the text viewer for the diagnostics and the manufacturing report.

#include "report/TxReport.h"

#include <QTextDocument>

namespace velko::gui {

// Replaces the document's text with the report's; tab stops become the blocks' tab positions.
void RenderReport(QTextDocument& doc, const TRichReport& report);

} // namespace velko::gui
