#include "gui/geometry/TxCoilFieldViews.h"

#include "units/TxUnits.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko::gui {

// ---- TBoundFmtEdit ---------------------------------------------------------------------------

TBoundFmtEdit::TBoundFmtEdit(velko::TFmtEdit& model, QWidget* parent)
    : QLineEdit(parent), model_(model) {
    setReadOnly(model_.ReadOnly);
    model_.OnBeep = [] { QApplication::beep(); };
    // Edits that do not come through the keys (the context menu's paste, a drop) still reach
    // the model; its check on leaving the field applies to them as to typing.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (refreshing_) return;
        model_.SetText(text.toStdString());
        model_.SetModified(true);
    });
    Refresh();
}

void TBoundFmtEdit::Refresh() {
    refreshing_ = true;
    const QString t = QString::fromStdString(model_.Text());
    if (text() != t) setText(t);
    refreshing_ = false;
}

void TBoundFmtEdit::TakeSelection() {
    if (hasSelectedText())
        model_.SetSel(selectionStart(), static_cast<int>(selectedText().size()));
    else
        model_.SetSel(cursorPosition(), 0);
}

void TBoundFmtEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit committed();
        if (ArrowKeysMoveFocus) focusNextChild();
        e->accept();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (SpinKeys) {
            emit spin(key == Qt::Key_Up);
            e->accept();
            return;
        }
        if (ArrowKeysMoveFocus) {
            if (key == Qt::Key_Down)
                focusNextChild();
            else
                focusPreviousChild();
            e->accept();
            return;
        }
    }
    if (key == Qt::Key_Escape) {
        if (model_.Escape()) {
            Refresh();
            e->accept();
            return;
        }
        e->ignore(); // the dialog's own Escape
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        TakeSelection();
        model_.Paste(QApplication::clipboard()->text().toStdString());
    } else if (e->matches(QKeySequence::Cut)) {
        TakeSelection();
        QApplication::clipboard()->setText(QString::fromStdString(model_.Cut()));
    } else if (key == Qt::Key_Backspace) {
        TakeSelection();
        model_.Backspace();
    } else if (key == Qt::Key_Delete) {
        TakeSelection();
        if (model_.SelLength() == 0) {
            if (model_.SelStart() >= static_cast<int>(text().size())) return;
            model_.SetSel(model_.SelStart() + 1, 0);
        }
        model_.Backspace();
    } else if (!e->text().isEmpty() && e->text().at(0).isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TakeSelection();
        for (char32_t ch : e->text().toUcs4())
            model_.KeyPress(ch);
    } else {
        QLineEdit::keyPressEvent(e);
        return;
    }
    Refresh();
    if (model_.SelLength() > 0)
        setSelection(model_.SelStart(), model_.SelLength());
    else
        setCursorPosition(model_.SelStart());
    e->accept();
}

void TBoundFmtEdit::focusInEvent(QFocusEvent* e) {
    model_.DoEnter();
    QLineEdit::focusInEvent(e);
}

void TBoundFmtEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A pop-up (a menu, the units choice) takes the focus only for a moment.
    if (e->reason() == Qt::PopupFocusReason) return;
    if (model_.Modified()) emit editExit();
}

// ---- TUnitsLink ------------------------------------------------------------------------------

TUnitsLink::TUnitsLink(velko::TFmtEdit& model, QWidget* parent) : QLabel(parent), model_(model) {
    Refresh();
    if (UnitsCount(model_.UnitsType()) > 1) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr("Click to choose the units"));
    }
}

void TUnitsLink::Refresh() {
    setText(model_.UnitsType() == utNone
                ? QString()
                : QString::fromStdString(UnitsSymbol(model_.UnitsType(), model_.UnitsValue())));
    setAccessibleName(tr("Units") + QLatin1Char(' ') + text());
}

void TUnitsLink::mousePressEvent(QMouseEvent* e) {
    const int count = UnitsCount(model_.UnitsType());
    if (e->button() != Qt::LeftButton || count < 2) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("UnitsMenu"));
    for (int i = 0; i < count; ++i) {
        QAction* a = menu.addAction(QString::fromStdString(UnitsSymbol(model_.UnitsType(), i)));
        a->setData(i);
        a->setCheckable(true);
        a->setChecked(i == model_.UnitsValue());
    }
    QAction* chosen = menu.exec(mapToGlobal(QPoint(5, height())));
    if (!chosen) return;
    model_.SetUnitsValue(chosen->data().toInt());
    Refresh();
    emit unitsChanged();
}

// ---- TSpinButtons ----------------------------------------------------------------------------

TSpinButtons::TSpinButtons(const QString& name, QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    const int h = fontMetrics().height() * 3 / 4;
    for (bool up : {true, false}) {
        auto* b = new QToolButton(this);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFixedSize(h * 3 / 2, h);
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(name + (up ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setAccessibleName(name + (up ? tr(" up") : tr(" down")));
        connect(b, &QToolButton::clicked, this, [this, up] { emit spin(up); });
        box->addWidget(b);
        (up ? up_ : down_) = b;
    }
}

// ---- TLinkLabel ------------------------------------------------------------------------------

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    SetText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void TLinkLabel::SetText(const QString& text) {
    setText(QStringLiteral("<a href=\"#\" style=\"color:palette(link)\">%1</a>")
                .arg(text.toHtmlEscaped()));
    setAccessibleName(text);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

} // namespace velko::gui
