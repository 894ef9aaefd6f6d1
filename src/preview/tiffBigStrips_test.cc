// TIFFs outside the plain layouts (palette, CMYK, white-is-zero, separate
// planes, JPEG) whose strips are too large to hold as RGBA at once: written
// here with libtiff from known samples, each must give the box average of
// its pixels, its colours as the layout defines them, within bounded
// memory; a strip cut short still says what went wrong.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "preview/boundedRead.h"
#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using bounded::read_bounded;
using bounded::stream_limit_mb;
using testing::TempDir;

struct BigStrip {
  const char* name;
  std::uint16_t photometric, bits, samples, planar, compression;
  std::uint32_t width, height, rows_per_strip;  // 0: one strip
  int tolerance;
};

// Sample `k` of pixel (x, y): runs of 7 equal pixels side by side (500 in
// 8000-pixel rows: libtiff holds a strip's compressed bytes whole, and
// LZW needs long runs to keep them well under what is measured), and every value
// depending on both x and y, so that a flip or a shifted row shows. For
// JPEG, gradients without edges, which it keeps to within a few levels.
std::uint8_t sample(const BigStrip& c, std::uint32_t x, std::uint32_t y, int k) {
  if (c.compression == COMPRESSION_JPEG) {
    return static_cast<std::uint8_t>(20 + x * 100 / c.width + y * 80 / c.height + k * 20);
  }
  const std::uint32_t run = c.width >= 8000 ? 500 : 7;
  return static_cast<std::uint8_t>((x / run * (29 + 12 * k) + y * (3 + 2 * k) / 4 + k * 71) % 256);
}

// Palette entry `i`, 8 bits a channel (the file holds them as 16).
std::uint8_t palette(int i, int channel) {
  const int v[] = {i, i * 97 % 256, 255 - i};
  return static_cast<std::uint8_t>(v[channel]);
}

// Pixel (x, y) as the layout defines its colour.
void colour_of(const BigStrip& c, std::uint32_t x, std::uint32_t y, double rgb[3]) {
  const int levels = (1 << c.bits) - 1;
  switch (c.photometric) {
    case PHOTOMETRIC_PALETTE:
      for (int k = 0; k < 3; ++k) rgb[k] = palette(sample(c, x, y, 0) & levels, k);
      return;
    case PHOTOMETRIC_SEPARATED: {  // CMYK: each ink takes away from white
      const double black = 255 - sample(c, x, y, 3);
      for (int k = 0; k < 3; ++k) rgb[k] = (255 - sample(c, x, y, k)) * black / 255;
      return;
    }
    case PHOTOMETRIC_MINISWHITE:
      for (int k = 0; k < 3; ++k) rgb[k] = 255 - sample(c, x, y, 0);
      return;
    default:  // RGB, or YCbCr made from RGB by libjpeg
      for (int k = 0; k < 3; ++k) rgb[k] = sample(c, x, y, k);
  }
}

