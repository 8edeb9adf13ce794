#pragma once
// Small views the coil windows share: a line edit bound to a formatted-edit model that another
// object owns (the editor's logic keeps its edits), a units label that opens the unit choices of
// its edit, spin buttons, and a label that acts as a link.

#include "controls/TxFmtEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace velko::gui {

// Every key, paste and focus change goes to the model, which decides what the text becomes.
class TBoundFmtEdit : public QLineEdit {
    Q_OBJECT
public:
    TBoundFmtEdit(velko::TFmtEdit& model, QWidget* parent = nullptr);

    velko::TFmtEdit& Model() { return model_; }
    // Shows the model's text again (after the program changed it).
    void Refresh();

    // Up and Down spin the value (a field with spin buttons).
    bool SpinKeys = false;
    // Enter and Down move the focus to the next control, Up to the previous (the settings
    // dialog). Spin keys win over this where both are set.
    bool ArrowKeysMoveFocus = false;

signals:
    // The focus left after the text was changed; the window applies the field.
    void editExit();
    // Enter was pressed.
    void committed();
    void spin(bool up);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void TakeSelection();
    velko::TFmtEdit& model_;
    bool refreshing_ = false;
};

// The unit symbol of an edit; a click offers the quantity's units.
class TUnitsLink : public QLabel {
    Q_OBJECT
public:
    TUnitsLink(velko::TFmtEdit& model, QWidget* parent = nullptr);
    void Refresh();

signals:
    void unitsChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    velko::TFmtEdit& model_;
};

// An up and a down arrow beside a field.
class TSpinButtons : public QWidget {
    Q_OBJECT
public:
    TSpinButtons(const QString& name, QWidget* parent = nullptr);
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

signals:
    void spin(bool up);

private:
    QToolButton* up_;
    QToolButton* down_;
};

// A label drawn and clicked like a link.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent = nullptr);
    void SetText(const QString& text);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko::gui
