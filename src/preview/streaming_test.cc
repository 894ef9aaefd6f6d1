// The formats read row by row (TGA, PSD, PNG, TIFF strips and tiles): files
// written here from known pixels, in every layout the format has, must give
// the thumbnail a plain box average of those pixels gives. A row order read
// backwards, a channel swapped or a packet lost shows as a large difference.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <array>
#include <tuple>
#include <string>
#include <vector>

#include "preview/pngTestBytes.h"
#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using png_bytes::adam7_dx;
using png_bytes::adam7_dy;
using png_bytes::adam7_x0;
using png_bytes::adam7_y0;
using png_bytes::be;
using png_bytes::png_chunk;
using testing::TempDir;

// Pixels top row first, RGBA.
struct Image {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4; }
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
  }
};

// Detail everywhere, runs of equal pixels for RLE to find, and every value
// depending on both x and y, so that a flip or a shifted row shows.
Image pattern(int w, int h, bool alpha) {
  Image im{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int run = x / 7;  // seven equal pixels side by side
      std::uint8_t* p = im.at(x, y);
      p[0] = static_cast<std::uint8_t>(run * 255 / (w / 7));
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      p[2] = static_cast<std::uint8_t>((run * 37 + y * 11) % 256);
      p[3] = alpha ? static_cast<std::uint8_t>(y < h / 3 ? 0 : y < 2 * h / 3 ? 255 : run * 5 % 256)
                   : 255;
    }
  }
  return im;
}

// The thumbnail by definition: each thumbnail pixel averages the source
// pixels whose x * tw / w and y * th / h fall on it, colours weighted by
// alpha, over the 8-pixel checkerboard of greys 204 and 153.
std::vector<std::uint8_t> box_average(const Image& im, int& tw, int& th) {
  std::tie(tw, th) = thumbnail_size(im.w, im.h);
  std::vector<double> sums(static_cast<std::size_t>(tw) * th * 5, 0.0);
  for (int y = 0; y < im.h; ++y) {
    for (int x = 0; x < im.w; ++x) {
      const std::uint8_t* p = im.at(x, y);
      double* s = sums.data() + (static_cast<std::size_t>(y) * th / im.h * tw +
                                 static_cast<std::size_t>(x) * tw / im.w) * 5;
      for (int c = 0; c < 3; ++c) s[c] += p[c] * p[3];
      s[3] += p[3];
      s[4] += 1;
    }
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(tw) * th * 3);
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      const double* s = sums.data() + (static_cast<std::size_t>(y) * tw + x) * 5;
      const double a = s[3] / s[4] / 255.0;
      const double back = (x / 8 + y / 8) % 2 == 0 ? 204 : 153;
      for (int c = 0; c < 3; ++c) {
        const double colour = s[3] > 0 ? s[c] / s[3] : 0;
        rgb[(static_cast<std::size_t>(y) * tw + x) * 3 + c] =
            static_cast<std::uint8_t>(colour * a + back * (1 - a) + 0.5);
      }
    }
  }
  return rgb;
}

// Fails with the first pixel off by more than `tolerance`.
void expect_thumbnail_of(const Thumbnail& t, const Image& im, int tolerance,
                         const std::string& what) {
  ASSERT_TRUE(t.ok()) << what << ": " << t.error;
  int tw = 0, th = 0;
  const std::vector<std::uint8_t> want = box_average(im, tw, th);
  ASSERT_EQ(t.width, tw) << what;
  ASSERT_EQ(t.height, th) << what;
  EXPECT_EQ(t.image_width, im.w) << what;
  EXPECT_EQ(t.image_height, im.h) << what;
  ASSERT_EQ(t.rgb.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (std::abs(t.rgb[i] - want[i]) > tolerance) {
      const std::size_t px = i / 3;
      FAIL() << what << ": pixel (" << px % tw << ", " << px / tw << ") channel " << i % 3
             << " is " << int(t.rgb[i]) << ", the average is " << int(want[i]);
    }
  }
}

Thumbnail thumbnail_of(const std::string& bytes) {
  return thumbnail_of_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                            nullptr);
}

void put16le(std::string& s, int v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8 & 0xff);
}

// ---- TGA ----

enum class TgaKind { grey8, rgb16, rgb24, rgba32, indexed8 };

struct TgaCase {
  TgaKind kind;
  bool rle, top_down;
};

std::string name_of(const TgaCase& c) {
  static const char* kinds[] = {"8-bit grey", "16-bit", "24-bit", "32-bit", "8-bit indexed"};
  return std::string(kinds[static_cast<int>(c.kind)]) + (c.rle ? " RLE" : " raw") +
         (c.top_down ? " top-down" : " bottom-up");
}

