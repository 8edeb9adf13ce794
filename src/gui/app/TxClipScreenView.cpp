#include "gui/app/TxClipScreenView.h"

#include "app/TxAppServices.h"
#include "gui/app/TxQtImage.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace velko::gui {

QImage GrabWindow(QWidget* window, double factor, bool* frameIncluded) {
    if (frameIncluded) *frameIncluded = false;
    if (!window) return QImage();
    window = window->window();
    QImage picture;
    // Only X11 lets a program read the screen under its frame.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen* screen = window->screen()) {
            const QRect frame = window->frameGeometry();
            const QPixmap shot =
                screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            if (!shot.isNull()) {
                picture = shot.toImage();
                if (frameIncluded) *frameIncluded = true;
            }
        }
    }
    if (picture.isNull()) picture = window->grab().toImage();
    if (!picture.isNull() && factor != 1.0 && factor > 0)
        picture = picture.scaled(qRound(picture.width() * factor), qRound(picture.height() * factor),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

TClipResult ClipActiveWindow(QWidget* fallback, IClipboard* clipboard) {
    QWidget* front = QApplication::activeWindow();
    if (!front) front = fallback;
    const QImage picture = GrabWindow(front);
    return ClipScreen(ToRgbImage(picture), clipboard);
}

} // namespace velko::gui
