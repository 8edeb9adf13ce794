#pragma once
// The status-bar indicator of the design's engineering check: the count of the worst severity's
// findings ("1 error", "2 warnings", "Checks OK"), coloured by it, with the summary and every
// finding in its tool tip. It shows what the core's check found; it judges nothing itself.

#include "model/TxDesignCheck.h"

#include <QLabel>

namespace velko::gui {

class TChecksIndicator : public QLabel {
    Q_OBJECT
public:
    explicit TChecksIndicator(QWidget* parent = nullptr);
    // Shows findings; solved false: the design has no result to judge, so only data faults.
    void Show(const TCheckFindings& findings, bool solved);
};

} // namespace velko::gui
