#include "gui/controls/TxEntryGridView.h"

#include "gui/controls/TxEntryGridAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace velko::gui {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

bool IsEnumRow(const TEntryGrid& g, int row) {
    return dynamic_cast<const TEnumField*>(g.Field(row)) != nullptr;
}

} // namespace

// ---- Drop-down list ----------------------------------------------------------------------------

TDropDownListView::TDropDownListView(TEntryGridView* grid)
    : QListWidget(grid), grid_(grid) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("DropDownList"));
    setAccessibleName(QStringLiteral("Choices"));
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
}

static bool ListCommandKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void TDropDownListView::keyPressEvent(QKeyEvent* e) {
    setProperty("velkoKeyDown", e->key());
    // Enter and Escape close the list when they are released, after the choice was written.
    if (ListCommandKey(e->key())) {
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TDropDownListView::keyReleaseEvent(QKeyEvent* e) {
    // The release of the key that opened the list (pressed in the grid) is no choice.
    if (e->isAutoRepeat() || property("velkoKeyDown").toInt() != e->key()) {
        e->accept();
        return;
    }
    TGridKey key = TGridKey::Down;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key = TGridKey::Enter;
    if (e->key() == Qt::Key_Escape) key = TGridKey::Escape;
    grid_->Grid().ListKeyUp(key, currentRow());
    grid_->Changed();
    grid_->SyncDropDown();
    e->accept();
}

void TDropDownListView::mouseReleaseEvent(QMouseEvent* e) {
    QListWidgetItem* item = itemAt(e->position().toPoint());
    if (!item) {
        QListWidget::mouseReleaseEvent(e);
        return;
    }
    grid_->Grid().ListMouseUp(row(item));
    grid_->Changed();
    grid_->SyncDropDown();
    grid_->setFocus(Qt::PopupFocusReason);
}

void TDropDownListView::hideEvent(QHideEvent* e) {
    QListWidget::hideEvent(e);
    // Closed from outside (a click elsewhere): the model's list closes too.
    if (grid_->Grid().DropDownList().Visible) {
        grid_->Grid().CloseDropDown();
        grid_->viewport()->update();
    }
}

// ---- The grid ----------------------------------------------------------------------------------

TEntryGridView::TEntryGridView(TEntryGrid& grid, QWidget* parent)
    : QAbstractScrollArea(parent), grid_(grid) {
    setObjectName(QStringLiteral("Grid"));
    setAccessibleName(QStringLiteral("Properties"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    grid_.OnInvalidate = [this](TEntryGrid&) {
        viewport()->update();
        UpdateScrollBars();
    };
    grid_.OnBeep = [this] { Beep(); };
    InstallEntryGridAccessibility();
    UpdateScrollBars();
}

TEntryGridView::~TEntryGridView() {
    grid_.OnInvalidate = nullptr;
    grid_.OnBeep = nullptr;
}

int TEntryGridView::RowHeight() const {
    return std::max(grid_.DefaultRowHeight, fontMetrics().height() + 5);
}

int TEntryGridView::ContentWidth() const {
    int w = 0;
    for (int c = 0; c < grid_.ColCount(); ++c)
        w += (c < static_cast<int>(grid_.ColWidths().size()) ? grid_.ColWidths()[c]
                                                              : grid_.DefaultColWidth) +
             GridLineWidth();
    return w;
}

int TEntryGridView::ContentHeight() const {
    return grid_.RowCount() * (RowHeight() + GridLineWidth());
}

QRect TEntryGridView::CellRect(int col, int row) const {
    int x = -horizontalScrollBar()->value();
    for (int c = 0; c < col; ++c)
        x += (c < static_cast<int>(grid_.ColWidths().size()) ? grid_.ColWidths()[c]
                                                              : grid_.DefaultColWidth) +
             GridLineWidth();
    const int w = col < static_cast<int>(grid_.ColWidths().size()) ? grid_.ColWidths()[col]
                                                                    : grid_.DefaultColWidth;
    const int rh = RowHeight() + GridLineWidth();
    int y = row * rh;
    if (row >= grid_.FixedRows) y -= verticalScrollBar()->value();
    return QRect(x, y, w, RowHeight());
}

bool TEntryGridView::CellAt(const QPoint& pos, int& col, int& row) const {
    const int rh = RowHeight() + GridLineWidth();
    if (pos.y() < 0) return false;
    if (pos.y() < grid_.FixedRows * rh) {
        row = pos.y() / rh;
    } else {
        row = (pos.y() + verticalScrollBar()->value()) / rh;
    }
    if (row >= grid_.RowCount()) return false;
    int x = pos.x() + horizontalScrollBar()->value();
    for (int c = 0; c < grid_.ColCount(); ++c) {
        const int w = (c < static_cast<int>(grid_.ColWidths().size()) ? grid_.ColWidths()[c]
                                                                       : grid_.DefaultColWidth) +
                      GridLineWidth();
        if (x < w) {
            col = c;
            return true;
        }
        x -= w;
    }
    return false;
}

int TEntryGridView::TextWidth(const std::string& text) const {
    return fontMetrics().horizontalAdvance(Q(text));
}

TAuxLayout TEntryGridView::Layout() const {
    const QRect cell = CellRect(1, grid_.Row());
    return LayoutAuxControls(TRect{cell.left(), cell.top(), cell.width(), cell.height()},
                             RowHeight(), false);
}

bool TEntryGridView::ButtonEnabled() const {
    return !PropertyEditorAvailable || PropertyEditorAvailable(grid_.Row());
}

QRect TEntryGridView::PropertyButtonRect() const {
    if (grid_.Col() != 1 || !grid_.AuxControls().PropEdButton) return {};
    return ToQRect(Layout().Button);
}
QRect TEntryGridView::DropDownButtonRect() const {
    if (grid_.Col() != 1 || !grid_.AuxControls().DropDownButton) return {};
    return ToQRect(Layout().Button);
}
QRect TEntryGridView::SpinUpRect() const {
    if (grid_.Col() != 1 || !grid_.AuxControls().SpinButtons) return {};
    return ToQRect(Layout().SpinUp);
}
QRect TEntryGridView::SpinDownRect() const {
    if (grid_.Col() != 1 || !grid_.AuxControls().SpinButtons) return {};
    return ToQRect(Layout().SpinDown);
}
QRect TEntryGridView::CheckBoxRect() const {
    if (grid_.Col() != 1 || !grid_.AuxControls().CheckBox) return {};
    return ToQRect(Layout().CheckBox);
}

QSize TEntryGridView::sizeHint() const {
    const int f = 2 * frameWidth();
    return QSize(ContentWidth() + f, ContentHeight() + f);
}

QSize TEntryGridView::minimumSizeHint() const {
    return QSize(120, RowHeight() * 2);
}

void TEntryGridView::UpdateScrollBars() {
    // Measured against the room without scroll bars first, so bars shown for a smaller size go
    // away again once everything fits.
    const QSize room = maximumViewportSize();
    const int sbExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool needH = ContentWidth() > room.width();
    bool needV = ContentHeight() > room.height();
    if (needH && !needV) needV = ContentHeight() > room.height() - sbExtent;
    if (needV && !needH) needH = ContentWidth() > room.width() - sbExtent;
    const QSize vp(room.width() - (needV ? sbExtent : 0), room.height() - (needH ? sbExtent : 0));
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, ContentHeight() - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(RowHeight() + GridLineWidth());
}

void TEntryGridView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void TEntryGridView::EnsureRowVisible(int row) {
    if (row < grid_.FixedRows) return;
    const QRect r = CellRect(0, row);
    const int headerBottom = grid_.FixedRows * (RowHeight() + GridLineWidth());
    QScrollBar* v = verticalScrollBar();
    if (r.top() < headerBottom)
        v->setValue(v->value() - (headerBottom - r.top()));
    else if (r.bottom() > viewport()->height())
        v->setValue(v->value() + (r.bottom() - viewport()->height()) + 1);
}

void TEntryGridView::Changed() {
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent ev(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
    }
    if (OnChanged) OnChanged();
}

void TEntryGridView::Beep() {
    QApplication::beep();
    emit beeped();
}

// ---- Painting ----------------------------------------------------------------------------------

void TEntryGridView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    const int lines = GridLineWidth();
    const QColor lineColor = pal.color(QPalette::Mid);
    // Data rows first, so the fixed header paints over a scrolled row.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < grid_.RowCount(); ++row) {
            const bool fixed = row < grid_.FixedRows;
            if ((pass == 0) == fixed) continue;
            for (int col = 0; col < grid_.ColCount(); ++col) {
                const QRect r = CellRect(col, row);
                if (r.bottom() < 0 || r.top() > viewport()->height()) continue;
                PaintCell(p, col, row, r);
                p.fillRect(QRect(r.right() + 1, r.top(), lines, r.height() + lines), lineColor);
                p.fillRect(QRect(r.left(), r.bottom() + 1, r.width() + lines, lines), lineColor);
            }
        }
        if (pass == 0) PaintControls(p);
    }
}

void TEntryGridView::PaintCell(QPainter& p, int col, int row, const QRect& r) {
    const QPalette& pal = palette();
    const std::string text = grid_.Cells(col, row);
    if (row < grid_.FixedRows) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.section = col;
        opt.text = Q(text);
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.position = QStyleOptionHeader::Middle;
        p.save();
        p.setClipRect(r);
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        p.restore();
        return;
    }
    if (grid_.EditorMode() && col == grid_.EditorCol() && row == grid_.EditorRow()) {
        // The row's button stays beside the editor.
        const bool button = col == 1 && row == grid_.Row() &&
                            (grid_.AuxControls().PropEdButton || grid_.AuxControls().SpinButtons);
        p.fillRect(r, palette().color(QPalette::Base));
        PaintEditor(p, button ? r.adjusted(0, 0, -RowHeight(), 0) : r);
        return;
    }
    const bool selected = col == grid_.Col() && row == grid_.Row();
    const bool showSelected = selected && (hasFocus() || grid_.AlwaysShowCell);
    QColor bg = pal.color(QPalette::Base);
    QColor fg = grid_.IsRowGrey(row) ? pal.color(QPalette::Disabled, QPalette::Text)
                                     : pal.color(QPalette::Text);
    if (col == 0) bg = pal.color(QPalette::AlternateBase);
    if (showSelected) {
        bg = pal.color(QPalette::Highlight);
        fg = pal.color(QPalette::HighlightedText);
    }
    p.fillRect(r, bg);
    // The check box of the selected row stands in for its "[x]" text.
    if (selected && col == 1 && grid_.AuxControls().CheckBox) return;
    const bool marked = !showSelected && CellMarked && CellMarked(col, row);
    if (marked) fg = pal.color(QPalette::Link);
    p.setPen(fg);
    QRect tr = r.adjusted(2 + 1, 0, -2, 0);
    if (marked) tr = r.adjusted(2, 2, -2, 0);
    if (selected && col == 1 && (grid_.AuxControls().PropEdButton ||
                                 grid_.AuxControls().DropDownButton ||
                                 grid_.AuxControls().SpinButtons))
        tr.setRight(tr.right() - RowHeight());
    p.save();
    p.setClipRect(r);
    p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Q(text));
    p.restore();
}

