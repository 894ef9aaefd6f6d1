// PSD's composite image, row by row into the box filter: each channel is
// a stream of its own, raw or PackBits, whose start the row-length table
// gives. Read as stb_image read it before: RGB files only, up to four
// channels (R, G, B, alpha; a missing colour is 0, a missing alpha opaque),
// 16-bit samples by their high byte, a run may go on into the next row,
// the white matte taken out of part-transparent pixels, and a file cut
// short goes on in zeros.
#include <algorithm>
#include <array>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

constexpr int max_dimension = 1 << 24;
// The most pixels of a row held at once.
constexpr std::int32_t row_piece = 1 << 16;

std::uint32_t get32be(SourceReader& in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | in.get8();
  return v;
}

int get16be(SourceReader& in) {
  const int hi = in.get8();
  return hi << 8 | in.get8();
}

// One channel's bytes, row by row.
class Channel {
 public:
  Channel(const Source& source, std::uint64_t start, std::uint64_t bytes, bool packed)
      : in_(source, start), left_(bytes), packed_(packed) {}

  // The next `n` bytes; false when the PackBits data is corrupt.
  bool next(std::uint8_t* to, std::size_t n) {
    if (!packed_) {
      in_.read(to, n);
      return true;
    }
    while (n > 0) {
      if (count_ == 0) {
        const int len = in_.get8();
        if (len == 128) continue;
        repeat_ = len > 128;
        count_ = repeat_ ? 257 - len : len + 1;
        if (static_cast<std::uint64_t>(count_) > left_) return false;
        left_ -= count_;
        if (repeat_) value_ = in_.get8();
      }
      const std::size_t take = std::min<std::size_t>(n, count_);
      if (repeat_) {
        std::fill(to, to + take, value_);
      } else {
        in_.read(to, take);
      }
      to += take, n -= take;
      count_ -= static_cast<int>(take);
    }
    return true;
  }

 private:
  SourceReader in_;
  std::uint64_t left_;  // bytes of the channel no packet has claimed yet
  bool packed_;
  int count_ = 0;
  bool repeat_ = false;
  std::uint8_t value_ = 0;
};

// Photoshop blends part-transparent composite pixels with white.
void unmatte(std::uint8_t* p) {
  if (p[3] == 0 || p[3] == 255) return;
  const float a = p[3] / 255.0f;
  const float ra = 1.0f / a;
  const float inv_a = 255.0f * (1 - ra);
  for (int c = 0; c < 3; ++c) {
    p[c] = static_cast<std::uint8_t>(static_cast<int>(p[c] * ra + inv_a));
  }
}

}  // namespace

void decode_psd(Decode& job) {
  SourceReader in(job.source, 0);
  const bool signature = get32be(in) == 0x38425053;
  const int version = get16be(in);
  in.skip(6);
  const int channels = get16be(in);
  const auto height = static_cast<std::int32_t>(get32be(in));
  const auto width = static_cast<std::int32_t>(get32be(in));
  const int depth = get16be(in);
  const int mode = get16be(in);
  if (!signature || version != 1 || channels > 16 || (depth != 8 && depth != 16) || mode != 3) {
    job.damaged("unknown image type");
    return;
  }
  if (!job.admit(width, height, true)) return;
  if (height > max_dimension || width > max_dimension) {
    job.damaged("too large");
    return;
  }
  if (job.stop()) return;
  for (int section = 0; section < 3; ++section) in.skip(get32be(in));  // mode data, resources, layers
  const int compression = get16be(in);
  if (compression > 1) {
    job.damaged("bad compression");
    return;
  }
  const int read_channels = std::min(channels, 4);
  const std::uint64_t row_bytes = static_cast<std::uint64_t>(width) * (depth / 8);
  const std::uint64_t channel_bytes = row_bytes * height;
  // Where each channel starts: the raw data is channel after channel; packed,
  // the table of every row's length comes first.
  std::array<std::uint64_t, 4> starts{};
  if (compression == 0) {
    for (int c = 0; c < read_channels; ++c) starts[c] = in.position() + c * channel_bytes;
  } else {
    std::uint64_t at = in.position() + static_cast<std::uint64_t>(channels) * height * 2;
    for (int c = 0; c < read_channels; ++c) {
      starts[c] = at;
      if (c + 1 == read_channels) break;
      for (std::int32_t y = 0; y < height; ++y) {
        if (y % 4096 == 0 && job.stop()) return;
        at += static_cast<std::uint64_t>(get16be(in));
      }
    }
  }
  std::vector<std::unique_ptr<Channel>> streams;
  for (int c = 0; c < read_channels; ++c) {
    streams.push_back(
        std::make_unique<Channel>(job.source, starts[c], channel_bytes, compression == 1));
  }
  const int out_channels = channels >= 4 ? 4 : 3;
  auto [tw, th] = thumbnail_size(width, height);
  BoxScaler scaler(width, height, tw, th);
  // A row may be 16 million pixels wide: one that does not fit a piece is
  // read a piece at a time, each channel on from where it stopped.
  const bool in_pieces = width > row_piece;
  const std::int32_t piece = std::min(width, row_piece);
  const int step = depth / 8;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(piece) * step);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(piece) * out_channels, 0);
  for (std::int32_t y = 0; y < height; ++y) {
    if (y % 64 == 0 && job.stop()) return;
    for (std::int32_t left = 0; left < width; left += piece) {
      if (in_pieces && job.stop()) return;
      const std::int32_t n = std::min(piece, width - left);
      for (int c = 0; c < out_channels; ++c) {
        std::uint8_t* to = row.data() + c;
        if (c >= read_channels) {
          for (std::int32_t x = 0; x < n; ++x) to[x * out_channels] = c == 3 ? 255 : 0;
          continue;
        }
        if (!streams[c]->next(samples.data(), static_cast<std::size_t>(n) * step)) {
          job.damaged("corrupt");
          return;
        }
        // The high byte of a 16-bit sample comes first.
        for (std::int32_t x = 0; x < n; ++x) to[x * out_channels] = samples[x * step];
      }
      if (out_channels == 4) {
        for (std::int32_t x = 0; x < n; ++x) unmatte(row.data() + x * 4);
      }
      if (in_pieces) {
        scaler.add_pixels(y, left, 1, row.data(), n, out_channels);
      } else {
        scaler.add_row(row.data(), out_channels);
      }
    }
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
