#include "app/TxPropertiesDlg.h"

#include "files/TxFiler.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace velko {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TCivilDate CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    TCivilDate r;
    r.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    r.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    r.Year = static_cast<int>(yoe + era * 400 + (r.Month <= 2));
    return r;
}

// 30 December 1899 counted from 1970-01-01.
constexpr long long kSerialEpoch = -25569;

const char* const kCommentBreak = "%13%10";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to,
                       bool ignoreCase) {
    if (from.empty())
        return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        std::string_view rest(text.data() + i, text.size() - i);
        bool hit = rest.size() >= from.size() &&
                   (ignoreCase ? SameText(rest.substr(0, from.size()), from)
                               : rest.substr(0, from.size()) == from);
        if (hit) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A trailing line break does not open another line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

TCivilDate SystemToday() {
    auto now = std::chrono::system_clock::now();
    auto days = std::chrono::floor<std::chrono::days>(now);
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&t, &local))
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return CivilFromDays(days.time_since_epoch().count());
}

} // namespace

std::function<TCivilDate()> TPropertiesForm::Today = SystemToday;

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

double DateToSerial(const TCivilDate& date) {
    return static_cast<double>(DaysFromCivil(date.Year, date.Month, date.Day) - kSerialEpoch);
}

TCivilDate SerialToDate(double serial) {
    // Only the date part counts; times of day are dropped. Serials outside years 1..9999 are
    // not dates at all and give 30 December 1899.
    if (!std::isfinite(serial) || serial < -693593.0 || serial > 2958465.0)
        return TCivilDate{};
    return CivilFromDays(static_cast<long long>(std::floor(serial)) + kSerialEpoch);
}

std::string FormatDocDate(const TCivilDate& date) {
    return Format("%.2d %.2d %.4d", date.Day, date.Month, date.Year);
}

bool ParseDocDate(std::string_view text, TCivilDate& date) {
    std::string s = Trim(text);
    auto first = s.find(' ');
    if (first == std::string::npos)
        return false;
    auto second = s.find(' ', first + 1);
    if (second == std::string::npos)
        return false;
    int day = 0, month = 0, year = 0;
    if (!TryStrToInt(s.substr(0, first), day) ||
        !TryStrToInt(s.substr(first + 1, second - first - 1), month) ||
        !TryStrToInt(Trim(s.substr(second + 1)), year))
        return false;
    if (!IsValidDate(year, month, day))
        return false;
    date = {year, month, day};
    return true;
}

void TPropertiesForm::LoadDefaults(const std::string& programBaseName) {
    const std::string key = "Software\\Orvantis\\" + programBaseName;
    const std::string section = "File Properties";
    TSettingsStore& s = Settings();
    edProjectName = s.ReadString(key, section, "Name", "");
    edProjectNumber = s.ReadString(key, section, "Number", "");
    edAuthor = s.ReadString(key, section, "Author", s.RegisteredOwner());
    edCompany = s.ReadString(key, section, "Company", s.RegisteredOrganization());
    edDescription.clear();
    edDate = Today();
}

void TPropertiesForm::ReadXML(TXMLFile& xml, TXMLNode root) {
    TXMLNode props;
    if (!xml.FindPath(root, {"fileprops"}, props, false) || !props)
        return;
    xml.ReadText(props, "projectname", edProjectName, "");
    xml.ReadText(props, "projectnumber", edProjectNumber, "");
    std::string comments;
    xml.ReadText(props, "description", comments, "");
    edDescription = ReplaceAll(comments, kCommentBreak, "\r\n", false);
    xml.ReadText(props, "author", edAuthor, "");
    xml.ReadText(props, "company", edCompany, "");
    std::string dateText;
    xml.ReadText(props, "date", dateText, "");
    TCivilDate date;
    edDate = ParseDocDate(dateText, date) ? date : Today();
}

void TPropertiesForm::WriteXML(TXMLFile& xml, TXMLNode root) const {
    TXMLNode props, child;
    xml.FindPath(root, {"fileprops"}, props, true);
    xml.WriteText(props, "projectname", child, true, edProjectName);
    xml.WriteText(props, "projectnumber", child, true, edProjectNumber);
    xml.WriteText(props, "description", child, true,
                  ReplaceAll(edDescription, "\r\n", kCommentBreak, true));
    xml.WriteText(props, "author", child, true, edAuthor);
    xml.WriteText(props, "company", child, true, edCompany);
    xml.WriteText(props, "date", child, true, FormatDocDate(edDate));
}

void TPropertiesForm::ReadStream(TValueReader& reader) {
    edProjectName = reader.ReadString();
    edProjectNumber = reader.ReadString();
    edDescription = reader.ReadString();
    edAuthor = reader.ReadString();
    edCompany = reader.ReadString();
    edDate = SerialToDate(reader.ReadDate());
}

void TPropertiesForm::WriteTextBlock(std::ostream& out) const {
    auto quoted = [&](const std::string& s) { out << "'" << s << "'\r\n"; };
    quoted(edProjectName);
    quoted(edProjectNumber);
    std::vector<std::string> lines = SplitLines(edDescription);
    out << lines.size() << "\r\n";
    for (const auto& line : lines)
        quoted(line);
    quoted(edAuthor);
    quoted(edCompany);
    quoted(FormatDocDate(edDate));
}

namespace {
std::unique_ptr<TPropertiesForm>& Holder() {
    static std::unique_ptr<TPropertiesForm> holder;
    return holder;
}
} // namespace

TPropertiesForm& FileProperties() {
    auto& h = Holder();
    if (!h) {
        h = std::make_unique<TPropertiesForm>();
        h->edDate = TPropertiesForm::Today();
    }
    return *h;
}

void ResetFileProperties() { Holder().reset(); }

} // namespace velko