void TEntryGridView::PaintEditor(QPainter& p, const QRect& r) {
    const QPalette& pal = palette();
    TxInplaceEdit& ed = grid_.Editor();
    p.fillRect(r, pal.color(QPalette::Base));
    QPen frame(pal.color(QPalette::Highlight));
    p.setPen(frame);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QString text = Q(ed.Text());
    const QString u = text;
    const int selStart = std::clamp(ed.SelStart(), 0, static_cast<int>(u.size()));
    const int selEnd = std::clamp(ed.SelStart() + ed.SelLength(), 0, static_cast<int>(u.size()));
    const QFontMetrics fm = fontMetrics();
    const int x0 = r.left() + 3;
    const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    p.save();
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    if (selEnd > selStart) {
        const int a = x0 + fm.horizontalAdvance(u.left(selStart));
        const int b = x0 + fm.horizontalAdvance(u.left(selEnd));
        p.fillRect(QRect(a, r.top() + 2, b - a, r.height() - 4), pal.color(QPalette::Highlight));
    }
    p.setPen(pal.color(QPalette::Text));
    p.drawText(x0, baseline, u);
    if (selEnd > selStart) {
        p.setPen(pal.color(QPalette::HighlightedText));
        const int a = x0 + fm.horizontalAdvance(u.left(selStart));
        p.drawText(a, baseline, u.mid(selStart, selEnd - selStart));
    }
    if (hasFocus()) {
        const int caret = x0 + fm.horizontalAdvance(u.left(selEnd));
        p.fillRect(QRect(caret, r.top() + 3, 1, r.height() - 6), pal.color(QPalette::Text));
    }
    p.restore();
}

