#pragma once
// What the data chart plots: up to five rows of a matrix as line series against the column index,
// with the captions and value labels its caller sets. The view draws it.

#include "model/TxHeatX.h"

#include <array>
#include <string>

namespace velko {

class TDataChart {
public:
    std::string Caption = "Data Chart";
    std::string Title = "Temperature Profile";
    bool ShowXScale = true;
    int LineWidth = 0;
    TFloatMat Data;
    std::array<bool, 5> RowOn{false, false, false, false, false};
    int FirstIndex = 0;
    int LastIndex = 0;
    std::array<std::string, 4> SeriesLabels{"Data 0", "Data 1", "Data 2", "Data 3"};
    std::string DutyLabel;
    std::string FluidLabel;
    std::string AirLabel;
};

} // namespace velko
