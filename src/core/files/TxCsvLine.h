#pragma once
// One line of a comma-separated table as the data tables and the air state export write it:
// cells are separated by commas; a cell may be quoted, a doubled quote inside standing for one
// quote, and a comma inside quotes is part of the cell. Carriage returns outside quotes are
// dropped, so a CRLF line splits like an LF line.

#include <string>
#include <vector>

namespace velko {

// The cells of `line` (one empty cell for an empty line).
std::vector<std::string> SplitCsvLine(const std::string& line);

} // namespace velko
