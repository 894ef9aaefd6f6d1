// PNG through libpng, written here with zlib from known pixels in every
// colour type, depth and interlace: the thumbnail must be the plain box
// average of the pixels the file holds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "preview/pngTestBytes.h"
#include "preview/streamedImages.h"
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
using streamed::expect_thumbnail_of;
using streamed::Image;
using streamed::pattern;
using streamed::thumbnail_of;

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

}  // namespace
}  // namespace velmora::preview
