#pragma once
// The report window's commands that reach the platform: printing through a paint device (a real
// printer from the print dialog, or a PDF printer), printer setup, the font dialog and the mail
// composer. Each takes the core's report and says what happened; the window sets its status.

#include "report/TxReport.h"

#include <QString>

class QPrinter;
class QWidget;

namespace velko::gui {

// Prints the report on the printer's pages: the printer font is the report's font, the text
// starts at the width of "XXXXXXXXXX" from the left and six "X" heights from the top and runs to
// the page's right and bottom. The job is named `title`. Answers the number of pages printed
// (0 when the printer could not be opened).
int PrintReport(const TRichReport& report, QPrinter& printer, const QString& title);

// The print dialog, then printing; false when the user cancelled.
bool PrintReportWithDialog(const TRichReport& report, QPrinter& printer, const QString& title,
                           QWidget* parent);
// The printer setup dialog; false when cancelled.
bool SetupPrinter(QPrinter& printer, QWidget* parent);
// The font dialog on the report's font; true (report font changed) when the user confirmed.
bool ChooseReportFont(TRichReport& report, QWidget* parent);

// Hands subject and body to the desktop's mail composer (xdg-email on the PATH), never waiting
// for it. Answers "" when it was started, else the message for the user.
QString MailReport(const QString& subject, const QString& body);

} // namespace velko::gui

namespace velko::gui {

class TReportWindow;

// Fills the report window's Print, Email, Setup and Font commands for `report` (the report the
// window shows), loads the report font from the settings and keeps it there each time the window
// loses the focus or hides. The title is the application's (job title and mail subject).
void InstallReportCommands(TReportWindow& window, TRichReport& report, const QString& title);

// The report window's printer (made by InstallReportCommands; tests point it at a PDF file).
QPrinter* ReportPrinter(TReportWindow& window);

} // namespace velko::gui
