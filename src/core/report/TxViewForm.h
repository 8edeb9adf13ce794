#pragma once
// The report window's and the viewer's own logic: the texts of their commands and status line,
// the report font kept in the settings, the page rectangle of a printed report and what the
// e-mail command hands to the desktop's mail composer. The windows themselves are views in the
// desktop program.

#include "report/TxReport.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

class TSettingsStore;

// Settings sections of the two windows (below the program's key).
inline constexpr const char* kReportFormSection = "ReportForm";
inline constexpr const char* kViewFormSection = "ViewForm";

// Status line texts of the report window.
inline constexpr const char* kReportReady = "Ready";
inline constexpr const char* kReportPrinting = "Printing report";
inline constexpr const char* kReportCopied = "Copied to Clipboard...";
inline constexpr const char* kReportSetup = "Set up printer";
inline constexpr const char* kReportSelectFont = "Select suitable font for report";

// The tool bar of the report window, in order.
struct TReportButton {
    const char* Name; // object name of the action
    const char* Caption;
    const char* Hint;
};
inline constexpr std::array<TReportButton, 6> ReportButtons = {{
    {"actionPrint", "&Print", "Send report to printer"},
    {"actionCopy", "C&opy", "Copy report to  Windows clipboard"},
    {"actionEmail", "&Email", "Send as EMail"},
    {"actionSetup", "&Setup", "Printer setup"},
    {"actionFont", "&Font", "Set report font"},
    {"actionClose", "&Close", ""},
}};

// The viewer's caption for what it shows: the text's title (its first line that holds text,
// "Condenser Coil Diagnostics" or "Coil Manufacturing Report"), else "Viewer".
inline constexpr const char* kViewerCaption = "Viewer";
std::string ViewerCaption(const TRichReport& text);

// The report font in section "ReportForm": "FontSize", "FontColor", "FontCharset" and "FontName",
// each defaulting to what the report holds.
void LoadReportFont(const TSettingsStore& store, std::string_view key, TRichReport& report);
// Writes the four values back (value names compare without regard to case).
void SaveReportFont(TSettingsStore& store, std::string_view key, const TRichReport& report);

// The page rectangle of a printed report, in the printer's pixels: left at the width of
// "XXXXXXXXXX" in the printer font, top at six times the height of "X", right and bottom at the
// page's width and height. A page too small for those margins keeps at least one pixel of text.
struct TPrintRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TPrintRect&) const = default;
};
TPrintRect ReportPrintRect(int pageWidth, int pageHeight, int widthOfTenX, int heightOfX);
// The text whose width gives the left margin.
inline constexpr const char* kPrintMarginText = "XXXXXXXXXX";

// The desktop's mail composer and what it is given: no recipient, the window title as subject,
// the plain text as body, no attachment. An argument list, never a command line, so nothing in
// the text can change what runs.
inline constexpr const char* kMailProgram = "xdg-email";
std::vector<std::string> MailArguments(const std::string& subject, const std::string& body);
// Messages of the e-mail command.
inline constexpr const char* kMailMissing =
    "No mail program was found.\r\nE-mail needs xdg-email (the xdg-utils package) and a "
    "desktop mail client.";
inline constexpr const char* kMailFailed = "The mail program could not be started.";

} // namespace velko
