#include "files/TxErrors.h"
#include "files/TxJpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velko {
namespace {

TRgbImage Gradient(int w, int h) {
    TRgbImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            img.Pixels.push_back(static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)));
            img.Pixels.push_back(static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)));
            img.Pixels.push_back(0x80);
        }
    return img;
}

TEST(Jpeg, WrittenFileStartsWithTheMarkerAndDecodesToTheSamePicture) {
    const auto dir = std::filesystem::path(std::getenv("HOME")) / "jpeg";
    std::filesystem::create_directories(dir);
    const std::string name = ClipFileName(dir.string(), "velko");
    EXPECT_EQ(name, (dir / "velko.jpg").string());
    { std::ofstream(name) << "an older clip, longer than nothing at all"; }
    const TRgbImage img = Gradient(97, 41); // sizes that are no multiple of the 8 x 8 blocks
    WriteJpegFile(name, img);
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 1]), 0xD9);
    TRgbImage back;
    ASSERT_TRUE(DecodeJpeg(bytes, back));
    ASSERT_EQ(back.Width, 97);
    ASSERT_EQ(back.Height, 41);
    // Lossy, but close: every channel within a small distance on a smooth picture.
    int worst = 0;
    for (std::size_t i = 0; i < img.Pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(img.Pixels[i]) - int(back.Pixels[i])));
    EXPECT_LT(worst, 24);
}

TEST(Jpeg, BadPicturesAndBadDataAreRefusedWithoutEndingTheProcess) {
    EXPECT_THROW(EncodeJpeg(TRgbImage{}), EVelkoError);
    TRgbImage short_{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_THROW(EncodeJpeg(short_), EVelkoError);
    TRgbImage back;
    EXPECT_FALSE(DecodeJpeg("not a jpeg at all", back));
    // A truncated file: the header is there, the picture is not.
    const std::string bytes = EncodeJpeg(Gradient(16, 16));
    EXPECT_FALSE(DecodeJpeg(bytes.substr(0, 20), back));
    EXPECT_EQ(back.Width, 0);
    EXPECT_THROW(WriteJpegFile("/nonexistent-folder/velko.jpg", Gradient(2, 2)), EFileError);
}

} // namespace
} // namespace velko
