#include "geometry/TxCoilMakerDlg.h"

#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "geometry/TxCoilMakers.h"

#include <cmath>

namespace velko {

namespace {

std::vector<std::string> SplitAtCommas(const std::string& line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        items.push_back(Trim(
            line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

const std::string& Cell(const TCoilMakerForm::TEntryRow& row, std::size_t i) {
    static const std::string empty;
    return i < row.Cells.size() ? row.Cells[i] : empty;
}

// A cell that must hold a number; a cell that does not read raises the conversion error.
double NumberCell(const TCoilMakerForm::TEntryRow& row, std::size_t i) {
    return StrToFloat(Cell(row, i));
}

} // namespace

std::string TCoilMakerForm::MakerText() const {
    if (FMakerIndex < 0 || FMakerIndex >= static_cast<int>(FMakers.size())) return std::string();
    return FMakers[static_cast<std::size_t>(FMakerIndex)];
}

void TCoilMakerForm::FormShow() {
    FMakers = CoilMakers().MakerList();
    FMakerIndex = -1;
    for (std::size_t i = 0; i < FMakers.size(); ++i) {
        if (SameText(FMakers[i], Rec.Mnf)) {
            FMakerIndex = static_cast<int>(i);
            break;
        }
    }
    SelectMaker(FMakerIndex);
    PreselectEntry();
    FCurrentTube = TubeDescription(Rec);
}

void TCoilMakerForm::SelectMaker(int index) {
    FRows.clear();
    FSelected = -1;
    if (index < 0 || index >= static_cast<int>(FMakers.size())) {
        FMakerIndex = -1;
        return;
    }
    FMakerIndex = index;
    TCoilMakers& catalogue = CoilMakers();
    catalogue.LoadMaker(FMakers[static_cast<std::size_t>(index)]);
    for (const TMnfRec& entry : catalogue.Entries()) {
        std::vector<std::string> items = SplitAtCommas(EntryLine(entry));
        TEntryRow row;
        row.Caption = items.front();
        row.Cells.assign(items.begin() + 1, items.end());
        FRows.push_back(std::move(row));
    }
    if (!FRows.empty()) FSelected = 0;
}

void TCoilMakerForm::SelectRow(int row) {
    if (row >= 0 && row < static_cast<int>(FRows.size())) FSelected = row;
}

void TCoilMakerForm::PreselectEntry() {
    if (FRows.empty()) return;
    const std::string pattern = TubePatternNames[Rec.tp == 1 ? 1 : 0];
    int best = -1;
    int bestScore = -1;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const TEntryRow& row = FRows[i];
        const bool geometry = std::fabs(NumberCell(row, 0) - Rec.ID * 1000) < 0.001 &&
                              std::fabs(NumberCell(row, 1) - Rec.OD * 1000) < 0.001 &&
                              std::fabs(NumberCell(row, 2) - Rec.Sx * 1000) < 0.001 &&
                              std::fabs(NumberCell(row, 3) - Rec.Sy * 1000) < 0.001 &&
                              std::fabs(NumberCell(row, 4) - Rec.tf * 1000) < 0.0001;
        if (!geometry || !SameText(Cell(row, 5), pattern)) continue;
        const int basis = Cell(row, 10).empty() ? 0 : StrToInt(Cell(row, 10));
        if (basis != Rec.cb) continue;
        int score = 0;
        if (SameText(row.Caption, Rec.Model)) score += 3;
        if (std::fabs(NumberCell(row, 8) - Rec.fc) < 1e-6) score += 2;
        if (std::fabs(NumberCell(row, 9) - Rec.ft) < 1e-6) score += 2;
        if (SameText(Cell(row, 6), MaterialOf(Rec.Mt).Short)) score += 1;
        if (SameText(Cell(row, 7), MaterialOf(Rec.Mf).Short)) score += 1;
        if (score == 9) {
            FSelected = static_cast<int>(i);
            return;
        }
        // Among equal scores the later row wins.
        if (score >= bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    FSelected = best >= 0 ? best : 0;
}

bool TCoilMakerForm::Accept() {
    const TMnfRecVec& entries = CoilMakers().Entries();
    if (FSelected < 0 || FSelected >= static_cast<int>(FRows.size()) ||
        FSelected >= static_cast<int>(entries.size()))
        return false;
    Rec.Mnf = MakerText();
    TakeMnfRec(Rec, entries[static_cast<std::size_t>(FSelected)]);
    return true;
}

std::string TCoilMakerForm::CatalogueFile() {
    return CoilMakers().FileName();
}

void TCoilMakerForm::EditDatabaseClick() {
    if (!OnEditDatabase) return;
    if (!OnEditDatabase(CatalogueFile())) return;
    // The file may have changed under the loaded maker: read it again as when shown.
    CoilMakers().Reset();
    FormShow();
}

std::string TCoilMakerForm::TubeDescription(const TModelRec& r) {
    return Format("%s, %s, %0.4f, %0.4f, %0.2f, %0.2f, %0.4f, %s, %s, %s, %0.3f, %0.3f, %d", r.Mnf,
                  r.Model, r.ID * 1000, r.OD * 1000, r.Sx * 1000, r.Sy * 1000, r.tf * 1000,
                  TubePatternNames[r.tp == 1 ? 1 : 0], MaterialOf(r.Mt).Short,
                  MaterialOf(r.Mf).Short, r.fc, r.ft, r.cb);
}

void TCoilMakerForm::LoadPlacement(TScreenSize screen) {
    LoadWindowPlacement(kFormName, Placement, screen);
}

bool TCoilMakerForm::SavePlacement() const {
    return SaveWindowPlacement(kFormName, Placement);
}

} // namespace velko
