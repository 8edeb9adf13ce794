#include "geometry/TxCircuitPicture.h"

#include "files/TxFolders.h"
#include "files/TxFormat.h"

#include <algorithm>

namespace velko {

std::string CircuitPictureName(double rows, double tubesPerCircuit) {
    return Format("%0.0fr%0.0ft.png", rows, tubesPerCircuit);
}

std::string CircuitPictureFolder() {
    std::string folder;
    try {
        folder = Folders().ProgramFolder;
    } catch (const std::exception&) {
    }
    return folder + "../CoilCirc/Images/";
}

TCircuitLayout CircuitLayout(int rows, int tubes) {
    TCircuitLayout layout;
    layout.Rows = std::max(rows, 1);
    layout.Tubes = std::max(tubes, 0);
    if (layout.Tubes == 0) return layout;
    layout.High = (layout.Tubes + layout.Rows - 1) / layout.Rows;
    layout.Path.reserve(static_cast<std::size_t>(layout.Tubes));
    for (int i = 0; i < layout.Tubes; ++i) {
        const int pass = i / layout.High; // 0 = the row the air leaves from
        const int step = i % layout.High;
        TCircuitTube t;
        t.Column = layout.Rows - 1 - pass;
        // Down the first row, up the next, and so on.
        t.Place = pass % 2 == 0 ? step : layout.High - 1 - step;
        // Return bends alternate between the two end plates along the circuit.
        t.NearEnd = i % 2 == 0;
        layout.Path.push_back(t);
    }
    return layout;
}

} // namespace velko