void TEntryGridView::PaintControls(QPainter& p) {
    const TAuxControls& aux = grid_.AuxControls();
    if (grid_.Col() != 1 || grid_.Row() < grid_.FixedRows || grid_.Row() >= grid_.RowCount())
        return;
    const bool enabled = grid_.GetRowEnabled(grid_.Row());
    auto button = [&](const QRect& r, QStyle::PrimitiveElement arrow, const QString& text,
                      bool on) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state = QStyle::State_Raised;
        if (on && enabled) opt.state |= QStyle::State_Enabled;
        if (pressedButton_ == r) opt.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        if (arrow != QStyle::PE_CustomBase) {
            QStyleOption a;
            a.initFrom(this);
            a.rect = r.adjusted(3, 3, -3, -3);
            if (!(on && enabled)) a.state &= ~QStyle::State_Enabled;
            style()->drawPrimitive(arrow, &a, &p, this);
        } else {
            p.setPen(palette().color(on && enabled ? QPalette::Active : QPalette::Disabled,
                                     QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, text);
        }
    };
    if (aux.PropEdButton) button(PropertyButtonRect(), QStyle::PE_CustomBase,
                                 QStringLiteral("\u2026"), ButtonEnabled());
    if (aux.DropDownButton) button(DropDownButtonRect(), QStyle::PE_IndicatorArrowDown, {}, true);
    if (aux.SpinButtons) {
        button(SpinUpRect(), QStyle::PE_IndicatorArrowUp, {}, true);
        button(SpinDownRect(), QStyle::PE_IndicatorArrowDown, {}, true);
    }
    if (aux.CheckBox) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        const QRect cell = CellRect(1, grid_.Row());
        const int side = std::min(cell.height() - 4, 16);
        opt.rect = QRect(cell.left() + 3, cell.top() + (cell.height() - side) / 2, side, side);
        bool checked = false;
        try {
            checked = grid_.GetValue(1, grid_.Row()).AsBool();
        } catch (const std::exception&) {
        }
        opt.state |= checked ? QStyle::State_On : QStyle::State_Off;
        if (!enabled) opt.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
    }
}

