#pragma once
// The grid-centred technical window every calculator shares: an entry grid, a three-panel status
// bar, the standard actions (each calls a slot a descendant fills) and the helpers that load row
// specifications and move values in and out of the grid. Only the logic lives here; the view
// draws what it says.

#include "app/TxAppServices.h"
#include "controls/TxEntryGrid.h"
#include "controls/TxVariant.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velko {

// Sizes the Align command works from (pixels); the view measures them.
struct TAlignInput {
    std::vector<std::vector<int>> CellTextWidths; // [col][row], header row included
    bool SingleBorder = true;
    int GridLineWidth = 1;
    int Row0Height = 16;
    int RowCount = 0; // grid rows, header included
    int Width = 0, ClientWidth = 0;
    int Height = 0, ClientHeight = 0;
    int ToolBarHeight = 44;
    int StatusBarHeight = 19;
};

struct TAlignResult {
    std::vector<int> ColWidths;
    int Width = 0;
    int Height = 0;
};

// Column widths and window size of the Align command.
TAlignResult AlignLayout(const TAlignInput& in);

class TTechForm {
public:
    using TSlot = std::function<void()>;

    TTechForm();
    virtual ~TTechForm() = default;
    TTechForm(const TTechForm&) = delete;
    TTechForm& operator=(const TTechForm&) = delete;

    TEntryGrid Grid;
    TDesignServices Services;

    // --- status bar: panel 0 "Ready..."/"Modified", 1 "Solved..."/"Not Solved"/"Data Error...",
    // panel 2 the document name.
    const std::string& StatusText(int panel) const { return FStatus.at(panel); }
    void SetStatusText(int panel, const std::string& text);
    std::function<void()> OnStatusChanged;

    // --- grid helpers
    // Header + rows; FRowCount := lines - 1.
    void SetRows(const std::vector<std::string>& specs);
    // Value i to row i + 1; "DataCount<>LineCount" when the counts differ.
    void SetRowValues(const std::vector<TVariant>& values);
    TVariant GetRowValue(int row) const;
    void SetRowValue(int row, const TVariant& value);
    bool IsRowEnabled(int row) const;
    void SetRowEnabled(int row, bool enabled);
    int RowCount() const { return FRowCount; }

    // --- actions: an empty slot does nothing
    TSlot OnOpen, OnSave, OnCopy, OnPaste, OnSolve, OnView, OnPrint, OnReset, OnAbout, OnHelp;
    void OpenActionExecute() { Run(OnOpen); }
    void SaveActionExecute() { Run(OnSave); }
    void CopyActionExecute() { Run(OnCopy); }
    void PasteActionExecute() { Run(OnPaste); }
    void SolveActionExecute() { Run(OnSolve); }
    void ViewActionExecute() { Run(OnView); }
    void PrintActionExecute() { Run(OnPrint); }
    void ResetActionExecute() { Run(OnReset); }
    void AboutActionExecute() { Run(OnAbout); }
    void HelpActionExecute() { Run(OnHelp); }
    virtual void AcceptActionExecute();
    virtual void CancelActionExecute() {}

    // Commits an open in-place edit of the grid (may raise the set-data event).
    void CommitEdit();

    // "Copy to XML": the grid as an XML text (see CopytoXML1Click).
    virtual std::string GridXMLText() const;
    // Puts GridXMLText on the clipboard.
    void CopytoXML1Click();

private:
    static void Run(const TSlot& slot) {
        if (slot) slot();
    }
    std::array<std::string, 3> FStatus{"Status", "", ""};
    int FRowCount = 0;
};

} // namespace velko
