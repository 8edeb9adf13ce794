#pragma once
// The report window: the solved design's report beside the design window, with its tool bar
// ("&Print", "C&opy", "&Email", "&Setup", "&Font", "&Close"), a narrow white margin, the text
// and a one-part status line. It shows whatever report it is given and remembers its place
// (section "ReportForm"). Printing, mail, printer setup and the font dialog are commands of their
// own that fill the slots below; until they do, their buttons stay disabled.

#include "report/TxReport.h"

#include <QAction>
#include <QLabel>
#include <QTextEdit>
#include <QWidget>

#include <functional>

namespace velko::gui {

class TReportWindow : public QWidget {
    Q_OBJECT
public:
    explicit TReportWindow(QWidget* parent = nullptr);

    // Shows the report (again when it changed since the last call, or when forced).
    void ShowReport(const TRichReport& report, bool force = false);
    const TRichReport* Report() const { return report_; }
    // Called to rewrite the report (after a resize, and by the font command).
    std::function<void()> OnRefresh;

    // The commands a later part provides; an empty slot leaves its button disabled.
    std::function<void(TReportWindow&)> OnPrint, OnEmail, OnSetup, OnFont;
    // Enables the buttons whose slots are filled (call after filling them).
    void UpdateCommands();

    QTextEdit* TextView() const { return text_; }
    QLabel* StatusLine() const { return status_; }
    QAction* Action(const char* name) const;
    void SetStatus(const QString& text);
    // Plain text as the C&opy command puts it on the clipboard.
    QString PlainText() const;

    // Placement from / to the settings section "ReportForm".
    void RestorePlacement();
    void SavePlacement();

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QTextEdit* text_;
    QLabel* status_;
    const TRichReport* report_ = nullptr;
    std::uint64_t shownRevision_ = 0;
    bool restored_ = false;
};

} // namespace velko::gui
