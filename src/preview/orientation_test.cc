// TIFF layouts and orientations: four quadrants of different colours, stored
// the same way in every file, with the orientation tag saying how they are
// to be shown. What each orientation shows is worked out by hand below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace velmora::preview
