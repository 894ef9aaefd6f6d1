/*
 * Box-filters a source image into a thumbnail. add_row streams whole rows into one row of
 * per-column sums, which is flushed to the RGBA buffer when the thumbnail row changes. add_pixels
 * instead fills a full grid of sums, which add_sums and take_sums merge between scalers. finish
 * flushes both kinds of sums and blends the RGBA result over a checkerboard into RGB.
 */
#include "preview/boxScaler.h"

#include <algorithm>

namespace velmora::preview {
namespace {

constexpr int checker_cell = 8;
constexpr std::uint8_t checker_light = 204, checker_dark = 153;

}  // namespace

BoxScaler::BoxScaler(int src_width, int src_height, int dst_width, int dst_height,
                     bool bottom_up)
    : src_width_(src_width),
      src_height_(src_height),
      dst_width_(dst_width),
      dst_height_(dst_height),
      bottom_up_(bottom_up),
      first_x_(static_cast<std::size_t>(dst_width) + 1, src_width),
      current_dst_row_(bottom_up ? dst_height - 1 : 0),
      sums_(static_cast<std::size_t>(dst_width) * 5, 0),
      out_(static_cast<std::size_t>(dst_width) * dst_height * 4, 0) {
  // Runs from right to left so each thumbnail column keeps its smallest source x. Example: 10
  // source columns into 4 map to 0,0,0,1,1,2,2,2,3,3, giving first_x_ = {0,3,5,8,10}.
  for (int x = src_width - 1; x >= 0; --x) {
    first_x_[static_cast<std::int64_t>(x) * dst_width / src_width] = x;
  }
}

void BoxScaler::add_row(const std::uint8_t* pixels, int channels) {
  if (next_row_ >= src_height_) return;
  // With bottom_up, the n-th row given is source row src_height - 1 - n, so thumbnail rows fill
  // from the bottom.
  const int y = bottom_up_ ? src_height_ - 1 - next_row_ : next_row_;
  int dst_row = static_cast<int>(static_cast<std::int64_t>(y) * dst_height_ / src_height_);
  // A new thumbnail row means the previous one has all its source rows, so it is written out and
  // cleared first.
  if (dst_row != current_dst_row_) {
    flush_row();
    current_dst_row_ = dst_row;
  }
  // Each thumbnail column's pixels summed in registers, then added once.
  std::uint64_t* s = sums_.data();
  for (int dx = 0; dx < dst_width_; ++dx, s += 5) {
    const int from = first_x_[dx], to = first_x_[dx + 1];
    const std::uint8_t* p = pixels + static_cast<std::size_t>(from) * channels;
    std::uint64_t r = 0, g = 0, b = 0, a = 0;
    if (channels == 4) {
      for (int x = from; x < to; ++x, p += 4) {
        const std::uint32_t alpha = p[3];
        // Colours are weighted by alpha, so a pixel with alpha 0 adds nothing to r, g or b.
        r += p[0] * alpha, g += p[1] * alpha, b += p[2] * alpha, a += alpha;
      }
    } else {
      for (int x = from; x < to; ++x, p += 3) r += p[0], g += p[1], b += p[2];
      // RGB pixels count as opaque: scaling by 255 matches alpha 255, so flush divides both kinds
      // the same way.
      r *= 255, g *= 255, b *= 255, a = 255ull * (to - from);
    }
    s[0] += r, s[1] += g, s[2] += b, s[3] += a, s[4] += to - from;
  }
  ++next_row_;
}

void BoxScaler::add_pixels(int y, int x0, int step, const std::uint8_t* pixels, int count,
                           int channels) {
  if (y < 0 || y >= src_height_ || x0 < 0 || x0 >= src_width_ || step < 1 || count <= 0) return;
  if (cells_.empty()) cells_.assign(static_cast<std::size_t>(dst_width_) * dst_height_ * 5, 0);
  const auto dy = static_cast<std::size_t>(static_cast<std::int64_t>(y) * dst_height_ / src_height_);
  int dx = static_cast<int>(static_cast<std::int64_t>(x0) * dst_width_ / src_width_);
  std::uint64_t* s = cells_.data() + (dy * dst_width_ + dx) * 5;
  const std::uint8_t* p = pixels;
  std::int64_t x = x0;
  int k = 0;
  // As in add_row: each thumbnail column's pixels summed in registers.
  for (; k < count && dx < dst_width_; ++dx, s += 5) {
    const int to = first_x_[dx + 1];
    std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
    if (channels == 4) {
      for (; k < count && x < to; ++k, ++n, x += step, p += 4) {
        const std::uint32_t alpha = p[3];
        r += p[0] * alpha, g += p[1] * alpha, b += p[2] * alpha, a += alpha;
      }
    } else {
      for (; k < count && x < to; ++k, ++n, x += step, p += 3) r += p[0], g += p[1], b += p[2];
      r *= 255, g *= 255, b *= 255, a = 255 * n;
    }
    s[0] += r, s[1] += g, s[2] += b, s[3] += a, s[4] += n;
  }
  pixels_ += k;
}

void BoxScaler::add_sums(const BoxScaler& other) {
  if (other.cells_.empty()) return;
  if (cells_.empty()) cells_.assign(other.cells_.size(), 0);
  for (std::size_t i = 0; i < cells_.size() && i < other.cells_.size(); ++i) {
    cells_[i] += other.cells_[i];
  }
  pixels_ += other.pixels_;
}

void BoxScaler::take_sums(BoxScaler& from, int src_top, int src_rows) {
  if (from.cells_.empty() || src_rows <= 0) return;
  if (cells_.empty()) cells_.assign(from.cells_.size(), 0);
  const auto dst_row = [this](std::int64_t y) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(y, 0, src_height_ - 1) * dst_height_ /
                                    src_height_);
  };
  const std::size_t row_cells = static_cast<std::size_t>(dst_width_) * 5;
  const std::size_t begin = dst_row(src_top) * row_cells;
  // Covers every thumbnail row that the band's first to last source row maps to, clamped to the
  // image. Each such row is moved whole.
  const std::size_t end = (dst_row(std::int64_t{src_top} + src_rows - 1) + 1) * row_cells;
  for (std::size_t i = begin; i < end && i < cells_.size() && i < from.cells_.size(); ++i) {
    // Slot 4 holds the pixel count, so that count moves from `from` to this scaler together with
    // the sums.
    if (i % 5 == 4) pixels_ += from.cells_[i], from.pixels_ -= from.cells_[i];
    cells_[i] += from.cells_[i];
    from.cells_[i] = 0;
  }
}