// Writes `c` to `path` and returns the thumbnail by definition: the mean of
// the source pixels whose x * tw / w and y * th / h fall on each.
std::vector<double> write_tiff(const BigStrip& c, const std::string& path) {
  const bool separate = c.planar == PLANARCONFIG_SEPARATE;
  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (out == nullptr) return {};
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, c.width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, c.height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, c.bits);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, c.samples);
  TIFFSetField(out, TIFFTAG_PLANARCONFIG, c.planar);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, c.photometric);
  TIFFSetField(out, TIFFTAG_COMPRESSION, c.compression);
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, c.rows_per_strip == 0 ? c.height : c.rows_per_strip);
  if (c.compression == COMPRESSION_JPEG) {
    TIFFSetField(out, TIFFTAG_JPEGQUALITY, 95);
    TIFFSetField(out, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // RGB rows in, YCbCr stored
  }
  if (c.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<std::uint16_t> map[3];
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 1 << c.bits; ++i) map[k].push_back(palette(i, k) * 257);
    }
    TIFFSetField(out, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
  }
  const auto [tw, th] = thumbnail_size(static_cast<int>(c.width), static_cast<int>(c.height));
  std::vector<double> sums(static_cast<std::size_t>(tw) * th * 4, 0.0);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      double rgb[3];
      colour_of(c, x, y, rgb);
      double* s = sums.data() + (std::size_t{y} * th / c.height * tw + std::size_t{x} * tw / c.width) * 4;
      for (int k = 0; k < 3; ++k) s[k] += rgb[k];
      s[3] += 1;
    }
  }
  // Samples packed from the high bit down, a row per plane or all in one.
  const int planes = separate ? c.samples : 1, per_row = separate ? 1 : c.samples;
  std::vector<std::uint8_t> row((std::size_t{c.width} * per_row * c.bits + 7) / 8);
  for (int plane = 0; plane < planes; ++plane) {
    for (std::uint32_t y = 0; y < c.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (std::uint32_t x = 0; x < c.width; ++x) {
        for (int k = 0; k < per_row; ++k) {
          const std::size_t bit = (std::size_t{x} * per_row + k) * c.bits;
          const unsigned v = sample(c, x, y, separate ? plane : k) & ((1u << c.bits) - 1);
          row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - c.bits - bit % 8));
        }
      }
      if (TIFFWriteScanline(out, row.data(), y, static_cast<std::uint16_t>(plane)) != 1) {
        TIFFClose(out);
        return {};
      }
    }
  }
  TIFFClose(out);
  for (std::size_t i = 0; i < sums.size(); i += 4) {
    for (int k = 0; k < 3; ++k) sums[i + k] /= sums[i + 3];
  }
  return sums;
}

void expect_average(const Thumbnail& t, const BigStrip& c, const std::vector<double>& want) {
  ASSERT_TRUE(t.ok()) << c.name << ": " << t.error;
  const auto [tw, th] = thumbnail_size(static_cast<int>(c.width), static_cast<int>(c.height));
  ASSERT_EQ(t.width, tw) << c.name;
  ASSERT_EQ(t.height, th) << c.name;
  for (std::size_t i = 0; i < t.rgb.size(); ++i) {
    const double mean = want[i / 3 * 4 + i % 3];
    ASSERT_LE(std::abs(t.rgb[i] - mean), c.tolerance + 0.5)
        << c.name << ": pixel (" << i / 3 % tw << ", " << i / 3 / tw << ") channel " << i % 3
        << " is " << int(t.rgb[i]) << ", the average is " << mean;
  }
}

constexpr std::uint16_t contig = PLANARCONFIG_CONTIG, separate = PLANARCONFIG_SEPARATE;

TEST(TiffBigStrips, EachLayoutGivesTheBoxAverageOfItsColours) {
  // 2100 x 2050 in one strip: 17 MB as RGBA, more than is held at once.
  const BigStrip cases[] = {
      {"8-bit palette", PHOTOMETRIC_PALETTE, 8, 1, contig, COMPRESSION_LZW, 2100, 2050, 0, 1},
      {"4-bit palette", PHOTOMETRIC_PALETTE, 4, 1, contig, COMPRESSION_LZW, 2100, 2050, 0, 1},
      {"CMYK", PHOTOMETRIC_SEPARATED, 8, 4, contig, COMPRESSION_LZW, 2100, 2050, 0, 1},
      {"white is zero", PHOTOMETRIC_MINISWHITE, 8, 1, contig, COMPRESSION_ADOBE_DEFLATE, 2100, 2050, 0, 1},
      {"RGB in planes", PHOTOMETRIC_RGB, 8, 3, separate, COMPRESSION_LZW, 2100, 2050, 0, 1},
      // libjpeg's rounding and its chroma at half size cost a few levels.
      {"JPEG", PHOTOMETRIC_YCBCR, 8, 3, contig, COMPRESSION_JPEG, 2100, 2050, 0, 4},
      // Uncompressed strips, which libtiff would read whole, of 4.4 Mpx.
      {"CMYK stored", PHOTOMETRIC_SEPARATED, 8, 4, contig, COMPRESSION_NONE, 4200, 2100, 1050, 1},
      {"CMYK stored in planes", PHOTOMETRIC_SEPARATED, 8, 4, separate, COMPRESSION_NONE, 4200,
       2100, 1050, 1},
  };
  TempDir dir;
  for (const BigStrip& c : cases) {
    const std::string path = dir / "big.tif";
    const std::vector<double> want = write_tiff(c, path);
    ASSERT_FALSE(want.empty()) << c.name;
    expect_average(thumbnail_of_file(path, nullptr), c, want);
  }
}

