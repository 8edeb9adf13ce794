#pragma once
// The entry grid: the property sheet every technical window takes its inputs through. Three
// columns (label, value, units); each data row is declared by a row specification line and owns a
// typed field that decides how its value is edited and converted between the program's base units
// and the user's display units. This is the whole logic of the grid; a view draws the cells and
// the buttons this object says are visible and forwards the user's actions to it.
//
// A view: paints Cells() (grey text where IsRowGrey, the edit colour where UsesEditColor); maps
// its current-cell change to SelectCell (refused: keep the old cell), focus in/out to FocusEnter/
// FocusLost, keys to KeyDown (unhandled ones it treats itself), typed characters, Backspace,
// paste and cut to Editor() while EditorMode(); shows the buttons of AuxControls() where
// LayoutAuxControls puts them and forwards their clicks (SpinUp/SpinDown, DropDownClick,
// PropertyEditClick, CheckBoxClick); shows DropDownList() and forwards ListKeyUp/ListMouseUp;
// forwards mouse presses (MouseDown), moves and releases; repaints on OnInvalidate and beeps on
// OnBeep. Units pop-ups go through UnitsPopup() and messages through UserPrompt().

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/TxInplaceEdit.h"
#include "controls/TxVariant.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnits.h"

namespace velko {

// Editor kinds of a row (TField::EditorKind).
inline constexpr std::uint8_t ekNone = 0;
inline constexpr std::uint8_t ekPropertyEditor = 1;
inline constexpr std::uint8_t ekDropDown = 2;
inline constexpr std::uint8_t ekSpin = 3;
inline constexpr std::uint8_t ekCheckBox = 4;

// The window's editor for a row: gets the row's value (base units) by reference and answers
// 1 (changed: the grid shows it and raises the set-data event), 2 (cancelled) or anything else.
using TPropertyEditFunc = std::function<int(void* context, TVariant& value)>;

// A plain text row.
class TField {
public:
    TField() = default;
    explicit TField(std::string formatStr) : FormatStr(std::move(formatStr)) {}
    virtual ~TField() = default;
    TField(const TField&) = default;
    TField& operator=(const TField&) = default;

    std::string FormatStr = "%S";
    std::uint8_t EditorKind = ekNone;
    bool Enabled = true;
    TPropertyEditFunc OnPropertyEdit;
    void* PropertyEditContext = nullptr;
};

// A number row. Bounds and step are in base units; display = base * Factor + Offset.
class TNumField : public TField {
public:
    using TField::TField;

    double RangeLo = 0.0;
    double RangeHi = 0.0;
    double Step = 1.0;
    TUnitsType UnitsType = utNone;
    int UnitsValue = 0;
    int UnitsBase = 0;
    double Factor = 1.0;
    double Offset = 0.0;
    TFormatType FormatType = ft_Fixed;
    int SigDigs = 5;

