#include "gui/psychro/TxFmtLineEdit.h"

#include "gui/app/QtServices.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>

namespace velko::gui {

TFmtLineEdit::TFmtLineEdit(TFmtEdit& model, QWidget* parent) : QLineEdit(parent), model_(model) {
    model_.OnBeep = [] { QApplication::beep(); };
    SyncFromModel();
    // Deleting and pasting are the line edit's own; the model follows them.
    connect(this, &QLineEdit::textEdited, this, [this] {
        SyncToModel();
        model_.SetModified(true);
    });
}

void TFmtLineEdit::SyncFromModel() {
    const QString t = Q(model_.Text());
    if (text() != t) setText(t);
}

void TFmtLineEdit::SyncToModel() {
    model_.SetText(S(text()));
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    model_.SetSel(start, static_cast<int>(selectedText().size()));
}

bool TFmtLineEdit::Commit() {
    if (committing_) return true;
    committing_ = true;
    SyncToModel();
    const bool ok = OnExit ? OnExit() : model_.Commit();
    SyncFromModel();
    committing_ = false;
    return ok;
}

void TFmtLineEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (Commit()) {
            model_.DoEnter();
            focusNextChild();
        }
        return;
    }
    if (key == Qt::Key_Escape && model_.Modified()) {
        SyncToModel();
        model_.Escape();
        SyncFromModel();
        return;
    }
    if (key == Qt::Key_Down) {
        focusNextChild();
        return;
    }
    if (key == Qt::Key_Up) {
        focusPreviousChild();
        return;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SyncToModel();
        for (const char32_t ch : typed.toStdU32String())
            model_.KeyPress(ch);
        SyncFromModel();
        setCursorPosition(model_.SelStart());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TFmtLineEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    SyncToModel();
    model_.DoEnter();
    selectAll();
}

void TFmtLineEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A pop-up or another window taking the focus is no leaving of the edit.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    if (!Commit()) QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

TFmtUnitsButton::TFmtUnitsButton(TFmtEditLabel& label, QWidget* parent)
    : QToolButton(parent), label_(label) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Change the units"));
    SyncFromModel();
    connect(this, &QToolButton::clicked, this, [this] {
        const QPoint at = QCursor::pos();
        label_.Click(at.x(), at.y());
        SyncFromModel();
        if (OnUnitsChanged) OnUnitsChanged();
    });
}

void TFmtUnitsButton::SyncFromModel() {
    setText(Q(label_.Caption));
    setAccessibleName(QStringLiteral("Units ") + Q(label_.Caption));
}

} // namespace velko::gui
