// Scaling RGBA rows down to a thumbnail by averaging every source pixel that
// falls into a thumbnail pixel (a box filter), one row at a time, so that
// memory stays proportional to the width.
#ifndef VELMORA_PREVIEW_BOXSCALER_H_
#define VELMORA_PREVIEW_BOXSCALER_H_

#include <cstdint>
#include <vector>

namespace velmora::preview {

class BoxScaler {
 public:
  // From src_width x src_height down to dst_width x dst_height (no larger).
  BoxScaler(int src_width, int src_height, int dst_width, int dst_height);

  // Adds the next source row, top to bottom: src_width pixels of
  // `channels` bytes each (3: RGB, 4: RGBA).
  void add_row(const std::uint8_t* pixels, int channels);
  int rows_added() const { return next_row_; }

  // The thumbnail as RGB, transparent parts over a checkerboard. Rows never
  // added stay the checkerboard.
  std::vector<std::uint8_t> finish();

 private:
  void flush_row();

  int src_width_, src_height_, dst_width_, dst_height_;
  std::vector<int> column_of_;  // source x -> thumbnail x
  int next_row_ = 0;
  int current_dst_row_ = 0;
  // Per thumbnail pixel of the current row: alpha-weighted R, G, B, alpha,
  // and the number of source pixels.
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint8_t> out_;  // RGBA per thumbnail pixel
};

}  // namespace velmora::preview

#endif  // VELMORA_PREVIEW_BOXSCALER_H_
