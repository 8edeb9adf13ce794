// circpics: draws the circuit pictures of the fin and tube editor. One picture per number of rows
// and tubes per circuit: the end view of the coil block, the tube places of the rows the circuit
// uses, the circuit's tubes in the order the refrigerant flows with their return bends (solid on
// the near end plate, dashed on the far one), the inlet and the outlet, and the air direction.
//
//     circpics OUTPUT_FOLDER
//
// The pictures are 8-bit palette PNG files compressed with zlib.

#include "geometry/TxCircuitPicture.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using velko::TCircuitLayout;

enum TColour : std::uint8_t {
    cWhite,
    cBlack,
    cBlock,    // outline of the fin block
    cPlace,    // outline of a tube place of another circuit
    cTube,     // outline of a tube of this circuit
    cTubeFill, // inside of a tube of this circuit
    cNearBend,
    cFarBend,
    cInlet,
    cOutlet,
    cAir,
    cColourCount
};

constexpr std::array<std::array<std::uint8_t, 3>, cColourCount> kPalette = {{
    {255, 255, 255},
    {0, 0, 0},
    {150, 150, 150},
    {200, 200, 200},
    {60, 60, 60},
    {215, 225, 240},
    {25, 80, 190},
    {110, 150, 225},
    {0, 140, 60},
    {200, 40, 30},
    {90, 90, 90},
}};

// 5 x 7 glyphs, one byte per row, bit 4 the left column.
struct TGlyph {
    char Ch;
    std::array<std::uint8_t, 7> Rows;
};
constexpr TGlyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
};

