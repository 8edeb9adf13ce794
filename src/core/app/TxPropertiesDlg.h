#pragma once
// The project properties every design document carries: project name and number, comments,
// author, company and project date. One process-wide holder keeps the current values; documents
// copy them in and out and the chart export writes them as a text block. The values are not
// reset between documents.

#include "files/TxXMLFile.h"

#include <functional>
#include <ostream>
#include <string>

namespace velko {

class TValueReader;

// A calendar date.
struct TCivilDate {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    bool operator==(const TCivilDate&) const = default;
};

bool IsValidDate(int year, int month, int day);
// Days since 30 December 1899 (the serial date of legacy documents) and back.
double DateToSerial(const TCivilDate& date);
TCivilDate SerialToDate(double serial);
// "dd mm yyyy", e.g. "05 03 2012".
std::string FormatDocDate(const TCivilDate& date);
// Reads "dd mm yyyy": trimmed, the day is the integer before the first blank, the month the
// integer before the next blank, the year the integer of the rest. Returns false for missing
// parts, non-numbers or an impossible date.
bool ParseDocDate(std::string_view text, TCivilDate& date);

class TPropertiesForm {
public:
    std::string edProjectName;
    std::string edProjectNumber;
    std::string edDescription; // lines separated by CR LF
    std::string edAuthor;
    std::string edCompany;
    TCivilDate edDate;

    // Defaults of a new process: the values stored under the program's key, section
    // "File Properties" ("Name", "Number", "Author", "Company"; author and company default to
    // the registered owner and organisation), today's date, no comments.
    void LoadDefaults(const std::string& programBaseName);

    // The "fileprops" element under root; nothing changes when it is missing.
    void ReadXML(TXMLFile& xml, TXMLNode root);
    // Writes "fileprops" (found or created) with its six elements in order.
    void WriteXML(TXMLFile& xml, TXMLNode root) const;
    // Legacy documents: five strings and a date.
    void ReadStream(TValueReader& reader);
    // The chart export's text block: quoted name and number, the comment line count, each
    // comment line quoted, quoted author and company, the quoted date "dd mm yyyy". Lines end
    // with CR LF.
    void WriteTextBlock(std::ostream& out) const;

    // Today's date; replaceable so tests see a fixed clock.
    static std::function<TCivilDate()> Today;
};

// The process-wide holder.
TPropertiesForm& FileProperties();
void ResetFileProperties();

} // namespace velko
