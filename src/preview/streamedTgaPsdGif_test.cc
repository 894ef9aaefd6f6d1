// TGA and PSD, read here row by row, and GIF's first frame: files written
// from known pixels, in every layout the format has, must give the
// thumbnail a plain box average of those pixels gives. A row order read
// backwards, a channel swapped or a packet lost shows as a large difference.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "preview/pngTestBytes.h"
#include "preview/streamedImages.h"
#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using png_bytes::be;
using streamed::convert_600x403;
using streamed::expect_thumbnail_of;
using streamed::Image;
using streamed::pattern;
using streamed::thumbnail_of;
using testing::TempDir;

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
