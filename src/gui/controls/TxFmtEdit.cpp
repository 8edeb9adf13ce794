#include "gui/controls/TxFmtEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace velko::gui {

TFmtEdit::TFmtEdit(QWidget* parent) : QLineEdit(parent) {
    model_.OnBeep = [] { QApplication::beep(); };
    ShowModel();
}

TFmtEdit::~TFmtEdit() {
    if (label_) SetUnitsLabel(nullptr);
}

void TFmtEdit::ShowModel() {
    const QString text = QString::fromStdString(model_.Text());
    if (QLineEdit::text() != text) QLineEdit::setText(text);
    const int start = model_.SelStart();
    const int length = model_.SelLength();
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
    setReadOnly(model_.ReadOnly);
}

void TFmtEdit::Refresh() {
    ShowModel();
    if (label_) label_->Refresh();
}

void TFmtEdit::SetValue(const TVariant& value) {
    model_.SetValue(value);
    Refresh();
}

void TFmtEdit::SetUnitsLabel(TFmtEditLabel* label) {
    if (label_) {
        auto& v = label_->edits_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    label_ = label;
    model_.SetUnitsLabel(label ? &label->model_ : nullptr);
    if (label_) {
        label_->edits_.push_back(this);
        label_->Refresh();
    }
    ShowModel();
}

void TFmtEdit::TakeSelection() {
    if (hasSelectedText())
        model_.SetSel(selectionStart(), static_cast<int>(selectedText().size()));
    else
        model_.SetSel(cursorPosition(), 0);
}

bool TFmtEdit::CommitModel() {
    const bool ok = model_.Commit();
    ShowModel();
    return ok;
}

void TFmtEdit::keyPressEvent(QKeyEvent* e) {
    TakeSelection();
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!CommitModel()) return; // beeped; the clamped text stays for another look
        emit committed();
        if (ArrowKeysMoveFocus) focusNextChild();
        return;
    }
    if (ArrowKeysMoveFocus && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        if (key == Qt::Key_Down)
            focusNextChild();
        else
            focusPreviousChild();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (model_.Escape()) {
            ShowModel();
            return;
        }
        QLineEdit::keyPressEvent(e); // a dialog's Escape
        return;
    }
    if (key == Qt::Key_Backspace) {
        model_.Backspace();
        ShowModel();
        return;
    }
    if (key == Qt::Key_Delete) {
        // Delete removes the selection or the character after the caret.
        if (model_.SelLength() == 0) model_.SetSel(model_.SelStart(), 1);
        model_.Cut();
        ShowModel();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        model_.Paste(QApplication::clipboard()->text().toStdString());
        ShowModel();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        QApplication::clipboard()->setText(QString::fromStdString(model_.Cut()));
        ShowModel();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const char32_t ch : text.toUcs4())
            model_.KeyPress(ch);
        ShowModel();
        return;
    }
    // Caret movement, selection, copy, select-all: the line edit's own.
    QLineEdit::keyPressEvent(e);
}

void TFmtEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (refocusing_) {
        refocusing_ = false;
        return;
    }
    model_.DoEnter();
}

void TFmtEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A window that lost the activation keeps its focus widget: nothing was left.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (!CommitModel()) {
        // The value was refused (and clamped): the focus comes back, the remembered text stays.
        refocusing_ = true;
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    emit editExit();
}

void TFmtEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The standard menu would paste around the typing rules; the keyboard paths go through them.
    e->ignore();
}

TFmtEditLabel::TFmtEditLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

TFmtEditLabel::~TFmtEditLabel() {
    const std::vector<TFmtEdit*> edits = edits_;
    for (TFmtEdit* e : edits)
        e->SetUnitsLabel(nullptr);
}

void TFmtEditLabel::Refresh() {
    setText(QString::fromStdString(model_.Caption));
    setAccessibleName(text());
}

void TFmtEditLabel::mousePressEvent(QMouseEvent* e) {
    const QPoint g = e->globalPosition().toPoint();
    model_.Click(g.x(), g.y());
    for (TFmtEdit* edit : edits_)
        edit->Refresh();
    Refresh();
    QLabel::mousePressEvent(e);
}

} // namespace velko::gui