    // The digit after the first "." of FormatStr (0 without one); follows every format change.
    int Decimals() const { return velko::Decimals(FormatStr); }
};

// Two numbers in the same units shown as "a/b" (dry bulb and wet bulb, for example).
class TDelimNumField : public TNumField {
public:
    using TNumField::TNumField;
};

// A drop-down row; the value is the index of an item.
class TEnumField : public TField {
public:
    TEnumField() { EditorKind = ekDropDown; }
    std::vector<std::string> Items;
};

// A check-box row shown as "[x]" or "[ ]".
class TBoolField : public TField {
public:
    TBoolField() { EditorKind = ekCheckBox; }
};

// Splits a row specification line at `delim`, trims each piece and drops an empty last piece
// that follows a trailing delimiter.
std::vector<std::string> SplitRowSpec(std::string_view line, char delim = ';');

// Builds the field a row specification declares from its pieces (padded in place to six pieces,
// numeric lines to eight). Throws EConvertError when a numeric row's bounds or step do not read
// as numbers.
std::unique_ptr<TField> CreateRowField(std::vector<std::string>& pieces);

// The value text a freshly built row shows ("0.000" for "%0.3f", the first enum item, ...).
std::string InitialRowText(const TField& field);

using TColor = std::uint32_t;
// "Use the grid's own colour" (or the grid font's colour for text).
inline constexpr TColor clDefault = 0x1FFFFFFF;

// Options of the underlying string grid.
enum TGridOption : std::uint32_t {
    xgoFixedVertLine = 1u << 0,
    xgoFixedHorzLine = 1u << 1,
    xgoVertLine = 1u << 2,
    xgoHorzLine = 1u << 3,
    xgoRangeSelect = 1u << 4,
    xgoDrawFocusSelected = 1u << 5,
    xgoRowSizing = 1u << 6,
    xgoColSizing = 1u << 7,
    xgoRowMoving = 1u << 8,
    xgoColMoving = 1u << 9,
    xgoEditing = 1u << 10,
    xgoTabs = 1u << 11,
    xgoRowSelect = 1u << 12,
    xgoAlwaysShowEditor = 1u << 13,
    xgoThumbTracking = 1u << 14,
};
using TGridOptions = std::uint32_t;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TRect&) const = default;
};

// Which auxiliary controls the selected row shows.
struct TAuxControls {
    bool DropDownButton = false;
    bool SpinButtons = false;
    bool PropEdButton = false;
    bool CheckBox = false;
    bool operator==(const TAuxControls&) const = default;
};

// Where the auxiliary controls go over a value cell (cell rectangle relative to the grid's
// parent). The drop-down and property-editor buttons share `Button`.
struct TAuxLayout {
    TRect Button;
    TRect SpinUp;
    TRect SpinDown;
    TRect CheckBox;
};
TAuxLayout LayoutAuxControls(const TRect& cell, int rowHeight, bool singleBorder);

// The drop-down list of an enum row under its cell (screen coordinates), from the widths of the
// item texts.
TRect DropDownListRect(const TRect& cell, int gridLineWidth, int defaultRowHeight, int itemHeight,
                       const std::vector<int>& itemTextWidths);

enum class TGridKey { Enter, Escape, Left, Right, Up, Down, Tab, PageUp, PageDown, Home, End };

class TEntryGrid : public IPreferredUnitsGrid {
public:
    using TSetDataEvent = std::function<void(TEntryGrid& sender, int col, int row)>;
    using TRowEvent = std::function<void(TEntryGrid& sender, int row)>;
    using TCellQueryEvent = std::function<void(TEntryGrid& sender, int col, int row, bool& allow)>;
    using TNotifyEvent = std::function<void(TEntryGrid& sender)>;
    using TUnitsCallback =
        std::function<void(TEntryGrid& grid, int row, int screenX, int screenY, TField& field)>;

    TEntryGrid();
    ~TEntryGrid() override;
    TEntryGrid(const TEntryGrid&) = delete;
    TEntryGrid& operator=(const TEntryGrid&) = delete;

    // ---- Row specifications -------------------------------------------------------------------
    const std::vector<std::string>& Lines() const { return lines_; }
    // Rebuilds every row: fields, units, enum items, editors and row states start afresh.
    void SetLines(const std::vector<std::string>& lines);
    // Lines 0 .. highIndex of the array (bounded by its size).
    void SetLinesFromArray(std::span<const std::string> lines, int highIndex);
    void SetLinesFromArray(std::span<const char* const> lines, int highIndex);
    char Delim = ';';

