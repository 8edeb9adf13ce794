// The circuit pictures drawn at build time: the layout of one circuit, and every picture the
// editor can ask for present in the runnable tree as a PNG that decodes.

#include "geometry/TxCircuitPicture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velko {
namespace {

TEST(CircuitPicture, NamesRoundBothNumbers) {
    EXPECT_EQ(CircuitPictureName(3, 6), "3r6t.png");
    EXPECT_EQ(CircuitPictureName(2.5, 56.0 / 9), "3r6t.png");
    EXPECT_EQ(CircuitPictureName(20, 64), "20r64t.png");
}

TEST(CircuitPicture, LayoutVisitsEachPlaceOnceAlongTheSerpentine) {
    for (int rows = 1; rows <= kCircuitPictureMaxRows; ++rows) {
        for (int tubes = 1; tubes <= kCircuitPictureMaxTubes; ++tubes) {
            const TCircuitLayout L = CircuitLayout(rows, tubes);
            ASSERT_EQ(static_cast<int>(L.Path.size()), tubes);
            ASSERT_GE(L.High * rows, tubes);
            // The refrigerant enters at the top of the row the air leaves from.
            EXPECT_EQ(L.Path.front().Column, rows - 1);
            EXPECT_EQ(L.Path.front().Place, 0);
            std::set<std::pair<int, int>> seen;
            for (std::size_t i = 0; i < L.Path.size(); ++i) {
                const TCircuitTube& t = L.Path[i];
                ASSERT_TRUE(t.Column >= 0 && t.Column < rows && t.Place >= 0 && t.Place < L.High);
                EXPECT_TRUE(seen.insert({t.Column, t.Place}).second) << rows << "r" << tubes;
                if (i == 0) continue;
                // Each return bend joins neighbours: the next place in the row, or the same
                // place in the next row against the air; the bends alternate end plates.
                const TCircuitTube& p = L.Path[i - 1];
                const int dc = p.Column - t.Column, dp = std::abs(p.Place - t.Place);
                EXPECT_TRUE((dc == 0 && dp == 1) || (dc == 1 && dp == 0)) << rows << "r" << tubes;
                EXPECT_NE(p.NearEnd, t.NearEnd);
            }
        }
    }
}

// A PNG reader just strict enough to prove a file is a whole, valid image: signature, chunk
// CRCs, header, palette, and image data that inflates to exactly one filtered scan line per row.
struct TPng {
    std::uint32_t Width = 0, Height = 0;
    int ColourType = -1;
    std::vector<std::uint8_t> Pixels; // palette indexes
    std::size_t PaletteSize = 0;
};

std::uint32_t Get32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) |
           (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

std::string DecodePng(const std::string& bytes, TPng& png) {
    if (bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return "signature";
    std::size_t at = 8;
    std::string idat;
    bool end = false;
    while (!end) {
        if (at + 12 > bytes.size()) return "truncated";
        const std::uint32_t len = Get32(bytes, at);
        if (at + 12 + len > bytes.size()) return "truncated chunk";
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, len);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), len + 4);
        if (crc != Get32(bytes, at + 8 + len)) return "CRC of " + type;
        if (type == "IHDR") {
            png.Width = Get32(data, 0);
            png.Height = Get32(data, 4);
            if (data[8] != 8) return "bit depth";
            png.ColourType = data[9];
        } else if (type == "PLTE") {
            png.PaletteSize = len / 3;
        } else if (type == "IDAT") {
            idat += data;
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + len;
    }
    if (png.ColourType != 3 || png.PaletteSize == 0) return "not a palette image";
    const std::size_t stride = png.Width + 1;
    std::vector<std::uint8_t> raw(stride * png.Height + 1);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK)
        return "inflate";
    if (size != stride * png.Height) return "image data size";
    for (std::uint32_t y = 0; y < png.Height; ++y) {
        if (raw[y * stride] != 0) return "filter";
        for (std::uint32_t x = 0; x < png.Width; ++x) {
            const std::uint8_t v = raw[y * stride + 1 + x];
            if (v >= png.PaletteSize) return "index outside the palette";
            png.Pixels.push_back(v);
        }
    }
    return std::string();
}

TEST(CircuitPicture, EveryCaseIsInTheRunnableTreeAndDecodes) {
    const std::string folder = VELKO_CIRCUIT_PICTURES;
    for (int rows = 1; rows <= kCircuitPictureMaxRows; ++rows) {
        for (int tubes = 1; tubes <= kCircuitPictureMaxTubes; ++tubes) {
            const std::string name = folder + "/" + CircuitPictureName(rows, tubes);
            std::ifstream in(name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            TPng png;
            const std::string error = DecodePng(bytes, png);
            ASSERT_EQ(error, "") << name;
            EXPECT_GT(png.Width, 100u);
            // Taller with more tube places per row.
            const TCircuitLayout L = CircuitLayout(rows, tubes);
            EXPECT_GT(png.Height, static_cast<std::uint32_t>(L.High * 20)) << name;
            // The inlet (8) and outlet (9) colours are both drawn.
            std::set<std::uint8_t> colours(png.Pixels.begin(), png.Pixels.end());
            EXPECT_TRUE(colours.count(8) && colours.count(9)) << name;
        }
    }
}

} // namespace
} // namespace velko
