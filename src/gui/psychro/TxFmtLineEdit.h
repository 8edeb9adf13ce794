#pragma once
// A Qt line edit driven by the core's formatted-edit model (TFmtEdit): typed characters go
// through the model's filter, the model decides the text, and leaving the edit commits through
// the owner's exit handler. The unit label next to it is a flat button showing the model label's
// caption; a click opens the units pop-up for the edits linked to that label.

#include "controls/TxFmtEdit.h"

#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace velko::gui {

class TFmtLineEdit : public QLineEdit {
    Q_OBJECT
public:
    TFmtLineEdit(TFmtEdit& model, QWidget* parent = nullptr);

    TFmtEdit& Model() { return model_; }
    // Shows the model's text (after the model changed it).
    void SyncFromModel();
    // Runs when the focus leaves (or Enter is pressed) with a modified text: false keeps the
    // focus in the edit (the model has shown the clamped value).
    std::function<bool()> OnExit;
    // Commits as leaving would; answers whether the focus may go.
    bool Commit();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void SyncToModel();
    TFmtEdit& model_;
    bool committing_ = false;
};

class TFmtUnitsButton : public QToolButton {
    Q_OBJECT
public:
    TFmtUnitsButton(TFmtEditLabel& label, QWidget* parent = nullptr);
    void SyncFromModel();
    // After the units changed: the edits show their values again.
    std::function<void()> OnUnitsChanged;

private:
    TFmtEditLabel& label_;
};

} // namespace velko::gui
