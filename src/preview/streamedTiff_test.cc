// TIFF strips and tiles, made by ImageMagick from known pixels: the
// thumbnail must be their plain box average, and a piece that cannot be
// read must end the picture there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "preview/streamedImages.h"
#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using streamed::box_average;
using streamed::convert_600x403;
using streamed::expect_thumbnail_of;
using streamed::Image;
using streamed::pattern;
using streamed::write_raw_rgb;
using testing::TempDir;

TEST(StreamedTiff, StripsAndTilesGiveTheBoxAverage) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  TempDir dir;
  const Image im = pattern(600, 403, false);
  write_raw_rgb(dir / "pixels.rgb", im);
  const struct {
    const char* name;
    const char* options;
  } cases[] = {
      {"strips.tif", "-compress LZW -define tiff:rows-per-strip=7"},
      {"one-strip.tif", "-compress None -define tiff:rows-per-strip=403"},
      {"tiles.tif", "-compress Zip -define tiff:tile-geometry=64x48"},
      {"deep-tiles.tif", "-depth 16 -compress None -define tiff:tile-geometry=128x128"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(convert_600x403(dir, "rgb:pixels.rgb", c.options, c.name));
    expect_thumbnail_of(thumbnail_of_file(dir / c.name, nullptr), im, 1, c.name);
  }
}

TEST(StreamedTiff, AStripOrTileThatCannotBeReadEndsThePictureThere) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  TempDir dir;
  const Image im = pattern(600, 403, false);
  write_raw_rgb(dir / "pixels.rgb", im);
  const struct {
    const char* name;
    const char* options;
    int offsets_tag;
    std::uint32_t pieces, broken;
    int cut;  // the first row not shown
  } cases[] = {
      // Strip 20 of 58: on one thread or several, the same picture.
      {"strips.tif", "-define tiff:rows-per-strip=7", 273, 58, 20, 20 * 7},
      // Tile 4 of the third row of tiles leaves out that whole row.
      {"tiles.tif", "-define tiff:tile-geometry=64x48", 324, 90, 2 * 10 + 4, 2 * 48},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(convert_600x403(dir, "rgb:pixels.rgb", std::string("-compress None ") + c.options,
                                c.name));
    // The piece's data moved past the end of the file.
    std::string file = testing::read_file(dir / c.name);
    ASSERT_EQ(file.compare(0, 2, "II"), 0);
    auto u16 = [&](std::size_t at) { return std::uint8_t(file[at]) | std::uint8_t(file[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    const std::size_t ifd = u32(4);
    std::size_t offsets = 0;
    for (int i = 0; i < u16(ifd); ++i) {
      const std::size_t e = ifd + 2 + 12 * i;
      if (u16(e) == c.offsets_tag) {
        ASSERT_EQ(u16(e + 2), 4) << c.name;  // LONG
        ASSERT_EQ(u32(e + 4), c.pieces) << c.name;
        offsets = u32(e + 8);
      }
    }
    ASSERT_NE(offsets, 0u) << c.name;
    file.replace(offsets + c.broken * 4, 4, std::string("\0\xff\xff\x7f", 4));
    testing::write_file(dir / c.name, file);

    const Thumbnail t = thumbnail_of_file(dir / c.name, nullptr);
    ASSERT_TRUE(t.ok()) << c.name << ": " << t.error;
    int tw = 0, th = 0;
    const std::vector<std::uint8_t> want = box_average(im, tw, th);
    ASSERT_EQ(t.width, tw);
    ASSERT_EQ(t.height, th);
    // Rows above the cut are the picture's, rows from it on the
    // checkerboard (a thumbnail row with rows of both is left out).
    for (int ty = 0; ty < th; ++ty) {
      int first = im.h, last = -1;
      for (int y = 0; y < im.h; ++y) {
        if (y * th / im.h == ty) first = std::min(first, y), last = y;
      }
      if (last >= c.cut && first < c.cut) continue;
      for (int x = 0; x < tw; ++x) {
        for (int k = 0; k < 3; ++k) {
          const std::size_t i = (static_cast<std::size_t>(ty) * tw + x) * 3 + k;
          const int expected = last < c.cut ? want[i] : (x / 8 + ty / 8) % 2 == 0 ? 204 : 153;
          ASSERT_LE(std::abs(t.rgb[i] - expected), 1)
              << c.name << ": pixel (" << x << ", " << ty << ") channel " << k << " is "
              << int(t.rgb[i]) << ", not " << expected;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora::preview