// A TGA of `im` as the format defines it, and in `seen` the pixels it
// holds (quantized as the format quantizes them).
std::string write_tga(const TgaCase& c, const Image& im, Image& seen) {
  seen = im;
  const bool indexed = c.kind == TgaKind::indexed8;
  const int bits = c.kind == TgaKind::grey8 || indexed ? 8
                   : c.kind == TgaKind::rgb16          ? 16
                   : c.kind == TgaKind::rgb24          ? 24
                                                       : 32;
  std::string t(18, '\0');
  t[0] = 3;  // an image ID, to be skipped
  t[1] = indexed ? 1 : 0;
  t[2] = static_cast<char>((indexed ? 1 : c.kind == TgaKind::grey8 ? 3 : 2) + (c.rle ? 8 : 0));
  if (indexed) {
    t[5] = 0, t[6] = 1;  // 256 entries
    t[7] = 24;
  }
  t[12] = static_cast<char>(im.w & 0xff), t[13] = static_cast<char>(im.w >> 8);
  t[14] = static_cast<char>(im.h & 0xff), t[15] = static_cast<char>(im.h >> 8);
  t[16] = static_cast<char>(bits);
  t[17] = static_cast<char>((c.top_down ? 0x20 : 0) | (bits == 32 ? 8 : 0));
  t += "id!";
  // A palette of 256 colours, the pixel's index its blue.
  auto palette_entry = [](int i) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(255 - i),
                                       static_cast<std::uint8_t>(i / 2),
                                       static_cast<std::uint8_t>(i)};  // R, G, B
  };
  if (indexed) {
    for (int i = 0; i < 256; ++i) {
      auto e = palette_entry(i);
      t += static_cast<char>(e[2]), t += static_cast<char>(e[1]), t += static_cast<char>(e[0]);
    }
  }
  // Every pixel in stored order, as the bytes the file holds for it.
  std::vector<std::string> stored;
  for (int s = 0; s < im.h; ++s) {
    const int y = c.top_down ? s : im.h - 1 - s;
    for (int x = 0; x < im.w; ++x) {
      std::uint8_t* p = seen.at(x, y);
      std::string px;
      switch (c.kind) {
        case TgaKind::grey8:
          p[1] = p[2] = p[0];
          p[3] = 255;
          px += static_cast<char>(p[0]);
          break;
        case TgaKind::rgb16: {
          const int r = p[0] >> 3, g = p[1] >> 3, b = p[2] >> 3;
          put16le(px, r << 10 | g << 5 | b | 0x8000);  // the top bit is no alpha
          p[0] = static_cast<std::uint8_t>(r * 255 / 31);
          p[1] = static_cast<std::uint8_t>(g * 255 / 31);
          p[2] = static_cast<std::uint8_t>(b * 255 / 31);
          p[3] = 255;
          break;
        }
        case TgaKind::rgb24:
          p[3] = 255;
          px = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
          break;
        case TgaKind::rgba32:
          px = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                static_cast<char>(p[3])};
          break;
        case TgaKind::indexed8: {
          const int i = p[2];
          auto e = palette_entry(i);
          p[0] = e[0], p[1] = e[1], p[2] = e[2], p[3] = 255;
          px += static_cast<char>(i);
          break;
        }
      }
      stored.push_back(px);
    }
  }
  if (!c.rle) {
    for (const std::string& px : stored) t += px;
    return t;
  }
  // Packets over the whole pixel sequence, running on across rows.
  for (std::size_t i = 0; i < stored.size();) {
    std::size_t same = 1;
    while (i + same < stored.size() && same < 128 && stored[i + same] == stored[i]) ++same;
    if (same >= 2) {
      t += static_cast<char>(0x80 | (same - 1));
      t += stored[i];
      i += same;
      continue;
    }
    std::size_t n = 1;
    while (i + n < stored.size() && n < 128 &&
           !(i + n + 1 < stored.size() && stored[i + n + 1] == stored[i + n])) {
      ++n;
    }
    t += static_cast<char>(n - 1);
    for (std::size_t k = 0; k < n; ++k) t += stored[i + k];
    i += n;
  }
  return t;
}

