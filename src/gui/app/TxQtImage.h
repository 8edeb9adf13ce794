#pragma once
// Pictures between Qt and the core's RGB image (the JPEG writer and the clipboard interface).

#include "files/TxJpeg.h"

#include <QImage>

namespace velko::gui {

TRgbImage ToRgbImage(const QImage& image);
QImage ToQImage(const TRgbImage& image);

} // namespace velko::gui
