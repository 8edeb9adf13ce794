#pragma once
// The window-system half of Clip screen: grabs the window in front and hands the picture to the
// core, which writes "<program>.jpg" and puts it on the clipboard.
//
// What the platforms allow: on X11 the screen's pixels under the window's frame are read, so
// the title bar and border are in the picture; Wayland gives no program the screen's pixels and
// the offscreen platform has no screen, so there the window draws itself into the picture
// (its contents without the frame, which belongs to the compositor).

#include "app/TxClipScreen.h"

#include <QImage>

class QWidget;

namespace velko {
class IClipboard;
}

namespace velko::gui {

// The picture of `window` (its frame included where the platform allows), stretched by factor
// when it is not 1. frameIncluded tells which it was.
QImage GrabWindow(QWidget* window, double factor = 1.0, bool* frameIncluded = nullptr);

// Clip screen of the active window (else `fallback`'s window).
TClipResult ClipActiveWindow(QWidget* fallback, IClipboard* clipboard);

} // namespace velko::gui