TEST(StreamedTga, EveryDepthRowOrderAndPackingGivesTheBoxAverage) {
  // 600 x 403: boxes of two and three pixels both ways.
  for (TgaKind kind : {TgaKind::grey8, TgaKind::rgb16, TgaKind::rgb24, TgaKind::rgba32,
                       TgaKind::indexed8}) {
    for (bool rle : {false, true}) {
      for (bool top_down : {false, true}) {
        const TgaCase c{kind, rle, top_down};
        Image seen;
        const std::string file = write_tga(c, pattern(600, 403, kind == TgaKind::rgba32), seen);
        Thumbnail t = thumbnail_of(file);
        EXPECT_EQ(t.format, Format::tga) << name_of(c);
        expect_thumbnail_of(t, seen, 1, name_of(c));
      }
    }
  }
}

TEST(StreamedTga, AFileCutShortShowsWhatItHoldsAndBlackAfter) {
  Image seen;
  const std::string file = write_tga({TgaKind::rgb24, false, true}, pattern(300, 200, false), seen);
  // Half the rows: the rest of the picture is black, as zeros.
  const std::string half = file.substr(0, 18 + 3 + 300 * 3 * 100);
  for (int y = 100; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) std::fill(seen.at(x, y), seen.at(x, y) + 3, 0);
  }
  expect_thumbnail_of(thumbnail_of(half), seen, 1, "cut short");
}

// ---- PSD ----

struct PsdCase {
  int depth, channels;
  bool rle;
};

// PackBits of one row.
std::string pack_bits(const std::string& row) {
  std::string out;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t same = 1;
    while (i + same < row.size() && same < 128 && row[i + same] == row[i]) ++same;
    if (same >= 2) {
      out += static_cast<char>(257 - same);
      out += row[i];
      i += same;
      continue;
    }
    std::size_t n = 1;
    while (i + n < row.size() && n < 128 &&
           !(i + n + 1 < row.size() && row[i + n + 1] == row[i + n])) {
      ++n;
    }
    out += static_cast<char>(n - 1);
    out += row.substr(i, n);
    i += n;
  }
  return out;
}

// A PSD whose composite holds `im`: colour blended with white where it is
// part transparent, as Photoshop stores it; a fifth channel is a spot
// colour, not read.
std::string write_psd(const PsdCase& c, const Image& im) {
  std::string p = "8BPS" + be(1, 2) + std::string(6, '\0') + be(c.channels, 2) + be(im.h, 4) +
                  be(im.w, 4) + be(c.depth, 2) + be(3, 2);
  p += be(0, 4) + be(4, 4) + "resr" + be(6, 4) + "layers";  // mode data, resources, layers
  p += be(c.rle ? 1 : 0, 2);
  std::vector<std::string> rows;  // channel by channel, top row first
  for (int ch = 0; ch < c.channels; ++ch) {
    for (int y = 0; y < im.h; ++y) {
      std::string row;
      for (int x = 0; x < im.w; ++x) {
        const std::uint8_t* px = im.at(x, y);
        int v = ch < 4 ? px[ch] : 77;
        if (ch < 3) v = (v * px[3] + 255 * (255 - px[3]) + 127) / 255;
        row += static_cast<char>(v);
        if (c.depth == 16) row += static_cast<char>(x * 13);  // the low byte
      }
      rows.push_back(row);
    }
  }
  if (!c.rle) {
    for (const std::string& row : rows) p += row;
    return p;
  }
  std::string table, data;
  for (const std::string& row : rows) {
    const std::string packed = pack_bits(row);
    table += be(packed.size(), 2);
    data += packed;
  }
  return p + table + data;
}

TEST(StreamedPsd, EveryDepthPackingAndChannelCountGivesTheBoxAverage) {
  for (int depth : {8, 16}) {
    for (bool rle : {false, true}) {
      for (int channels : {3, 4, 5}) {
        const PsdCase c{depth, channels, rle};
        const std::string what = std::to_string(depth) + "-bit " + (rle ? "RLE " : "raw ") +
                                 std::to_string(channels) + " channels";
        Image im = pattern(600, 403, channels >= 4);
        if (channels >= 4) {
          // Part transparent: a level alpha where the matte is taken out.
          for (int y = 0; y < im.h / 3; ++y) {
            for (int x = 0; x < im.w; ++x) im.at(x, y)[3] = 200;
          }
        }
        Thumbnail t = thumbnail_of(write_psd(c, im));
        EXPECT_EQ(t.format, Format::psd) << what;
        // The matte, blended in and out at 8 bits, costs a level or two.
        expect_thumbnail_of(t, im, channels >= 4 ? 3 : 1, what);
      }
    }
  }
}

