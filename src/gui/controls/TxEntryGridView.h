#pragma once
// The entry grid on screen: a painted scroll area over the core's TEntryGrid. The model owns the
// selection, the in-place editor's text and caret, the row fields and every rule; this view paints
// what the model holds (cells, the editor, the row's button, spin buttons, drop-down arrow and
// check box, all drawn with QStyle) and hands every key and mouse action to it.
//
// Keys: arrows, Page Up/Down, Home/End and Tab move the selection; Enter or F2 opens the editor
// (Enter again commits); typing starts an edit; Escape undoes the typing; Left/Right on a
// drop-down row step through its items; F4 or Alt+Down opens the cell's control (the drop-down
// list, the row's editor button, the units pop-up in the units column); Space ticks a check box;
// Alt+Up/Alt+Down spin a spin row.

#include "controls/TxEntryGrid.h"

#include <QAbstractScrollArea>
#include <QListWidget>
#include <QPointer>

#include <functional>

namespace velko::gui {

class TEntryGridView;

// The list of a drop-down row: a pop-up under the cell that reports its key and mouse releases to
// the model.
class TDropDownListView : public QListWidget {
    Q_OBJECT
public:
    explicit TDropDownListView(TEntryGridView* grid);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TEntryGridView* grid_;
};

class TEntryGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TEntryGridView(TEntryGrid& grid, QWidget* parent = nullptr);
    ~TEntryGridView() override;

    TEntryGrid& Grid() { return grid_; }
    const TEntryGrid& Grid() const { return grid_; }

    // Row height from the font: the model's default row height is for its own small font.
    int RowHeight() const;
    int GridLineWidth() const { return 1; }
    // A cell's rectangle in viewport coordinates (header row fixed at the top).
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false outside the cells.
    bool CellAt(const QPoint& pos, int& col, int& row) const;
    // Where the selected row's controls are (viewport coordinates; empty when hidden).
    QRect PropertyButtonRect() const;
    QRect DropDownButtonRect() const;
    QRect SpinUpRect() const;
    QRect SpinDownRect() const;
    QRect CheckBoxRect() const;
    // Text width of a string in the grid's font (the Align command measures with it).
    int TextWidth(const std::string& text) const;
    // Sum of the column widths plus lines: the width the cells need.
    int ContentWidth() const;
    int ContentHeight() const;

    // Rows whose property editor has no window yet: their button is drawn disabled and a click
    // does nothing. Empty: every button works.
    std::function<bool(int row)> PropertyEditorAvailable;
    // Cells drawn marked: their text in the link colour, 2 pixels in from the cell's edges (the
    // air-state editor marks the two properties that fix its state). Empty: none.
    std::function<bool(int col, int row)> CellMarked;
    // After the model raised a set-data event or changed a unit through this view.
    std::function<void()> OnChanged;

    // The open drop-down list (nullptr when closed).
    TDropDownListView* DropDownList() const;
    // Opens the control of the selected cell, as F4 does. Answers whether there was one.
    bool OpenCellControl();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The model changed its drop-down list: show, refill or hide the pop-up to match.
    void SyncDropDown();

signals:
    void beeped();
    void cellContextMenu(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class TDropDownListView;
    void UpdateScrollBars();
    void Changed();
    void Beep();
    bool MoveSelection(int dCol, int dRow);
    bool TabMove(bool forward);
    void OpenUnitsPopup(int row);
    void PaintCell(QPainter& p, int col, int row, const QRect& r);
    void PaintEditor(QPainter& p, const QRect& r);
    void PaintControls(QPainter& p);
    TAuxLayout Layout() const;
    bool ButtonEnabled() const;
    int CaretFromX(const QRect& cell, int x) const;
    void EnsureRowVisible(int row);

    TEntryGrid& grid_;
    QPointer<TDropDownListView> list_;
    bool unitsClickPending_ = false;
    // The press went to a button or the check box: its release is not one over the grid.
    bool pressOnControl_ = false;
    // Column border being dragged (-1: none) and where the drag started.
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    int ColumnBorderAt(int x) const;
    QRect pressedButton_;
};

} // namespace velko::gui
