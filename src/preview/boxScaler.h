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
  // Rows come top to bottom, or bottom to top when `bottom_up` (as a file
  // stores them), with the same result either way.
  BoxScaler(int src_width, int src_height, int dst_width, int dst_height, bool bottom_up = false);

  // Adds the next source row: src_width pixels of `channels` bytes each
  // (3: RGB, 4: RGBA).
  void add_row(const std::uint8_t* pixels, int channels);
  // True until a pixel was added, by any of the calls here.
  bool empty() const { return next_row_ == 0 && pixels_ == 0; }

  // Adds `count` pixels of source row `y`, at x0, x0 + step, x0 + 2 step,
  // ... (a pass of an interlaced image, or a piece of a row too wide to hold
  // whole). Pixels may come in any order, each once; every thumbnail
  // pixel's sums are kept until finish(). Not to be mixed with add_row.
  void add_pixels(int y, int x0, int step, const std::uint8_t* pixels, int count, int channels);
  // Adds what `other`, of the same sizes, was given through add_pixels.
  void add_sums(const BoxScaler& other);
  // The same for the thumbnail rows that source rows src_top to
  // src_top + src_rows - 1 fall on, clearing them in `from`: a band kept
  // apart until all of it was read.
  void take_sums(BoxScaler& from, int src_top, int src_rows);

  // The thumbnail as RGB, transparent parts over a checkerboard. Rows never
  // added stay the checkerboard.
  std::vector<std::uint8_t> finish();

 private:
  void flush_row();
  // Writes thumbnail row `dst_row` from its `sums` and clears them.
  void flush(std::uint64_t* sums, int dst_row);

  int src_width_, src_height_, dst_width_, dst_height_;
  bool bottom_up_;
  std::vector<int> first_x_;  // thumbnail x -> its first source x; then src_width
  int next_row_ = 0;
  int current_dst_row_;
  // Per thumbnail pixel of the current row: alpha-weighted R, G, B, alpha,
  // and the number of source pixels.
  std::vector<std::uint64_t> sums_;
  // The same for every thumbnail pixel, once add_pixels was called.
  std::vector<std::uint64_t> cells_;
  std::uint64_t pixels_ = 0;  // in cells_
  std::vector<std::uint8_t> out_;  // RGBA per thumbnail pixel
};

}  // namespace velmora::preview

#endif  // VELMORA_PREVIEW_BOXSCALER_H_
