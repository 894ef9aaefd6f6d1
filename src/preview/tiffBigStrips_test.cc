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
      for (int k = 0; k < 3; ++k) rgb[k] = 255 - (sample(c, x, y, 0) & levels) * 255 / levels;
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
      double* s =
          sums.data() + (std::size_t{y} * th / c.height * tw + std::size_t{x} * tw / c.width) * 4;
      for (int k = 0; k < 3; ++k) s[k] += rgb[k];
      s[3] += 1;
    }
  }
  // Samples packed from the high bit down, a row per plane or all in one.
  const int planes = separate ? c.samples : 1, per_row = separate ? 1 : c.samples;
  std::vector<std::uint8_t> row((std::size_t{c.width} * per_row * c.bits + 7) / 8);
  // libtiff's JBIG writes whole strips only.
  const bool whole = c.compression == COMPRESSION_JBIG;
  for (int plane = 0; plane < planes; ++plane) {
    std::vector<std::uint8_t> strip;
    for (std::uint32_t y = 0; y < c.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (std::uint32_t x = 0; x < c.width; ++x) {
        for (int k = 0; k < per_row; ++k) {
          const std::size_t bit = (std::size_t{x} * per_row + k) * c.bits;
          const unsigned v = sample(c, x, y, separate ? plane : k) & ((1u << c.bits) - 1);
          row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - c.bits - bit % 8));
        }
      }
      if (whole) {
        strip.insert(strip.end(), row.begin(), row.end());
      } else if (TIFFWriteScanline(out, row.data(), y, static_cast<std::uint16_t>(plane)) != 1) {
        TIFFClose(out);
        return {};
      }
    }
    if (whole && TIFFWriteEncodedStrip(out, static_cast<std::uint32_t>(plane), strip.data(),
                                       static_cast<tmsize_t>(strip.size())) < 0) {
      TIFFClose(out);
      return {};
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
      {"white is zero", PHOTOMETRIC_MINISWHITE, 8, 1, contig, COMPRESSION_ADOBE_DEFLATE, 2100, 2050,
       0, 1},
      {"RGB in planes", PHOTOMETRIC_RGB, 8, 3, separate, COMPRESSION_LZW, 2100, 2050, 0, 1},
      // libjpeg's rounding and its chroma at half size cost a few levels.
      {"JPEG", PHOTOMETRIC_YCBCR, 8, 3, contig, COMPRESSION_JPEG, 2100, 2050, 0, 4},
      // Uncompressed strips, which libtiff would read whole, of 4.4 Mpx.
      {"CMYK stored", PHOTOMETRIC_SEPARATED, 8, 4, contig, COMPRESSION_NONE, 4200, 2100, 1050, 1},
      {"CMYK stored in planes", PHOTOMETRIC_SEPARATED, 8, 4, separate, COMPRESSION_NONE, 4200, 2100,
       1050, 1},
      // A page scanned at 300 dpi; libtiff's JBIG decodes whole strips only.
      {"JBIG page", PHOTOMETRIC_MINISWHITE, 1, 1, contig, COMPRESSION_JBIG, 2480, 3508, 0, 1},
  };
  TempDir dir;
  for (const BigStrip& c : cases) {
    if (!TIFFIsCODECConfigured(c.compression)) continue;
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
    EXPECT_EQ(o.caption.rfind("8000 \u00d7 8000 \u00b7 TIFF", 0), 0u)
        << c.name << ": " << o.caption;
    EXPECT_LT(o.peak_mb, stream_limit_mb) << c.name;
    expect_average(thumbnail_of_file(path, nullptr), c, want);
  }
}

std::uint32_t u32(const std::string& file, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(file[at + i]);
  return v;
}

std::string with_u32(std::string file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  return file;
}

