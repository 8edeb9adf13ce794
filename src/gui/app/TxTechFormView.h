#pragma once
// The window every technical form shares, over the core's TTechForm: two tool bar rows with the
// standard actions, the entry grid filling the client area, the three-panel status bar and the
// context menu ("Copy to XML", "Clip screen"), plus Align. The actions only call the form's
// slots; the window repaints from what the form says afterwards (AfterCommand).
//
// Actions are found by their component names ("SolveAction", "AlignAction", ...), tool buttons
// and menu items likewise, so tests and descendants reach them with findChild.

#include "app/TxTechForm.h"
#include "app/TxFormPlacement.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace velko::gui {

class TEntryGridView;

class TTechFormView : public QMainWindow {
    Q_OBJECT
public:
    TTechFormView(TTechForm& form, const QString& componentName, QWidget* parent = nullptr);
    ~TTechFormView() override;

    TTechForm& Form() { return form_; }
    TEntryGridView* GridView() const { return grid_; }
    QAction* Action(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    QLabel* StatusPanel(int panel) const;
    QToolBar* ToolBar(int row) const { return row == 0 ? bar1_ : bar2_; }
    // The menu the grid's right button opens (the form's own "Copy to XML" / "Clip screen"
    // menu unless a descendant sets another).
    QMenu* GridPopup() const { return gridPopup_; }
    void SetGridPopup(QMenu* menu) { gridPopup_ = menu; }
    QMenu* FormPopup() const { return formPopup_; }

    // Shows or hides an action's tool button.
    void SetActionVisible(const QString& name, bool visible);

    // Align: column widths from the cell texts, then the window's size.
    void Align();
    // "Clip screen": the window in front (frame included where the platform allows) written as
    // "<program>.jpg" next to the program and put on the clipboard as a picture. ClipWriter
    // (when set) also gets the picture.
    void ClipScreen();
    std::function<void(const QImage& image)> ClipWriter;

    // Placement as the settings store keeps it, and back.
    TFormPlacement CurrentPlacement() const;
    void ApplyPlacement(const TFormPlacement& p);

    // Brings the window up to date with the form: status texts, grid, anything a descendant adds.
    virtual void AfterCommand();

protected:
    void changeEvent(QEvent* e) override;
    // Outside the grid the right button opens the form's own menu (Copy to XML, Clip screen).
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The form's action for a name ("OpenAction" -> OpenActionExecute).
    virtual void RunAction(const QString& name);
    void UpdateStatus();

    TTechForm& form_;
    TEntryGridView* grid_ = nullptr;
    QToolBar* bar1_ = nullptr;
    QToolBar* bar2_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QMenu* formPopup_ = nullptr;
    QMenu* gridPopup_ = nullptr;
};

} // namespace velko::gui
