#pragma once
// The moist-air state editor window ("Moist Air State"): twelve property rows of one air state.
// Typing any property makes it the newest of the entered properties; the newest pair that fixes a
// state recomputes the rest. The two rows of that pair are marked. A state that cannot be
// computed shows its reason in the status line and is undone when the window is left.

#include <string>
#include <string_view>

#include "app/TxAirConBox.h"
#include "psychro/TxAirCombin.h"

namespace velko {

// The status text of a valid state, and the refusal of a save.
inline constexpr const char* kAirReady = "Ready...";
inline constexpr const char* kAirCantSave = "Can't save invalid data...";
inline constexpr const char* kAirHelpPage = "airstatedlg.htm";
inline constexpr const char* kAirStateFilter = "Moist Air State (*.psx)|*.psx";

// The grid lines of the window: the header and twelve rows.
extern const std::array<const char*, 13> AirStateRowSpecs;

// An air-state file: exactly one record, 120 bytes of little-endian doubles in field order.
std::string EncodeAirStateFile(const TAirStateRec& rec);
// False when the bytes are not exactly one record or hold a value that is not a finite number.
bool DecodeAirStateFile(std::string_view bytes, TAirStateRec& rec);

// Comma text of one row: cells joined by ","; a cell with a blank, a control character, a comma
// or a double quote is quoted with its quotes doubled.
std::string CommaTextLine(const std::vector<std::string>& cells);

class TAirStateBox : public TAirConBox {
public:
    TAirStateBox();

    TPsyPoint* Point = nullptr; // the same object as Item
    TAirCombin Combin;
    TAirStateRec Backup{};
    bool EditPressure = true;

    const std::string& Status() const { return StatusText(0); }

    // The row of a letter of the property alphabet; 0 for none. Row r >= 2 holds field r - 2.
    static int RowOfLetter(char letter);
    static char LetterOfRow(int row);
    // The value cell of the row is drawn marked: an enabled row whose letter is in the pair.
    bool IsRowMarked(int row) const;

    // The window becomes active.
    void Activate();
    // The grid's set-data event for a row.
    void GridDoSetData(int row);
    void Restore();
    // The window loses the focus.
    void FocusLost();
    // The window closes (the view has set Bounds); hands position, size, widths and row units to
    // the dialog.
    void Close();

    void ShowValues() override;
    void LoadStateFile() override;
    void SaveStateFile() override;
    void InitCommands() override;

    // The commands (also reachable through the TTechForm slots).
    void OpenState();
    void SaveState();
    void CopyState();
    void PasteState();
    void CopyTable();
    void OpenHelpPage();
    void AcceptActionExecute() override;
    void CancelActionExecute() override;
    // "Copy to XML": the air state as an XML text.
    std::string GridXMLText() const override;
    // The whole grid as comma text lines ("Copy table to clipboard").
    std::string TableText() const;

    // Reads a dry bulb and a wet bulb from clipboard text: "db/wb", a lone dry bulb, or the XML
    // or comma table this window copies. False when the text holds neither.
    bool ReadPastedTemperatures(const std::string& text, double& db, double& wb) const;
};

} // namespace velko
