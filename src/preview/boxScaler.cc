#include "preview/boxScaler.h"

#include <algorithm>

namespace velmora::preview {
namespace {

constexpr int checker_cell = 8;
constexpr std::uint8_t checker_light = 204, checker_dark = 153;

}  // namespace

BoxScaler::BoxScaler(int src_width, int src_height, int dst_width, int dst_height)
    : src_width_(src_width),
      src_height_(src_height),
      dst_width_(dst_width),
      dst_height_(dst_height),
      column_of_(static_cast<std::size_t>(src_width)),
      sums_(static_cast<std::size_t>(dst_width) * 5, 0),
      out_(static_cast<std::size_t>(dst_width) * dst_height * 4, 0) {
  for (int x = 0; x < src_width; ++x) {
    column_of_[x] = static_cast<int>(static_cast<std::int64_t>(x) * dst_width / src_width);
  }
}

void BoxScaler::add_row(const std::uint8_t* pixels, int channels) {
  if (next_row_ >= src_height_) return;
  int dst_row = static_cast<int>(static_cast<std::int64_t>(next_row_) * dst_height_ / src_height_);
  if (dst_row != current_dst_row_) {
    flush_row();
    current_dst_row_ = dst_row;
  }
  std::uint64_t* sums = sums_.data();
  for (int x = 0; x < src_width_; ++x) {
    const std::uint8_t* p = pixels + static_cast<std::size_t>(x) * channels;
    const std::uint32_t a = channels == 4 ? p[3] : 255;
    std::uint64_t* s = sums + column_of_[x] * 5;
    s[0] += p[0] * a;
    s[1] += p[1] * a;
    s[2] += p[2] * a;
    s[3] += a;
    s[4] += 1;
  }
  ++next_row_;
}

void BoxScaler::flush_row() {
  std::uint8_t* row = out_.data() + static_cast<std::size_t>(current_dst_row_) * dst_width_ * 4;
  for (int x = 0; x < dst_width_; ++x) {
    std::uint64_t* s = sums_.data() + x * 5;
    if (s[4] > 0) {
      std::uint8_t* o = row + x * 4;
      if (s[3] > 0) {
        for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]);
      }
      o[3] = static_cast<std::uint8_t>((s[3] + s[4] / 2) / s[4]);
    }
    std::fill(s, s + 5, 0);
  }
}

std::vector<std::uint8_t> BoxScaler::finish() {
  if (next_row_ > 0) flush_row();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(dst_width_) * dst_height_ * 3);
  for (int y = 0; y < dst_height_; ++y) {
    for (int x = 0; x < dst_width_; ++x) {
      const std::uint8_t* p = out_.data() + (static_cast<std::size_t>(y) * dst_width_ + x) * 4;
      std::uint8_t* q = rgb.data() + (static_cast<std::size_t>(y) * dst_width_ + x) * 3;
      const std::uint32_t a = p[3];
      const std::uint32_t back =
          ((x / checker_cell + y / checker_cell) % 2 == 0) ? checker_light : checker_dark;
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((p[c] * a + back * (255 - a) + 127) / 255);
    }
  }
  return rgb;
}

}  // namespace velmora::preview