TEST(StreamedPsd, APackedRowClaimingMoreThanTheChannelHoldsIsDamaged) {
  Image im = pattern(40, 30, false);
  std::string file = write_psd({8, 3, true}, im);
  // The last channel's last packet: a run of 128 where 40 pixels remain
  // would pass the end of the image.
  file[file.size() - 2] = static_cast<char>(129);
  Thumbnail t = thumbnail_of(file);
  EXPECT_FALSE(t.ok());
  EXPECT_EQ(t.error, "Damaged PSD: corrupt");
}

TEST(StreamedPsd, ARowTooWideToHoldIsReadInPiecesToTheSameAverage) {
  // 200,000 pixels: pieces end inside a thumbnail pixel and inside a run.
  for (const PsdCase& c : {PsdCase{8, 4, true}, PsdCase{16, 3, false}}) {
    const std::string what = std::to_string(c.depth) + "-bit " + std::to_string(c.channels) +
                             " channels " + (c.rle ? "RLE" : "raw");
    const Image im = pattern(200'000, 5, c.channels >= 4);
    expect_thumbnail_of(thumbnail_of(write_psd(c, im)), im, 1, what);
  }
}

// ---- PNG, written here with zlib ----

struct PngCase {
  int colour_type, depth;  // as in IHDR
  bool interlaced;
};

std::string name_of(const PngCase& c) {
  const char* types[] = {"grey", "", "RGB", "palette", "grey+alpha", "", "RGBA"};
  return std::to_string(c.depth) + "-bit " + types[c.colour_type] +
         (c.interlaced ? " interlaced" : " plain");
}

// A PNG of `im`, and in `seen` the pixels it holds: grey from red, 16-bit
// samples with a low byte of their own (8-bit output keeps the high one),
// a palette of 2^depth colours whose first entries are part transparent
// (tRNS), the index made from the pixel's position.
std::string write_png(const PngCase& c, const Image& im, Image& seen) {
  seen = im;
  const bool palette = c.colour_type == 3, grey = c.colour_type == 0 || c.colour_type == 4;
  const bool alpha = c.colour_type == 4 || c.colour_type == 6;
  const int colours = 1 << c.depth;
  auto entry = [colours](int i) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(255 - i * 255 / colours),
                                       static_cast<std::uint8_t>(i * 97 % 256),
                                       static_cast<std::uint8_t>(i * 255 / colours),
                                       static_cast<std::uint8_t>(i < colours / 2 ? i * 3 : 255)};
  };
  // Every pixel's samples, full width.
  std::vector<std::vector<int>> values(static_cast<std::size_t>(im.w) * im.h);
  for (int y = 0; y < im.h; ++y) {
    for (int x = 0; x < im.w; ++x) {
      std::uint8_t* p = seen.at(x, y);
      std::vector<int>& v = values[static_cast<std::size_t>(y) * im.w + x];
      if (palette) {
        const int i = (x / 5 + y * 3) % colours;
        v = {i};
        const auto e = entry(i);
        std::copy(e.begin(), e.end(), p);
        continue;
      }
      const int wide = c.depth == 16 ? 256 : 1;
      if (grey) p[1] = p[2] = p[0];
      if (!alpha) p[3] = 255;
      for (int k = 0; k < (grey ? 1 : 3); ++k) v.push_back(p[k] * wide + (x * 13 + k) % wide);
      if (alpha) v.push_back(p[3] * wide + x % wide);
    }
  }
  // The rows as stored: the whole image, or Adam7's seven passes one after
  // the other, each row a filter byte and its pixels' packed samples.
  std::string raw;
  for (int pass = 0; pass < (c.interlaced ? 7 : 1); ++pass) {
    const int left = c.interlaced ? adam7_x0[pass] : 0, top = c.interlaced ? adam7_y0[pass] : 0;
    const int xs = c.interlaced ? adam7_dx[pass] : 1, ys = c.interlaced ? adam7_dy[pass] : 1;
    if (left >= im.w) continue;  // an empty pass has no rows at all
    for (int y = top; y < im.h; y += ys) {
      raw += '\0';
      std::uint32_t bits = 0;
      int held = 0;
      for (int x = left; x < im.w; x += xs) {
        for (int v : values[static_cast<std::size_t>(y) * im.w + x]) {
          if (c.depth == 16) {
            raw += be(v, 2);
            continue;
          }
          bits = bits << c.depth | v, held += c.depth;
          if (held == 8) raw += static_cast<char>(bits), bits = 0, held = 0;
        }
      }
      if (held > 0) raw += static_cast<char>(bits << (8 - held));
    }
  }
  uLongf packed_size = ::compressBound(raw.size());
  std::string packed(packed_size, '\0');
  ::compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  packed.resize(packed_size);
  std::string png = "\x89PNG\r\n\x1a\n";
  png += png_chunk("IHDR", be(im.w, 4) + be(im.h, 4) + static_cast<char>(c.depth) +
                               static_cast<char>(c.colour_type) + std::string(2, '\0') +
                               static_cast<char>(c.interlaced ? 1 : 0));
  if (palette) {
    std::string plte, trns;
    for (int i = 0; i < colours; ++i) {
      const auto e = entry(i);
      plte += std::string(e.begin(), e.begin() + 3);
      if (i < colours / 2) trns += static_cast<char>(e[3]);
    }
    png += png_chunk("PLTE", plte) + png_chunk("tRNS", trns);
  }
  return png + png_chunk("IDAT", packed) + png_chunk("IEND", "");
}

