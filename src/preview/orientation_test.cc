// TIFF layouts and orientations: four quadrants of different colours, stored
// the same way in every file, with the orientation tag saying how they are
// to be shown. What each orientation shows is worked out by hand below.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using testing::TempDir;

enum Colour { red, lime, blue, yellow };
constexpr int rgb_of[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// Stored: red lime / blue yellow, 64 x 48. Shown, per orientation 1 to 8:
// top-left, top-right, bottom-left, bottom-right.
constexpr Colour shown[9][4] = {
    {},
    {red, lime, blue, yellow},  // 1 as stored
    {lime, red, yellow, blue},  // 2 mirrored
    {yellow, blue, lime, red},  // 3 turned half way
    {blue, yellow, red, lime},  // 4 upside down
    {red, blue, lime, yellow},  // 5 rows become columns
    {blue, red, yellow, lime},  // 6 turned a quarter clockwise
    {yellow, lime, blue, red},  // 7
    {lime, yellow, red, blue},  // 8 turned a quarter anticlockwise
};
constexpr const char* names[9] = {"",        "TopLeft",  "TopRight",    "BottomRight",
                                  "BottomLeft", "LeftTop", "RightTop", "RightBottom",
                                  "LeftBottom"};

class Tiff : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
    run("-size 32x24 xc:red -size 32x24 xc:lime +append \\( -size 32x24 xc:blue -size 32x24 "
        "xc:yellow +append \\) -append colour.png");
  }
  void run(const std::string& args) {
    std::string command = "cd '" + dir_.path() + "' && convert " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void expect_shown(const std::string& file, int orientation, int tolerance) {
    Thumbnail t = thumbnail_of_file(dir_ / file, nullptr);
    ASSERT_TRUE(t.ok()) << file << ": " << t.error;
    const bool turned = orientation >= 5;
    EXPECT_EQ(t.width, turned ? 48 : 64) << file;
    EXPECT_EQ(t.height, turned ? 64 : 48) << file;
    EXPECT_EQ(caption(t).rfind(turned ? "48 \u00d7 64" : "64 \u00d7 48", 0), 0u) << caption(t);
    for (int q = 0; q < 4; ++q) {
      const int x = (q % 2 == 0 ? 1 : 3) * t.width / 4, y = (q < 2 ? 1 : 3) * t.height / 4;
      const std::uint8_t* p = t.rgb.data() + (static_cast<std::size_t>(y) * t.width + x) * 3;
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(p[c], rgb_of[shown[orientation][q]][c], tolerance)
            << file << " quadrant " << q << " channel " << c;
      }
    }
  }
  // The quadrants as RGB (or RGBA) of `bits` per sample, packed from the
  // high bit down, in strips of 8 rows or in 16 x 16 tiles. libtiff writes
  // these itself: ImageMagick's tiles below 8 bits are not to be trusted.
  void write_packed(const std::string& file, int bits, bool alpha, bool tiled) {
    const int width = 64, height = 48, samples = alpha ? 4 : 3, max = (1 << bits) - 1;
    TIFF* tif = TIFFOpen((dir_ / file).c_str(), "w");
    ASSERT_NE(tif, nullptr) << file;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (alpha) {
      const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // `count` pixels of row y from column x0, at `out`.
    auto pack = [&](int x0, int count, int y, std::uint8_t* out) {
      int bit = 0;
      for (int x = x0; x < x0 + count; ++x) {
        const int* rgb = rgb_of[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
        for (int c = 0; c < samples; ++c) {
          const int v = c == 3 || rgb[c] == 255 ? max : 0;
          out[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
          bit += bits;
        }
      }
    };
    if (tiled) {
      TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
      std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tif)));
      const tmsize_t row_bytes = TIFFTileRowSize(tif);
      for (int top = 0; top < height; top += 16) {
        for (int left = 0; left < width; left += 16) {
          std::fill(tile.begin(), tile.end(), 0);
          for (int y = 0; y < 16; ++y) pack(left, 16, top + y, tile.data() + y * row_bytes);
          ASSERT_GE(TIFFWriteTile(tif, tile.data(), left, top, 0, 0), 0) << file;
        }
      }
    } else {
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
      std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tif)));
      for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        pack(0, width, y, row.data());
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1) << file;
      }
    }
    TIFFClose(tif);
  }
  TempDir dir_;
};

TEST_F(Tiff, EveryOrientationIsShownTheRightWayRound) {
  // Strips of 8 rows read as stored, palette strips through libtiff's RGBA
  // interface, and uncompressed tiles: each of them in several bands.
  // ImageMagick 7 writes the fewest bits that hold these four colours (a
  // 4-bit palette, or 4-bit RGB that libtiff cannot read): -depth 8 and the
  // type keep the layout each case names, with ImageMagick 6 as with 7.
  const struct {
    const char* kind;
    const char* args;
  } layouts[] = {
      {"strips", "-type TrueColor -depth 8 -compress LZW -define tiff:rows-per-strip=8"},
      {"palette", "-type Palette -compress LZW -define tiff:rows-per-strip=8"},
      {"tiles", "-type TrueColor -depth 8 -compress None -define tiff:tile-geometry=16x16"},
      {"strips4", "-type TrueColor -depth 4 -compress LZW -define tiff:rows-per-strip=8"},
  };
  for (const auto& layout : layouts) {
    for (int o = 1; o <= 8; ++o) {
      const std::string file = std::string(layout.kind) + "-" + names[o] + ".tif";
      run("colour.png -orient " + std::string(names[o]) + " " + layout.args + " " + file);
      expect_shown(file, o, 0);
    }
  }
}

TEST_F(Tiff, TiledFilesShowTheirPicture) {
  const struct {
    const char* file;
    const char* args;
    int tolerance;
  } cases[] = {
      {"none8.tif", "-type TrueColor -depth 8 -compress None", 0},
      {"none16.tif", "-type TrueColor -depth 16 -compress None", 0},
      {"lzw16.tif", "-type TrueColor -depth 16 -compress LZW", 0},
      {"alpha8.tif", "-type TrueColorAlpha -depth 8 -compress None", 0},
      {"cmyk.tif", "-colorspace CMYK -depth 8 -compress LZW", 8},
  };
  for (const auto& c : cases) {
    run("colour.png " + std::string(c.args) + " -define tiff:tile-geometry=16x16 " + c.file);
    expect_shown(c.file, 1, c.tolerance);
  }
}

// libtiff's RGBA interface refuses RGB below 8 bits, yet ImageMagick 7
// writes an image of a few pure colours as 4-bit RGB unless told otherwise.
TEST_F(Tiff, SamplesPackedBelowEightBitsShowTheirPicture) {
  for (int bits : {1, 2, 4}) {
    for (bool alpha : {false, true}) {
      for (bool tiled : {false, true}) {
        const std::string file = "packed" + std::to_string(bits) + (alpha ? "a" : "") +
                                 (tiled ? "-tiles" : "-strips") + ".tif";
        write_packed(file, bits, alpha, tiled);
        expect_shown(file, 1, 0);
      }
    }
  }
}

}  // namespace
}  // namespace velmora::preview