// ---- Keys --------------------------------------------------------------------------------------

bool TEntryGridView::event(QEvent* e) {
    // Tab and Backtab move between the cells; at the last cell they leave the grid as usual.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
            if (TabMove(forward)) {
                Changed();
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TEntryGridView::TabMove(bool forward) {
    int col = grid_.Col(), row = grid_.Row();
    if (forward) {
        if (++col >= grid_.ColCount()) {
            col = 0;
            ++row;
        }
    } else {
        if (--col < 0) {
            col = grid_.ColCount() - 1;
            --row;
        }
    }
    if (row < grid_.FixedRows || row >= grid_.RowCount()) {
        grid_.CommitEditor();
        return false;
    }
    grid_.SelectCell(col, row);
    EnsureRowVisible(grid_.Row());
    return true;
}

bool TEntryGridView::MoveSelection(int dCol, int dRow) {
    const int col = std::clamp(grid_.Col() + dCol, 0, grid_.ColCount() - 1);
    const int row = std::clamp(grid_.Row() + dRow, grid_.FixedRows, grid_.RowCount() - 1);
    if (col == grid_.Col() && row == grid_.Row()) return false;
    grid_.SelectCell(col, row);
    EnsureRowVisible(grid_.Row());
    return true;
}

void TEntryGridView::OpenUnitsPopup(int row) {
    const int unitsCol = grid_.UnitsColumn();
    if (unitsCol < 0) return;
    const QRect r = CellRect(unitsCol, row);
    const QPoint global = viewport()->mapToGlobal(r.bottomLeft());
    grid_.MouseDown(unitsCol, row, global.x(), global.y());
    Changed();
}

bool TEntryGridView::OpenCellControl() {
    const int row = grid_.Row();
    if (row < grid_.FixedRows) return false;
    if (grid_.Col() == grid_.UnitsColumn()) {
        if (!grid_.HasRowUnits(row)) return false;
        OpenUnitsPopup(row);
        return true;
    }
    if (grid_.Col() != 1) return false;
    const TAuxControls& aux = grid_.AuxControls();
    if (aux.DropDownButton) {
        grid_.DropDownClick();
        SyncDropDown();
        return true;
    }
    if (aux.PropEdButton && ButtonEnabled()) {
        grid_.CommitEditor();
        grid_.PropertyEditClick();
        Changed();
        return true;
    }
    return false;
}

void TEntryGridView::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    TxInplaceEdit& ed = grid_.Editor();
    const bool editing = grid_.EditorMode();
    const int len = static_cast<int>(QString::fromStdString(ed.Text()).size());
    const int caret = ed.SelStart() + ed.SelLength();
    auto moveCaret = [&](int to) {
        to = std::clamp(to, 0, len);
        if (shift) {
            const int anchor = ed.SelStart();
            if (to >= anchor)
                ed.SetSel(anchor, to - anchor);
            else
                ed.SetSel(to, anchor - to);
        } else {
            ed.SetSel(to, 0);
        }
        viewport()->update();
    };

    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editing && grid_.Col() == grid_.UnitsColumn()) {
            OpenCellControl();
            return;
        }
        grid_.KeyDown(TGridKey::Enter);
        Changed();
        return;
    case Qt::Key_Escape:
        if (grid_.KeyDown(TGridKey::Escape)) {
            SyncDropDown();
            viewport()->update();
            return;
        }
        e->ignore();
        return;
    case Qt::Key_F2:
        grid_.ShowEditor();
        viewport()->update();
        return;
    case Qt::Key_F4:
        OpenCellControl();
        return;
    case Qt::Key_F10:
        if (shift) {
            emit cellContextMenu(viewport()->mapToGlobal(CellRect(grid_.Col(), grid_.Row()).center()));
            return;
        }
        break;
    case Qt::Key_Up:
        if (alt) {
            grid_.SpinUp();
            Changed();
            return;
        }
        grid_.KeyDown(TGridKey::Up);
        EnsureRowVisible(grid_.Row());
        Changed();
        return;
    case Qt::Key_Down:
        if (alt) {
            if (grid_.AuxControls().SpinButtons)
                grid_.SpinDown();
            else
                OpenCellControl();
            Changed();
            return;
        }
        grid_.KeyDown(TGridKey::Down);
        EnsureRowVisible(grid_.Row());
        Changed();
        return;
    case Qt::Key_PageUp:
        grid_.KeyDown(TGridKey::PageUp);
        EnsureRowVisible(grid_.Row());
        Changed();
        return;
    case Qt::Key_PageDown:
        grid_.KeyDown(TGridKey::PageDown);
        EnsureRowVisible(grid_.Row());
        Changed();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool right = e->key() == Qt::Key_Right;
        if (editing) {
            // Inside the text the caret moves; at its ends the selection moves on.
            const bool atEnd = ed.SelLength() == 0 && (right ? caret >= len : caret <= 0);
            if (!atEnd || shift) {
                // Without Shift a selection collapses to its end in the arrow's direction.
                moveCaret(ed.SelLength() > 0 && !shift ? (right ? caret : ed.SelStart())
                                                       : caret + (right ? 1 : -1));
                return;
            }
            MoveSelection(right ? 1 : -1, 0);
            Changed();
            return;
        }
        if (grid_.KeyDown(right ? TGridKey::Right : TGridKey::Left)) {
            Changed();
            return;
        }
        MoveSelection(right ? 1 : -1, 0);
        Changed();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool end = e->key() == Qt::Key_End;
        if (editing && (end ? caret < len : (caret > 0 || ed.SelLength() > 0))) {
            moveCaret(end ? len : 0);
            return;
        }
        MoveSelection(end ? grid_.ColCount() : -grid_.ColCount(), 0);
        Changed();
        return;
    }
    case Qt::Key_Backspace:
        if (editing) {
            ed.Backspace();
            viewport()->update();
        }
        return;
    case Qt::Key_Delete:
        if (editing) {
            if (ed.SelLength() == 0) ed.SetSel(ed.SelStart(), 1);
            ed.Backspace();
            viewport()->update();
        }
        return;
    case Qt::Key_Space:
        if (!editing && grid_.AuxControls().CheckBox) {
            grid_.CheckBoxClick();
            Changed();
            return;
        }
        break;
    default:
        break;
    }

    if (ctrl && editing) {
        switch (e->key()) {
        case Qt::Key_C: {
            const QString t = QString::fromStdString(ed.Text());
            QApplication::clipboard()->setText(t.mid(ed.SelStart(), ed.SelLength()));
            return;
        }
        case Qt::Key_V:
            ed.Paste(QApplication::clipboard()->text().toStdString());
            viewport()->update();
            return;
        case Qt::Key_X:
            QApplication::clipboard()->setText(QString::fromStdString(ed.Cut()));
            viewport()->update();
            return;
        case Qt::Key_A:
            ed.SelectAll();
            viewport()->update();
            return;
        default:
            break;
        }
    }
    const QString text = e->text();
    if (!ctrl && !alt && !text.isEmpty() && text.at(0).isPrint()) {
        if (!editing && !grid_.ShowEditor()) {
            Beep();
            return;
        }
        for (char32_t ch : text.toUcs4())
            grid_.Editor().KeyPress(ch);
        viewport()->update();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// ---- Mouse -------------------------------------------------------------------------------------

int TEntryGridView::CaretFromX(const QRect& cell, int x) const {
    const QString text = QString::fromStdString(const_cast<TEntryGrid&>(grid_).Editor().Text());
    const QFontMetrics fm = fontMetrics();
    const int x0 = cell.left() + 3;
    int best = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const int cx = x0 + fm.horizontalAdvance(text.left(i));
        if (cx <= x + 2) best = i;
    }
    return best;
}

