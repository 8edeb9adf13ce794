#pragma once
// JPEG files through libjpeg-turbo: the screen clip is written as a baseline JPEG of the
// captured window; the reader serves the tests and any view that wants to show a clip again.

#include <cstdint>
#include <string>
#include <vector>

namespace velko {

// An 8-bit RGB picture, rows top to bottom, 3 bytes a pixel, no padding.
struct TRgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// The JPEG bytes of an image (quality 1..100). Throws EVelkoError for an empty or inconsistent
// image or when the library refuses it.
std::string EncodeJpeg(const TRgbImage& image, int quality = 90);
// Writes EncodeJpeg into fileName, replacing an existing file; throws EFileError
// ("Unable to write to %s") when the file cannot be written.
void WriteJpegFile(const std::string& fileName, const TRgbImage& image, int quality = 90);
// Decodes JPEG bytes into RGB; false (image untouched) for data that is no readable JPEG.
bool DecodeJpeg(const std::string& bytes, TRgbImage& image);

// Where the screen clip goes: the program folder, the program base name, ".jpg".
std::string ClipFileName(const std::string& programFolder, const std::string& programBaseName);

} // namespace velko