class TCanvas {
public:
    TCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, cWhite) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    const std::vector<std::uint8_t>& Pixels() const { return px_; }

    void Set(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = c;
    }
    void Disc(double cx, double cy, double r, std::uint8_t c) {
        for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r));
             ++y)
            for (int x = static_cast<int>(std::floor(cx - r));
                 x <= static_cast<int>(std::ceil(cx + r)); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
    }
    void Ring(double cx, double cy, double r, double width, std::uint8_t c) {
        for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r));
             ++y)
            for (int x = static_cast<int>(std::floor(cx - r));
                 x <= static_cast<int>(std::ceil(cx + r)); ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d <= r && d >= r - width) Set(x, y, c);
            }
    }
    // A line of the given width; dash > 0 draws dashes of that length.
    void Line(double x0, double y0, double x1, double y1, double width, std::uint8_t c,
              double dash = 0) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const double s = len * i / steps;
            if (dash > 0 && static_cast<int>(s / dash) % 2 == 1) continue;
            Disc(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, width / 2, c);
        }
    }
    void Rect(int x0, int y0, int x1, int y1, std::uint8_t c) {
        for (int x = x0; x <= x1; ++x) {
            Set(x, y0, c);
            Set(x, y1, c);
        }
        for (int y = y0; y <= y1; ++y) {
            Set(x0, y, c);
            Set(x1, y, c);
        }
    }
    // An arrow from (x0, y0) to (x1, y1) with its head at the end.
    void Arrow(double x0, double y0, double x1, double y1, std::uint8_t c) {
        Line(x0, y0, x1, y1, 3, c);
        const double a = std::atan2(y1 - y0, x1 - x0);
        for (double side : {-1.0, 1.0})
            Line(x1, y1, x1 - 9 * std::cos(a + side * 0.5), y1 - 9 * std::sin(a + side * 0.5), 3,
                 c);
    }
    static int TextWidth(const std::string& s, int scale) {
        return static_cast<int>(s.size()) * 6 * scale - scale;
    }
    void Text(int x, int y, const std::string& s, int scale, std::uint8_t c) {
        for (char ch : s) {
            for (const TGlyph& g : kFont) {
                if (g.Ch != ch) continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.Rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                            for (int dy = 0; dy < scale; ++dy)
                                for (int dx = 0; dx < scale; ++dx)
                                    Set(x + col * scale + dx, y + row * scale + dy, c);
            }
            x += 6 * scale;
        }
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

constexpr int kPitchX = 28; // between rows, along the air flow
constexpr int kPitchY = 24; // between tube places, across the air flow
constexpr double kTubeR = 7.5;
constexpr int kScale = 2;   // text
constexpr int kLeft = 70;   // room for the outlet arrow and its label
constexpr int kRight = 70;  // room for the inlet arrow and its label
constexpr int kTop = 44;    // room for the title
constexpr int kBottom = 52; // room for the air arrow

TCanvas Draw(const TCircuitLayout& L) {
    const std::string title = std::to_string(L.Rows) + (L.Rows == 1 ? " ROW  " : " ROWS  ") +
                              std::to_string(L.Tubes) + (L.Tubes == 1 ? " TUBE" : " TUBES");
    const int blockW = (L.Rows - 1) * kPitchX;
    const int blockH = (L.High - 1) * kPitchY + (L.Rows > 1 ? kPitchY / 2 : 0);
    const int w = std::max(kLeft + blockW + kRight, TCanvas::TextWidth(title, kScale) + 20);
    const int h = kTop + blockH + kPitchY + kBottom;
    TCanvas cv(w, h);
    const int x0 = (w - blockW) / 2;
    const int y0 = kTop + kPitchY / 2;
    // Staggered rows: every second row sits half a pitch lower.
    const auto cx = [&](int col) { return static_cast<double>(x0 + col * kPitchX); };
    const auto cy = [&](int col, int place) {
        return static_cast<double>(y0 + place * kPitchY + (col % 2 == 1 ? kPitchY / 2 : 0));
    };

    cv.Text((w - TCanvas::TextWidth(title, kScale)) / 2, 10, title, kScale, cBlack);
    // The fin block: the rows and tube places this circuit's share of the coil spans.
    cv.Rect(x0 - kPitchX / 2, y0 - kPitchY / 2, x0 + blockW + kPitchX / 2,
            y0 + blockH + kPitchY / 2, cBlock);
    for (int col = 0; col < L.Rows; ++col)
        for (int place = 0; place < L.High; ++place)
            cv.Ring(cx(col), cy(col, place), kTubeR, 1.2, cPlace);

    // Return bends, behind the tubes.
    for (std::size_t i = 0; i + 1 < L.Path.size(); ++i) {
        const auto& a = L.Path[i];
        const auto& b = L.Path[i + 1];
        if (a.NearEnd)
            cv.Line(cx(a.Column), cy(a.Column, a.Place), cx(b.Column), cy(b.Column, b.Place), 4,
                    cNearBend);
        else
            cv.Line(cx(a.Column), cy(a.Column, a.Place), cx(b.Column), cy(b.Column, b.Place), 3,
                    cFarBend, 5);
    }
    for (const auto& t : L.Path) {
        cv.Disc(cx(t.Column), cy(t.Column, t.Place), kTubeR, cTubeFill);
        cv.Ring(cx(t.Column), cy(t.Column, t.Place), kTubeR, 2, cTube);
    }

    // Inlet from the right into the first tube, outlet from the last tube to the left.
    const auto& first = L.Path.front();
    const auto& last = L.Path.back();
    const double ix = cx(first.Column), iy = cy(first.Column, first.Place);
    cv.Arrow(w - 8.0, iy, ix + kTubeR + 2, iy, cInlet);
    cv.Text(w - 8 - TCanvas::TextWidth("IN", kScale), static_cast<int>(iy) - 22, "IN", kScale,
            cInlet);
    const double ox = cx(last.Column), oy = cy(last.Column, last.Place);
    cv.Arrow(ox - kTubeR - 2, oy, 8.0, oy, cOutlet);
    cv.Text(8, static_cast<int>(oy) + 8, "OUT", kScale, cOutlet);

    // The air crosses the rows from left to right.
    const int ay = h - kBottom / 2 + 4;
    const int airText = TCanvas::TextWidth("AIR", kScale);
    cv.Text(x0 - kPitchX / 2, ay - 7, "AIR", kScale, cAir);
    cv.Arrow(x0 - kPitchX / 2 + airText + 8, ay,
             std::max(x0 + blockW + kPitchX / 2, x0 - kPitchX / 2 + airText + 40), ay, cAir);
    return cv;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>((v >> s) & 0xFF));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    Put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

bool WritePng(const std::string& path, const TCanvas& cv) {
    std::string ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(cv.Width()));
    Put32(ihdr, static_cast<std::uint32_t>(cv.Height()));
    ihdr += std::string("\x08\x03\x00\x00\x00", 5); // 8-bit palette, deflate, no interlace
    std::string plte;
    for (const auto& c : kPalette)
        for (std::uint8_t v : c)
            plte.push_back(static_cast<char>(v));
    // Each scan line starts with its filter type (0: none).
    std::string raw;
    raw.reserve(static_cast<std::size_t>(cv.Width() + 1) * cv.Height());
    for (int y = 0; y < cv.Height(); ++y) {
        raw.push_back('\0');
        const auto* row = cv.Pixels().data() + static_cast<std::size_t>(y) * cv.Width();
        raw.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(cv.Width()));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string idat(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(idat.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    idat.resize(size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "PLTE", plte);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", "");
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: circpics OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "circpics: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (int rows = 1; rows <= velko::kCircuitPictureMaxRows; ++rows) {
        for (int tubes = 1; tubes <= velko::kCircuitPictureMaxTubes; ++tubes) {
            const std::string name = velko::CircuitPictureName(rows, tubes);
            if (!WritePng((folder / name).string(), Draw(velko::CircuitLayout(rows, tubes)))) {
                std::fprintf(stderr, "circpics: cannot write %s\n", (folder / name).c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("circpics: %d pictures in %s\n", written, folder.c_str());
    return 0;
}