void BoxScaler::flush_row() { flush(sums_.data(), current_dst_row_); }

void BoxScaler::flush(std::uint64_t* sums, int dst_row) {
  std::uint8_t* row = out_.data() + static_cast<std::size_t>(dst_row) * dst_width_ * 4;
  for (int x = 0; x < dst_width_; ++x) {
    std::uint64_t* s = sums + x * 5;
    // A cell with no source pixels stays zero RGBA and so shows the checkerboard. A cell of only
    // transparent pixels keeps colour 0.
    if (s[4] > 0) {
      std::uint8_t* o = row + x * 4;
      if (s[3] > 0) {
        for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]);
      }
      // Alpha is the rounded mean of the summed alphas: 255 and 0 over 2 pixels give (255 + 1) / 2
      // = 128.
      o[3] = static_cast<std::uint8_t>((s[3] + s[4] / 2) / s[4]);
    }
    std::fill(s, s + 5, 0);
  }
}

std::vector<std::uint8_t> BoxScaler::finish() {
  if (next_row_ > 0) flush_row();
  for (int y = 0; y < dst_height_ && !cells_.empty(); ++y) {
    flush(cells_.data() + static_cast<std::size_t>(y) * dst_width_ * 5, y);
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(dst_width_) * dst_height_ * 3);
  for (int y = 0; y < dst_height_; ++y) {
    for (int x = 0; x < dst_width_; ++x) {
      const std::uint8_t* p = out_.data() + (static_cast<std::size_t>(y) * dst_width_ + x) * 4;
      std::uint8_t* q = rgb.data() + (static_cast<std::size_t>(y) * dst_width_ + x) * 3;
      const std::uint32_t a = p[3];
      const std::uint32_t back =
          ((x / checker_cell + y / checker_cell) % 2 == 0) ? checker_light : checker_dark;
      // Rounded blend over the background: colour 0 at alpha 128 on a light cell gives (0 +
      // 204*127 + 127) / 255 = 102.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((p[c] * a + back * (255 - a) + 127) / 255);
    }
  }
  return rgb;
}

}  // namespace velmora::preview
