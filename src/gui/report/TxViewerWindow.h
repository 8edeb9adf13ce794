#pragma once
// The text viewer: a read-only pane for the diagnostics listing and the manufacturing report,
// shown modally by the design's commands. Remembers its place in section "ViewForm".

#include "report/TxReport.h"

#include <QDialog>
#include <QTextEdit>

namespace velko::gui {

class TViewerWindow : public QDialog {
    Q_OBJECT
public:
    explicit TViewerWindow(QWidget* parent = nullptr);
    void ShowText(const TRichReport& text);
    QTextEdit* TextView() const { return text_; }

protected:
    void done(int r) override;

private:
    QTextEdit* text_;
    bool restored_ = false;
};

} // namespace velko::gui
