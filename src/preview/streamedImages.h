// What the tests of the row-by-row decoders share: images of known pixels
// and the thumbnail a plain box average of them gives. Test code only.
#ifndef VELMORA_PREVIEW_STREAMEDIMAGES_H_
#define VELMORA_PREVIEW_STREAMEDIMAGES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview::streamed {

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
inline Image pattern(int w, int h, bool alpha) {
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
inline std::vector<std::uint8_t> box_average(const Image& im, int& tw, int& th) {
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
inline void expect_thumbnail_of(const Thumbnail& t, const Image& im, int tolerance,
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

inline Thumbnail thumbnail_of(const std::string& bytes) {
  return thumbnail_of_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                            nullptr);
}

// `im`'s pixels as ImageMagick's raw "rgb:" input.
inline void write_raw_rgb(const std::string& path, const Image& im) {
  std::string raw;
  for (int y = 0; y < im.h; ++y) {
    for (int x = 0; x < im.w; ++x) raw.append(reinterpret_cast<const char*>(im.at(x, y)), 3);
  }
  testing::write_file(path, raw);
}

// ImageMagick's convert in `dir`: 8-bit 600 x 403 raw pixels from `input`
// (as "rgb:pixels.rgb") to `name`, with `options`.
inline ::testing::AssertionResult convert_600x403(const testing::TempDir& dir, const std::string& input,
                                           const std::string& options, const std::string& name) {
  const std::string command = "cd '" + dir.path() + "' && convert -size 600x403 -depth 8 " +
                              input + " " + options + " " + name;
  if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command;
}

}  // namespace velmora::preview::streamed

#endif  // VELMORA_PREVIEW_STREAMEDIMAGES_H_
