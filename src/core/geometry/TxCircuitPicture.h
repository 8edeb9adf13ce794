#pragma once
// The circuit pictures of the fin and tube editor: one picture per number of rows and tubes per
// circuit, showing how one refrigerant circuit snakes through the tube rows. The pictures are
// drawn at build time (tools/circpics) into "Coils/CoilCirc/Images" beside the program's folder;
// this unit holds what the editor and the drawing tool share: the file names, the set of cases
// drawn and the layout of one circuit.

#include <string>
#include <vector>

namespace velko {

// The cases drawn: every whole number of rows the editor accepts (1 to 20) with 1 to
// kCircuitPictureMaxTubes tubes per circuit. A circuit longer than that shows no picture (the
// panel keeps the summary), as does any case outside the set.
inline constexpr int kCircuitPictureMaxRows = 20;
inline constexpr int kCircuitPictureMaxTubes = 64;

// "<rows>r<tubes>t.png" with both numbers rounded ("%0.0f").
std::string CircuitPictureName(double rows, double tubesPerCircuit);
// The picture folder: the program folder + "../CoilCirc/Images/".
std::string CircuitPictureFolder();

// One tube of the circuit in the end view: its column (0 = the row the air meets first) and its
// place from the top of the circuit (0 = top), with the end plate its bend to the next tube
// lies on.
struct TCircuitTube {
    int Column = 0;
    int Place = 0;
    bool NearEnd = true; // the bend to the next tube is on the near end plate (false: far end)
};

// The serpentine of one circuit of `tubes` tubes in a coil `rows` deep: the refrigerant enters at
// the top of the row the air leaves from (counterflow), runs down that row, moves one row
// against the air, runs up it, and so on; the last row used may be only partly filled. High is
// the number of tube places per row the circuit takes.
struct TCircuitLayout {
    int Rows = 0;
    int Tubes = 0;
    int High = 0;
    std::vector<TCircuitTube> Path; // in the order the refrigerant flows
};
TCircuitLayout CircuitLayout(int rows, int tubes);

} // namespace velko