// Where a little-endian file's first directory holds the LONG values of
// `tag`: in the entry itself for one value, else where the entry points.
std::size_t values_at(const std::string& file, std::uint16_t tag) {
  const std::size_t ifd = u32(file, 4);
  const unsigned entries = u32(file, ifd) & 0xffff;
  for (unsigned i = 0; i < entries; ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    if ((u32(file, e) & 0xffff) != tag) continue;
    EXPECT_EQ(u32(file, e + 2) & 0xffff, 4u) << "tag " << tag << " as LONG";
    return u32(file, e + 4) == 1 ? e + 8 : u32(file, e + 8);
  }
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

TEST(TiffBigStrips, AStripThatCannotBeReadSaysWhy) {
  const BigStrip c{
      "8-bit palette", PHOTOMETRIC_PALETTE, 8, 1, contig, COMPRESSION_LZW, 2100, 2050, 0, 1};
  TempDir dir;
  const std::string path = dir / "big.tif";
  ASSERT_FALSE(write_tiff(c, path).empty());
  const std::string file = testing::read_file(path);
  ASSERT_EQ(file.compare(0, 4, std::string("II*\0", 4)), 0);
  const std::size_t offset_at = values_at(file, TIFFTAG_STRIPOFFSETS);
  const std::size_t count_at = values_at(file, TIFFTAG_STRIPBYTECOUNTS);
  ASSERT_NE(offset_at, 0u);
  ASSERT_NE(count_at, 0u);
  const std::uint32_t length = u32(file, count_at);
  std::string garbled = file;
  std::fill_n(garbled.begin() + u32(file, offset_at) + length / 2, 4096, '\xff');
  // All of the strip's rows are left out, as for the plain layouts: a
  // picture of what libtiff made of the rest would be no picture of the file.
  const struct {
    const char* what;
    std::string bytes;
    const char* names;  // in libtiff's message
  } cases[] = {
      {"cut short", with_u32(file, count_at, length / 2), "not terminated with EOI code"},
      {"past the end", with_u32(file, offset_at, 0x7fffff00), "Read error"},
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

TEST(TiffBigStrips, AStripThatCannotBeReadEndsThePictureThere) {
  // Two strips of 4.4 Mpx; the second one's data past the end of the file.
  for (const BigStrip& c : {BigStrip{"palette", PHOTOMETRIC_PALETTE, 8, 1, contig, COMPRESSION_LZW,
                                     4200, 2100, 1050, 1},
                            BigStrip{"CMYK in planes, stored", PHOTOMETRIC_SEPARATED, 8, 4,
                                     separate, COMPRESSION_NONE, 4200, 2100, 1050, 1}}) {
    TempDir dir;
    const std::string path = dir / "big.tif";
    const std::vector<double> want = write_tiff(c, path);
    ASSERT_FALSE(want.empty()) << c.name;
    const std::string file = testing::read_file(path);
    const std::size_t offsets = values_at(file, TIFFTAG_STRIPOFFSETS);
    ASSERT_NE(offsets, 0u) << c.name;
    testing::write_file(path, with_u32(file, offsets + 4, 0x7fffff00));

    const Thumbnail t = thumbnail_of_file(path, nullptr);
    ASSERT_TRUE(t.ok()) << c.name << ": " << t.error;
    const auto [tw, th] = thumbnail_size(4200, 2100);
    ASSERT_EQ(t.width, tw);
    ASSERT_EQ(t.height, th);
    // Thumbnail rows of the first strip's rows are the picture, rows of the
    // second's the checkerboard; the one row holding both is left out.
    for (int ty = 0; ty < th; ++ty) {
      const bool first = (ty + 1) * 2100 <= 1050 * th, second = ty * 2100 >= 1050 * th;
      if (!first && !second) continue;
      for (int x = 0; x < tw; ++x) {
        for (int k = 0; k < 3; ++k) {
          const std::size_t i = (static_cast<std::size_t>(ty) * tw + x) * 3 + k;
          const double expected = first                       ? want[i / 3 * 4 + k]
                                  : (x / 8 + ty / 8) % 2 == 0 ? 204
                                                              : 153;
          ASSERT_LE(std::abs(t.rgb[i] - expected), 1.5)
              << c.name << ": pixel (" << x << ", " << ty << ") channel " << k << " is "
              << int(t.rgb[i]) << ", not " << expected;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora::preview
