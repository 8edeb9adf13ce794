#pragma once
// Clip screen: a picture of the window in front is written next to the program as
// <program base name>.jpg (replacing an older clip) and put on the clipboard.

#include "files/TxJpeg.h"

#include <string>

namespace velko {

class IClipboard;

struct TClipResult {
    std::string FileName; // where the clip was (or would have been) written
    bool Written = false;
    std::string Error; // why it was not written
};

// The picture is already grabbed (and scaled, for a factor other than 1) by the window system.
// The clipboard gets it even when the file cannot be written (a read-only installation).
TClipResult ClipScreen(const TRgbImage& shot, IClipboard* clipboard);

} // namespace velko
