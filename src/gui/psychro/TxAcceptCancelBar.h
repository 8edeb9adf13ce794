#pragma once
// The command bar the psychrometric dialogs share: "Accept" and "Cancel" with their standard
// icons and text beside them, the actions named AcceptAction / CancelAction and their buttons
// ButtonAccept / ButtonCancel (accessible names without the "&").

#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace velko::gui {

struct TAcceptCancelBar {
    QToolBar* Bar = nullptr;
    QAction* Accept = nullptr;
    QAction* Cancel = nullptr;
};

TAcceptCancelBar MakeAcceptCancelBar(QWidget* dialog, const QString& acceptTip);

} // namespace velko::gui
