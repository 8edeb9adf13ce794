// The comma-separated line splitter shared by the air state import and the data tools.

#include "files/TxCsvLine.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

TEST(CsvLine, SplitsQuotedCellsAndDropsCarriageReturns) {
    using Cells = std::vector<std::string>;
    struct Case {
        std::string line;
        Cells cells;
    };
    const Case cases[] = {
        {"", {""}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,,", {"a", "", ""}},
        {"a,b\r", {"a", "b"}},
        // A comma and a doubled quote inside quotes belong to the cell.
        {"\"x, y\",\"say \"\"hi\"\"\",z", {"x, y", "say \"hi\"", "z"}},
        // Quotes may open and close in the middle of a cell; a carriage return inside stays.
        {"ab\"c,d\"e,\"r\rs\"", {"abc,de", "r\rs"}},
        // An unclosed quote runs to the end of the line.
        {"a,\"b,c", {"a", "b,c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCsvLine(c.line), c.cells) << c.line;
}

} // namespace
} // namespace velko
