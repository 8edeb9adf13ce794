#include "DesignFixture.h"

#include "app/TxAppServices.h"
#include "app/TxClipScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velko {
namespace {

struct ImageClipboard : IClipboard {
    TRgbImage image;
    void SetText(const std::string&) override {}
    void SetImage(const TRgbImage& i) override { image = i; }
};

class ClipScreenTest : public test::DesignTest {};

TEST_F(ClipScreenTest, WritesTheProgramsJpegAndPutsThePictureOnTheClipboard) {
    TRgbImage shot{20, 10, std::vector<std::uint8_t>(20 * 10 * 3, 0x40)};
    ImageClipboard clip;
    const TClipResult r = ClipScreen(shot, &clip);
    EXPECT_TRUE(r.Written) << r.Error;
    EXPECT_EQ(r.FileName, Path("prog/velko.jpg"));
    TRgbImage back;
    ASSERT_TRUE(DecodeJpeg(test::ReadBytes(r.FileName), back));
    EXPECT_EQ(back.Width, 20);
    EXPECT_EQ(clip.image.Width, 20);

    // A program folder that cannot be written still gives the clipboard its picture.
    std::filesystem::remove_all(Path("prog"));
    ImageClipboard clip2;
    const TClipResult bad = ClipScreen(shot, &clip2);
    EXPECT_FALSE(bad.Written);
    EXPECT_NE(bad.Error.find("Unable to write to"), std::string::npos) << bad.Error;
    EXPECT_EQ(clip2.image.Height, 10);
}

} // namespace
} // namespace velko
