#include "gui/controls/TxUnitsPopup.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace velko::gui {

TUnitsPopupList::TUnitsPopupList() : QListWidget(nullptr) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("UnitsPopup"));
    setAccessibleName(QStringLiteral("Units"));
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
}

void TUnitsPopupList::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        hide();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TUnitsPopupList::mousePressEvent(QMouseEvent* e) {
    if (QListWidgetItem* item = itemAt(e->position().toPoint())) setCurrentItem(item);
    // A press outside the list closes it too (Qt sends the press of a pop-up there).
    e->accept();
    hide();
}

void TUnitsPopupList::hideEvent(QHideEvent* e) {
    QListWidget::hideEvent(e);
    emit done();
}

int QtUnitsPopup::Choose(const TUnitsForm& form, int screenX, int screenY) {
    TUnitsPopupList list;
    if (QWidget* active = QApplication::activeWindow()) list.setFont(active->font());
    int widest = 0;
    const QFontMetrics fm = list.fontMetrics();
    for (const std::string& item : form.Items()) {
        const QString text = QString::fromStdString(item);
        list.addItem(text);
        widest = std::max(widest, fm.horizontalAdvance(text));
    }
    const int itemHeight = fm.height() + 4;
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSizeHint(QSize(0, itemHeight));
    list.setCurrentRow(std::clamp(form.ItemIndex, 0, std::max(list.count() - 1, 0)));
    const int frame = 2 * list.frameWidth();
    const int width = TUnitsForm::PopupWidth(widest) + frame;
    const int height = form.PopupHeight(itemHeight) + frame;
    QRect r(screenX, screenY, width, height);
    if (QScreen* screen = QGuiApplication::screenAt(QPoint(screenX, screenY))) {
        const QRect avail = screen->availableGeometry();
        if (r.right() > avail.right()) r.moveRight(avail.right());
        if (r.bottom() > avail.bottom()) r.moveBottom(avail.bottom());
        if (r.left() < avail.left()) r.moveLeft(avail.left());
        if (r.top() < avail.top()) r.moveTop(avail.top());
    }
    list.setGeometry(r);
    QEventLoop loop;
    QObject::connect(&list, &TUnitsPopupList::done, &loop, &QEventLoop::quit);
    list.show();
    list.setFocus(Qt::PopupFocusReason);
    if (list.isVisible()) loop.exec();
    return list.currentRow() < 0 ? form.ItemIndex : list.currentRow();
}

} // namespace velko::gui