TEST(StreamedPng, EveryColourTypeDepthAndInterlaceGivesTheBoxAverage) {
  // 600 x 403 is scaled; 13 x 6 and 7 x 2 are shown as they are, so a pixel
  // of a pass put in the wrong place shows, and some of their passes are
  // empty.
  for (const auto& [w, h] : {std::pair{600, 403}, std::pair{13, 6}, std::pair{7, 2}}) {
    for (const auto& [type, depth] : {std::pair{0, 8}, std::pair{0, 16}, std::pair{4, 8},
                                      std::pair{4, 16}, std::pair{2, 8}, std::pair{2, 16},
                                      std::pair{6, 8}, std::pair{6, 16}, std::pair{3, 8},
                                      std::pair{3, 4}, std::pair{3, 1}}) {
      for (bool interlaced : {true, false}) {
        const PngCase c{type, depth, interlaced};
        const std::string what = name_of(c) + " " + std::to_string(w) + "x" + std::to_string(h);
        Image seen;
        const std::string file = write_png(c, pattern(w, h, type == 4 || type == 6), seen);
        Thumbnail t = thumbnail_of(file);
        EXPECT_EQ(t.format, Format::png) << what;
        expect_thumbnail_of(t, seen, 1, what);
      }
    }
  }
}

// ---- TIFF, through ImageMagick ----

// `im`'s pixels as ImageMagick's raw "rgb:" input.
void write_raw_rgb(const std::string& path, const Image& im) {
  std::string raw;
  for (int y = 0; y < im.h; ++y) {
    for (int x = 0; x < im.w; ++x) raw.append(reinterpret_cast<const char*>(im.at(x, y)), 3);
  }
  testing::write_file(path, raw);
}

// ImageMagick's convert in `dir`: 8-bit 600 x 403 raw pixels from `input`
// (as "rgb:pixels.rgb") to `name`, with `options`.
::testing::AssertionResult convert_600x403(const TempDir& dir, const std::string& input,
                                           const std::string& options, const std::string& name) {
  const std::string command = "cd '" + dir.path() + "' && convert -size 600x403 -depth 8 " +
                              input + " " + options + " " + name;
  if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command;
}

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

// ---- GIF, through ImageMagick ----

TEST(StreamedGif, PlainInterlacedAndTransparentGiveTheBoxAverage) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  TempDir dir;
  // 240 colours, so that the palette holds every one exactly, and a
  // transparent band.
  Image im{600, 403, std::vector<std::uint8_t>(600 * 403 * 4)};
  for (int y = 0; y < im.h; ++y) {
    for (int x = 0; x < im.w; ++x) {
      std::uint8_t* p = im.at(x, y);
      p[0] = static_cast<std::uint8_t>(x / 7 % 16 * 17);
      p[1] = static_cast<std::uint8_t>(y / 5 % 15 * 17);
      p[2] = static_cast<std::uint8_t>(255 - p[0]);
      p[3] = y >= 150 && y < 220 && x % 50 < 30 ? 0 : 255;
    }
  }
  std::string raw(reinterpret_cast<const char*>(im.rgba.data()), im.rgba.size());
  testing::write_file(dir / "pixels.rgba", raw);
  const struct {
    const char* name;
    const char* options;
  } cases[] = {
      {"plain.gif", ""},
      {"interlaced.gif", "-interlace GIF"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(convert_600x403(dir, "rgba:pixels.rgba", c.options, c.name));
    Thumbnail t = thumbnail_of_file(dir / c.name, nullptr);
    EXPECT_EQ(t.format, Format::gif) << c.name;
    expect_thumbnail_of(t, im, 1, c.name);
  }
}

}  // namespace
}  // namespace velmora::preview