int TEntryGridView::ColumnBorderAt(int x) const {
    if (!(grid_.Options & xgoColSizing)) return -1;
    for (int c = 0; c < grid_.ColCount(); ++c) {
        const int right = CellRect(c, 0).right() + 1;
        if (std::abs(x - right) <= 3) return c;
    }
    return -1;
}

void TEntryGridView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = e->position().toPoint();
    // A press on a column border starts resizing that column.
    if (e->button() == Qt::LeftButton) {
        const int border = ColumnBorderAt(pos.x());
        if (border >= 0) {
            grid_.CommitEditor();
            sizingCol_ = border;
            sizingStartX_ = pos.x();
            sizingStartWidth_ = CellRect(border, 0).width();
            return;
        }
    }
    const QPoint global = e->globalPosition().toPoint();
    pressedButton_ = {};
    pressOnControl_ = e->button() == Qt::LeftButton &&
                      (PropertyButtonRect().contains(pos) || DropDownButtonRect().contains(pos) ||
                       SpinUpRect().contains(pos) || SpinDownRect().contains(pos) ||
                       CheckBoxRect().contains(pos));
    if (e->button() == Qt::LeftButton) {
        if (PropertyButtonRect().contains(pos)) {
            if (ButtonEnabled()) {
                pressedButton_ = PropertyButtonRect();
                grid_.CommitEditor();
                grid_.PropertyEditClick();
                pressedButton_ = {};
                Changed();
            }
            return;
        }
        if (DropDownButtonRect().contains(pos)) {
            grid_.DropDownClick();
            SyncDropDown();
            return;
        }
        if (SpinUpRect().contains(pos)) {
            grid_.SpinUp();
            Changed();
            return;
        }
        if (SpinDownRect().contains(pos)) {
            grid_.SpinDown();
            Changed();
            return;
        }
        if (CheckBoxRect().contains(pos)) {
            grid_.CheckBoxClick();
            Changed();
            return;
        }
    }
    int col = 0, row = 0;
    if (!CellAt(pos, col, row)) {
        grid_.CommitEditor();
        Changed();
        return;
    }
    // A press inside the open editor only moves its caret.
    if (grid_.EditorMode() && col == grid_.EditorCol() && row == grid_.EditorRow()) {
        if (e->button() == Qt::LeftButton) {
            grid_.Editor().SetSel(CaretFromX(CellRect(col, row), pos.x()), 0);
            viewport()->update();
        }
        return;
    }
    const bool wasSelected = col == grid_.Col() && row == grid_.Row();
    if (row >= grid_.FixedRows && col == grid_.UnitsColumn()) {
        grid_.SelectCell(col, row);
        grid_.MouseDown(col, row, global.x(), global.y());
        unitsClickPending_ = e->button() == Qt::RightButton;
        Changed();
        return;
    }
    grid_.MouseDown(col, row, global.x(), global.y());
    if (row < grid_.FixedRows || e->button() != Qt::LeftButton) {
        if (row >= grid_.FixedRows) grid_.SelectCell(col, row);
        Changed();
        return;
    }
    if (wasSelected && col == 1) {
        // A second click on the selected value starts editing it.
        if (grid_.ShowEditor()) grid_.Editor().SetSel(CaretFromX(CellRect(col, row), pos.x()), 0);
    } else {
        grid_.SelectCell(col, row);
    }
    Changed();
}