    // ---- Appearance (kept for the view) -------------------------------------------------------
    TColor ColorEditCol = clDefault;
    TColor ColorEditMode = clDefault;
    TColor ColorEditModeText = clDefault;
    bool AlwaysShowCell = false;
    const std::string& DefaultColFormatStr() const { return defaultColFormatStr_; }
    void SetDefaultColFormatStr(std::string_view fmt); // at most 12 characters are kept
    int DefaultColWidth = 60;
    int DefaultRowHeight = 16;
    int Width = 206;
    int Height = 72;
    int FixedCols = 0;
    int FixedRows = 1;
    TGridOptions Options = xgoFixedVertLine | xgoFixedHorzLine | xgoVertLine | xgoHorzLine |
                           xgoRangeSelect | xgoColSizing | xgoEditing;
    // Background of the value column and text colours the view paints with.
    bool UsesEditColor(int col, int row) const { return col == 1 && row >= 1; }
    bool IsRowGrey(int row) const { return !GetRowEnabled(row); }

    // ---- Events -------------------------------------------------------------------------------
    TRowEvent OnAfterRightClick;     // after a units change made through the units column
    TSetDataEvent OnDoSetData;       // after a value has been committed in a cell
    TCellQueryEvent OnCanEditShow;   // may veto opening the text editor
    TCellQueryEvent OnSelectCell;    // a cell is being selected; may refuse
    TNotifyEvent OnColWidthsChanged; // column widths changed
    TNotifyEvent OnInvalidate;       // the view should repaint
    std::function<void()> OnBeep;    // a refused key or a clamped entry

    // ---- Cells --------------------------------------------------------------------------------
    int ColCount() const { return colCount_; }
    void SetColCount(int count);
    int RowCount() const override { return rowCount_; }
    void SetRowCount(int count);
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);
    const std::vector<int>& ColWidths() const { return colWidths_; }
    void SetColWidths(const std::vector<int>& widths);
    int Col() const { return col_; }
    int Row() const { return row_; }

    // ---- Fields and values ---------------------------------------------------------------------
    // The row's field; nullptr for a row without one.
    TField* Field(int row);
    const TField* Field(int row) const;
    bool IsNumericRow(int row) const override;
    // Column 1: the row's value in base units (a number, an index, a yes/no, a pair text);
    // other columns: the cell text. Text that cannot be read is passed through as text.
    TVariant GetValue(int col, int row) const;
    // Column 1: a value in base units, converted and formatted by the row's field; other columns
    // take the text as it is. A value that cannot be shown leaves the cell unchanged. Raises no
    // set-data event.
    void SetValue(int col, int row, const TVariant& value);

    // ---- Row operations (each reports its own failure with the row number) ---------------------
    // Factor and offset are a custom linear conversion, used only with utNone.
    void SetRowUnits(int row, TUnitsType unitsType, int unitsBase, int unitsValue,
                     TFormatType formatType, double factor = 1.0, double offset = 0.0);
    void SetRowUnitsValue(int row, int unitsValue) override;
    int GetRowUnitsValue(int row) const;
    TUnitsType GetRowUnitsType(int row) const override;
    bool HasRowUnits(int row) const;
    double GetRangeLo(int row) const;
    double GetRangeHi(int row) const;
    void SetRowSigDigs(int row, int digits);
    void SetRowEnabled(int row, bool enabled);
    bool GetRowEnabled(int row) const;
    void SetPropertyEditor(int row, TPropertyEditFunc callback, void* context);
    void SetEnumItems(int row, const std::vector<std::string>& items);
    void SetEnumItemsFromArray(int row, std::span<const std::string> items, int highIndex);
    std::vector<std::string> GetEnumItems(int row) const;
    int UnitsColumn() const { return unitsColumn_; }
    void SetUnitsColumn(int column) { unitsColumn_ = column; }
    void SetUnitsCallback(TUnitsCallback callback) { unitsCallback_ = std::move(callback); }
    // Converts a numeric row's value to its field's current units and shows it again.
    void ApplyRowUnits(int row);

    // ---- Selection and editing, as the view calls them ------------------------------------------
    // Selects a cell; commits an open editor first (a refused entry keeps the selection).
    bool SelectCell(int col, int row);
    // The grid received the focus (the selected cell is selected again) or lost it to anything
    // but its editor (an open editor is committed).
    void FocusEnter();
    void FocusLost();
    TField* CurrentField() { return Field(currentRow_); }
    const std::string& CurrentFormatStr() const { return currentFormat_; }
    TFormatType CurrentFormatType() const { return currentFormatType_; }
    double CurrentRangeLo() const { return currentLo_; }
    double CurrentRangeHi() const { return currentHi_; }
    const TAuxControls& AuxControls() const { return aux_; }

    bool CanEditShow();
    // Opens the text editor on the selected cell with the whole text selected.
    bool ShowEditor();
    bool EditorMode() const { return editorMode_; }
    int EditorCol() const { return editCol_; }
    int EditorRow() const { return editRow_; }
    TxInplaceEdit& Editor() { return editor_; }
    // Validates the editor text, writes it into the cell and raises the set-data event (changed
    // or not). Returns false when the entry had to be clamped: the editor then stays open with the
    // clamped text.
    bool CommitEditor();
    // Keys the grid itself handles (Enter, Escape, Left/Right on enum rows, Up/Down/PageUp/
    // PageDown between rows); false for keys the view passes on.
    bool KeyDown(TGridKey key);
    void DblClick();
    void CheckBoxClick();
    void SpinUp();
    void SpinDown();
    // Runs the row's property editor; answers its result (0 when there is none).
    int PropertyEditClick();
    // A mouse press on a cell (screen position): commits an open editor; in the units column of
    // a data row it runs the units callback and shows the row in its new units.
    void MouseDown(int col, int row, int screenX, int screenY);

    // ---- The drop-down list of enum rows ------------------------------------------------------
    struct TDropDownList {
        bool Visible = false;
        int Row = 0;
        std::vector<std::string> Items;
        int ItemIndex = -1;
    };
    const TDropDownList& DropDownList() const { return list_; }
    void DropDownClick(); // opens the list, or closes it when open
    void ListKeyUp(TGridKey key, int itemIndex);
    void ListMouseUp(int itemIndex);
    void MouseMoveOverGrid(int col, int row);
    void MouseUpOverGrid(int col, int row);
    void CloseDropDown();

