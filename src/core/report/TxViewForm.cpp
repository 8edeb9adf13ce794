#include "report/TxViewForm.h"

#include "files/TxSettings.h"

#include <algorithm>
#include <cstdint>

namespace velko {

void LoadReportFont(const TSettingsStore& store, std::string_view key, TRichReport& report) {
    const std::string_view s = kReportFormSection;
    report.FontSize = store.ReadInteger(key, s, "FontSize", report.FontSize);
    // Colours are stored as the signed 32-bit number of their bits, so the system colours
    // (0xFF0000xx) read back unchanged.
    report.FontColor = static_cast<TColor>(
        store.ReadInteger(key, s, "FontColor", static_cast<std::int32_t>(report.FontColor)));
    report.FontCharset = store.ReadInteger(key, s, "FontCharset", report.FontCharset);
    report.FontName = store.ReadString(key, s, "FontName", report.FontName);
    // A size no font dialog offers (0, negative, absurd) falls back to the default.
    if (report.FontSize < 1 || report.FontSize > 200) report.FontSize = 10;
    if (report.FontName.empty()) report.FontName = "Arial";
}

void SaveReportFont(TSettingsStore& store, std::string_view key, const TRichReport& report) {
    const std::string_view s = kReportFormSection;
    store.WriteInteger(key, s, "FontSize", report.FontSize);
    store.WriteInteger(key, s, "FontColor", static_cast<std::int32_t>(report.FontColor));
    store.WriteInteger(key, s, "FontCharSet", report.FontCharset);
    store.WriteString(key, s, "FontName", report.FontName);
}

TPrintRect ReportPrintRect(int pageWidth, int pageHeight, int widthOfTenX, int heightOfX) {
    TPrintRect r;
    r.Left = std::max(widthOfTenX, 0);
    r.Top = std::max(6 * heightOfX, 0);
    r.Right = std::max(pageWidth, r.Left + 1);
    r.Bottom = std::max(pageHeight, r.Top + 1);
    return r;
}

std::string ViewerCaption(const TRichReport& text) {
    for (const TReportLine& line : text.Lines()) {
        std::string s = line.Text();
        for (char& ch : s)
            if (ch == '\t') ch = ' ';
        const std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        const std::size_t b = s.find_last_not_of(' ');
        return s.substr(a, b - a + 1);
    }
    return kViewerCaption;
}

std::vector<std::string> MailArguments(const std::string& subject, const std::string& body) {
    return {"--utf8", "--subject", subject, "--body", body};
}

} // namespace velko