void TEntryGridView::mouseReleaseEvent(QMouseEvent* e) {
    if (sizingCol_ >= 0) {
        sizingCol_ = -1;
        if (grid_.OnColWidthsChanged) grid_.OnColWidthsChanged(grid_);
        Changed();
        return;
    }
    if (pressOnControl_) {
        pressOnControl_ = false;
        return;
    }
    int col = 0, row = 0;
    if (CellAt(e->position().toPoint(), col, row)) {
        grid_.MouseUpOverGrid(col, row);
        SyncDropDown();
    }
}

void TEntryGridView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (sizingCol_ >= 0) {
        std::vector<int> widths = grid_.ColWidths();
        widths.resize(static_cast<std::size_t>(grid_.ColCount()), grid_.DefaultColWidth);
        widths[static_cast<std::size_t>(sizingCol_)] =
            std::max(8, sizingStartWidth_ + pos.x() - sizingStartX_);
        grid_.SetColWidths(widths);
        UpdateScrollBars();
        viewport()->update();
        return;
    }
    viewport()->setCursor(ColumnBorderAt(pos.x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    int col = 0, row = 0;
    if (CellAt(e->position().toPoint(), col, row)) {
        grid_.MouseMoveOverGrid(col, row);
        SyncDropDown();
    }
}

void TEntryGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    int col = 0, row = 0;
    if (!CellAt(e->position().toPoint(), col, row) || row < grid_.FixedRows) return;
    if (e->button() != Qt::LeftButton || col != 1) return;
    if (IsEnumRow(grid_, row)) {
        grid_.DblClick();
        Changed();
        return;
    }
    if (grid_.ShowEditor()) {
        grid_.Editor().SelectAll();
        viewport()->update();
    }
}