private:
    TNumField* NumField(int row);
    const TNumField* NumField(int row) const;
    TEnumField* EnumField(int row);
    void Rebuild();
    void BuildRow(int row);
    void LoadCurrent(int col, int row);
    void UpdateCurrentRange();
    // readBefore: the value as read before a custom conversion replaced the old one.
    void ApplyUnits(int row, const TVariant* readBefore = nullptr);
    void ApplyUnitsOrReset(int row, const char* message, const TVariant* readBefore = nullptr);
    void ListSelect(int itemIndex);
    bool CycleEnum(int direction);
    void Spin(bool up);
    void RaiseSetData(int col, int row);
    void Invalidate();
    void RowError(const char* text, int row) const;

    std::vector<std::string> lines_;
    std::string defaultColFormatStr_ = "%S";
    int colCount_ = 3;
    int rowCount_ = 4;
    std::vector<int> colWidths_{90, 60, 50};
    std::vector<std::vector<std::string>> cells_; // [row][col]
    std::vector<std::unique_ptr<TField>> fields_; // one per row, nullptr without a field
    int col_ = 0;
    int row_ = 1;
    int unitsColumn_ = 2;
    TUnitsCallback unitsCallback_;

    int currentRow_ = -1;
    std::string currentFormat_ = "%S";
    TFormatType currentFormatType_ = ft_Fixed;
    double currentLo_ = 0.0;
    double currentHi_ = 0.0;
    TAuxControls aux_;

    TxInplaceEdit editor_;
    bool editorMode_ = false;
    int editCol_ = 0;
    int editRow_ = 0;
    TDropDownList list_;
};

// The standard units callback: on a numeric row with a quantity, shows the units pop-up at the
// mouse and gives the row the chosen display unit.
void ShowUnitsPopup(TEntryGrid& grid, int row, int screenX, int screenY, TField& field);

} // namespace velko
