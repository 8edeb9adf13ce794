#pragma once
// The units pop-up on screen: a borderless list of the unit symbols at the mouse, shown modally;
// Enter, Escape or a click closes it and the unit selected then is the answer.

#include "controls/TxUnitsForm.h"

#include <QListWidget>

namespace velko::gui {

class TUnitsPopupList : public QListWidget {
    Q_OBJECT
public:
    TUnitsPopupList();

signals:
    void done();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

class QtUnitsPopup : public IUnitsPopup {
public:
    int Choose(const TUnitsForm& form, int screenX, int screenY) override;
};

} // namespace velko::gui
