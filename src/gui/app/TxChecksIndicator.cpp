#include "gui/app/TxChecksIndicator.h"

namespace velko::gui {

TChecksIndicator::TChecksIndicator(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("ChecksIndicator"));
    setAccessibleName(QStringLiteral("Checks"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setContentsMargins(3, 0, 3, 0);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("20 warnings")) + 14);
    Show({}, false);
}

void TChecksIndicator::Show(const TCheckFindings& all, bool solved) {
    // Without a result only the data faults (which stopped the rating) are shown.
    TCheckFindings findings;
    for (const TCheckFinding& f : all)
        if (solved || f.DataFault) findings.push_back(f);
    if (findings.empty() && !solved) {
        setText(QString());
        setToolTip(QString());
        setStyleSheet(QString());
        return;
    }
    // The bar is narrow: the count of the worst severity, the whole summary in the tool tip.
    const TCheckSeverity worst = WorstSeverity(findings);
    setText(QString::fromStdString(FindingsBadge(findings)));
    QString tip = QString::fromStdString(FindingsSummary(findings));
    for (const TCheckFinding& f : findings)
        tip += QStringLiteral("\n") + QString::fromStdString(FindingLine(f));
    setToolTip(tip);
    // Red for a result that is not physically meaningful, amber for one outside the ranges the
    // correlations and data were fitted for.
    if (!findings.empty() && worst == TCheckSeverity::Error)
        setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #b00020; }"));
    else if (!findings.empty() && worst == TCheckSeverity::Warning)
        setStyleSheet(QStringLiteral("QLabel { color: black; background-color: #f5c542; }"));
    else
        setStyleSheet(QString());
}

} // namespace velko::gui