void TEntryGridView::contextMenuEvent(QContextMenuEvent* e) {
    if (unitsClickPending_) {
        unitsClickPending_ = false;
        e->accept();
        return;
    }
    QPoint global = e->globalPos();
    if (e->reason() == QContextMenuEvent::Keyboard)
        global = viewport()->mapToGlobal(CellRect(grid_.Col(), grid_.Row()).center());
    emit cellContextMenu(global);
    e->accept();
}

// ---- Focus -------------------------------------------------------------------------------------

void TEntryGridView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason) grid_.FocusEnter();
    viewport()->update();
}

void TEntryGridView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    // The drop-down list is part of the grid; anything else takes the edit with it.
    if (e->reason() != Qt::PopupFocusReason && grid_.EditorMode()) {
        grid_.FocusLost();
        Changed();
    }
    viewport()->update();
}

// ---- Drop-down ---------------------------------------------------------------------------------

TDropDownListView* TEntryGridView::DropDownList() const {
    return (list_ && list_->isVisible()) ? list_.data() : nullptr;
}

void TEntryGridView::SyncDropDown() {
    const TEntryGrid::TDropDownList& dl = grid_.DropDownList();
    if (!dl.Visible) {
        if (list_ && list_->isVisible()) {
            list_->hide();
            setFocus(Qt::PopupFocusReason);
        }
        viewport()->update();
        return;
    }
    if (!list_) list_ = new TDropDownListView(this);
    if (!list_->isVisible()) {
        list_->clear();
        std::vector<int> widths;
        for (const std::string& item : dl.Items) {
            list_->addItem(Q(item));
            widths.push_back(fontMetrics().horizontalAdvance(Q(item)));
        }
        list_->setFont(font());
        const int itemHeight = std::max(fontMetrics().height() + 4, RowHeight() - 2);
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setSizeHint(QSize(0, itemHeight));
        const QRect cell = CellRect(1, dl.Row);
        const QPoint g = viewport()->mapToGlobal(cell.topLeft());
        const TRect r = DropDownListRect(TRect{g.x(), g.y(), cell.width(), cell.height()},
                                         GridLineWidth(), RowHeight(), itemHeight, widths);
        list_->setGeometry(r.Left, r.Top, r.Width, r.Height);
        list_->setProperty("velkoKeyDown", 0);
        list_->show();
        list_->setFocus(Qt::PopupFocusReason);
    }
    if (list_->currentRow() != dl.ItemIndex) list_->setCurrentRow(dl.ItemIndex);
    viewport()->update();
}

} // namespace velko::gui
