#include "gui/app/TxQtImage.h"

#include <cstring>

namespace velko::gui {

TRgbImage ToRgbImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TRgbImage out;
    out.Width = rgb.width();
    out.Height = rgb.height();
    const std::size_t row = static_cast<std::size_t>(out.Width) * 3;
    out.Pixels.resize(row * static_cast<std::size_t>(out.Height));
    // Qt pads its rows to 4 bytes; the core's rows have no padding.
    for (int y = 0; y < out.Height; ++y)
        std::memcpy(out.Pixels.data() + row * static_cast<std::size_t>(y), rgb.constScanLine(y), row);
    return out;
}

QImage ToQImage(const TRgbImage& image) {
    QImage out(image.Width, image.Height, QImage::Format_RGB888);
    const std::size_t row = static_cast<std::size_t>(image.Width) * 3;
    if (image.Pixels.size() < row * static_cast<std::size_t>(image.Height)) return QImage();
    for (int y = 0; y < image.Height; ++y)
        std::memcpy(out.scanLine(y), image.Pixels.data() + row * static_cast<std::size_t>(y), row);
    return out;
}

} // namespace velko::gui