TEST(TiffBigStrips, An8000PixelStripIsReadWithinBoundedMemory) {
  // 64 MB of palette indices, 256 MB of CMYK, each one LZW strip.
  const BigStrip cases[] = {
      {"8-bit palette", PHOTOMETRIC_PALETTE, 8, 1, contig, COMPRESSION_LZW, 8000, 8000, 0, 1},
      {"CMYK", PHOTOMETRIC_SEPARATED, 8, 4, contig, COMPRESSION_LZW, 8000, 8000, 0, 1},
  };
  TempDir dir;
  for (const BigStrip& c : cases) {
    const std::string path = dir / "big.tif";
    const std::vector<double> want = write_tiff(c, path);
    ASSERT_FALSE(want.empty()) << c.name;
    const bounded::Outcome o = read_bounded(path);
    ASSERT_FALSE(o.died) << c.name << " ran out of time";
    EXPECT_TRUE(o.ok) << c.name << ": " << o.caption;
    EXPECT_EQ(o.caption.rfind("8000 \u00d7 8000 \u00b7 TIFF", 0), 0u) << c.name << ": " << o.caption;
    EXPECT_LT(o.peak_mb, stream_limit_mb) << c.name;
    expect_average(thumbnail_of_file(path, nullptr), c, want);
  }
}

TEST(TiffBigStrips, AStripThatCannotBeReadSaysWhy) {
  const BigStrip c{"8-bit palette", PHOTOMETRIC_PALETTE, 8, 1, contig, COMPRESSION_LZW, 2100, 2050,
                   0, 1};
  TempDir dir;
  const std::string path = dir / "big.tif";
  ASSERT_FALSE(write_tiff(c, path).empty());
  const std::string file = testing::read_file(path);
  ASSERT_EQ(file.compare(0, 4, std::string("II*\0", 4)), 0);
  auto u16 = [&](std::size_t at) { return std::uint8_t(file[at]) | std::uint8_t(file[at + 1]) << 8; };
  auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
  // Where the directory holds the strip's offset and its length, one LONG each.
  std::size_t offset_at = 0, count_at = 0;
  const std::size_t ifd = u32(4);
  for (int i = 0; i < u16(ifd); ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    if (u16(e) == TIFFTAG_STRIPOFFSETS || u16(e) == TIFFTAG_STRIPBYTECOUNTS) {
      ASSERT_EQ(u16(e + 2), 4);
      ASSERT_EQ(u32(e + 4), 1u);
      (u16(e) == TIFFTAG_STRIPOFFSETS ? offset_at : count_at) = e + 8;
    }
  }
  ASSERT_NE(offset_at, 0u);
  ASSERT_NE(count_at, 0u);
  auto with = [&](std::size_t at, std::uint32_t v) {
    std::string f = file;
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
    return f;
  };
  const std::uint32_t length = u32(count_at);
  std::string garbled = file;
  std::fill_n(garbled.begin() + u32(offset_at) + length / 2, 4096, '\xff');
  // All of the strip's rows are left out, as for the plain layouts: a
  // picture of what libtiff made of the rest would be no picture of the file.
  const struct {
    const char* what;
    std::string bytes;
    const char* names;  // in libtiff's message
  } cases[] = {
      {"cut short", with(count_at, length / 2), "not terminated with EOI code"},
      {"past the end", with(offset_at, 0x7fffff00), "Read error"},
      {"garbled", garbled, "code not yet in table"},
  };
  for (const auto& k : cases) {
    testing::write_file(path, k.bytes);
    const bounded::Outcome o = read_bounded(path);
    ASSERT_FALSE(o.died) << k.what;
    EXPECT_FALSE(o.ok) << k.what;
    EXPECT_EQ(o.caption.rfind("Damaged TIFF: ", 0), 0u) << k.what << ": " << o.caption;
    EXPECT_NE(o.caption.find(k.names), std::string::npos) << k.what << ": " << o.caption;
  }
}

}  // namespace
}  // namespace velmora::preview
