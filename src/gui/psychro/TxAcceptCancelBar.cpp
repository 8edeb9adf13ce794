#include "gui/psychro/TxAcceptCancelBar.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

namespace velko::gui {

TAcceptCancelBar MakeAcceptCancelBar(QWidget* dialog, const QString& acceptTip) {
    TAcceptCancelBar r;
    auto* bar = new QToolBar(dialog);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setAccessibleName(QStringLiteral("Commands"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* accept = bar->addAction(dialog->style()->standardIcon(QStyle::SP_DialogApplyButton),
                                  QStringLiteral("&Accept"));
    accept->setObjectName(QStringLiteral("AcceptAction"));
    accept->setToolTip(acceptTip);
    auto* cancel = bar->addAction(dialog->style()->standardIcon(QStyle::SP_DialogCancelButton),
                                  QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("CancelAction"));
    for (QAction* a : {accept, cancel})
        if (QWidget* b = bar->widgetForAction(a)) {
            b->setObjectName(QStringLiteral("Button") + a->objectName().chopped(6));
            b->setAccessibleName(a->text().remove(QChar('&')));
        }
    r.Bar = bar;
    r.Accept = accept;
    r.Cancel = cancel;
    return r;
}

} // namespace velko::gui
