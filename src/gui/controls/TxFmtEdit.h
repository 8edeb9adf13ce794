#pragma once
// The formatted edit on screen: a QLineEdit whose every key, paste and focus change goes to the
// core's TFmtEdit, which decides what the text becomes; the view only shows it. A refused value
// beeps and keeps the focus. With ArrowKeysMoveFocus, Enter and Down move the focus to the next
// control and Up to the previous one (the dialog-style windows).
// TFmtEditLabel shows the unit symbol of the edits linked to it and opens the units pop-up.

#include "controls/TxFmtEdit.h"

#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace velko::gui {

class TFmtEditLabel;

class TFmtEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFmtEdit(QWidget* parent = nullptr);
    ~TFmtEdit() override;

    velko::TFmtEdit& Model() { return model_; }
    const velko::TFmtEdit& Model() const { return model_; }

    // Shows the model's text again (after the program changed the model).
    void Refresh();
    // Base-unit value in and out.
    void SetValue(const TVariant& value);
    TVariant Value() const { return model_.GetValue(); }
    void SetUnitsLabel(TFmtEditLabel* label);
    TFmtEditLabel* UnitsLabel() const { return label_; }

    bool ArrowKeysMoveFocus = false;

signals:
    // The focus left after the text passed its check (the window's OnExit).
    void editExit();
    // Enter pressed and the text passed its check.
    void committed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void TakeSelection();
    void ShowModel();
    bool CommitModel();
    velko::TFmtEdit model_;
    TFmtEditLabel* label_ = nullptr;
    bool refocusing_ = false;
};

class TFmtEditLabel : public QLabel {
    Q_OBJECT
public:
    explicit TFmtEditLabel(QWidget* parent = nullptr);
    ~TFmtEditLabel() override;

    velko::TFmtEditLabel& Model() { return model_; }
    const std::vector<TFmtEdit*>& Edits() const { return edits_; }
    // Shows the model's caption again.
    void Refresh();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class TFmtEdit;
    velko::TFmtEditLabel model_;
    std::vector<TFmtEdit*> edits_;
};

} // namespace velko::gui
