#pragma once
// The coil maker dialog: picks, for the fin-and-tube definition being edited, a maker of the
// catalogue and one of the maker's tube entries. The opener fills the working record, shows the
// dialog and, after an accept, takes the record back. This object is the dialog's whole logic;
// the window shows its lists and labels and forwards clicks.

#include "files/TxIniFiles.h"
#include "geometry/TxFinAndTube.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velko {

class TCoilMakerForm {
public:
    static constexpr const char* kCaption = "Coil Maker";
    static constexpr const char* kFormName = "CoilMakerForm";
    static constexpr const char* kEditDatabaseHint = "Edit Coil Database";
    // The column headers the entry list declares (the view adds its own for the other cells).
    static constexpr std::array<const char*, 3> ColumnHeaders = {"tFin,mm", "AFin", "ATube"};
    // Names of the cells of an entry row, in order, after the caption (the entry name).
    static constexpr std::array<const char*, 11> CellNames = {
        "ID,mm", "OD,mm", "Sx,mm", "Sy,mm", "tFin,mm", "Pattern",
        "Tube",  "Fin",   "AFin",  "ATube", "Basis"};

    // One row of the entry list: the entry's line split at commas.
    struct TEntryRow {
        std::string Caption; // the entry name
        std::vector<std::string>
            Cells; // id, od, sx, sy, t, pattern, tube, fin, fin f, tube f, basis
    };

    // The working record: filled by the opener before showing, read back after an accept.
    TModelRec Rec;
    // Whether the "Edit Coil Database" button shows (hidden unless the opener allows it) and
    // whether the maker list can be changed.
    bool DatabaseEditVisible = false;
    bool MakerSelectable = false;

    // The catalogue's file editor: opened on the catalogue file, true when it closed with OK.
    // Without one the database command does nothing.
    std::function<bool(const std::string& fileName)> OnEditDatabase;

    // --- what the window shows
    const std::vector<std::string>& Makers() const { return FMakers; }
    int MakerIndex() const { return FMakerIndex; } // -1: no maker selected
    std::string MakerText() const;
    const std::vector<TEntryRow>& Rows() const { return FRows; }
    int Selected() const { return FSelected; } // -1: no row selected
    const std::string& CurrentTube() const { return FCurrentTube; }

    // --- commands
    // Each time the dialog is shown: maker list with the record's maker selected, its entries,
    // the entry matching the record preselected, the current tube description.
    void FormShow();
    // A maker picked in the list (also run by FormShow): loads its entries and selects the first.
    void SelectMaker(int index);
    // A row clicked in the entry list.
    void SelectRow(int row);
    // Selects the row that best matches the working record (see the .cpp).
    void PreselectEntry();
    // "&Accept" or a double click: false (nothing taken) without a selected row; otherwise the
    // record takes the maker and the selected entry's tube data and the dialog closes with OK.
    bool Accept();
    // "Edit Coil Database": after an OK from the editor the lists are filled again.
    void EditDatabaseClick();
    // The catalogue file the database command opens.
    static std::string CatalogueFile();

    // The current tube description of a record.
    static std::string TubeDescription(const TModelRec& rec);

    // Window placement, section kFormName of the program's own INI file.
    TWindowRect Placement{0, 0, 520, 360};
    void LoadPlacement(TScreenSize screen);
    bool SavePlacement() const;

private:
    std::vector<std::string> FMakers;
    int FMakerIndex = -1;
    std::vector<TEntryRow> FRows;
    int FSelected = -1;
    std::string FCurrentTube;
};

} // namespace velko
